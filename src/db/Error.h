#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace fin081 {

// The one error type of the library, its host and the sample database. The message is shown
// or translated by callers, so it is kept exactly as produced. A database failure also carries
// the driver's own error code and text, for whoever must tell failures apart without reading
// the message.
class Error : public std::exception {
public:
    enum class Kind {
        Program,  // the program itself: a wrong call, a missing file, an unreadable setting
        Database, // the database server or its driver
        Report,   // the report engine: a layout, pipeline or output it cannot use
    };

    // A failure of the program itself.
    explicit Error(QString message);
    // message: the driver's technical text unchanged; nativeCode: QSqlError::nativeErrorCode()
    // on QtSql, the extended result code on SQLite, the SQLSTATE on libpq.
    static Error database(QString message, QString nativeCode = {}, QString nativeText = {});
    static Error report(QString message);

    Kind kind() const noexcept { return kind_; }
    const QString& message() const noexcept { return message_; }
    const QString& nativeCode() const noexcept { return nativeCode_; }
    const QString& nativeText() const noexcept { return nativeText_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    // Whether the database session is gone (the server closed it): every statement on the
    // connection fails until its owner connects again.
    bool connectionLost() const noexcept { return connectionLost_; }
    Error withConnectionLost() const;

    // The same error with every occurrence of secret in its texts replaced by "****".
    Error masking(const QString& secret) const;

private:
    Error(Kind kind, QString message, QString nativeCode, QString nativeText);

    Kind kind_;
    QString message_;
    QString nativeCode_;
    QString nativeText_;
    QByteArray utf8_;
    bool connectionLost_ = false;
};

} // namespace fin081
