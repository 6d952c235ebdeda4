#pragma once

#include "engine/DisplayList.h"
#include "engine/Outline.h"
#include "engine/Report.h"
#include "engine/TextFit.h"
#include "engine/TextMetrics.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace fin081::engine {

// How far a generation got.
struct Progress {
    int pages = 0;    // pages complete
    int rows = 0;     // rows of the report's pipeline done
    int rowCount = 0; // rows it has
    bool finished = false;
};

// Turns a report into pages, on demand: asking for page n generates up to page n and no
// further, so the first page exists long before the last. Pages are numbered from 1.
//
// Generation runs in steps of one row of the report's pipeline. Between steps the progress
// handler is called whenever a page was completed; it may process events (a viewer does),
// ask for pages, cancel, or even destroy the generator, which then stops at once.
//
// Pages are kept when the report caches pages; otherwise only the last few are, and asking
// for an older one runs the report again from its start. Widget-free.
class Generator {
public:
    explicit Generator(Report& report);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    void setProgressHandler(std::function<void(const Progress&)> handler) {
        onProgress_ = std::move(handler);
    }

    // Generates until page `number` exists; false when the report ends before it, or when
    // the generation was cancelled. Errors of pipelines and events propagate; the pages made
    // before stay available, and the next call runs the report again from its start.
    bool ensurePage(int number);
    // Generates to the last page, so that the page count is known (stops early only when
    // cancelled). Without the page cache only the last pages are kept.
    void generateAll();
    // Stops the generation at the end of the current step; nothing more is generated.
    void cancel() { cancelled_ = true; }

    bool isFinished() const { return complete_; }
    bool isCancelled() const { return cancelled_; }
    // Pages complete so far: the report's page count once finished.
    int pageCount() const { return int(pages_.size()); }
    Progress progress() const;

    // Page `number`, generated if needed; nullptr when there is no such page.
    std::shared_ptr<const Page> page(int number);

    // The outline entries of the groups that asked for one (Group::outline), in the order
    // the groups start, each at the page and height where its first band printed; the
    // groups of outlined levels nest. Complete once the generation is finished.
    const Outline& outline() const { return outline_; }

    const Report& report() const { return report_; }
    const PageSetup& pageSetup() const { return report_.layout().page; }
    // The fonts the pages' text runs refer to.
    const TextMetrics& metrics() const { return *metrics_; }

private:
    struct CompiledElement;
    struct CompiledBand;
    struct CompiledChild;
    struct Calc;
    struct Snapshot;
    struct OutlineText;
    class BandValues;

    enum class Phase { NotStarted, Start, Rows, Summary, Done };

    bool step();
    void start();
    void reset();
    void compile();
    void compileBand(CompiledBand& compiled, Band& band, Pipeline* pipeline, bool inChild);
    CompiledElement compileElement(Element& element, Pipeline* bandPipeline, bool inChild);
    int compileCalc(const Element& element, Pipeline* pipeline, bool inChild);
    std::unique_ptr<CompiledChild> compileChild(Element& element, bool inChild);
    Pipeline* pipelineFor(const QString& name, const QString& where) const;
    void resolveFields(CompiledBand& band);
    bool resolveField(CompiledElement& element);
    void resolveCalc(Calc& calc);

    void printTitle();
    void printRow();
    void printSummary();
    void openGroups();
    int breakLevelAfter(int row) const;
    void printBand(CompiledBand& band);
    void placeBand(CompiledBand& band, double left);
    Row rowOf(const CompiledBand& band) const;
    void fire(const Report::BandEvent* event, const CompiledBand& band);
    void printChild(CompiledElement& element, double ownHeight);
    int openChild(CompiledChild& child);
    double buildBand(CompiledBand& band, Page& out, double dx, double dy);
    void buildGraphic(const Element& element, Page& out, double x, double top);
    QString textOf(CompiledElement& element, CompiledBand& band);
    void buildText(const CompiledElement& element, const QString& text, double dx, double dy);
    static bool isFigure(const CompiledElement& element);
    // Places the texts built since the last call, all at once (TextFit.h), onto `out`.
    void placeTexts(Page& out);
    double buildMemo(const CompiledElement& element, const QString& text, bool grows, Page& out, double dx,
                     double dy);

    void compileOutline();
    QString outlineTitle(const OutlineText& text) const;
    void placeOutline();

    void placeBlock(Page& block, double advance, double extent);
    void keepTogetherOrBreak();
    void moveToNewPage(size_t target);
    void newPage();
    void finishPage();
    void publishProgress();

    void resetCalcs(int group);
    void accumulate(const std::vector<int>& calcs);
    QVariant calcValue(int calc) const;
    QVariant named(const QString& name, Pipeline* pipeline) const;

    Report& report_;
    std::shared_ptr<TextMetrics> metrics_; // the report's: its fonts are measured once
    std::function<void(const Progress&)> onProgress_;
    std::shared_ptr<bool> alive_;

    Phase phase_ = Phase::NotStarted;
    bool cancelled_ = false;
    bool failed_ = false;
    bool complete_ = false; // the last page was reached once: pageCount() is the total
    int progressSent_ = 0;

    // The layout, compiled at start.
    std::unique_ptr<CompiledBand> title_, pageHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<CompiledBand>> groupHeaders_, groupFooters_;
    std::vector<int> groupFields_;
    std::vector<OutlineText> groupOutlines_; // per group
    std::vector<Calc> calcs_;
    std::vector<int> mainCalcs_;
    std::vector<int> childCalcs_;
    QHash<QString, int> calcByName_;
    mutable QHash<QString, QVariant> variables_;
    QSet<QString> variableNames_;
    Pipeline* main_ = nullptr;
    int rowCount_ = 0;
    QDateTime printed_;

    // Position in the data: the row to print next, the first group level whose header it
    // prints, and where each open group started (to start it again on a new page).
    int row_ = 0;
    int headerLevel_ = 0;
    std::vector<Snapshot> open_;

    // Pages: complete ones (null when dropped from the cache), the one being filled, the
    // flow position on it and the lowest point anything reaches.
    std::vector<std::shared_ptr<Page>> pages_;
    std::shared_ptr<Page> current_;
    int pagesMade_ = 0;
    int lastAsked_ = 0;
    double y_ = 0;
    double floor_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    Page scratch_{0, 0, 0}; // the block being placed
    Page frame_{0, 0, 0};   // page header and footer
    // Texts of the block being built, and what stands in their way.
    std::vector<FitText> pendingTexts_;
    std::vector<QRgb> pendingColors_;
    std::vector<QRectF> pendingShapes_;
    // The outline so far, and its entries whose group has not printed anything yet.
    Outline outline_;
    std::vector<size_t> unplacedOutline_;
};

} // namespace fin081::engine
