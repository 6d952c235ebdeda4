/*
 * Measures text in millimetres at one fixed resolution, set on a 1×1 image so every measurement
 * uses the same device. fontIndex interns each FontSpec once, storing its metrics, ascent, line
 * height and whether its widths add up character by character. width then sums cached
 * per-character advances when every character qualifies, and otherwise measures the whole string
 * through a bounded per-font cache. wrap breaks text into lines with width, and specs lists the
 * interned fonts in index order.
 */
#include "engine/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace fin081::engine {

namespace {

// What numbers, dates and codes are made of.
const QString kNumberCharacters = QStringLiteral("0123456789.,-+()/:%* ");

// Pairs that fonts commonly kern and letters they commonly join: a font whose widths of
// these add up from single characters is taken to do neither.
const QString kKerningSample = QStringLiteral("AV AW AY AT Av Aw Ay A' LT LV LW LY L' PA P. P, TA Ta Te To "
                                              "Tr Tu Tw Ty T. T, T- VA Va Ve Vo V. V, WA Wa We "
                                              "Wo W. YA Ya Ye Yo Y. Y, RT RV RW RY ff fi fl ffi ffl fj ft tt "
                                              "r. r, y. y, v. w. 'A \"A «A» Tô Vá Tá LÁ Ví "
                                              "AVIAÇÃO Ltda. 1.234,56 (12) 11 71 74 -1");

} // namespace

TextMetrics::TextMetrics()
    : device_(1, 1, QImage::Format_ARGB32_Premultiplied) {
    // 0.0254 m is one inch, so one device pixel is one unit and advances come out in units.
    const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

TextMetrics::~TextMetrics() = default;

QFont TextMetrics::makeFont(const FontSpec& spec) {
    QFont font(spec.family);
    // A point is 1/72 inch: a 10 pt spec gets 10·kUnitsPerInch/72 pixels, rounded, and never less
    // than 1.
    font.setPixelSize(std::max(1, qRound(spec.size * kUnitsPerInch / 72.0)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Outline metrics, the same for the screen image, the printer and the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A spec asked for again returns the index it got the first time, so equal specs share one font
// and cache.
int TextMetrics::fontIndex(const FontSpec& spec) {
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->spec == spec)
            return int(i);
    auto font = std::make_unique<Font>();
    font->spec = spec;
    font->font = makeFont(spec);
    font->metrics = std::make_unique<QFontMetricsF>(font->font, &device_);
    // Metrics come in device units; dividing by kUnitsPerMm gives mm.
    font->ascent = font->metrics->ascent() / kUnitsPerMm;
    font->lineHeight = font->metrics->lineSpacing() / kUnitsPerMm;

    // Widths add up from characters only where the font neither kerns nor joins them.
    auto additive = [&](const QString& text) {
        double sum = 0;
        for (QChar c : text)
            sum += font->metrics->horizontalAdvance(c);
        return std::fabs(sum - font->metrics->horizontalAdvance(text)) < 1e-3;
    };
    // latin holds only when the full sample and each of its space-separated words add up.
    font->latin = additive(kKerningSample);
    for (const QString& word : kKerningSample.split(u' '))
        font->latin = font->latin && additive(word);
    // A font that fails the Latin test may still add up on figures: all 441 ordered pairs of the
    // 21 number characters are checked.
    bool numbers = font->latin;
    if (!numbers) {
        numbers = true;
        for (QChar a : kNumberCharacters)
            for (QChar b : kNumberCharacters)
                numbers = numbers && additive(QString(a) + b);
    }
    // -1 marks an advance not measured yet; width fills these in lazily.
    std::fill(std::begin(font->advance), std::end(font->advance), -1.0f);
    for (char16_t c = 0; c < kFastRange; ++c)
        font->fast[c] = (font->latin && c >= 0x20) || (numbers && kNumberCharacters.contains(QChar(c)));
    fonts_.push_back(std::move(font));
    return int(fonts_.size() - 1);
}

double TextMetrics::width(int fontIndex, QStringView text) const {
    const Font& font = *fonts_[size_t(fontIndex)];
    double units = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // One character outside the fast set sends the whole text to slowWidth, and the partial
        // sum is dropped. For "12,5" in a font whose figures add up, four cached advances are
        // summed.
        if (u >= kFastRange || !font.fast[u])
            return slowWidth(font, text);
        float& advance = font.advance[u];
        if (advance < 0)
            advance = float(font.metrics->horizontalAdvance(c));
        units += advance;
    }
    return units / kUnitsPerMm;
}

double TextMetrics::slowWidth(const Font& font, QStringView text) const {
    const QString key = text.toString();
    const auto cached = font.widths.constFind(key);
    if (cached != font.widths.constEnd())
        return *cached;
    const float mm = float(font.metrics->horizontalAdvance(key) / kUnitsPerMm);
    // When the cache passes 20000 entries it is emptied before the insert, which bounds its
    // memory.
    if (font.widths.size() > 20000)
        font.widths.clear(); // names and words repeat; figures seldom reach here
    font.widths.insert(key, mm);
    return mm;
}

// Each paragraph gives at least one line, and a blank one gives an empty line. A word is joined
// with the spaces before it only while the line still fits; a single word wider than `width` stays
// whole on its own line.
QStringList TextMetrics::wrap(int fontIndex, const QString& text, double width) const {
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    for (const QString& paragraph : paragraphs) {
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
            // Only trailing spaces remain, and they are dropped.
            if (wordStart == i)
                break; // trailing spaces
            const QStringView gap = QStringView(paragraph).mid(start, wordStart - start);
            const QStringView word = QStringView(paragraph).mid(wordStart, i - wordStart);
            if (first) {
                line = gap.toString();
                line.append(word); // the paragraph's own indentation stays
                first = false;
                continue;
            }
            QString candidate = line;
            candidate.append(gap).append(word);
            if (this->width(fontIndex, candidate) <= width + 1e-6) {
                line = std::move(candidate);
            } else {
                lines << line;
                // The new line starts at the word, without the spaces that preceded it.
                line = word.toString();
            }
        }
        lines << line;
    }
    return lines;
}

// Position i holds the spec of font index i.
std::vector<FontSpec> TextMetrics::specs() const {
    std::vector<FontSpec> out;
    out.reserve(fonts_.size());
    for (const auto& font : fonts_)
        out.push_back(font->spec);
    return out;
}

} // namespace fin081::engine
