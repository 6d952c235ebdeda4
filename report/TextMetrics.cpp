/*
 * Measures and wraps text in millimetres, using font metrics taken on a 1×1 image set to a fixed
 * resolution. fontIndex registers each FontSpec once and returns a lasting index. width adds up
 * per-character advances when the font's characters from a short digit-and-sign set measure
 * independently in pairs, and otherwise measures the whole string through a per-font cache. wrap
 * uses width to break paragraphs into lines.
 */
#include "TextMetrics.h"

#include <cmath>

namespace fin081::report {

namespace {
const QString kSimpleCharacters = QStringLiteral("0123456789.,-+()/:%* ");
}

TextMetrics::TextMetrics()
    : device_(1, 1, QImage::Format_ARGB32_Premultiplied) {
    // One inch is 0.0254 m, so this sets the image to kUnitsPerInch dots per inch.
    const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

TextMetrics::~TextMetrics() = default;

QFont TextMetrics::makeFont(const FontSpec& spec) {
    QFont font(spec.family);
    // Converts points (1/72 inch) into device units, rounded and at least 1.
    font.setPixelSize(std::max(1, qRound(spec.size * kUnitsPerInch / 72.0)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Outline metrics, the same for the screen image, the printer and the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int TextMetrics::fontIndex(const FontSpec& spec) {
    // A linear search returns the existing index for an equal spec, so each spec is measured only
    // once.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->spec == spec)
            return int(i);
    auto font = std::make_unique<Font>();
    font->spec = spec;
    font->font = makeFont(spec);
    font->metrics = std::make_unique<QFontMetricsF>(font->font, &device_);
    font->ascent = font->metrics->ascent() / kUnitsPerMm;
    font->lineHeight = font->metrics->lineSpacing() / kUnitsPerMm;

    // The fast path holds only where pairs measure as the sum of their characters.
    bool simple = true;
    // All 21 × 21 pairs are checked. One pair that differs from the sum of its characters by more
    // than 1e-3 units turns the fast path off for the whole font.
    for (QChar a : kSimpleCharacters) {
        const double advance = font->metrics->horizontalAdvance(a);
        for (QChar b : kSimpleCharacters) {
            const double pair = font->metrics->horizontalAdvance(QString(a) + b);
            if (std::fabs(pair - advance - font->metrics->horizontalAdvance(b)) > 1e-3)
                simple = false;
        }
    }
    if (simple) {
        for (QChar c : kSimpleCharacters) {
            font->simpleAdvance[c.unicode()] = float(font->metrics->horizontalAdvance(c));
            font->simpleKnown[c.unicode()] = true;
        }
    }
    fonts_.push_back(std::move(font));
    return int(fonts_.size() - 1);
}

double TextMetrics::width(int fontIndex, QStringView text) const {
    const Font& font = *fonts_[size_t(fontIndex)];
    double units = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Any character outside the known set sends the whole text to the slow path. Characters
        // 128 and above are tested first, before they could be used as an index.
        if (u >= 128 || !font.simpleKnown[u])
            return slowWidth(font, text);
        units += font.simpleAdvance[u];
    }
    // Units are summed first and converted to millimetres once.
    return units / kUnitsPerMm;
}

double TextMetrics::slowWidth(const Font& font, QStringView text) const {
    const QString key = text.toString();
    const auto cached = font.widths.constFind(key);
    if (cached != font.widths.constEnd())
        return *cached;
    const float mm = float(font.metrics->horizontalAdvance(key) / kUnitsPerMm);
    // The cache is emptied all at once past 20000 entries, which bounds its size.
    if (font.widths.size() > 20000)
        font.widths.clear(); // names and words repeat; figures seldom reach here
    font.widths.insert(key, mm);
    return mm;
}

QStringList TextMetrics::wrap(int fontIndex, const QString& text, double width) const {
    QStringList lines;
    QString normalized = text;
    // CRLF becomes one break before a lone CR is turned into its own break.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString& paragraph : paragraphs) {
        // A paragraph that is empty or holds only whitespace yields one empty line.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        // Words with the spaces before them; a line never starts with the spaces.
        QString line;
        bool first = true;
        qsizetype i = 0;
        const qsizetype n = paragraph.size();
        while (i < n) {
            const qsizetype start = i;
            while (i < n && paragraph[i].isSpace())
                ++i;
            const qsizetype wordStart = i;
            while (i < n && !paragraph[i].isSpace())
                ++i;
            if (wordStart == i)
                break; // trailing spaces
            const QStringView gap = QStringView(paragraph).mid(start, wordStart - start);
            const QStringView word = QStringView(paragraph).mid(wordStart, i - wordStart);
            // The first word is placed whatever its width, so a word wider than the limit still
            // gets its own line.
            if (first) {
                line = gap.toString();
                line.append(word); // the paragraph's own indentation stays
                first = false;
                continue;
            }
            QString candidate = line;
            candidate.append(gap).append(word);
            // Example: when "12 34" fits but "12 34 56" does not, the lines are "12 34" and then
            // "56".
            if (this->width(fontIndex, candidate) <= width + 1e-6) {
                line = std::move(candidate);
            } else {
                lines << line;
                // The new line starts with the word alone, and the gap before it is dropped.
                line = word.toString();
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace fin081::report
