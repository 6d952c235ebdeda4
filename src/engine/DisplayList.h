#pragma once

// A generated page as a device-independent display list: what to draw and where, in
// millimetres from the paper's top-left corner. Compact on purpose (float positions, one
// character pool per page), because the viewer keeps every page it has generated.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace fin081::engine {

// One line of text, already placed: it draws at (x, baseline) and may be cut to
// [clipLeft, clipRight] when it is wider than its box.
struct TextRun {
    float x;
    float baseline;
    float width;
    float clipLeft;
    float clipRight; // equal to clipLeft: not clipped
    quint32 offset;  // into the page's character pool
    quint16 length;
    quint16 font; // index into the generator's font table
    QRgb color;
};

struct LineItem {
    float x1, y1, x2, y2;
    float thickness; // points
    QRgb color;
};

struct BoxItem {
    float x, y, width, height;
    float borderThickness; // points; 0: no border
    QRgb fill;             // alpha 0: not filled
    QRgb borderColor;
};

struct ImageItem {
    float x, y, width, height;                 // where the picture goes
    float clipX, clipY, clipWidth, clipHeight; // the element's box
    quint32 picture;                           // index into the page's pictures
};

struct CheckItem {
    float x, y, size;
    bool checked;
    QRgb color;
};

enum class ItemKind : quint32 { Text, Line, Box, Image, Check };

class Page {
public:
    Page(int number, double width, double height)
        : number_(number)
        , width_(width)
        , height_(height) {}

    int number() const { return number_; }
    double width() const { return width_; }
    double height() const { return height_; }

    void addText(float x, float baseline, float width, float clipLeft, float clipRight, QStringView text,
                 int font, QRgb color);
    void addLine(const LineItem& line);
    void addBox(const BoxItem& box);
    void addImage(QRectF target, QRectF clip, const QImage& picture);
    void addCheck(const CheckItem& check);

    // Paint order: the kind and the index into that kind's list.
    size_t itemCount() const { return order_.size(); }
    ItemKind kindAt(size_t i) const { return static_cast<ItemKind>(order_[i] >> 28); }
    size_t indexAt(size_t i) const { return order_[i] & 0x0fffffffu; }

    const std::vector<TextRun>& texts() const { return texts_; }
    const std::vector<LineItem>& lines() const { return lines_; }
    const std::vector<BoxItem>& boxes() const { return boxes_; }
    const std::vector<ImageItem>& images() const { return images_; }
    const std::vector<CheckItem>& checks() const { return checks_; }
    const QImage& picture(size_t index) const { return pictures_[index]; }
    QStringView text(const TextRun& run) const { return QStringView(chars_).mid(run.offset, run.length); }

    // Everything drawn so far, to take back what a group that moves to the next page drew.
    struct Mark {
        size_t order = 0, texts = 0, lines = 0, boxes = 0, images = 0, checks = 0, pictures = 0;
        qsizetype chars = 0;

        // This mark, taken at or after `from`, once what was drawn since `from` is copied to
        // a page at its mark `to` (appendSince keeps the distances).
        Mark rebased(const Mark& from, const Mark& to) const;
    };
    Mark mark() const;
    void truncate(const Mark& mark);

    void clear() { truncate(Mark{}); }

    // Copies the items of `source` whose top lies in [from, to), moved down by dy.
    // textTop tells where a text run's line starts (needed only when filtering).
    void append(const Page& source, double dy, double from = 0,
                double to = std::numeric_limits<double>::infinity(),
                const std::function<double(const TextRun&)>& textTop = {});

    // Copies the items drawn after `mark`, in their order, moved down by dy: what a group that
    // moves to a new page drew. Offsets past the mark are kept, so a mark taken after it on the
    // source is the same distance past this page's mark taken before the copy.
    void appendSince(const Page& source, const Mark& mark, double dy);

    // Releases spare capacity once the page is complete.
    void squeeze();
    // Bytes the page holds (pictures are shared with the layout and not counted).
    size_t memoryBytes() const;

    // For tests and tools: every text run in paint order, and the texts equal to a string.
    QStringList allTexts() const;
    std::vector<const TextRun*> find(const QString& text) const;

private:
    // Adds item i of source moved down by d, but an image (its picture's place differs).
    void copyItem(const Page& source, size_t i, float d);
    void push(ItemKind kind, size_t index) {
        order_.push_back((static_cast<quint32>(kind) << 28) | quint32(index));
    }

    int number_;
    double width_;
    double height_;
    std::vector<quint32> order_;
    std::vector<TextRun> texts_;
    std::vector<LineItem> lines_;
    std::vector<BoxItem> boxes_;
    std::vector<ImageItem> images_;
    std::vector<CheckItem> checks_;
    std::vector<QImage> pictures_;
    QString chars_;
};

} // namespace fin081::engine
