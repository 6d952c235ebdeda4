#include "engine/TextFit.h"

#include "engine/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fin081::engine {

namespace {

constexpr double kEps = 1e-6;
// Between two texts that had to give way: enough for a reader, and for pdftotext, to see two
// words (it joins glyphs closer than a tenth of their size).
constexpr double kGap = 0.5;
constexpr double kShapeGap = 0.2;
// Fonts are made in whole pixels of 1/720 inch: sizes go by tenths of a point.
constexpr double kStep = 0.1;

struct Item {
    FitText* t = nullptr;
    double w = 0; // at the element's font
    double left = 0, right = 0;
    double top = 0, bottom = 0;
    bool fits = true;
    double x = 0; // as designed
    double claimLeft = 0, claimRight = 0;

    double middle() const { return (claimLeft + claimRight) / 2; }
};

struct Room {
    double lo;
    double hi;
};

double placeBy(Alignment side, double left, double right, double w) {
    switch (side) {
    case Alignment::Left:
        return left;
    case Alignment::Right:
        return right - w;
    case Alignment::Center:
        break;
    }
    return (left + right - w) / 2;
}

bool sameLine(const Item& a, const Item& b) {
    const double overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return overlap > 0.4 * std::min(a.bottom - a.top, b.bottom - b.top);
}

bool beside(const QRectF& shape, const Item& i) {
    return shape.top() < i.bottom - kEps && shape.bottom() > i.top + kEps;
}

double clampX(double x, const Room& room, double w) {
    return std::max(room.lo, std::min(x, room.hi - w));
}

// The largest size, from the font's own down to `floor`, at which the text takes no more
// than `avail`; the floor size when none does.
std::pair<int, double> shrink(TextMetrics& metrics, int font, const QString& text, double avail,
                              double floor) {
    const FontSpec base = metrics.spec(font);
    const double full = metrics.width(font, text);
    double size = std::floor(base.size * std::max(avail, 0.0) / full / kStep) * kStep;
    size = std::max(floor, std::min(size, base.size - kStep));
    for (;;) {
        FontSpec spec = base;
        spec.size = std::round(size / kStep) * kStep;
        const int index = metrics.fontIndex(spec);
        const double w = metrics.width(index, text);
        if (w <= avail + kEps || size - kStep < floor - kEps)
            return {index, w};
        size -= kStep;
    }
}

// The longest beginning of the text that, with "…", takes no more than `avail`.
QString elide(const TextMetrics& metrics, int font, const QString& text, double avail) {
    const QString ellipsis = QStringLiteral("…");
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.width(font, QStringView(text).left(mid).trimmed().toString() + ellipsis) <= avail + kEps)
            low = mid;
        else
            high = mid - 1;
    }
    return QStringView(text).left(low).trimmed().toString() + ellipsis;
}

class Fitter {
public:
    Fitter(std::vector<FitText>& texts, const std::vector<QRectF>& shapes, double printLeft,
           double printRight, TextMetrics& metrics)
        : shapes_(shapes)
        , printLeft_(printLeft)
        , printRight_(printRight)
        , metrics_(metrics) {
        items_.reserve(texts.size());
        for (FitText& t : texts) {
            Item i;
            i.t = &t;
            i.w = metrics.width(t.font, t.text);
            i.left = t.boxLeft;
            i.right = t.boxWidth > 0 ? t.boxLeft + t.boxWidth : t.boxLeft + i.w;
            i.top = t.top;
            i.bottom = t.top + metrics.lineHeight(t.font);
            i.fits = i.w <= i.right - i.left + kEps;
            i.x = placeBy(i.fits ? t.alignment : t.anchor, i.left, i.right, i.w);
            // What a text holds on to: a caption or a text that fits, its own extent; a wider
            // one, at least its box.
            i.claimLeft = t.movable || i.fits ? i.x : i.left;
            i.claimRight = t.movable || i.fits ? i.x + i.w : i.right;
            t.x = i.x;
            t.width = i.w;
            t.placedFont = t.font;
            items_.push_back(i);
        }
    }

    void run() {
        for (Item& i : items_)
            if (!i.t->movable)
                placeValue(i);
        for (Item& i : items_)
            if (i.t->movable)
                placeCaption(i);
    }

private:
    // The printable width less the shapes beside i, each on the side of `middle` it stands.
    Room shapeRoom(const Item& i, double middle, double shapeGap) const {
        Room room{printLeft_, printRight_};
        for (const QRectF& s : shapes_) {
            if (!beside(s, i))
                continue;
            if (s.center().x() < middle)
                room.lo = std::max(room.lo, s.right() + shapeGap);
            else
                room.hi = std::min(room.hi, s.left() - shapeGap);
        }
        return room;
    }

    // The room of a value: neighbours as they hold on, a caption as far as it can step aside.
    Room valueRoom(const Item& i, double gap, double shapeGap) const {
        Room room = shapeRoom(i, (i.left + i.right) / 2, shapeGap);
        for (const Item& j : items_) {
            if (&j == &i || !sameLine(i, j))
                continue;
            const bool left = j.middle() < i.middle();
            if (j.t->movable) {
                if (left)
                    room.lo = std::max(room.lo, captionLimit(j, i, true) + j.w + gap);
                else
                    room.hi = std::min(room.hi, captionLimit(j, i, false) - gap);
            } else if (!j.fits && !i.fits) {
                // Both want the gap between their boxes: each takes half.
                if (left)
                    room.lo = std::max(room.lo, std::max(j.right, (j.right + i.left) / 2) + gap / 2);
                else
                    room.hi = std::min(room.hi, std::min(j.left, (i.right + j.left) / 2) - gap / 2);
            } else if (left) {
                room.lo = std::max(room.lo, j.claimRight + gap);
            } else {
                room.hi = std::min(room.hi, j.claimLeft - gap);
            }
        }
        return room;
    }

    // How far caption j can step aside from `from`: its left edge at the furthest to the left
    // (toLeft), or its right edge at the furthest to the right.
    double captionLimit(const Item& j, const Item& from, bool toLeft) const {
        double edge = toLeft ? printLeft_ : printRight_;
        for (const QRectF& s : shapes_) {
            if (!beside(s, j))
                continue;
            if (toLeft && s.center().x() < j.middle())
                edge = std::max(edge, s.right() + kShapeGap);
            if (!toLeft && s.center().x() > j.middle())
                edge = std::min(edge, s.left() - kShapeGap);
        }
        for (const Item& k : items_) {
            if (&k == &j || &k == &from || !sameLine(j, k))
                continue;
            if (toLeft && k.middle() < j.middle())
                edge = std::max(edge, k.claimRight + kGap);
            if (!toLeft && k.middle() > j.middle())
                edge = std::min(edge, k.claimLeft - kGap);
        }
        return toLeft ? std::min(edge, j.x) : std::max(edge, j.x + j.w);
    }

    void placeValue(Item& i) {
        FitText& t = *i.t;
        if (i.fits) {
            const Room tight = valueRoom(i, 0, 0);
            if (i.x >= tight.lo - kEps && i.x + i.w <= tight.hi + kEps)
                return; // as designed
        }
        place(i, valueRoom(i, kGap, kShapeGap), i.fits ? t.alignment : t.anchor);
    }

    void placeCaption(Item& i) {
        FitText& t = *i.t;
        auto roomWith = [&](double gap, double shapeGap) {
            Room room = shapeRoom(i, i.middle(), shapeGap);
            for (const Item& j : items_) {
                if (&j == &i || !sameLine(i, j))
                    continue;
                // Values and the captions placed before it where they are now; the others as designed.
                const bool placed = !j.t->movable || &j < &i;
                const double left = placed ? j.t->x : j.x;
                const double right = left + (placed ? j.t->width : j.w);
                if ((left + right) / 2 < i.middle())
                    room.lo = std::max(room.lo, right + gap);
                else
                    room.hi = std::min(room.hi, left - gap);
            }
            return room;
        };
        const Room tight = roomWith(0, 0);
        if (i.x >= tight.lo - kEps && i.x + i.w <= tight.hi + kEps)
            return;
        place(i, roomWith(kGap, kShapeGap), t.alignment);
    }

    // Grows from the anchor side, shrinks to the floor, then uses the whole room.
    void place(Item& i, const Room& room, Alignment side) {
        FitText& t = *i.t;
        const double whole = room.hi - room.lo;
        if (whole <= kEps)
            return;           // no room at all: as designed
        double avail = whole; // a caption moves rather than shrinks
        switch (t.movable ? Alignment::Center : side) {
        case Alignment::Left:
            avail = room.hi - std::max(i.left, room.lo);
            break;
        case Alignment::Right:
            avail = std::min(i.right, room.hi) - room.lo;
            break;
        case Alignment::Center:
            if (!t.movable) {
                const double middle = std::clamp((i.left + i.right) / 2, room.lo, room.hi);
                avail = 2 * std::min(middle - room.lo, room.hi - middle);
            }
            break;
        }
        auto put = [&](int font, double w) {
            t.placedFont = font;
            t.width = w;
            t.x = clampX(placeBy(side, i.left, i.right, w), room, w);
        };
        if (i.w <= avail + kEps) {
            put(t.font, i.w);
            return;
        }
        auto [font, w] = shrink(metrics_, t.font, t.text, avail, kFloorPoints);
        if (w <= whole + kEps) {
            put(font, w);
            return;
        }
        if (t.figure) {
            std::tie(font, w) = shrink(metrics_, font, t.text, whole, kStep);
        } else {
            t.text = elide(metrics_, font, t.text, whole);
            w = metrics_.width(font, t.text);
        }
        put(font, w);
    }

    std::vector<Item> items_;
    const std::vector<QRectF>& shapes_;
    double printLeft_;
    double printRight_;
    TextMetrics& metrics_;
};

} // namespace

void fitTexts(std::vector<FitText>& texts, const std::vector<QRectF>& shapes, double printLeft,
              double printRight, TextMetrics& metrics) {
    Fitter fitter(texts, shapes, printLeft, printRight, metrics);
    fitter.run();
}

} // namespace fin081::engine
