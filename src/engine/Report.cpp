/*
 * Keeps a Layout together with the pipelines, events and computations bound to it by name. Names
 * are upper-cased on insert and on lookup, so binding ignores case. checkBindings compares the
 * bound names with the layout's bands and Variable elements. Query pipelines are wrapped and owned
 * in ownPipelines_; other pipelines are held as raw pointers.
 */
#include "engine/Report.h"

#include "db/Query.h"
#include "engine/TextMetrics.h"

namespace fin081::engine {

Report::Report(Layout layout)
    : layout_(std::move(layout)) {
    // Bands are named again in band() and checkBindings(), so lookups see the layout as it stands
    // at that call.
    layout_.nameBands();
}

Report::~Report() = default;

std::shared_ptr<TextMetrics> Report::metrics() {
    // Created on first use and shared, so generators holding it keep it alive.
    if (!metrics_)
        metrics_ = std::make_shared<TextMetrics>();
    return metrics_;
}

Element& Report::element(const QString& name) {
    if (Element* element = layout_.findElement(name))
        return *element;
    throw Error::report(QStringLiteral("The report \"%1\" has no element \"%2\".").arg(layout_.name, name));
}

Band& Report::band(const QString& name) {
    layout_.nameBands();
    if (Band* band = layout_.findBand(name))
        return *band;
    throw Error::report(QStringLiteral("The report \"%1\" has no band \"%2\".").arg(layout_.name, name));
}

void Report::setPipeline(const QString& name, db::Query& query) {
    // Naming the same pipeline again replaces the entry in the hash, but the earlier wrapper stays
    // owned here.
    ownPipelines_.push_back(std::make_unique<QueryPipeline>(query));
    pipelines_.insert(name.toUpper(), ownPipelines_.back().get());
}

void Report::setPipeline(const QString& name, Pipeline& pipeline) {
    pipelines_.insert(name.toUpper(), &pipeline);
}

Pipeline* Report::pipeline(const QString& name) const {
    return pipelines_.value(name.toUpper(), nullptr);
}

void Report::setBandBeforePrint(const QString& band, BandEvent event) {
    // A second binding to the same band replaces the first.
    bandBefore_.emplace(band.toUpper(), std::move(event));
}

void Report::setBandAfterPrint(const QString& band, BandEvent event) {
    bandAfter_.emplace(band.toUpper(), std::move(event));
}

namespace {

Report::BandEvent ignoringRow(Report::Event event) {
    // An empty Event gives an empty BandEvent, not a wrapper that would call an empty function
    // when the band prints.
    if (!event)
        return {};
    return [event = std::move(event)](const Row&) { event(); };
}

} // namespace

void Report::setBandBeforePrint(const QString& band, Event event) {
    setBandBeforePrint(band, ignoringRow(std::move(event)));
}

void Report::setBandAfterPrint(const QString& band, Event event) {
    setBandAfterPrint(band, ignoringRow(std::move(event)));
}

const Report::BandEvent* Report::bandBeforePrint(const QString& band) const {
    const auto it = bandBefore_.constFind(band.toUpper());
    // The pointer stays valid only until the hash changes.
    return it == bandBefore_.constEnd() ? nullptr : &*it;
}

const Report::BandEvent* Report::bandAfterPrint(const QString& band) const {
    const auto it = bandAfter_.constFind(band.toUpper());
    return it == bandAfter_.constEnd() ? nullptr : &*it;
}

void Report::checkBindings() {
    layout_.nameBands();
    // Before- and after-print bindings are both checked; the first unknown band throws.
    for (const QHash<QString, BandEvent>* events : {&bandBefore_, &bandAfter_})
        for (auto it = events->constBegin(); it != events->constEnd(); ++it)
            if (!layout_.findBand(it.key()))
                throw Error::report(
                    QStringLiteral("The report \"%1\" binds an event to the unknown band \"%2\".")
                        .arg(layout_.name, it.key()));
    for (auto it = computes_.constBegin(); it != computes_.constEnd(); ++it) {
        const Element* element = layout_.findElement(it.key());
        // A computation bound to an element of another kind fails just as one bound to a missing
        // name.
        if (!element || element->kind != ElementKind::Variable)
            throw Error::report(QStringLiteral("The report \"%1\" computes the unknown variable \"%2\".")
                                    .arg(layout_.name, it.key()));
    }
}

void Report::setCompute(const QString& element, Compute compute) {
    computes_.emplace(element.toUpper(), std::move(compute));
}

const Report::Compute* Report::compute(const QString& element) const {
    const auto it = computes_.constFind(element.toUpper());
    return it == computes_.constEnd() ? nullptr : &*it;
}

} // namespace fin081::engine
