/*
 * Changes letter case and trims typed text by ASCII rules alone, whatever the locale: letters
 * outside a–z and A–Z, accented ones included, pass through unchanged.
 */
#include "lookup/TypedText.h"

namespace fin081::lookup {

QString asciiUpper(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    return result;
}

// Strips from both ends each character at or below U+0020, control characters included; other
// Unicode spaces stay.
QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace fin081::lookup
