/*
 * Paints the toolbar glyphs with QPainter onto 12-by-12 logical images and wraps them in icons.
 * glyphIcon renders each glyph at device pixel ratios 1 and 2, in the normal and the disabled
 * mode, so the QIcon can pick a sharp image for the screen. render paints into a transparent,
 * antialiased image and, for the disabled mode, remaps its pixels to light greys. paintGlyph draws
 * in 12-unit logical coordinates, where the .5 offsets put one-pixel lines on pixel centres.
 */
#include "ui/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace fin081::ui {

namespace {

// Draws a horizontal arrow from `from` to x `to`: the shaft stops 1.5 short, so its round cap
// stays under the filled triangular head whose tip is at `to`.
void arrowRight(QPainter& p, QPointF from, qreal to, const QColor& color) {
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, QPointF(to - 1.5, from.y()));
    QPainterPath head;
    head.moveTo(to, from.y());
    head.lineTo(to - 3.5, from.y() - 3);
    head.lineTo(to - 3.5, from.y() + 3);
    head.closeSubpath();
    // The head has no outline, which keeps its point sharp.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
}

void paintGlyph(QPainter& p, Glyph glyph) {
    // The dark grey used for the outlines of most glyphs.
    const QColor outline(64, 64, 64);
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Exit: // a door with an arrow leaving it
        p.setPen(QPen(outline, 1));
        p.setBrush(QColor(200, 160, 96));
        // Half-pixel edges with a 1-wide pen cover whole pixels: x from 1 to 8 and y over the full
        // 0 to 12.
        p.drawRect(QRectF(1.5, 0.5, 6, 11));
        p.setBrush(outline);
        p.drawEllipse(QPointF(6, 6.5), 0.6, 0.6);
        // The arrow starts inside the door, and its tip reaches the right edge at 12.
        arrowRight(p, QPointF(4.5, 6), 12, QColor(192, 0, 0));
        break;
    case Glyph::View: // a monitor
        p.setPen(QPen(outline, 1));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(0.5, 0.5, 11, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 112, 192));
        p.drawRect(QRectF(2, 2, 8, 5));
        p.setBrush(outline);
        p.drawRect(QRectF(4.5, 9, 3, 1.5));
        p.drawRect(QRectF(2.5, 10.5, 7, 1.5));
        break;
    case Glyph::Print: // a printer with paper in and out
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 0.5, 6, 4));
        p.setBrush(QColor(176, 176, 176));
        p.drawRect(QRectF(0.5, 4.5, 11, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 7.5, 6, 4));
        p.setPen(QPen(QColor(0, 160, 0), 1));
        // A single green dot as the printer's light.
        p.drawPoint(QPointF(10, 6));
        break;
    case Glyph::Export: // a sheet with an arrow going out
        p.setPen(QPen(QColor(32, 112, 64), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 0.5, 7, 11));
        p.drawLine(QPointF(2, 3), QPointF(6, 3));
        p.drawLine(QPointF(2, 9), QPointF(6, 9));
        arrowRight(p, QPointF(4, 6), 12, QColor(32, 128, 64));
        break;
    case Glyph::Send: // an envelope
        p.setPen(QPen(QColor(128, 96, 32), 1));
        p.setBrush(QColor(255, 255, 224));
        p.drawRect(QRectF(0.5, 2.5, 11, 7));
        p.setBrush(Qt::NoBrush);
        // The flap: two lines from the top corners that meet in the middle.
        p.drawPolyline(QPolygonF({QPointF(0.5, 2.5), QPointF(6, 7), QPointF(11.5, 2.5)}));
        break;
    case Glyph::Find: // a magnifying glass
        p.setPen(QPen(QColor(0, 0, 128), 1.4));
        p.setBrush(QColor(200, 224, 255));
        p.drawEllipse(QPointF(4.5, 4.5), 3.5, 3.5);
        p.setPen(QPen(QColor(128, 80, 32), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7.3, 7.3), QPointF(10.8, 10.8));
        break;
    case Glyph::Details: // a sheet with a bulleted list
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 0.5, 9, 11));
        // Each row has a thicker navy dot and a line to its right.
        for (qreal y : {3.0, 6.0, 9.0}) {
            p.setPen(QPen(QColor(0, 0, 128), 1.4));
            p.drawPoint(QPointF(3.5, y));
            p.setPen(QPen(outline, 1));
            p.drawLine(QPointF(5, y), QPointF(9, y));
        }
        break;
    case Glyph::Chart: // three bars
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 0, 0));
        p.drawRect(QRectF(1, 6, 2.5, 5));
        p.setBrush(QColor(0, 144, 0));
        p.drawRect(QRectF(4.75, 3, 2.5, 8));
        p.setBrush(QColor(0, 64, 192));
        p.drawRect(QRectF(8.5, 1, 2.5, 10));
        p.setPen(QPen(outline, 1));
        // The baseline at 11.5 with a 1-wide pen fills pixel row 11, just below the bars' bottoms
        // at 11.
        p.drawLine(QPointF(0, 11.5), QPointF(12, 11.5));
        break;
    }
}

QPixmap render(Glyph glyph, qreal dpr, bool disabled) {
    // The physical size is 12 times the ratio, 24 by 24 at ratio 2; setting the ratio lets the
    // painter keep drawing in 12-unit coordinates.
    QImage image(QSize(glyphSize, glyphSize) * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    // Starts fully transparent, so only the drawn strokes are opaque.
    image.fill(Qt::transparent);
    {
        // Scoped so the painter has finished before the pixels are read below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintGlyph(p, glyph);
    }
    if (disabled) {
        // A disabled glyph: the same picture in light greys.
        for (int y = 0; y < image.height(); ++y) {
            // Format_ARGB32 stores each pixel as one QRgb, so a scan line is read as width QRgb
            // values.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Maps grey 0 to 255 into 128 to 255: black becomes 128 and white stays 255 (128 +
                // 255 / 2); alpha is kept.
                const int grey = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

QIcon glyphIcon(Glyph glyph) {
    QIcon icon;
    // None gives an empty icon, so the button shows no image.
    if (glyph == Glyph::None)
        return icon;
    // Two resolutions, so high-density screens also get a sharp image.
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(render(glyph, dpr, false), QIcon::Normal);
        icon.addPixmap(render(glyph, dpr, true), QIcon::Disabled);
    }
    return icon;
}

} // namespace fin081::ui
