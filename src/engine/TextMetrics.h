#pragma once

#include "engine/Layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

namespace fin081::engine {

// Fonts of a generation and their measures, taken once at a fixed logical resolution
// (1/720 inch, whatever the output device), so that every device gets the same breaks.
// Fonts are sized in pixels of that resolution; painters scale to their device.
class TextMetrics {
public:
    static constexpr double kUnitsPerInch = 720.0;
    static constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

    TextMetrics();
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // The font in logical pixels ("Arial" resolves to Liberation Sans through fontconfig).
    static QFont makeFont(const FontSpec& spec);

    // The index of a font, registered on first use.
    int fontIndex(const FontSpec& spec);
    int fontCount() const { return int(fonts_.size()); }
    const FontSpec& spec(int font) const { return fonts_[size_t(font)]->spec; }
    std::vector<FontSpec> specs() const;

    // Measures in millimetres.
    double width(int font, QStringView text) const;
    double ascent(int font) const { return fonts_[size_t(font)]->ascent; }
    double lineHeight(int font) const { return fonts_[size_t(font)]->lineHeight; }

    // Lines of a memo: breaks at line ends (empty lines are kept) and between words, never
    // inside a word (a word wider than the box stands alone on its line).
    QStringList wrap(int font, const QString& text, double width) const;

private:
    struct Font {
        FontSpec spec;
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        double ascent = 0;
        double lineHeight = 0;
        // Characters (Latin-1 and Latin Extended-A) whose widths simply add up, with their
        // advances measured on first use; other texts are shaped by the font metrics.
        bool latin = false;
        bool fast[0x180] = {};
        mutable float advance[0x180];
        mutable QHash<QString, float> widths;
    };
    double slowWidth(const Font& font, QStringView text) const;
    static constexpr char16_t kFastRange = 0x180;
    std::vector<std::unique_ptr<Font>> fonts_;
    QImage device_;
};

} // namespace fin081::engine
