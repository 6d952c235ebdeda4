// The translation file reader: any file is read whole or refused with an Error, and a file it
// reads translates each text of a section as its last line there says.
#include "connection/Localizer.h"
#include "db/Error.h"
#include "fuzz/Require.h"

#include <QBuffer>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace fin081;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    Localizer localizer;
    try {
        localizer.load(buffer, QStringLiteral("fuzz.ini"));
    } catch (const Error& e) {
        require(e.message().contains(QStringLiteral("fuzz.ini")), "the error names the file");
        require(localizer.isEmpty(), "a refused file leaves nothing");
        return 0;
    }
    // The last "text=translation" line of section 1, read back through Qt's translator call.
    // Plain ASCII lines only: the reader's own decoding (byte-order marks, line ends) is Qt's.
    if (!std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == '\n' || (c >= ' ' && c < 127); }))
        return 0;
    int section = 0;
    QString text;
    QString translation;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2).toInt();
        else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !line.startsWith(u';') && section == 1)
            text = line.left(eq), translation = line.mid(eq + 1);
    }
    if (!text.isEmpty()) {
        localizer.setLanguage(Language::Portuguese);
        require(localizer.translate("", text.toUtf8().constData()) == translation,
                "a text translates as its last line says");
    }
    return 0;
}
