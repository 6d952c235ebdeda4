#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace fin081::db {

// A failure of the database layer. The message is shown or translated by callers,
// so it is kept exactly as produced.
class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// An error reported by the database server or its driver; message() is the driver's
// technical text unchanged.
class DatabaseError : public Error {
public:
    using Error::Error;
};

} // namespace fin081::db
