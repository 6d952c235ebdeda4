#pragma once

#include "db/Login.h"
#include "db/Types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;
class QSqlField;
class QSqlQuery;

namespace fin081::db {

class Connection;

// Everything that differs between database backends. The library writes its statements as the
// host's server (Oracle) takes them; translate() spells them for a backend by rules, and a
// backend replaces only what no rule can spell. A backend is one instance of this struct,
// defined in one file and named in the list of dialects (Dialect.cpp).
struct Dialect {
    QString driverName; // the name a Database is given as its driver: "SQLITE", "POSTGRESQL", ...
    QString qtDriver;   // the QtSql driver of its connections

    // Fixed statements in the host's spelling unless the backend replaces them; queries
    // translate them when they run. Parameters and result columns are named in the comments.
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

    // Rules of translate(). Host functions are spelled by spellFunction (nullptr: as the host
    // writes them); a name spelled anew and written without an argument list gets an empty one.
    QString (*spellFunction)(const QString& hostName) = nullptr;
    // Whether the backend takes PL/SQL as the host writes it. Otherwise a block
    // "BEGIN ... END;" becomes its statements, a procedure call among them a select, and
    // "DELETE table" gets its FROM.
    bool takesPlSql = false;
    // Whether a WITH table the host asks to compute once (its select opening with the
    // MATERIALIZE hint, "AS (SELECT /*+ MATERIALIZE */ ...") is written "AS MATERIALIZED (SELECT
    // ..." here. Otherwise the hint stays, a comment to a server that does not know it.
    bool materializedWith = false;

    // How a parameter of the given bound type is written in a statement.
    QString (*parameterMarker)(ParamType type, bool isNull) = nullptr;
    // How a value of another type (a number, a date) is written where text is wanted: as the
    // argument of UPPER or LOWER, on the left of LIKE. The host's server converts it by itself
    // (nullptr: the expression unchanged); statements that do not know a column's type (the
    // lookup dialogs' filters) write it through textOf.
    QString (*asText)(const QString& expression) = nullptr;
    QString textOf(const QString& expression) const { return asText ? asText(expression) : expression; }

    // A division as the statement writes it. The host's server refuses a zero divisor; a
    // backend that gives NULL instead divides through a check of its own (nullptr: "a / b").
    QString (*division)(const QString& dividend, const QString& divisor) = nullptr;
    QString divide(const QString& dividend, const QString& divisor) const {
        return division ? division(dividend, divisor) : dividend + QStringLiteral(" / ") + divisor;
    }

    // A condition that `column` is one of a list of integer keys, bound to `parameter` as one
    // text ("12,7,30"), for reading the rows of several keys in one statement where each
    // statement costs a round trip to a server (nullptr: one statement per key, as an embedded
    // database runs them at no such cost).
    QString (*keyList)(const QString& column, const QString& parameter) = nullptr;

    // Logs in on the login's server through the added, closed QSqlDatabase connection and
    // prepares the session as the server would. Throws Error.
    void (*logOn)(QSqlDatabase& db, const Login& login) = nullptr;
    // What runs statements on an open QSqlDatabase connection of this backend.
    std::unique_ptr<Connection> (*connect)(const Dialect& dialect, const QString& qtConnectionName) = nullptr;
    // Backends run through QSqlQuery: its settings before it runs (may be nullptr) and the
    // field type of a result column.
    void (*prepareQuery)(QSqlQuery& query) = nullptr;
    FieldType (*fieldType)(const QSqlField& field) = nullptr;
    // Tells the server session of an open connection from the next one on the same driver
    // (closed and opened again), without a round trip; nullptr: the driver object alone tells.
    QVariant (*sessionOf)(const QSqlDatabase& db) = nullptr;
    // Whether the server has closed the session of an open connection, without a round trip:
    // statements then fail until the connection's owner connects again. nullptr: never.
    bool (*sessionLost)(const QSqlDatabase& db) = nullptr;

    // The statement text spelled for this backend (outside quoted literals and identifiers).
    QString translate(const QString& sql) const;

    static const Dialect& sqlite();
    static const Dialect& postgresql();
    static const Dialect& oracle();
    static const Dialect* forDriverName(const QString& driverName);
    static const Dialect* forQtDriver(const QString& qtDriver);

    // The host's spelling, the start of every dialect: its fixed statements, and the host's
    // functions (db/HostFunctions.h) spelled by the given rule.
    static Dialect hostSpelling(QString (*spell)(const QString& hostName));

private:
    QList<QPair<QString, QString>> functions_; // host name -> spelling, from the one list
};

} // namespace fin081::db
