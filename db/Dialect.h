#pragma once

#include "db/Types.h"

#include <QList>
#include <QPair>
#include <QString>

namespace fin081::db {

// Everything that differs between database backends: the fixed statements of the library,
// the spelling of the host's server functions and how a typed parameter is written.
// A backend is one instance of this struct, defined in one file.
struct Dialect {
    enum class Engine { Sqlite, QtSql };

    QString driverName; // the name a Database is given as its driver: "SQLITE", "POSTGRESQL"
    QString qtDriver;   // the QtSql driver of its connections
    Engine engine = Engine::QtSql;

    // Fixed statements. Parameters and result columns are named in the comments.
    QString sessionHandOffSelect; // rows "*BDE*..." of the session table, ascending n_value
    QString sessionHandOffDelete; // deletes the same rows
    QString enableRole;           // :senha, the role password
    QString setNlsParameters;
    QString setCompany;   // :empresa
    QString getCompany;   // column EMPRESA
    QString serverTime;   // column "Data"
    QString databaseUser; // column "USER"
    QString errorMessage; // :1 the technical text; column mensagem
    QString recordInconsistencies;
    QString resetInconsistencies;

    // Host function names as the library writes them (schema-qualified, as on the host's
    // server) and their spelling on this backend. A name written without an argument list
    // is called with an empty one.
    QList<QPair<QString, QString>> functions;

    // How a parameter of the given bound type is written in a statement.
    QString (*parameterMarker)(ParamType type, bool isNull) = nullptr;

    // The statement text with the host's function names spelled for this backend.
    QString translate(const QString& sql) const;

    static const Dialect& sqlite();
    static const Dialect& postgresql();
    static const Dialect* forDriverName(const QString& driverName);
    static const Dialect* forQtDriver(const QString& qtDriver);
};

} // namespace fin081::db
