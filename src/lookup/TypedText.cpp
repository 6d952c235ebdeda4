#include "lookup/TypedText.h"

namespace fin081::lookup {

namespace {

// The letters first..last moved to the range starting at into; every other character kept.
QString shifted(QString text, char16_t first, char16_t last, char16_t into) {
    for (QChar& c : text)
        if (c >= first && c <= last)
            c = QChar(c.unicode() - first + into);
    return text;
}

} // namespace

QString asciiUpper(const QString& text) {
    return shifted(text, u'a', u'z', u'A');
}

QString asciiLower(const QString& text) {
    return shifted(text, u'A', u'Z', u'a');
}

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
