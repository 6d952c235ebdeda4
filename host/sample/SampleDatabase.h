#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The sample host database: schemas, server functions and generated data standing in for
// the host's Oracle database.
namespace fin081::sample {

enum class Scale { Tiny, Demo, Bench, Large };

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

// What a target (as for create) holds under the sample's names: nothing, a sample that this
// program made (it marks its files and schemas), or a file or schema of the same name that it
// did not make and never replaces.
struct Existing {
    enum class Kind { Nothing, Sample, Foreign };
    Kind kind = Kind::Nothing;
    QString foreign; // "the file PATH", "the schema NAME"
    QString refusal() const;
};
Existing existing(const QString& target);

// Creates the sample database at target, replacing a sample there:
//   "sqlite:PATH"   a folder with main.db and one file per schema, built beside the old files
//                   and moved over them when complete; readable by their owner only
//   a PostgreSQL URL or conninfo of a superuser connection to an existing database:
//                   schemas (replaced in one transaction), the role KALDO_USER, the login
//                   role, functions and data
// Throws fin081::Error on failure, and when target holds something foreign (Existing).
// Returns the row count of every table, in schema and table order.
QList<RowCount> create(const QString& target, Scale scale, const Credentials& credentials);

} // namespace fin081::sample
