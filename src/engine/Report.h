#pragma once

#include "db/Error.h"
#include "engine/Layout.h"
#include "engine/Pipeline.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>

namespace fin081::db {
class Query;
}

namespace fin081::engine {

class TextMetrics;

// What a computed variable can read while its band prints: calculations and variables by
// element name, fields of the band's pipeline by field name.
class Values {
public:
    virtual ~Values() = default;
    virtual QVariant value(const QString& name) const = 0;
    double number(const QString& name) const { return value(name).toDouble(); }
};

// A layout brought to life: its pipelines, its events and callbacks, the output settings
// the windows change before each run. The layout stays editable so that events can set
// element texts, pictures, check marks and visibility while the report generates.
class Report {
public:
    using Event = std::function<void()>;
    // A band's event, handed the row the band shows (see setBandBeforePrint).
    using BandEvent = std::function<void(const Row&)>;
    using Compute = std::function<QVariant(const Values&)>;

    explicit Report(Layout layout = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }
    OutputSettings& output() { return layout_.output; }
    const OutputSettings& output() const { return layout_.output; }

    // The element or band of that name; throws a report Error when there is none.
    Element& element(const QString& name);
    Band& band(const QString& name);

    // Pipelines by the names the layout uses. A query is wrapped; other pipelines are the
    // caller's and must outlive the report.
    void setPipeline(const QString& name, db::Query& query);
    void setPipeline(const QString& name, Pipeline& pipeline);
    Pipeline* pipeline(const QString& name) const;

    // Events: the report's before-print runs at every start (before the pipelines open),
    // its after-print when the last page is done; a band's before-print runs before each
    // printing of the band (it may change its elements), its after-print after it. A band's
    // event gets the row its fields show: the current row of the band's pipeline (a child
    // report's for the child's bands), empty when that pipeline has no rows.
    void setBeforePrint(Event event) { beforePrint_ = std::move(event); }
    void setAfterPrint(Event event) { afterPrint_ = std::move(event); }
    void setBandBeforePrint(const QString& band, BandEvent event);
    void setBandAfterPrint(const QString& band, BandEvent event);
    // Band events that read no row.
    void setBandBeforePrint(const QString& band, Event event);
    void setBandAfterPrint(const QString& band, Event event);
    const Event& beforePrint() const { return beforePrint_; }
    const Event& afterPrint() const { return afterPrint_; }
    const BandEvent* bandBeforePrint(const QString& band) const;
    const BandEvent* bandAfterPrint(const QString& band) const;

    // The value of a Variable element, computed when its band prints.
    void setCompute(const QString& element, Compute compute);
    const Compute* compute(const QString& element) const;

    // The date and time that system variables print; invalid: the local clock at start.
    // Windows pass the database server's time, as for every business "now".
    void setPrintDateTime(const QDateTime& when) { printDateTime_ = when; }
    const QDateTime& printDateTime() const { return printDateTime_; }

    // Throws a report Error when an event is bound to a band, or a computation to a variable,
    // that the layout lacks: a misspelt name would otherwise never run. Checked at every start.
    void checkBindings();

    // The fonts of the report's runs, measured once and shared by its generators.
    std::shared_ptr<TextMetrics> metrics();

private:
    Layout layout_;
    QHash<QString, Pipeline*> pipelines_; // upper-case name
    std::vector<std::unique_ptr<Pipeline>> ownPipelines_;
    Event beforePrint_;
    Event afterPrint_;
    QHash<QString, BandEvent> bandBefore_;
    QHash<QString, BandEvent> bandAfter_;
    QHash<QString, Compute> computes_;
    QDateTime printDateTime_;
    std::shared_ptr<TextMetrics> metrics_;
};

} // namespace fin081::engine
