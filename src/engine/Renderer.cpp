/*
 * Paints a page's display list with QPainter. The member functions fetch the page from the
 * Generator and differ only in the coordinates they set up: paintPage takes millimetres as given,
 * paintPageOnDevice scales from the device's dpi, and pageImage scales by dotsPerMm. All of them
 * reach the static paint(), which scales to the units the text was measured in and walks the items
 * in order, switching on their kind. `fonts` carries QFonts made from `specs` from one call to the
 * next.
 */
#include "engine/Renderer.h"

#include "engine/Generator.h"
#include "engine/TextMetrics.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace fin081::engine {

namespace {
// A point is 1/72 inch, so a thickness in points times this gives the logical units the painter
// works in.
constexpr double kUnitsPerPoint = TextMetrics::kUnitsPerInch / 72.0;
} // namespace

Renderer::Renderer(Generator& generator)
    : generator_(generator) {}

bool Renderer::paintPage(int number, QPainter& painter) {
    const std::shared_ptr<const Page> page = generator_.page(number);
    if (!page)
        return false;
    paint(*page, generator_.metrics().specs(), painter, fonts_);
    return true;
}

bool Renderer::paintPageOnDevice(int number, QPainter& painter) {
    const std::shared_ptr<const Page> page = generator_.page(number);
    if (!page)
        return false;
    paintOnDevice(*page, generator_.metrics().specs(), painter, fonts_);
    return true;
}

void Renderer::paintOnDevice(const Page& page, const std::vector<FontSpec>& specs, QPainter& painter,
                             std::vector<QFont>& fonts) {
    const QPaintDevice* device = painter.device();
    painter.save();
    // 25.4 mm to the inch: at 1200 dpi one millimetre becomes about 47.24 device pixels.
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
    paint(page, specs, painter, fonts);
    painter.restore();
}

QImage Renderer::pageImage(int number, double dotsPerMm) {
    const std::shared_ptr<const Page> page = generator_.page(number);
    if (!page)
        return {};
    // Size in millimetres times dotsPerMm, at least one pixel: 210 mm at 4 dots per mm gives 840
    // pixels.
    QImage image(qMax(1, qRound(page->width() * dotsPerMm)), qMax(1, qRound(page->height() * dotsPerMm)),
                 QImage::Format_RGB32);
    // Format_RGB32 starts with undefined contents, so the sheet is made white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dotsPerMm, dotsPerMm);
    paint(*page, generator_.metrics().specs(), painter, fonts_);
    return image;
}

void Renderer::paint(const Page& page, const std::vector<FontSpec>& specs, QPainter& painter,
                     std::vector<QFont>& fonts) {
    // Fonts are made only for spec indexes not seen before; earlier ones are reused by index.
    while (fonts.size() < specs.size())
        fonts.push_back(TextMetrics::makeFont(specs[fonts.size()]));

    // Work in the fixed logical units the text was measured in.
    const double u = TextMetrics::kUnitsPerMm;
    painter.save();
    // Coordinates are given as millimetres times u and scaled back by 1/u, so text is drawn in the
    // units it was measured in: an x of 20 mm becomes 20·u units, shown at 20 mm.
    painter.scale(1 / u, 1 / u);
    // −1 matches no run, so the first text run always sets its font.
    int font = -1;
    QRgb penColor = 0;
    bool penSet = false;
    // Caches the text pen across runs; line, box and check items set penSet false because they
    // replace the pen.
    auto setTextPen = [&](QRgb color) {
        if (!penSet || color != penColor) {
            painter.setPen(QColor::fromRgba(color));
            penColor = color;
            penSet = true;
        }
    };

    for (size_t i = 0; i < page.itemCount(); ++i) {
        const size_t index = page.indexAt(i);
        switch (page.kindAt(i)) {
        case ItemKind::Text: {
            const TextRun& run = page.texts()[index];
            if (run.font != font) {
                font = run.font;
                painter.setFont(fonts[size_t(font)]);
            }
            setTextPen(run.color);
            const QStringView view = page.text(run);
            // Wraps the page's characters without copying; the view stays valid while the page
            // does.
            const QString text = QString::fromRawData(view.data(), view.size());
            // Clipping only when the run has a non-empty span, limited horizontally but over the
            // page's full height.
            const bool clip = run.clipRight > run.clipLeft;
            if (clip) {
                painter.save();
                painter.setClipRect(
                    QRectF(run.clipLeft * u, 0, (run.clipRight - run.clipLeft) * u, page.height() * u));
            }
            painter.drawText(QPointF(run.x * u, run.baseline * u), text);
            if (clip)
                painter.restore();
            break;
        }
        case ItemKind::Line: {
            const LineItem& line = page.lines()[index];
            QPen pen(QColor::fromRgba(line.color), line.thickness * kUnitsPerPoint);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            penSet = false;
            painter.drawLine(QPointF(line.x1 * u, line.y1 * u), QPointF(line.x2 * u, line.y2 * u));
            break;
        }
        case ItemKind::Box: {
            const BoxItem& box = page.boxes()[index];
            const QRectF rect(box.x * u, box.y * u, box.width * u, box.height * u);
            // A fully transparent fill paints nothing.
            if (qAlpha(box.fill) != 0)
                painter.fillRect(rect, QColor::fromRgba(box.fill));
            if (box.borderThickness > 0) {
                QPen pen(QColor::fromRgba(box.borderColor), box.borderThickness * kUnitsPerPoint);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
                // Without NoBrush, drawRect would fill with whatever brush was left set.
                painter.setBrush(Qt::NoBrush);
                penSet = false;
                painter.drawRect(rect);
            }
            break;
        }
        case ItemKind::Image: {
            const ImageItem& image = page.images()[index];
            painter.save();
            painter.setClipRect(
                QRectF(image.clipX * u, image.clipY * u, image.clipWidth * u, image.clipHeight * u));
            // The hint is set inside save(), so the restore below undoes it along with the clip.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(image.x * u, image.y * u, image.width * u, image.height * u),
                              page.picture(image.picture));
            painter.restore();
            break;
        }
        case ItemKind::Check: {
            const CheckItem& check = page.checks()[index];
            const double s = check.size * u;
            const QRectF rect(check.x * u, check.y * u, s, s);
            QPen pen(QColor::fromRgba(check.color), 0.75 * kUnitsPerPoint);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            penSet = false;
            // Inset by 10% of the size on every side: a 4 mm check draws its square from 0.4 to
            // 3.6 mm.
            painter.drawRect(rect.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
            if (check.checked) {
                QPainterPath tick;
                // The tick is placed by fractions of the size, so it scales with the check.
                tick.moveTo(rect.left() + s * 0.25, rect.top() + s * 0.5);
                tick.lineTo(rect.left() + s * 0.42, rect.top() + s * 0.7);
                tick.lineTo(rect.left() + s * 0.75, rect.top() + s * 0.28);
                QPen thick(QColor::fromRgba(check.color), 1.5 * kUnitsPerPoint);
                thick.setCapStyle(Qt::RoundCap);
                thick.setJoinStyle(Qt::RoundJoin);
                painter.setPen(thick);
                painter.drawPath(tick);
            }
            break;
        }
        }
    }
    // Undoes the 1/u scale and the pens and fonts set here, leaving the caller's painter state as
    // it was.
    painter.restore();
}

} // namespace fin081::engine
