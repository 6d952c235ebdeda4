/*
 * Builds and edits one page's display list. Each add call appends the item to its kind's vector
 * and pushes a packed entry onto order_: the top four bits hold the kind and the lower 28 the
 * index. This keeps paint order across the per-kind vectors. Texts share one character pool, and
 * each picture is stored once per page and referenced by index. mark and truncate take back
 * everything drawn after a point, while append and appendSince copy another page's items, moved
 * down, into this one.
 */
#include "engine/DisplayList.h"

#include <QStringList>

namespace fin081::engine {

void Page::addText(float x, float baseline, float width, float clipLeft, float clipRight, QStringView text,
                   int font, QRgb color) {
    // The run's offset is the pool's length before the append. The stored length and the appended
    // text are both capped at 0xffff characters, so they always agree: a 70000-character text
    // keeps its first 65535.
    push(ItemKind::Text, texts_.size());
    texts_.push_back(TextRun{x, baseline, width, clipLeft, clipRight, quint32(chars_.size()),
                             quint16(std::min<qsizetype>(text.size(), 0xffff)), quint16(font), color});
    chars_.append(text.left(0xffff));
}

void Page::addLine(const LineItem& line) {
    push(ItemKind::Line, lines_.size());
    lines_.push_back(line);
}

void Page::addBox(const BoxItem& box) {
    push(ItemKind::Box, boxes_.size());
    boxes_.push_back(box);
}

void Page::addImage(QRectF target, QRectF clip, const QImage& picture) {
    // index starts at the list's size, meaning not found. A picture whose cacheKey matches one
    // already on the page takes that one's index, and only an unmatched picture is appended.
    size_t index = pictures_.size();
    // The same picture on one page (a logo in a repeated band) is kept once.
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i].cacheKey() == picture.cacheKey())
            index = i;
    if (index == pictures_.size())
        pictures_.push_back(picture);
    push(ItemKind::Image, images_.size());
    images_.push_back(ImageItem{float(target.x()), float(target.y()), float(target.width()),
                                float(target.height()), float(clip.x()), float(clip.y()), float(clip.width()),
                                float(clip.height()), quint32(index)});
}

void Page::addCheck(const CheckItem& check) {
    push(ItemKind::Check, checks_.size());
    checks_.push_back(check);
}

void Page::copyItem(const Page& source, size_t i, float d) {
    // The item's own list index comes from the source's order entry. Only vertical coordinates
    // move, by d, and a text goes back through addText so its characters land in this page's pool.
    const size_t index = source.indexAt(i);
    switch (source.kindAt(i)) {
    case ItemKind::Text: {
        const TextRun& run = source.texts_[index];
        addText(run.x, run.baseline + d, run.width, run.clipLeft, run.clipRight, source.text(run), run.font,
                run.color);
        break;
    }
    case ItemKind::Line: {
        LineItem line = source.lines_[index];
        line.y1 += d;
        line.y2 += d;
        addLine(line);
        break;
    }
    case ItemKind::Box: {
        BoxItem box = source.boxes_[index];
        box.y += d;
        addBox(box);
        break;
    }
    case ItemKind::Image:
        break; // the callers' own: they place its picture differently
    case ItemKind::Check: {
        CheckItem check = source.checks_[index];
        check.y += d;
        addCheck(check);
        break;
    }
    }
}

void Page::append(const Page& source, double dy, double from, double to,
                  const std::function<double(const TextRun&)>& textTop) {
    // With no bounds the whole page is copied and textTop is never called, so it may be empty
    // then.
    const bool all = from <= 0 && to == std::numeric_limits<double>::infinity();
    const float d = float(dy);
    // Where item i starts, which decides whether the slice keeps it.
    auto top = [&](size_t i) -> double {
        const size_t index = source.indexAt(i);
        switch (source.kindAt(i)) {
        case ItemKind::Text:
            return textTop(source.texts_[index]);
        case ItemKind::Line:
            return std::min(source.lines_[index].y1, source.lines_[index].y2);
        case ItemKind::Box:
            return source.boxes_[index].y;
        case ItemKind::Image:
            // An image is judged by its element box, not by its target, which a centred picture
            // may place above the box.
            return source.images_[index].clipY;
        case ItemKind::Check:
            return source.checks_[index].y;
        }
        return 0;
    };
    for (size_t i = 0; i < source.order_.size(); ++i) {
        if (!all) {
            const double t = top(i);
            // Both bounds are lowered by 1e-6, so a top of 199.9999995 with to at 200 goes to the
            // later slice. Each item falls in exactly one of two slices that meet.
            if (!(t >= from - 1e-6 && t < to - 1e-6))
                continue;
        }
        if (source.kindAt(i) == ItemKind::Image) {
            const ImageItem& image = source.images_[source.indexAt(i)];
            // The image goes back through addImage, so its picture shares an entry with an equal
            // picture already on this page.
            addImage(QRectF(image.x, image.y + d, image.width, image.height),
                     QRectF(image.clipX, image.clipY + d, image.clipWidth, image.clipHeight),
                     source.pictures_[image.picture]);
        } else {
            copyItem(source, i, d);
        }
    }
}

void Page::appendSince(const Page& source, const Mark& mark, double dy) {
    const float d = float(dy);
    // The pictures past the mark keep their offsets; one drawn before it is added after them.
    const size_t base = pictures_.size();
    pictures_.insert(pictures_.end(), source.pictures_.begin() + qsizetype(mark.pictures),
                     source.pictures_.end());
    // Texts are re-added in their order, so the characters past the mark land in this pool in the
    // same order and amount, keeping the chars distance too.
    for (size_t i = mark.order; i < source.order_.size(); ++i) {
        if (source.kindAt(i) != ItemKind::Image) {
            copyItem(source, i, d);
            continue;
        }
        ImageItem image = source.images_[source.indexAt(i)];
        image.y += d;
        image.clipY += d;
        if (image.picture >= mark.pictures) {
            image.picture = quint32(base + (image.picture - mark.pictures));
        } else {
            pictures_.push_back(source.pictures_[image.picture]);
            image.picture = quint32(pictures_.size() - 1);
        }
        push(ItemKind::Image, images_.size());
        images_.push_back(image);
    }
}

Page::Mark Page::mark() const {
    return Mark{order_.size(),  texts_.size(),  lines_.size(),    boxes_.size(),
                images_.size(), checks_.size(), pictures_.size(), chars_.size()};
}

// Each counter keeps its distance: texts 14 in a mark taken where from had 10 becomes 3 + 4 = 7
// against a to of 3.
Page::Mark Page::Mark::rebased(const Mark& from, const Mark& to) const {
    return Mark{to.order + (order - from.order),          to.texts + (texts - from.texts),
                to.lines + (lines - from.lines),          to.boxes + (boxes - from.boxes),
                to.images + (images - from.images),       to.checks + (checks - from.checks),
                to.pictures + (pictures - from.pictures), to.chars + (chars - from.chars)};
}

// Cutting pictures with images holds because an image only refers to a picture already in the list
// when the image was added.
void Page::truncate(const Mark& mark) {
    order_.resize(mark.order);
    texts_.resize(mark.texts);
    lines_.resize(mark.lines);
    boxes_.resize(mark.boxes);
    images_.resize(mark.images);
    checks_.resize(mark.checks);
    pictures_.resize(mark.pictures);
    chars_.truncate(mark.chars);
}

void Page::squeeze() {
    order_.shrink_to_fit();
    texts_.shrink_to_fit();
    lines_.shrink_to_fit();
    boxes_.shrink_to_fit();
    images_.shrink_to_fit();
    checks_.shrink_to_fit();
    pictures_.shrink_to_fit();
    chars_.squeeze();
}

size_t Page::memoryBytes() const {
    // Counts reserved capacity rather than sizes, and only the QImage handles, not their pixel
    // data.
    return sizeof(Page) + order_.capacity() * sizeof(quint32) + texts_.capacity() * sizeof(TextRun) +
           lines_.capacity() * sizeof(LineItem) + boxes_.capacity() * sizeof(BoxItem) +
           images_.capacity() * sizeof(ImageItem) + checks_.capacity() * sizeof(CheckItem) +
           pictures_.capacity() * sizeof(QImage) + size_t(chars_.capacity()) * sizeof(QChar);
}

QStringList Page::allTexts() const {
    QStringList out;
    for (const TextRun& run : texts_)
        out << text(run).toString();
    return out;
}

std::vector<const TextRun*> Page::find(const QString& s) const {
    // The pointers point into texts_ and last only until the page's texts are next added to or
    // squeezed.
    std::vector<const TextRun*> out;
    for (const TextRun& run : texts_)
        if (text(run) == s)
            out.push_back(&run);
    return out;
}

} // namespace fin081::engine
