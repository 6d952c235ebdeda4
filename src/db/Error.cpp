/*
 * Builds the library's Error values: a kind, a message, and the driver's code and text. It also
 * makes copies that hide a secret or are marked as having lost the connection.
 */
#include "db/Error.h"

namespace fin081 {

Error::Error(Kind kind, QString message, QString nativeCode, QString nativeText)
    : kind_(kind)
    , message_(std::move(message))
    , nativeCode_(std::move(nativeCode))
    , nativeText_(std::move(nativeText))
    , utf8_(message_.toUtf8()) {}

Error::Error(QString message)
    : Error(Kind::Program, std::move(message), {}, {}) {}

Error Error::database(QString message, QString nativeCode, QString nativeText) {
    return Error(Kind::Database, std::move(message), std::move(nativeCode), std::move(nativeText));
}

Error Error::report(QString message) {
    return Error(Kind::Report, std::move(message), {}, {});
}

Error Error::masking(const QString& secret) const {
    // An empty secret gives back the error unchanged.
    if (secret.isEmpty())
        return *this;
    const QString mask = QStringLiteral("****");
    // The secret is masked in the message and the native text; the native code is kept.
    Error masked(kind_, QString(message_).replace(secret, mask), nativeCode_,
                 QString(nativeText_).replace(secret, mask));
    // The constructor takes no lost-connection flag, so it is copied across here.
    masked.connectionLost_ = connectionLost_;
    return masked;
}

Error Error::withConnectionLost() const {
    Error lost = *this;
    lost.connectionLost_ = true;
    return lost;
}

} // namespace fin081
