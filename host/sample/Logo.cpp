#include "host/sample/SampleData.h"

#include <QBuffer>
#include <QImage>

namespace fin081::sample {

namespace {
// A pine (the group's araucaria) over a band, drawn pixel by pixel: no fonts, no painter,
// so it renders the same without a GUI.
QImage drawLogo(QRgb tree, QRgb band) {
    const int w = 96, h = 48;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2 < 0 ? w / 2 - x : x - w / 2;
            const bool crown = y >= 4 && y < 30 && dx <= (y - 4) % 9 * 2 + (y - 4) / 9 * 3;
            const bool trunk = y >= 30 && y < 38 && dx <= 2;
            const bool ground = y >= 38 && y < 42;
            if (crown || trunk)
                image.setPixel(x, y, tree);
            else if (ground)
                image.setPixel(x, y, band);
        }
    }
    return image;
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

QByteArray logoPng() {
    return encode(drawLogo(qRgb(20, 110, 50), qRgb(150, 90, 30)), "PNG");
}

QByteArray logoBmp() {
    return encode(drawLogo(qRgb(10, 60, 140), qRgb(200, 160, 0)), "BMP");
}

} // namespace fin081::sample
