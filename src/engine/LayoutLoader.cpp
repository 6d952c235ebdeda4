/*
 * Turns a layout's JSON text into a Layout, checking each key and value and throwing a report
 * Error that names the origin, the JSON path (such as $.bands.detail.elements[0].width) and what
 * is wrong. fromJson parses the text and reports syntax errors by line and column, then hands the
 * root object to a LayoutReader, which walks the page, the output, the default font, the bands and
 * the groups through Reader wrappers, one per JSON object. The default font and the content width
 * are read before any band, because elements depend on both. The groups named by calculations'
 * resetGroup are gathered while bands are read and checked only after every group is known.
 */
#include "engine/LayoutLoader.h"

#include "db/Error.h"
#include "engine/Report.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <initializer_list>

namespace fin081::engine {

namespace {

// Paper sizes in millimetres, matched case-insensitively against the "paper" key by page().
struct Paper {
    const char* name;
    double width, height;
};
constexpr Paper kPapers[] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

// Reads one JSON object, knowing where it is for the messages.
class Reader {
public:
    // origin is kept by reference, so the string passed in must outlive this Reader and every
    // Reader made from it.
    Reader(const QJsonObject& object, QString path, const QString& origin)
        : object_(object)
        , path_(std::move(path))
        , origin_(origin) {}

    // The message is "origin: path.key: what", for example "layout: $.page.margins.top: expected a
    // number". An empty key names the object itself.
    [[noreturn]] void fail(const QString& key, const QString& what) const {
        throw Error::report(QStringLiteral("%1: %2: %3").arg(origin_, where(key), what));
    }

    QString where(const QString& key) const { return key.isEmpty() ? path_ : path_ + u'.' + key; }

    // Each key of the object that is not listed fails. Keys that are listed but absent are fine,
    // so this checks spelling, not presence.
    void allow(std::initializer_list<const char*> keys) const {
        QSet<QString> allowed;
        for (const char* key : keys)
            allowed.insert(QString::fromLatin1(key));
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(it.key(), QStringLiteral("unknown key"));
    }

    bool has(const QString& key) const { return object_.contains(key); }
    bool isText(const QString& key) const { return object_.value(key).isString(); }

    // An absent key gives the fallback. A present key of the wrong type fails, and so does a JSON
    // null, since null is not undefined.
    double number(const QString& key, double fallback) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble())
            fail(key, QStringLiteral("expected a number"));
        return value.toDouble();
    }
    bool boolean(const QString& key, bool fallback) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(key, QStringLiteral("expected true or false"));
        return value.toBool();
    }
    QString string(const QString& key, const QString& fallback = {}) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined())
            return fallback;
        if (!value.isString())
            fail(key, QStringLiteral("expected a text"));
        return value.toString();
    }
    // An absent key fails with "missing". A present non-text value fails inside string().
    QString required(const QString& key) const {
        if (!has(key))
            fail(key, QStringLiteral("missing"));
        return string(key);
    }
    // Matches without regard to case and returns the option's value, so "Landscape" gives
    // Orientation::Portrait's sibling Landscape. On no match, the message lists every option's
    // name in the order given. fail() does not return, so no return follows it.
    template <typename E>
    E choice(const QString& key, E fallback, std::initializer_list<std::pair<const char*, E>> options) const {
        if (!has(key))
            return fallback;
        const QString text = string(key);
        QStringList names;
        for (const auto& [name, value] : options) {
            if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return value;
            names << QString::fromLatin1(name);
        }
        fail(key, QStringLiteral("\"%1\" is not one of %2").arg(text, names.join(QStringLiteral(", "))));
    }
    // The text is handed to QColor, which accepts "#rrggbb" or a colour name. An absent key gives
    // the fallback; text QColor rejects fails.
    QColor color(const QString& key, const QColor& fallback) const {
        if (!has(key))
            return fallback;
        const QColor color(string(key));
        if (!color.isValid())
            fail(key, QStringLiteral("\"%1\" is not a colour").arg(string(key)));
        return color;
    }
    // An absent key gives a Reader over an empty object, so each read through it returns its
    // fallback. Its path still grows, so later messages point at the right place.
    Reader object(const QString& key) const {
        const QJsonValue value = object_.value(key);
        if (!value.isUndefined() && !value.isObject())
            fail(key, QStringLiteral("expected an object"));
        return Reader(value.toObject(), where(key), origin_);
    }
    // An absent key gives an empty list. Any other non-list value fails.
    QJsonArray array(const QString& key) const {
        const QJsonValue value = object_.value(key);
        if (!value.isUndefined() && !value.isArray())
            fail(key, QStringLiteral("expected a list"));
        return value.toArray();
    }
    const QString& origin() const { return origin_; }
    const QString& path() const { return path_; }

private:
    QJsonObject object_;
    QString path_;
    const QString& origin_;
};

// Holds state across its calls during one read: the default font, the content width and the
// calculations' reset groups. fromJson makes a fresh one for each text.
class LayoutReader {
public:
    explicit LayoutReader(const QString& origin)
        : origin_(origin) {}

    Layout read(const QJsonObject& root) {
        const Reader r(root, QStringLiteral("$"), origin_);
        r.allow({"name", "page", "output", "pipeline", "font", "bands", "groups", "pageOutline"});
        Layout layout;
        layout.name = r.string(QStringLiteral("name"));
        layout.page = page(r.object(QStringLiteral("page")));
        layout.output = output(r.object(QStringLiteral("output")));
        layout.pipeline = r.string(QStringLiteral("pipeline"));
        layout.pageOutline = r.string(QStringLiteral("pageOutline"));
        // Read before the bands, because each element's font starts from this one.
        defaultFont_ = font(r.object(QStringLiteral("font")), FontSpec{});
        // Kept for elements whose width is "full".
        contentWidth_ = layout.page.contentWidth();

        // A missing bands object, or a missing band in it, gives an empty Band: height 0, visible,
        // with no elements.
        const Reader bands = r.object(QStringLiteral("bands"));
        bands.allow({"title", "pageHeader", "detail", "summary", "pageFooter"});
        layout.title = band(bands.object(QStringLiteral("title")));
        layout.pageHeader = band(bands.object(QStringLiteral("pageHeader")));
        layout.detail = band(bands.object(QStringLiteral("detail")));
        layout.summary = band(bands.object(QStringLiteral("summary")));
        layout.pageFooter = band(bands.object(QStringLiteral("pageFooter")));

        const QJsonArray groups = r.array(QStringLiteral("groups"));
        // A non-object entry fails at its own path, for example "$.groups[2]".
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString where = QStringLiteral("groups[%1]").arg(i);
            if (!groups[i].isObject())
                r.fail(where, QStringLiteral("expected an object"));
            const Reader g(groups[i].toObject(), r.where(where), origin_);
            g.allow({"name", "field", "keepTogether", "outline", "header", "footer"});
            Group group;
            group.name = g.required(QStringLiteral("name"));
            group.field = g.required(QStringLiteral("field"));
            group.keepTogether = g.boolean(QStringLiteral("keepTogether"), false);
            group.outline = g.string(QStringLiteral("outline"));
            group.header = band(g.object(QStringLiteral("header")));
            group.footer = band(g.object(QStringLiteral("footer")));
            layout.groups.push_back(std::move(group));
        }
        // Checked only here, once all groups exist, because calculations are read inside bands
        // before the group list. This message carries the origin but no JSON path.
        for (const auto& [name, group] : resets_) {
            if (!layout.findGroup(group))
                throw Error::report(
                    QStringLiteral("%1: the calculation \"%2\" resets at the unknown group \"%3\"")
                        .arg(origin_, name, group));
        }
        layout.nameBands();
        return layout;
    }

private:
    // A known paper sets both measures, and "width" and "height" may still override them. An
    // unknown paper needs both, so {"paper": "Custom", "width": 100, "height": 150} passes, while
    // giving only a width fails.
    PageSetup page(const Reader& r) {
        r.allow({"paper", "width", "height", "orientation", "margins"});
        PageSetup page;
        page.paperName = r.string(QStringLiteral("paper"), page.paperName);
        bool known = false;
        // Paper names are distinct, so at most one entry matches even without a break.
        for (const Paper& paper : kPapers) {
            if (page.paperName.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
                page.paperWidth = paper.width;
                page.paperHeight = paper.height;
                known = true;
            }
        }
        if (!known && !(r.has(QStringLiteral("width")) && r.has(QStringLiteral("height"))))
            r.fail(QStringLiteral("paper"),
                   QStringLiteral("unknown paper \"%1\" without width and height").arg(page.paperName));
        page.paperWidth = r.number(QStringLiteral("width"), page.paperWidth);
        page.paperHeight = r.number(QStringLiteral("height"), page.paperHeight);
        page.orientation =
            r.choice(QStringLiteral("orientation"), Orientation::Portrait,
                     {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}});
        const Reader m = r.object(QStringLiteral("margins"));
        m.allow({"top", "left", "right", "bottom"});
        page.margins.top = m.number(QStringLiteral("top"), page.margins.top);
        page.margins.left = m.number(QStringLiteral("left"), page.margins.left);
        page.margins.right = m.number(QStringLiteral("right"), page.margins.right);
        page.margins.bottom = m.number(QStringLiteral("bottom"), page.margins.bottom);
        // Rejects non-positive paper measures and margins that leave no positive content width or
        // height. A paper width of 0 fails here even if the margins are 0.
        if (page.paperWidth <= 0 || page.paperHeight <= 0 || page.contentWidth() <= 0 ||
            page.height() - page.margins.top - page.margins.bottom <= 0)
            r.fail({}, QStringLiteral("the margins leave no room on the paper"));
        return page;
    }

    // The device choice returns the canonical spelling, so "pdffile" is stored as "PDFFile".
    OutputSettings output(const Reader& r) {
        r.allow(
            {"device", "fileName", "showPrintDialog", "allowPrintToFile", "defaultFileType", "cachePages"});
        OutputSettings out;
        out.deviceType = r.choice(QStringLiteral("device"), out.deviceType,
                                  {{"Screen", QStringLiteral("Screen")},
                                   {"Printer", QStringLiteral("Printer")},
                                   {"PDFFile", QStringLiteral("PDFFile")}});
        out.fileName = r.string(QStringLiteral("fileName"), out.fileName);
        out.showPrintDialog = r.boolean(QStringLiteral("showPrintDialog"), out.showPrintDialog);
        out.allowPrintToFile = r.boolean(QStringLiteral("allowPrintToFile"), out.allowPrintToFile);
        out.defaultFileType = r.string(QStringLiteral("defaultFileType"), out.defaultFileType);
        out.cachePages = r.boolean(QStringLiteral("cachePages"), out.cachePages);
        return out;
    }

    // Each key overrides the matching member of base, and absent keys keep it. The size check runs
    // after the override, so a non-positive size taken from base also fails.
    FontSpec font(const Reader& r, FontSpec base) {
        r.allow({"family", "size", "bold", "italic", "underline"});
        base.family = r.string(QStringLiteral("family"), base.family);
        base.size = r.number(QStringLiteral("size"), base.size);
        if (base.size <= 0)
            r.fail(QStringLiteral("size"), QStringLiteral("a font size must be positive"));
        base.bold = r.boolean(QStringLiteral("bold"), base.bold);
        base.italic = r.boolean(QStringLiteral("italic"), base.italic);
        base.underline = r.boolean(QStringLiteral("underline"), base.underline);
        return base;
    }

    // allowChild is false for the bands of a child report, which is how element() rejects a child
    // report nested inside another.
    Band band(const Reader& r, bool allowChild = true) {
        r.allow({"name", "height", "grows", "visible", "elements"});
        Band band;
        band.name = r.string(QStringLiteral("name"));
        band.height = r.number(QStringLiteral("height"), 0);
        band.growsWithContent = r.boolean(QStringLiteral("grows"), false);
        band.visible = r.boolean(QStringLiteral("visible"), true);
        const QJsonArray elements = r.array(QStringLiteral("elements"));
        band.elements.reserve(size_t(elements.size()));
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QString where = QStringLiteral("elements[%1]").arg(i);
            if (!elements[i].isObject())
                r.fail(where, QStringLiteral("expected an object"));
            band.elements.push_back(
                element(Reader(elements[i].toObject(), r.where(where), origin_), allowChild));
        }
        // Calculations with a reset group are recorded from every band read, including group and
        // child-report bands, for the check at the end of read().
        for (const Element& e : band.elements)
            if (e.kind == ElementKind::Calculation && !e.resetGroup.isEmpty())
                resets_.push_back({e.name, e.resetGroup});
        return band;
    }

    // Every key is read whatever the type, so keys that do not apply to a type are accepted but
    // still type-checked. The checks that depend on the type follow in the switch.
    Element element(const Reader& r, bool allowChild) {
        r.allow({"type",          "name",       "left",     "top",    "width",    "height", "visible",
                 "font",          "color",      "align",    "text",   "pipeline", "field",  "format",
                 "blankWhenZero", "thickness",  "fill",     "border", "mode",     "source", "checked",
                 "function",      "resetGroup", "variable", "bands",  "autoSize", "anchor"});
        // Checked here because choice() would otherwise fall back to Label when "type" is absent.
        if (!r.has(QStringLiteral("type")))
            r.fail(QStringLiteral("type"), QStringLiteral("missing"));
        Element e;
        e.kind = r.choice(QStringLiteral("type"), ElementKind::Label,
                          {{"label", ElementKind::Label},
                           {"text", ElementKind::DataText},
                           {"memo", ElementKind::Memo},
                           {"line", ElementKind::Line},
                           {"box", ElementKind::Box},
                           {"image", ElementKind::Image},
                           {"checkbox", ElementKind::CheckBox},
                           {"calc", ElementKind::Calculation},
                           {"variable", ElementKind::Variable},
                           {"system", ElementKind::System},
                           {"child", ElementKind::ChildReport}});
        e.name = r.string(QStringLiteral("name"));
        e.left = r.number(QStringLiteral("left"), 0);
        e.top = r.number(QStringLiteral("top"), 0);
        // The only text width accepted is "full", which spans from left to the right margin. With
        // a content width of 197.3 and left 10, the width is 187.3.
        if (r.isText(QStringLiteral("width"))) {
            if (r.string(QStringLiteral("width")) != QLatin1String("full"))
                r.fail(QStringLiteral("width"), QStringLiteral("expected a number or \"full\""));
            e.width = contentWidth_ - e.left;
        } else {
            e.width = r.number(QStringLiteral("width"), 0);
        }
        e.height = r.number(QStringLiteral("height"), 0);
        e.visible = r.boolean(QStringLiteral("visible"), true);
        // Each element's font starts from the layout's default font, not from FontSpec's.
        e.font = font(r.object(QStringLiteral("font")), defaultFont_);
        e.color = r.color(QStringLiteral("color"), e.color);
        e.alignment =
            r.choice(QStringLiteral("align"), Alignment::Left,
                     {{"left", Alignment::Left}, {"center", Alignment::Center}, {"right", Alignment::Right}});
        e.text = r.string(QStringLiteral("text"));
        e.pipeline = r.string(QStringLiteral("pipeline"));
        e.field = r.string(QStringLiteral("field"));
        e.format = r.string(QStringLiteral("format"));
        e.blankWhenZero = r.boolean(QStringLiteral("blankWhenZero"), false);
        e.autoSize = r.boolean(QStringLiteral("autoSize"), false);
        // Set only when present, so otherwise the Element's own default for anchor stays.
        if (r.has(QStringLiteral("anchor")))
            e.anchor = r.choice(
                QStringLiteral("anchor"), Alignment::Left,
                {{"left", Alignment::Left}, {"center", Alignment::Center}, {"right", Alignment::Right}});
        e.lineWidth = r.number(QStringLiteral("thickness"), e.lineWidth);
        // An absent fill gives an invalid QColor rather than a colour.
        e.fillColor = r.color(QStringLiteral("fill"), QColor());
        e.border = r.boolean(QStringLiteral("border"), true);
        e.imageMode = r.choice(QStringLiteral("mode"), ImageMode::Stretch,
                               {{"stretch", ImageMode::Stretch}, {"center", ImageMode::Center}});
        e.checked = r.boolean(QStringLiteral("checked"), false);
        e.function = r.choice(
            QStringLiteral("function"), CalcFunction::Sum,
            {{"sum", CalcFunction::Sum}, {"max", CalcFunction::Max}, {"count", CalcFunction::Count}});
        e.resetGroup = r.string(QStringLiteral("resetGroup"));
        e.variable = r.choice(QStringLiteral("variable"), SystemVariable::PageNumber,
                              {{"pageNumber", SystemVariable::PageNumber},
                               {"printDate", SystemVariable::PrintDate},
                               {"printTime", SystemVariable::PrintTime},
                               {"printDateTime", SystemVariable::PrintDateTime}});

        switch (e.kind) {
        case ElementKind::DataText:
        case ElementKind::Calculation:
            // Data text and calculations need a field, except counting calculations. {"type":
            // "calc", "function": "count"} passes without one.
            if (e.field.isEmpty() &&
                !(e.kind == ElementKind::Calculation && e.function == CalcFunction::Count))
                r.fail(QStringLiteral("field"), QStringLiteral("missing"));
            break;
        case ElementKind::Image:
            // The image is loaded while the layout is read, so a file that cannot be read fails
            // the whole load.
            if (r.has(QStringLiteral("source"))) {
                const QString source = r.string(QStringLiteral("source"));
                if (!e.image.load(source))
                    r.fail(QStringLiteral("source"), QStringLiteral("cannot read the image %1").arg(source));
            }
            break;
        // The child's pipeline is required and moves into the ChildLayout. e.pipeline is cleared
        // so the element itself keeps none. Only the title, detail and summary bands are allowed,
        // each read with allowChild false.
        case ElementKind::ChildReport: {
            if (!allowChild)
                r.fail({}, QStringLiteral("a child report cannot sit inside another child report"));
            ChildLayout child;
            child.pipeline = r.required(QStringLiteral("pipeline"));
            e.pipeline.clear();
            const Reader bands = r.object(QStringLiteral("bands"));
            bands.allow({"title", "detail", "summary"});
            child.title = band(bands.object(QStringLiteral("title")), false);
            child.detail = band(bands.object(QStringLiteral("detail")), false);
            child.summary = band(bands.object(QStringLiteral("summary")), false);
            e.child = std::move(child);
            break;
        }
        default:
            break;
        }
        return e;
    }

    const QString& origin_;
    FontSpec defaultFont_;
    double contentWidth_ = 0;
    // Pairs of (calculation name, group name) gathered by band(), checked in read().
    std::vector<std::pair<QString, QString>> resets_; // calculation, group
};

} // namespace

// The file name becomes the origin in each later message.
Layout LayoutLoader::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error::report(
            QStringLiteral("Cannot read the layout %1: %2").arg(fileName, file.errorString()));
    return fromJson(file.readAll(), fileName);
}

Layout LayoutLoader::fromJson(const QByteArray& json, const QString& origin) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(error.offset);
        const int line = int(before.count('\n')) + 1;
        const int column = int(error.offset - (before.lastIndexOf('\n') + 1)) + 1;
        throw Error::report(QStringLiteral("%1: line %2, column %3: %4")
                                .arg(origin)
                                .arg(line)
                                .arg(column)
                                .arg(error.errorString()));
    }
    // A root that is valid JSON but not an object, such as a list, is rejected.
    if (!document.isObject())
        throw Error::report(QStringLiteral("%1: a layout is a JSON object").arg(origin));
    // A new LayoutReader for each call, so defaults, widths and resets never carry over from
    // another layout.
    return LayoutReader(origin).read(document.object());
}

} // namespace fin081::engine
