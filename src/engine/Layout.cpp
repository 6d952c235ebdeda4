/*
 * Gives bands their default names and finds elements, bands and groups by name, ignoring case. A
 * walk driven by a stack visits every band, including the bands of child reports at any depth, and
 * stops as soon as its callback returns true. Each lookup keeps the first match in that visiting
 * order.
 */
#include "engine/Layout.h"

namespace fin081::engine {

namespace {

// Keeps a name that is already set, so running the naming again never overwrites it.
void nameBand(Band& band, const QString& name) {
    if (band.name.isEmpty())
        band.name = name;
}

void nameChildBands(Band& band) {
    for (Element& element : band.elements) {
        if (!element.child)
            continue;
        // An unnamed element in band "detail" gives "detail.child.title", "detail.child.detail"
        // and "detail.child.summary"; an element named "Orders" gives "Orders.title" and so on.
        const QString prefix = element.name.isEmpty() ? band.name + QStringLiteral(".child") : element.name;
        nameBand(element.child->title, prefix + QStringLiteral(".title"));
        nameBand(element.child->detail, prefix + QStringLiteral(".detail"));
        nameBand(element.child->summary, prefix + QStringLiteral(".summary"));
        nameChildBands(element.child->title);
        nameChildBands(element.child->detail);
        nameChildBands(element.child->summary);
    }
}

// Pops from the back, so the band pushed last is visited first: the last group's footer comes
// before the title, and a band's child bands are visited right after it.
template <typename F> void forEachBand(Layout& layout, F&& f) {
    std::vector<Band*> pending{&layout.title, &layout.pageHeader, &layout.detail, &layout.summary,
                               &layout.pageFooter};
    for (Group& group : layout.groups) {
        pending.push_back(&group.header);
        pending.push_back(&group.footer);
    }
    while (!pending.empty()) {
        Band* band = pending.back();
        pending.pop_back();
        if (f(*band))
            return;
        for (Element& element : band->elements) {
            if (element.child) {
                pending.push_back(&element.child->title);
                pending.push_back(&element.child->detail);
                pending.push_back(&element.child->summary);
            }
        }
    }
}

} // namespace

// Top-level bands are named first because unnamed child-report elements use their parent band's
// name as prefix.
void Layout::nameBands() {
    nameBand(title, QStringLiteral("title"));
    nameBand(pageHeader, QStringLiteral("pageHeader"));
    nameBand(detail, QStringLiteral("detail"));
    nameBand(summary, QStringLiteral("summary"));
    nameBand(pageFooter, QStringLiteral("pageFooter"));
    for (Group& group : groups) {
        nameBand(group.header, group.name + QStringLiteral(".header"));
        nameBand(group.footer, group.name + QStringLiteral(".footer"));
    }
    forEachBand(*this, [](Band& band) {
        nameChildBands(band);
        return false;
    });
}

Element* Layout::findElement(const QString& elementName) {
    Element* found = nullptr;
    forEachBand(*this, [&](Band& band) {
        for (Element& element : band.elements) {
            if (element.name.compare(elementName, Qt::CaseInsensitive) == 0) {
                found = &element;
                return true;
            }
        }
        return false;
    });
    return found;
}

Band* Layout::findBand(const QString& bandName) {
    Band* found = nullptr;
    forEachBand(*this, [&](Band& band) {
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            found = &band;
        return found != nullptr;
    });
    return found;
}

// Searches only the layout's own groups, since child reports have no groups.
Group* Layout::findGroup(const QString& groupName) {
    for (Group& group : groups)
        if (group.name.compare(groupName, Qt::CaseInsensitive) == 0)
            return &group;
    return nullptr;
}

} // namespace fin081::engine
