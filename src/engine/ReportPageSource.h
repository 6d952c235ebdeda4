#pragma once

#include "engine/Generator.h"
#include "engine/PageSource.h"
#include "engine/Renderer.h"

#include <functional>

namespace fin081::engine {

// A report as the viewer's page source: one generation, its pages painted by the renderer.
// While it generates, each completed page reports progress; by default that processes
// pending events, so the window stays responsive and can be closed (which cancels).
class ReportPageSource : public PageSource {
public:
    explicit ReportPageSource(Report& report);

    Generator& generator() { return generator_; }
    // Replaces the default progress handler (events processed).
    void setProgressHandler(std::function<void(const Progress&)> handler);

    QSizeF pageSize() const override;
    bool preparePage(int n) override;
    int prepareAll() override;
    int pageCount() const override { return generator_.pageCount(); }
    bool complete() const override { return generator_.isFinished(); }
    void paintPage(int n, QPainter& painter) const override;
    void cancel() override { generator_.cancel(); }

private:
    mutable Generator generator_;
    mutable Renderer renderer_;
};

} // namespace fin081::engine
