/*
 * Lays out a report into pages on demand. Each step call advances a phase machine through setup,
 * the title, one main-pipeline row at a time, then the summary. ensurePage keeps stepping until
 * the asked page exists. A row opens the groups whose key changed, counts its calculations, prints
 * its detail and closes the groups ending with it. Each band is built into a scratch page with its
 * texts fitted around the shapes queued beside them. placeBlock then moves it onto the current
 * page, breaking pages, moving a keep-together group whole, or cutting a block taller than a page
 * between text lines.
 */
#include "engine/Generator.h"

#include "db/Error.h"
#include "engine/DisplayFormat.h"
#include "engine/TextFit.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace fin081::engine {

namespace {

// Tolerance in millimetres, so rounding never pushes a band that exactly fills the page onto the
// next.
constexpr double kEps = 1e-6;
// Pages kept besides the one last asked for when the report does not cache pages.
constexpr int kUncachedPages = 2;

// The mask a system element uses when it has none. The page number gets an empty mask, which
// textOf prints as a plain number.
QString defaultSystemFormat(SystemVariable variable) {
    switch (variable) {
    case SystemVariable::PrintDate:
        return kDefaultDateMask;
    case SystemVariable::PrintTime:
        return QStringLiteral("hh:nn");
    case SystemVariable::PrintDateTime:
        return kDefaultDateMask + QLatin1String(" hh:nn");
    case SystemVariable::PageNumber:
        break;
    }
    return {};
}

// Only these kinds look a field up by name; a calculation keeps its own field in Calc.
bool usesField(ElementKind kind) {
    return kind == ElementKind::DataText || kind == ElementKind::Memo;
}

} // namespace

// A running calculation. count counts accumulated rows or non-null values, and max means something
// only once any is set.
struct Generator::Calc {
    CalcFunction function = CalcFunction::Sum;
    Pipeline* pipeline = nullptr;
    QString fieldName;
    int field = -1;
    int resetGroup = -1; // -1: never (child calculations restart with their child report)
    double sum = 0;
    double max = 0;
    qint64 count = 0;
    bool any = false;

    void clear() {
        sum = max = 0;
        count = 0;
        any = false;
    }
};

// Per-element state worked out at compile time. fontSpec and format record what font and formatter
// were made from, so buildBand can tell when an event changed the element.
struct Generator::CompiledElement {
    Element* element = nullptr;
    Pipeline* pipeline = nullptr;
    QString pipelineName;
    int field = -1;
    DisplayFormat format;
    FontSpec fontSpec;
    int font = 0;
    int calc = -1;
    const Report::Compute* compute = nullptr;
    std::unique_ptr<CompiledChild> child;
};

struct Generator::CompiledBand {
    Band* band = nullptr;
    Pipeline* pipeline = nullptr;
    std::vector<CompiledElement> elements;
    const Report::BandEvent* before = nullptr;
    const Report::BandEvent* after = nullptr;
    // Chooses printBand's path: a band holding a child report goes through printChild.
    bool hasChild = false;
};

struct Generator::CompiledChild {
    Pipeline* pipeline = nullptr;
    CompiledBand title, detail, summary;
    // Indexes into calcs_ of the calculations in the child's bands, restarted each time the child
    // opens.
    std::vector<int> calcs;
};

// A group's state as it opens: row, page, how much the page held, and y and floor.
// keepTogetherOrBreak uses it to take the group's drawing off and move it.
struct Generator::Snapshot {
    int row = 0;
    int level = 0;
    int outline = -1; // the group's outline entry
    int page = 0;
    Page::Mark mark;
    double y = 0;
    double floor = 0;
};

// A group's outline text: literal pieces and fields of the report's pipeline.
struct Generator::OutlineText {
    struct Piece {
        QString text;
        // A literal piece has field -1; a field piece's text is unused.
        int field = -1;
    };
    std::vector<Piece> pieces;
    int level = -1; // -1: the group makes no entry
    DisplayFormat format;
};

// Lets a compute callback read calculations, variables and the band pipeline's fields through
// named().
class Generator::BandValues : public Values {
public:
    BandValues(const Generator& generator, Pipeline* pipeline)
        : generator_(generator)
        , pipeline_(pipeline) {}
    QVariant value(const QString& name) const override { return generator_.named(name, pipeline_); }

private:
    const Generator& generator_;
    Pipeline* pipeline_;
};

Generator::Generator(Report& report)
    : report_(report)
    , metrics_(report.metrics())
    , alive_(std::make_shared<bool>(true)) {}

Generator::~Generator() {
    *alive_ = false;
}

Progress Generator::progress() const {
    return Progress{pageCount(), std::min(row_, rowCount_), rowCount_, complete_};
}

// ---------------------------------------------------------------------------------------
// Driving

bool Generator::ensurePage(int number) {
    if (number < 1)
        return false;
    lastAsked_ = number;
    // A slot emptied by finishPage counts as missing.
    if (number <= pageCount() && pages_[size_t(number - 1)])
        return true;
    // A page this run made and dropped, or a run that failed: the report runs again from its
    // start. A page past those this run made comes next from the run under way.
    if (number <= pagesMade_ || failed_)
        reset();
    // A callback run by step may destroy this generator. The local copy of the flag outlives it,
    // so the loop checks the flag before touching any member.
    const std::shared_ptr<bool> alive = alive_;
    // Steps until the page exists. If the run ends or is cancelled first, step returns false and
    // so does this, as when page 5 is asked of a three-page report.
    while (!(number <= pageCount() && pages_[size_t(number - 1)])) {
        if (!step() || !*alive)
            return false;
    }
    return true;
}

void Generator::generateAll() {
    if (failed_)
        reset(); // tried again from the start
    const std::shared_ptr<bool> alive = alive_;
    while (!complete_ && step() && *alive) {
    }
}

std::shared_ptr<const Page> Generator::page(int number) {
    if (!ensurePage(number))
        return nullptr;
    // The shared pointer keeps the page alive for the caller even after finishPage drops the
    // generator's slot.
    return pages_[size_t(number - 1)];
}

void Generator::reset() {
    // The pages of the earlier run go: a page is never handed out beside another run's.
    for (auto& page : pages_)
        page.reset();
    phase_ = Phase::NotStarted;
    failed_ = false;
    current_.reset();
    open_.clear();
    row_ = 0;
    headerLevel_ = 0;
    pagesMade_ = 0;
    progressSent_ = 0;
}

bool Generator::step() {
    // One unit of work per call, so a viewer can make pages a few at a time. An exception marks
    // the run failed and is passed on, and the next request starts over.
    if (cancelled_ || failed_ || phase_ == Phase::Done)
        return false;
    try {
        switch (phase_) {
        case Phase::NotStarted:
            start();
            break;
        case Phase::Start:
            printTitle();
            break;
        case Phase::Rows:
            printRow();
            break;
        case Phase::Summary:
            printSummary();
            break;
        case Phase::Done:
            break;
        }
    } catch (...) {
        failed_ = true;
        throw;
    }
    publishProgress(); // may destroy this generator: nothing after it
    return true;
}

void Generator::publishProgress() {
    // Reports only when the page count changed since the last report. The handler is copied first,
    // so it stays valid if calling it destroys the generator.
    if (!onProgress_ || progressSent_ == pagesMade_)
        return;
    progressSent_ = pagesMade_;
    const auto handler = onProgress_;
    handler(progress());
}

// ---------------------------------------------------------------------------------------
// Start: events, pipelines, compiled layout

void Generator::start() {
    Layout& layout = report_.layout();
    report_.checkBindings();
    if (const auto& event = report_.beforePrint())
        event();
    // The print time is fixed once per run, so every page of a run shows the same time.
    printed_ = report_.printDateTime().isValid() ? report_.printDateTime() : QDateTime::currentDateTime();
    outline_.clear();
    unplacedOutline_.clear();

    // Without a pipeline there are no rows, and printTitle goes straight to the summary.
    main_ = layout.pipeline.isEmpty() ? nullptr : pipelineFor(layout.pipeline, QStringLiteral("the report"));
    if (main_)
        main_->open();
    rowCount_ = main_ ? main_->rowCount() : 0;
    // Compiled after the pipeline opens, since resolving fields needs it open.
    compile();
    phase_ = Phase::Start;
}

Pipeline* Generator::pipelineFor(const QString& name, const QString& where) const {
    Pipeline* pipeline = report_.pipeline(name);
    if (!pipeline)
        throw Error::report(QStringLiteral("The report \"%1\" has no pipeline \"%2\" (used by %3).")
                                .arg(report_.layout().name, name, where));
    return pipeline;
}

void Generator::compile() {
    Layout& layout = report_.layout();
    calcs_.clear();
    calcByName_.clear();
    mainCalcs_.clear();
    variables_.clear();
    variableNames_.clear();

    auto make = [&](Band& band) {
        auto compiled = std::make_unique<CompiledBand>();
        compileBand(*compiled, band, main_, false);
        return compiled;
    };
    title_ = make(layout.title);
    pageHeader_ = make(layout.pageHeader);
    detail_ = make(layout.detail);
    summary_ = make(layout.summary);
    pageFooter_ = make(layout.pageFooter);
    groupHeaders_.clear();
    groupFooters_.clear();
    groupFields_.clear();
    for (Group& group : layout.groups) {
        groupHeaders_.push_back(make(group.header));
        groupFooters_.push_back(make(group.footer));
        // A group needs its key field in the report's pipeline, so a report without a pipeline can
        // have no groups.
        const int field = main_ ? main_->fieldIndex(group.field) : -1;
        if (field < 0)
            throw Error::report(
                QStringLiteral("The group \"%1\" breaks on \"%2\", which the report's pipeline lacks.")
                    .arg(group.name, group.field));
        groupFields_.push_back(field);
    }
    compileOutline();
    // Fields in child-report bands are left for openChild, since their pipelines may open later.
    for (auto* band : {title_.get(), pageHeader_.get(), detail_.get(), summary_.get(), pageFooter_.get()})
        resolveFields(*band);
    for (auto& band : groupHeaders_)
        resolveFields(*band);
    for (auto& band : groupFooters_)
        resolveFields(*band);
    // Only main calculations are resolved here; a child's are resolved once openChild opens its
    // pipeline.
    for (int index : mainCalcs_)
        resolveCalc(calcs_[size_t(index)]);
}

// Splits each group's outline at {name} placeholders: "Customer {NAME} ({CITY})" gives "Customer
// ", NAME, " (", CITY and ")". Levels count only groups with an outline, so groups 0 and 2 with
// one get levels 0 and 1.
void Generator::compileOutline() {
    static const QRegularExpression fieldName(QStringLiteral("\\{([^{}]+)\\}"));
    groupOutlines_.clear();
    int level = 0;
    for (const Group& group : report_.layout().groups) {
        OutlineText text;
        if (!group.outline.isEmpty()) {
            text.level = level++;
            qsizetype at = 0;
            for (const QRegularExpressionMatch& m : fieldName.globalMatch(group.outline)) {
                text.pieces.push_back({group.outline.mid(at, m.capturedStart() - at), -1});
                const int field = main_ ? main_->fieldIndex(m.captured(1)) : -1;
                if (field < 0)
                    throw Error::report(
                        QStringLiteral("The outline of the group \"%1\" shows \"%2\", which the report's "
                                       "pipeline lacks.")
                            .arg(group.name, m.captured(1)));
                text.pieces.push_back({QString(), field});
                at = m.capturedEnd();
            }
            text.pieces.push_back({group.outline.mid(at), -1});
        }
        groupOutlines_.push_back(std::move(text));
    }
}

QString Generator::outlineTitle(const OutlineText& text) const {
    // Field pieces read the main pipeline's current row, the one that opened the group, and the
    // joined title is trimmed.
    QString title;
    for (const OutlineText::Piece& piece : text.pieces)
        title += piece.field < 0 ? piece.text : text.format.format(main_->value(piece.field));
    return title.trimmed();
}

// The entries of groups that started since the last block go where this block goes.
void Generator::placeOutline() {
    // Entries start with page 0 and wait here until the next block lands, so each points where its
    // group's first printed block starts, on whichever page that is.
    for (size_t index : unplacedOutline_) {
        outline_[index].page = current_->number();
        outline_[index].top = y_;
    }
    unplacedOutline_.clear();
}

void Generator::compileBand(CompiledBand& compiled, Band& band, Pipeline* pipeline, bool inChild) {
    compiled.band = &band;
    compiled.pipeline = pipeline;
    compiled.before = report_.bandBeforePrint(band.name);
    compiled.after = report_.bandAfterPrint(band.name);
    compiled.elements.reserve(band.elements.size());
    for (Element& element : band.elements) {
        compiled.elements.push_back(compileElement(element, pipeline, inChild));
        compiled.hasChild = compiled.hasChild || compiled.elements.back().child;
    }
}

Generator::CompiledElement Generator::compileElement(Element& element, Pipeline* bandPipeline, bool inChild) {
    CompiledElement c;
    c.element = &element;
    c.pipelineName = element.pipeline;
    // An element's own pipeline overrides its band's.
    c.pipeline = element.pipeline.isEmpty()
                     ? bandPipeline
                     : pipelineFor(element.pipeline, QStringLiteral("\"%1\"").arg(element.name));
    QString mask = element.format;
    if (element.kind == ElementKind::System && mask.isEmpty())
        mask = defaultSystemFormat(element.variable);
    c.format = DisplayFormat(mask);
    c.fontSpec = element.font;
    c.font = metrics_->fontIndex(element.font);
    switch (element.kind) {
    case ElementKind::Calculation:
        c.calc = compileCalc(element, c.pipeline, inChild);
        break;
    case ElementKind::Variable:
        c.compute = report_.compute(element.name);
        // Variable names are kept upper-cased, so named() can tell a variable not computed yet
        // from an unknown name.
        variableNames_.insert(element.name.toUpper());
        break;
    case ElementKind::ChildReport:
        c.child = compileChild(element, inChild);
        break;
    default:
        break;
    }
    return c;
}

int Generator::compileCalc(const Element& element, Pipeline* pipeline, bool inChild) {
    Calc calc;
    calc.function = element.function;
    calc.pipeline = pipeline;
    calc.fieldName = element.field;
    // The reset group is matched case-insensitively and stored as its level in the layout's
    // groups.
    if (!element.resetGroup.isEmpty()) {
        const auto& groups = report_.layout().groups;
        const auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.name.compare(element.resetGroup, Qt::CaseInsensitive) == 0;
        });
        if (it == groups.end())
            throw Error::report(QStringLiteral("The calculation \"%1\" resets at the unknown group \"%2\".")
                                    .arg(element.name, element.resetGroup));
        calc.resetGroup = int(it - groups.begin());
    }
    const int index = int(calcs_.size());
    calcs_.push_back(calc);
    if (!element.name.isEmpty())
        calcByName_.insert(element.name.toUpper(), index);
    (inChild ? childCalcs_ : mainCalcs_).push_back(index);
    return index;
}

std::unique_ptr<Generator::CompiledChild> Generator::compileChild(Element& element, bool inChild) {
    if (!element.child)
        throw Error::report(QStringLiteral("The child report \"%1\" has no layout.").arg(element.name));
    // Refusing nesting also keeps childCalcs_ from being cleared while an outer child is still
    // being compiled.
    if (inChild)
        throw Error::report(
            QStringLiteral("The child report \"%1\" sits inside another child report.").arg(element.name));
    auto child = std::make_unique<CompiledChild>();
    child->pipeline = pipelineFor(element.child->pipeline, QStringLiteral("\"%1\"").arg(element.name));
    childCalcs_.clear();
    compileBand(child->title, element.child->title, child->pipeline, true);
    compileBand(child->detail, element.child->detail, child->pipeline, true);
    compileBand(child->summary, element.child->summary, child->pipeline, true);
    child->calcs = childCalcs_;
    return child;
}

void Generator::resolveFields(CompiledBand& band) {
    for (CompiledElement& c : band.elements) {
        // Cleared first, so each call looks the field up again.
        c.field = -1;
        resolveField(c);
    }
}

void Generator::resolveCalc(Calc& calc) {
    // A calculation with no field name keeps field -1 and counts rows.
    if (!calc.fieldName.isEmpty() && (calc.field = calc.pipeline->fieldIndex(calc.fieldName)) < 0)
        throw Error::report(
            QStringLiteral("The calculation over \"%1\" finds no such field.").arg(calc.fieldName));
}

// A pipeline that is not open yet (one a band's event opens) is resolved when it is.
bool Generator::resolveField(CompiledElement& c) {
    if (c.field >= 0)
        return true;
    // Returns false, without error, while the element shows no field or its pipeline is closed; a
    // later call retries.
    if (!usesField(c.element->kind) || c.element->field.isEmpty() || !c.pipeline || !c.pipeline->isOpen())
        return false;
    c.field = c.pipeline->fieldIndex(c.element->field);
    if (c.field < 0)
        throw Error::report(
            QStringLiteral("The element \"%1\" shows the field \"%2\", which its pipeline lacks.")
                .arg(c.element->name, c.element->field));
    return true;
}

// ---------------------------------------------------------------------------------------
// Rows, groups and bands

void Generator::printTitle() {
    // The title and the first page header show the first row.
    if (main_ && rowCount_ > 0)
        main_->moveTo(0);
    newPage();
    printBand(*title_);
    row_ = 0;
    // headerLevel_ 0 makes the first row open every group.
    headerLevel_ = 0;
    phase_ = rowCount_ > 0 ? Phase::Rows : Phase::Summary;
}

void Generator::printSummary() {
    // The summary shows the last row. With open_ empty, no later break moves a group.
    if (main_ && rowCount_ > 0)
        main_->moveTo(rowCount_ - 1);
    open_.clear();
    printBand(*summary_);
    placeOutline(); // groups that printed nothing
    finishPage();
    phase_ = Phase::Done;
    complete_ = true;
    if (const auto& event = report_.afterPrint())
        event();
}

// One row: the headers of the groups it starts, its detail, the footers of the groups it ends.
void Generator::printRow() {
    main_->moveTo(row_);
    // Groups open before the row is counted, so a calculation reset by its group includes that
    // group's first row.
    openGroups();
    accumulate(mainCalcs_);
    printBand(*detail_);
    const int breakLevel = breakLevelAfter(row_);
    // Footers print innermost first: with three groups and break level 1, level 2 then level 1.
    for (int level = int(groupFooters_.size()) - 1; level >= breakLevel; --level)
        printBand(*groupFooters_[size_t(level)]); // on the group's last row
    ++row_;
    // The next row reopens the groups from the break level in.
    headerLevel_ = breakLevel;
    if (row_ >= rowCount_)
        phase_ = Phase::Summary;
}

// Starts the groups from headerLevel_ in: their calculations restart, where they start is
// noted (to move them to a new page whole) with their outline entries, their headers print.
void Generator::openGroups() {
    // Drops the snapshots of groups that closed.
    open_.resize(size_t(headerLevel_));
    for (int level = headerLevel_; level < int(groupHeaders_.size()); ++level) {
        resetCalcs(level);
        Snapshot snapshot;
        snapshot.row = row_;
        snapshot.level = level;
        snapshot.page = current_->number();
        snapshot.mark = current_->mark();
        snapshot.y = y_;
        snapshot.floor = floor_;
        if (const OutlineText& text = groupOutlines_[size_t(level)]; text.level >= 0) {
            snapshot.outline = int(outline_.size());
            unplacedOutline_.push_back(outline_.size());
            // Page and top stay 0 until placeOutline places the entry with the next block.
            outline_.push_back(OutlineEntry{outlineTitle(text), text.level, 0, 0});
        }
        open_.push_back(std::move(snapshot));
        printBand(*groupHeaders_[size_t(level)]);
    }
}

// The outermost group whose key changes after `row` (peeked at, the current row stays):
// every group ends with the last row, none when the next row has the same keys.
int Generator::breakLevelAfter(int row) const {
    const int groupCount = int(groupFields_.size());
    // After the last row, every group ends.
    if (row + 1 >= rowCount_)
        return 0;
    for (int level = 0; level < groupCount; ++level) {
        const int field = groupFields_[size_t(level)];
        if (main_->valueAt(row + 1, field) != main_->valueAt(row, field))
            return level;
    }
    return groupCount;
}

void Generator::printBand(CompiledBand& band) {
    // The before event fires even for an invisible band and may make it visible; the after event
    // fires only for a band that printed.
    fire(band.before, band);
    if (!band.band->visible)
        return;
    const double left = report_.layout().page.margins.left;
    if (!band.hasChild) {
        placeBand(band, left);
    } else {
        // The band's own elements go into scratch_ first; printChild adds the child's title and
        // first row to the same block.
        scratch_.clear();
        const double height = buildBand(band, scratch_, left, 0);
        const auto child =
            std::find_if(band.elements.begin(), band.elements.end(),
                         [](const CompiledElement& c) { return c.child && c.element->visible; });
        if (child != band.elements.end()) {
            printChild(*child, height);
        } else {
            placeTexts(scratch_);
            placeBlock(scratch_, height, height);
        }
        // Moves below everything placed, such as own elements taller than the child's rows.
        y_ = std::max(y_, floor_);
    }
    fire(band.after, band);
}

// Builds a band on its own and places it in the flow; an empty band of no height takes no
// place.
void Generator::placeBand(CompiledBand& band, double left) {
    scratch_.clear();
    const double height = buildBand(band, scratch_, left, 0);
    placeTexts(scratch_);
    // A band with items but no height is still placed, at the current y with no advance.
    if (height > 0 || scratch_.itemCount() > 0)
        placeBlock(scratch_, height, height);
}

// The row a band's fields show: its pipeline's current row.
Row Generator::rowOf(const CompiledBand& band) const {
    const Pipeline* pipeline = band.pipeline;
    if (!pipeline || !pipeline->isOpen())
        return {};
    // An empty pipeline gives row -1.
    return Row(*pipeline, pipeline->rowCount() > 0 ? pipeline->row() : -1);
}

void Generator::fire(const Report::BandEvent* event, const CompiledBand& band) {
    if (event && *event)
        (*event)(rowOf(band));
}

// A child report where its element sits in the band: the band's own elements, the child's
// title and first row as one block, then a block per row and the summary.
void Generator::printChild(CompiledElement& element, double ownHeight) {
    CompiledChild& child = *element.child;
    const int rows = openChild(child);
    const double left = report_.layout().page.margins.left + element.element->left;
    Pipeline& pipeline = *child.pipeline;

    if (rows > 0)
        pipeline.moveTo(0);
    fire(child.title.before, child.title);
    // Child bands stack from the element's top: with top 10, a title 5 high and a detail row 4
    // high, flow ends at 19. The block advances 19 and reaches down to the band's own height if
    // that is larger.
    double flow = element.element->top;
    if (child.title.band->visible)
        flow += buildBand(child.title, scratch_, left, flow);
    if (rows > 0) {
        // Counting comes before the detail is built, so the first row shows in its own
        // calculations.
        accumulate(child.calcs);
        fire(child.detail.before, child.detail);
        if (child.detail.band->visible)
            flow += buildBand(child.detail, scratch_, left, flow);
    }
    placeTexts(scratch_); // the band's texts share their line with the first document's
    placeBlock(scratch_, flow, std::max(ownHeight, flow));
    fire(child.title.after, child.title);
    if (rows > 0)
        fire(child.detail.after, child.detail);

    // Each further row is a block of its own, so a page can break between rows.
    for (int row = 1; row < rows; ++row) {
        pipeline.moveTo(row);
        accumulate(child.calcs);
        fire(child.detail.before, child.detail);
        if (child.detail.band->visible)
            placeBand(child.detail, left);
        fire(child.detail.after, child.detail);
    }

    if (rows > 0)
        pipeline.moveTo(rows - 1);
    fire(child.summary.before, child.summary);
    if (child.summary.band->visible)
        placeBand(child.summary, left);
    fire(child.summary.after, child.summary);
}

// Opens the child's pipeline unless its parent's events did, finds its fields and restarts
// its calculations; returns its row count.
int Generator::openChild(CompiledChild& child) {
    Pipeline& pipeline = *child.pipeline;
    // A parent band's event may already have opened it.
    if (!pipeline.isOpen())
        pipeline.open();
    resolveFields(child.title);
    resolveFields(child.detail);
    resolveFields(child.summary);
    for (int index : child.calcs) {
        Calc& calc = calcs_[size_t(index)];
        calc.clear();
        resolveCalc(calc);
    }
    return pipeline.rowCount();
}

double Generator::buildBand(CompiledBand& band, Page& out, double dx, double dy) {
    const Band& b = *band.band;
    // Starts from the band's set height; a growing memo can only make it taller.
    double height = b.height;
    for (CompiledElement& c : band.elements) {
        Element& e = *c.element;
        if (!e.visible)
            continue;
        if (!(c.fontSpec == e.font)) { // an event changed the font
            c.fontSpec = e.font;
            c.font = metrics_->fontIndex(e.font);
        }
        // A system element with no format of its own keeps its default mask instead of an empty
        // one.
        if (c.format.mask() != e.format && !(e.kind == ElementKind::System && e.format.isEmpty()))
            c.format = DisplayFormat(e.format);
        switch (e.kind) {
        case ElementKind::Line:
        case ElementKind::Box:
        case ElementKind::Image:
        case ElementKind::CheckBox:
            // Graphics go straight into out; texts wait in pendingTexts_ for placeTexts.
            buildGraphic(e, out, dx + e.left, dy + e.top);
            break;
        case ElementKind::ChildReport:
            break;
        case ElementKind::Memo: {
            const double memoHeight = buildMemo(c, textOf(c, band), b.growsWithContent, out, dx, dy);
            // Only a growing band stretches: a memo 30 high at top 5 makes a 20-high band 35.
            if (b.growsWithContent)
                height = std::max(height, e.top + memoHeight);
            break;
        }
        default:
            buildText(c, textOf(c, band), dx, dy);
            break;
        }
    }
    return height;
}

// Lines, boxes, pictures and check marks, drawn at once; texts keep out of their way.
void Generator::buildGraphic(const Element& e, Page& out, double x, double top) {
    switch (e.kind) {
    case ElementKind::Line: {
        // Only a vertical line is queued as a shape for texts to avoid.
        const bool vertical = e.width <= 0 && e.height > 0;
        if (vertical)
            pendingShapes_.emplace_back(x, top, 0.0, e.height);
        out.addLine(LineItem{float(x), float(top), float(vertical ? x : x + e.width),
                             float(vertical ? top + e.height : top), float(e.lineWidth), e.color.rgba()});
        break;
    }
    case ElementKind::Box:
        out.addBox(BoxItem{float(x), float(top), float(e.width), float(e.height),
                           e.border ? float(e.lineWidth) : 0.0f,
                           e.fillColor.isValid() ? e.fillColor.rgba() : QRgb(0), e.color.rgba()});
        break;
    case ElementKind::Image: {
        if (e.image.isNull())
            break;
        const QRectF box(x, top, e.width, e.height);
        QRectF target = box;
        if (e.imageMode == ImageMode::Center) {
            // Pixels become millimetres through the image's dots per metre, taken as 96 dpi when
            // unset: 378 pixels at about 3779.5 per metre make about 100 mm.
            const double dpmX = e.image.dotsPerMeterX() > 0 ? e.image.dotsPerMeterX() : 96 / 0.0254;
            const double dpmY = e.image.dotsPerMeterY() > 0 ? e.image.dotsPerMeterY() : 96 / 0.0254;
            const QSizeF size(e.image.width() / dpmX * 1000, e.image.height() / dpmY * 1000);
            target = QRectF(
                QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), size);
        }
        // The element box, not the centred picture, is both the shape texts avoid and the clip.
        pendingShapes_.push_back(box);
        out.addImage(target, box, e.image);
        break;
    }
    case ElementKind::CheckBox: {
        // The mark is square: the smaller side, or the width when no height is set.
        const double size = e.height > 0 ? std::min(e.width, e.height) : e.width;
        pendingShapes_.emplace_back(x, top, size, size);
        out.addCheck(CheckItem{float(x), float(top), float(size), e.checked, e.color.rgba()});
        break;
    }
    default:
        break;
    }
}

QString Generator::textOf(CompiledElement& c, CompiledBand& band) {
    const Element& e = *c.element;
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::DataText:
        if (c.pipeline == main_ && rowCount_ == 0)
            return e.text; // no row to show: what the report's events say
        return !resolveField(c) ? QString() : c.format.format(c.pipeline->value(c.field), e.blankWhenZero);
    case ElementKind::Memo:
        // A memo without a resolved field shows its own text.
        return !resolveField(c) ? e.text : c.pipeline->value(c.field).toString();
    case ElementKind::Calculation:
        return c.format.format(calcValue(c.calc), e.blankWhenZero);
    case ElementKind::Variable: {
        QVariant value;
        if (c.compute && *c.compute)
            value = (*c.compute)(BandValues(*this, band.pipeline));
        // Stored under its upper-cased name, so later computes in the run read it through named().
        if (!e.name.isEmpty())
            variables_.insert(e.name.toUpper(), value);
        return c.format.format(value, e.blankWhenZero);
    }
    case ElementKind::System:
        switch (e.variable) {
        case SystemVariable::PageNumber: {
            // current_ is null between finishPage and newPage; then the number is that of the page
            // to come.
            const int number = current_ ? current_->number() : pageCount() + 1;
            return c.format.mask().isEmpty() ? QString::number(number) : c.format.formatNumber(number);
        }
        case SystemVariable::PrintDate:
        case SystemVariable::PrintTime:
        case SystemVariable::PrintDateTime:
            return c.format.formatDateTime(printed_);
        }
        break;
    default:
        break;
    }
    return {};
}

// Texts wait for the rest of their block, so that each is placed knowing its neighbours.
void Generator::buildText(const CompiledElement& c, const QString& text, double dx, double dy) {
    if (text.isEmpty())
        return;
    const Element& e = *c.element;
    FitText t;
    t.text = text;
    t.font = c.font;
    t.boxLeft = dx + e.left;
    t.boxWidth = e.width;
    t.top = dy + e.top;
    t.alignment = e.alignment;
    t.anchor = e.anchor.value_or(e.alignment);
    // Only labels may be moved by fitTexts.
    t.movable = e.kind == ElementKind::Label;
    t.figure = isFigure(c);
    pendingTexts_.push_back(std::move(t));
    pendingColors_.push_back(e.color.rgba());
}

bool Generator::isFigure(const CompiledElement& c) {
    // Numeric and date fields, calculations, variables and system values are figures; labels,
    // memos and other fields are not.
    switch (c.element->kind) {
    case ElementKind::Label:
    case ElementKind::Memo:
        return false;
    case ElementKind::DataText:
        if (c.field >= 0 && c.pipeline) {
            const db::FieldType type = c.pipeline->fieldType(c.field);
            return type == db::FieldType::Float || type == db::FieldType::Integer ||
                   type == db::FieldType::Date || type == db::FieldType::DateTime;
        }
        return false;
    default:
        return true;
    }
}

void Generator::placeTexts(Page& out) {
    if (!pendingTexts_.empty()) {
        const PageSetup& page = report_.layout().page;
        // All queued texts are fitted at once within the margins against the queued shapes, so
        // each is placed knowing its neighbours.
        fitTexts(pendingTexts_, pendingShapes_, page.margins.left, page.width() - page.margins.right,
                 *metrics_);
        for (size_t i = 0; i < pendingTexts_.size(); ++i) {
            const FitText& t = pendingTexts_[i];
            // A smaller font keeps the line's baseline.
            out.addText(float(t.x), float(t.top + metrics_->ascent(t.font)), float(t.width), 0, 0, t.text,
                        t.placedFont, pendingColors_[i]);
        }
    }
    // Shapes are cleared with the texts, even when none were queued, so one block's shapes never
    // affect the next.
    pendingTexts_.clear();
    pendingColors_.clear();
    pendingShapes_.clear();
}

double Generator::buildMemo(const CompiledElement& c, const QString& text, bool grows, Page& out, double dx,
                            double dy) {
    if (text.isEmpty())
        return 0;
    const Element& e = *c.element;
    // A memo with no width never wraps.
    const double boxWidth = e.width > 0 ? e.width : std::numeric_limits<double>::infinity();
    int font = c.font;
    QStringList lines = metrics_->wrap(font, text, boxWidth);
    auto widest = [&] {
        double w = 0;
        for (const QString& line : lines)
            w = std::max(w, metrics_->width(font, line));
        return w;
    };
    // A word wider than the box (a document's number): the memo's font shrinks until it fits,
    // so that no character is cut.
    for (double w = widest(); w > boxWidth + kEps;) {
        FontSpec spec = metrics_->spec(font);
        if (spec.size <= 1)
            break;
        spec.size = std::max(1.0, std::min(spec.size - 0.1, std::floor(spec.size * boxWidth / w * 10) / 10));
        font = metrics_->fontIndex(spec);
        lines = metrics_->wrap(font, text, boxWidth);
        w = widest();
    }
    const double lineHeight = metrics_->lineHeight(font);
    qsizetype count = lines.size();
    if (!grows && e.height > 0)
        count = std::min<qsizetype>(count, std::max<qsizetype>(1, qsizetype((e.height + kEps) / lineHeight)));
    const double left = dx + e.left;
    double used = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& line = lines[i];
        // A blank line is skipped but keeps its place.
        if (line.isEmpty())
            continue;
        const double width = metrics_->width(font, line);
        used = std::max(used, width);
        double x = left;
        if (e.width > 0 && e.alignment == Alignment::Right)
            x = left + e.width - width;
        else if (e.width > 0 && e.alignment == Alignment::Center)
            x = left + (e.width - width) / 2;
        // Memo lines go straight into out; fitTexts never moves them.
        out.addText(float(x), float(dy + e.top + i * lineHeight + metrics_->ascent(font)), float(width), 0, 0,
                    line, font, e.color.rgba());
    }
    // The memo's area is queued, so the band's other texts keep out of it.
    pendingShapes_.emplace_back(left, dy + e.top, e.width > 0 ? e.width : used, double(count) * lineHeight);
    return double(count) * lineHeight;
}

// ---------------------------------------------------------------------------------------
// Pages

void Generator::placeBlock(Page& block, double advance, double extent) {
    const std::function<double(const TextRun&)> textTop = [this](const TextRun& run) {
        return run.baseline - metrics_->ascent(run.font);
    };
    // from is how much of the block has already gone onto earlier pages. advance is how far y_
    // moves, and extent is how far down the block reaches.
    double from = 0;
    for (;;) {
        const double need = extent - from;
        if (y_ + need <= bodyBottom_ + kEps) {
            placeOutline();
            current_->append(block, y_ - from, from, std::numeric_limits<double>::infinity(), textTop);
            floor_ = std::max(floor_, y_ + need);
            // After a cut, only the part of advance past from is left.
            y_ += std::max(0.0, advance - from);
            return;
        }
        // Not at the body's top: break the page or move a keep-together group, then try again.
        if (y_ > bodyTop_ + kEps) {
            keepTogetherOrBreak();
            continue;
        }
        // Taller than a whole page: cut it between lines of text.
        const double available = bodyBottom_ - y_;
        double cut = from + available;
        // A text line starting past from that would cross the page bottom moves the cut to its
        // top: with 100 mm left, a 6-mm line at 95 cuts at 95.
        for (const TextRun& run : block.texts()) {
            const double top = textTop(run);
            if (top > from + kEps && top < cut &&
                top + metrics_->lineHeight(run.font) > from + available + kEps)
                cut = top;
        }
        // With no such line, cut at the page bottom, so every pass makes progress.
        if (cut <= from + kEps)
            cut = from + available;
        placeOutline();
        // Items whose top lies before the cut stay on this page even if they reach past it.
        current_->append(block, y_ - from, from, cut, textTop);
        y_ = floor_ = bodyBottom_;
        finishPage();
        newPage();
        from = cut;
    }
}

// A group that keeps together and no longer fits moves to a new page as drawn: what it drew
// is taken off this page and put at the top of the next, so its bands, their events and its
// calculations do not run again (a title's documents are read and counted once). Only a page
// number drawn in a body band would keep the old page's.
void Generator::keepTogetherOrBreak() {
    const auto& groups = report_.layout().groups;
    for (size_t level = 0; level < open_.size(); ++level) {
        // Looks from the outermost group for one that keeps together and began on this page.
        if (!groups[level].keepTogether || open_[level].page != current_->number())
            continue;
        // The headers of enclosing groups printed with it go along.
        size_t target = level;
        while (target > 0 && open_[target - 1].row == open_[level].row &&
               open_[target - 1].page == open_[level].page)
            --target;
        if (open_[target].y <= bodyTop_ + kEps)
            continue; // it already starts a page: moving it gains nothing
        moveToNewPage(target);
        return;
    }
    finishPage();
    newPage();
}

// Moves what the open groups from `target` in drew onto a new page, and them with it.
void Generator::moveToNewPage(size_t target) {
    const Snapshot start = open_[target];
    const double oldY = y_, oldFloor = floor_;
    Page drawn(0, 0, 0);
    // The drawing is copied into a page of its own before truncating, keeping its distances from
    // the snapshot's mark.
    drawn.appendSince(*current_, start.mark, 0);
    current_->truncate(start.mark);
    finishPage();
    // The new page's header shows the group's first row, as if the group had started there.
    if (main_)
        main_->moveTo(start.row);
    newPage();
    if (main_)
        main_->moveTo(row_);
    const Page::Mark base = current_->mark();
    // dy moves the drawing from where the group began to where the new page's body begins.
    const double dy = y_ - start.y;
    current_->appendSince(drawn, Page::Mark{}, dy);
    for (size_t i = target; i < open_.size(); ++i) {
        Snapshot& s = open_[i];
        // Inner groups' marks keep their distance from the target's.
        s.mark = s.mark.rebased(start.mark, base);
        // Only entries already placed on the old page move. Unplaced ones still have page 0 and
        // are placed later.
        if (s.outline >= 0 && outline_[size_t(s.outline)].page == s.page) {
            outline_[size_t(s.outline)].page = current_->number();
            outline_[size_t(s.outline)].top += dy;
        }
        s.page = current_->number();
        s.y += dy;
        s.floor += dy;
    }
    y_ = oldY + dy;
    floor_ = oldFloor + dy;
}

void Generator::newPage() {
    const PageSetup& page = report_.layout().page;
    // Numbered by pages made so far, so a rerun numbers from 1 again.
    current_ = std::make_shared<Page>(pagesMade_ + 1, page.width(), page.height());
    y_ = page.margins.top;
    CompiledBand& header = *pageHeader_;
    fire(header.before, header);
    // An invisible or empty header takes no room, and its after event fires only when it printed.
    if (header.band->visible && !header.band->isEmpty()) {
        frame_.clear();
        const double height = buildBand(header, frame_, page.margins.left, 0);
        placeTexts(frame_);
        current_->append(frame_, y_);
        y_ += height;
        fire(header.after, header);
    }
    bodyTop_ = floor_ = y_;
    const Band& footer = *pageFooter_->band;
    // A visible footer's height is kept free even when the band is empty.
    bodyBottom_ = page.height() - page.margins.bottom - (footer.visible ? footer.height : 0.0);
    // Without room between them no band ever fits, and every page would start another.
    if (bodyBottom_ - bodyTop_ <= kEps)
        throw Error::report(
            QStringLiteral("The report \"%1\": its page header and footer leave no room for the other bands.")
                .arg(report_.layout().name));
}

void Generator::finishPage() {
    const PageSetup& page = report_.layout().page;
    CompiledBand& footer = *pageFooter_;
    fire(footer.before, footer);
    if (footer.band->visible && !footer.band->isEmpty()) {
        frame_.clear();
        buildBand(footer, frame_, page.margins.left, 0);
        placeTexts(frame_);
        // The footer's bottom edge sits on the bottom margin.
        current_->append(frame_, page.height() - page.margins.bottom - footer.band->height);
        fire(footer.after, footer);
    }
    current_->squeeze();
    const size_t index = size_t(pagesMade_);
    // After a reset, slots are refilled by index instead of growing the list.
    if (index < pages_.size())
        pages_[index] = std::move(current_);
    else
        pages_.push_back(std::move(current_));
    ++pagesMade_;

    if (!report_.output().cachePages) {
        // Keeps the last kUncachedPages pages and the one asked for last: with 5 made, pages 1 to
        // 3 go unless one was asked last.
        for (size_t i = 0; i + kUncachedPages < size_t(pagesMade_); ++i)
            if (int(i) + 1 != lastAsked_)
                pages_[i].reset();
    }
}

// ---------------------------------------------------------------------------------------
// Calculations and values

void Generator::resetCalcs(int group) {
    for (int index : mainCalcs_) {
        Calc& calc = calcs_[size_t(index)];
        // Only main calculations reset with a group; a child's restart in openChild.
        if (calc.resetGroup == group)
            calc.clear();
    }
}

void Generator::accumulate(const std::vector<int>& indexes) {
    for (int index : indexes) {
        Calc& calc = calcs_[size_t(index)];
        if (calc.field < 0) {
            // With no field, the row itself is counted.
            ++calc.count;
            continue;
        }
        const QVariant value = calc.pipeline->value(calc.field);
        // Null values are neither summed nor counted.
        if (value.isNull())
            continue;
        const double number = value.toDouble();
        calc.sum += number;
        calc.max = calc.any ? std::max(calc.max, number) : number;
        calc.any = true;
        ++calc.count;
    }
}

QVariant Generator::calcValue(int index) const {
    const Calc& calc = calcs_[size_t(index)];
    switch (calc.function) {
    case CalcFunction::Sum:
        return calc.sum;
    case CalcFunction::Max:
        // Max of no values is 0.
        return calc.any ? calc.max : 0.0;
    case CalcFunction::Count:
        return QVariant::fromValue<qlonglong>(calc.count);
    }
    return {};
}

QVariant Generator::named(const QString& name, Pipeline* pipeline) const {
    // Looks the name up first as a calculation, then a variable computed earlier in the run, then
    // a field of the band's pipeline. Calculation and variable names compare upper-cased, while
    // the field name goes to the pipeline as given. A declared variable not computed yet reads as
    // null; any other unknown name throws.
    const QString key = name.toUpper();
    if (const auto it = calcByName_.constFind(key); it != calcByName_.constEnd())
        return calcValue(*it);
    if (const auto it = variables_.constFind(key); it != variables_.constEnd())
        return *it;
    if (pipeline && pipeline->isOpen()) {
        const int field = pipeline->fieldIndex(name);
        if (field >= 0)
            return pipeline->value(field);
    }
    if (variableNames_.contains(key))
        return {}; // a variable not computed yet
    throw Error::report(
        QStringLiteral(
            "A computed value reads \"%1\", which is no calculation, variable or field of its band.")
            .arg(name));
}

} // namespace fin081::engine
