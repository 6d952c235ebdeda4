/*
 * Adapts a Report to the viewer's PageSource: one Generator makes pages on demand and a Renderer
 * built on it paints them, and every other call passes straight through to the generator.
 */
#include "engine/ReportPageSource.h"

#include <QCoreApplication>

namespace fin081::engine {

ReportPageSource::ReportPageSource(Report& report)
    : generator_(report)
    , renderer_(generator_) {
    setProgressHandler({});
}

void ReportPageSource::setProgressHandler(std::function<void(const Progress&)> handler) {
    // An empty handler, including the {} the constructor passes, stands for the default that
    // processes pending events.
    if (!handler)
        handler = [](const Progress&) { QCoreApplication::processEvents(); };
    generator_.setProgressHandler(std::move(handler));
}

QSizeF ReportPageSource::pageSize() const {
    const PageSetup& page = generator_.pageSetup();
    return QSizeF(page.width(), page.height());
}

bool ReportPageSource::preparePage(int n) {
    return generator_.ensurePage(n);
}

int ReportPageSource::prepareAll() {
    generator_.generateAll();
    return generator_.pageCount();
}

void ReportPageSource::paintPage(int n, QPainter& painter) const {
    renderer_.paintPage(n, painter);
}

} // namespace fin081::engine
