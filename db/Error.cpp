/*
 * Keeps the message as given, plus a UTF-8 copy that what() returns.
 */
#include "db/Error.h"

namespace fin081::db {

Error::Error(QString message)
    : message_(std::move(message))
    , utf8_(message_.toUtf8()) {}

} // namespace fin081::db
