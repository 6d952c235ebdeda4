#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The sample host database: schemas, server functions and generated data standing in for
// the host's Oracle database.
namespace fin081::sample {

enum class Scale { Tiny, Demo, Bench };

// Logins the sample database is created with. Passwords come from the installation
// settings, never from the code.
struct Credentials {
    QString user;         // login of the application
    QString password;     // its password
    QString rolePassword; // password that enables the role KALDO_USER
};

struct RowCount {
    QString table; // schema-qualified, upper case
    qint64 rows = 0;
};

// Creates the sample database anew at target, dropping what was there:
//   "sqlite:PATH"   a folder with main.db and one file per schema
//   a PostgreSQL URL or conninfo of a superuser connection to an existing database:
//                   schemas, the role KALDO_USER, the login role, functions and data
// Throws fin081::Error on failure. Returns the row count of every table, in
// schema and table order.
QList<RowCount> create(const QString& target, Scale scale, const Credentials& credentials);

// Whether target (as for create) already holds a sample database.
bool exists(const QString& target);

} // namespace fin081::sample
