#pragma once

// A report layout as plain data: page, bands, groups and the elements placed on them, all
// measures in millimetres (line thickness in points). Built in code or read by LayoutLoader;
// the events and data bindings that bring it to life are kept by Report.

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace fin081::engine {

enum class Orientation { Portrait, Landscape };

struct Margins {
    double top = 6.35;
    double left = 6.35;
    double right = 6.35;
    double bottom = 6.35;
};

struct PageSetup {
    QString paperName = QStringLiteral("A4");
    // The sheet as it comes out of the printer in portrait; orientation turns it.
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    Orientation orientation = Orientation::Portrait;
    Margins margins;

    double width() const { return orientation == Orientation::Portrait ? paperWidth : paperHeight; }
    double height() const { return orientation == Orientation::Portrait ? paperHeight : paperWidth; }
    // The printable width between the left and right margins.
    double contentWidth() const { return width() - margins.left - margins.right; }
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

enum class Alignment { Left, Center, Right };

enum class ElementKind {
    Label,       // fixed text
    DataText,    // one field of a pipeline, formatted
    Memo,        // multi-line text (a field or fixed text) that wraps at words and grows downwards
    Line,        // horizontal (height 0) or vertical (width 0) line
    Box,         // rectangle, filled or not, with or without border
    Image,       // picture stretched to the box or centred in it
    CheckBox,    // checked or unchecked mark, not bound to data
    Calculation, // sum, maximum or count over the rows of its (child) report
    Variable,    // a value computed by a callback when its band prints
    System,      // page number, date and time of printing
    ChildReport  // a report over its own pipeline printed inside the band
};

enum class CalcFunction { Sum, Max, Count };
enum class SystemVariable { PageNumber, PrintDate, PrintTime, PrintDateTime };
enum class ImageMode { Stretch, Center };

struct Element;

// A horizontal strip of the page. A band that grows with its content becomes as tall as
// its memos and child reports need; otherwise memos are cut at the element's height.
struct Band {
    QString name;
    double height = 0;
    bool growsWithContent = false;
    bool visible = true;
    std::vector<Element> elements;

    bool isEmpty() const;
};

// A report printed inside a band of its parent, once per parent band, over its own pipeline.
struct ChildLayout {
    QString pipeline;
    Band title;
    Band detail;
    Band summary;
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    double left = 0;
    double top = 0;
    double width = 0; // 0: as wide as its text (texts), or a vertical line
    double height = 0;
    bool visible = true;

    // Texts
    FontSpec font;
    QColor color = Qt::black;
    Alignment alignment = Alignment::Left;
    // A label's text; a memo's when it has no field; a data text's when the report has no rows.
    QString text;
    QString pipeline; // empty: the pipeline of the report the band belongs to
    QString field;    // data text, memo, calculation
    QString format;   // display format mask
    bool blankWhenZero = false;
    // The box follows its text, anchored where its alignment says (left edge, centre or
    // right edge). Every text is placed by the same rule (TextFit.h), so this says only
    // what the design meant.
    bool autoSize = false;
    // The side a box keeps when its text is wider than it (Right: it grows leftward from its
    // right edge); none: its alignment's side. A text that fits sits by its alignment.
    std::optional<Alignment> anchor;

    // Lines and boxes
    double lineWidth = 0.75; // points; a box's border too
    QColor fillColor;        // invalid: not filled
    bool border = true;

    // Image and check box
    QImage image;
    ImageMode imageMode = ImageMode::Stretch;
    bool checked = false;

    // Calculation and system variable
    CalcFunction function = CalcFunction::Sum;
    QString resetGroup; // empty: never reset (a child report's calculations restart with it)
    SystemVariable variable = SystemVariable::PageNumber;

    // Child report
    std::optional<ChildLayout> child;
};

inline bool Band::isEmpty() const {
    return height <= 0 && elements.empty();
}

// Rows of the report's pipeline that share the value of `field` form one group. A group
// that keeps together and no longer fits on the rest of the page starts on a new page.
struct Group {
    QString name;
    QString field;
    bool keepTogether = false;
    // The text of the outline entry (bookmark) made where the group starts; empty: none.
    // "{FIELD}" is the value of a field of the report's pipeline at the group's first row,
    // as a data text without a format shows it.
    QString outline;
    Band header;
    Band footer;
};

struct OutputSettings {
    QString deviceType = QStringLiteral("Screen"); // "Screen", "Printer" or "PDFFile"
    // The PDF file of "PDFFile", and the suggestion when printing to a file;
    // "($MyDocuments)" stands for the user's documents folder.
    QString fileName = QStringLiteral("($MyDocuments)/Report.pdf");
    bool showPrintDialog = true;
    bool allowPrintToFile = true;
    QString defaultFileType = QStringLiteral("PDF");
    bool cachePages = true;
};

// Bands print in this order: page header (every page), title (first page), for each row
// the headers of the groups that start there, the detail band, the footers of the groups
// that end there; then the summary; the page footer closes every page at its bottom.
struct Layout {
    QString name;
    PageSetup page;
    OutputSettings output;
    QString pipeline;
    Band title;
    Band pageHeader;
    Band detail;
    Band summary;
    Band pageFooter;
    std::vector<Group> groups; // outermost first
    // The text of each page's outline entry ("{PAGE}" is its number); empty: none.
    QString pageOutline;

    // Gives bands without a name their conventional one ("title", "pageHeader", "detail",
    // "summary", "pageFooter", "<group>.header", "<group>.footer", "<child>.title" ...).
    void nameBands();

    // Lookup by name, also inside child reports; nullptr when absent.
    Element* findElement(const QString& name);
    Band* findBand(const QString& name);
    Group* findGroup(const QString& name);
};

} // namespace fin081::engine
