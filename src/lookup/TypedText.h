#pragma once

#include <QString>

// The text a user types into a lookup's search box, as every lookup treats it.
namespace fin081::lookup {

// Case mapping of typed text: only the letters a to z and A to Z change; the database maps
// accented letters on its side.
QString asciiUpper(const QString& text);
QString asciiLower(const QString& text);

// Without leading and trailing blanks and control characters (code points up to U+0020).
QString trimmed(const QString& text);

} // namespace fin081::lookup
