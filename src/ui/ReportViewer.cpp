/*
 * Shows one report page as an image in a scroll area. Each paging command gets a number from
 * commands_ and goes through showPage, which has the source prepare the page inside makePages.
 * render then paints the page at scale() into image_, and paintEvent draws that image centred with
 * a shadow. When the source processes events mid-generation, a later command supersedes an earlier
 * one, which then drops its result. The status text is emitted only when it changes.
 */
#include "ui/ReportViewer.h"

#include "frame/Application.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace fin081::ui {

namespace {
constexpr double kMmPerInch = 25.4;
// The shadow's offset in pixels; WholePage zoom also leaves room for it.
constexpr int kShadow = 4;

double screenDpi(const QWidget* w) {
    // Falls back to 96 when the widget reports no positive DPI.
    return w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0;
}

// Restores the cursor on every exit from its scope, including a throw from make.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

ReportViewer::ReportViewer(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ppViewer1"));
    setFocusPolicy(Qt::NoFocus); // stays out of the tab order
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() {
    // The source is not owned, so it is cancelled, not deleted.
    if (source_)
        source_->cancel();
}

void ReportViewer::setSource(engine::PageSource* source) {
    // Setting the same source again does not cancel it; it only restarts at page 1.
    if (source_ && source_ != source)
        source_->cancel();
    source_ = source;
    // Resetting to 0 makes the following showPage(1) count as a change, so pageChanged fires.
    page_ = 0;
    image_ = QImage();
    if (source_)
        showPage(1);
    else
        viewport()->update();
}

void ReportViewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    render();
}

void ReportViewer::setZoomPercentage(int percent) {
    // Values of 0 or below become 1.
    zoomPercentage_ = qMax(1, percent);
    zoomSetting_ = ZoomSetting::Percentage;
    render();
}

void ReportViewer::firstPage() {
    showPage(1);
}

void ReportViewer::priorPage() {
    showPage(page_ - 1);
}

void ReportViewer::nextPage() {
    showPage(page_ + 1);
}

void ReportViewer::lastPage() {
    if (!source_)
        return;
    // Numbered before the pages are made, so any command arriving meanwhile supersedes this one.
    const int command = ++commands_;
    setStatus(tr("Gerando as páginas..."));
    int last = 0;
    if (makePages(command, [&] { last = source_->prepareAll(); }))
        showPage(last);
}

void ReportViewer::gotoPage(int n) {
    showPage(n);
}

bool ReportViewer::makePages(int command, const std::function<void()>& make) {
    {
        const WaitCursor busy;
        try {
            make();
        } catch (...) {
            // The status shows the failure while the cursor is still busy; the rethrow then leaves
            // the scope and restores it.
            showFailure();
            throw;
        }
    }
    // False as well when setSource(nullptr) ran during make.
    if (command == commands_ && source_)
        return true;
    // A later command showed its page meanwhile: it stays, and says how far the report got.
    showPageStatus();
    return false;
}

void ReportViewer::showPage(int n) {
    if (!source_)
        return;
    const int command = ++commands_;
    n = qMax(1, n);
    bool exists = false;
    if (!makePages(command, [&] { exists = source_->preparePage(n); }))
        return;
    // Past the end shows the last page: gotoPage(50) on a 12-page report shows page 12.
    if (!exists)
        n = qMax(1, source_->pageCount());
    // With no pages, render clears the image because page_ is 0.
    if (source_->pageCount() == 0) {
        page_ = 0;
        setStatus(tr("O relatório não tem páginas"));
        render();
        return;
    }
    // The picture and status are refreshed every time, but pageChanged fires only when the page
    // differs.
    const bool changed = n != page_;
    page_ = n;
    render();
    showPageStatus();
    if (changed)
        emit pageChanged(page_);
}

void ReportViewer::showPageStatus() {
    if (!source_ || page_ < 1)
        return;
    // A trailing "+" marks a count still growing: "Página 3 de 10+".
    setStatus(source_->complete() ? tr("Página %1 de %2").arg(page_).arg(source_->pageCount())
                                  : tr("Página %1 de %2+").arg(page_).arg(source_->pageCount()));
}

void ReportViewer::showFailure() {
    if (source_ && page_ > 0)
        setStatus(tr("Página %1 de %2+ (falha ao gerar o relatório)").arg(page_).arg(source_->pageCount()));
    else
        setStatus(tr("Falha ao gerar o relatório"));
}

double ReportViewer::scale() const {
    // At 96 DPI this is about 3.78 pixels per millimetre.
    const double perMm = screenDpi(this) / kMmPerInch;
    if (!source_)
        return perMm;
    const QSizeF page = source_->pageSize();
    // The dead space is taken from both sides, with at least 1 pixel left.
    const double width = qMax(1, viewport()->width() - 2 * deadSpace);
    const double height = qMax(1, viewport()->height() - 2 * deadSpace);
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth:
        // For example, a 800-pixel viewport leaves 740 pixels; over a 210 mm page that is about
        // 3.52 pixels per millimetre.
        return width / page.width();
    // The page's shadow stays in view too, so a whole page always fits with room to spare.
    case ZoomSetting::WholePage:
        return qMin(width / page.width(), (height - kShadow) / page.height());
    case ZoomSetting::Percentage:
        break;
    }
    // 100 percent is the page's real size on the screen; 150 percent at 96 DPI gives about 5.67.
    return perMm * zoomPercentage_ / 100.0;
}

void ReportViewer::render() {
    // Updates the scroll bars and repaints on every exit, including the early return and a throw.
    const auto shown = qScopeGuard([this] {
        updateScrollBars();
        viewport()->update();
    });
    // Cleared first, so a failed paint leaves no stale page.
    image_ = QImage();
    if (!source_ || page_ < 1)
        return;
    const double s = scale();
    const QSizeF mm = source_->pageSize();
    QImage image(qMax(1, qRound(mm.width() * s)), qMax(1, qRound(mm.height() * s)), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Base));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(s, s);
        // A page no longer kept is made again: that may fail, and nothing half drawn shows.
        try {
            source_->paintPage(page_, p);
        } catch (...) {
            showFailure();
            throw;
        }
    }
    // Assigned only after the page was painted completely.
    image_ = image;
}

int ReportViewer::verticalRange() const {
    // An image 1100 pixels high gives a range of 1160.
    return image_.isNull() ? 0 : image_.height() + 2 * deadSpace;
}

int ReportViewer::horizontalRange() const {
    return image_.isNull() ? 0 : image_.width() + 2 * deadSpace;
}

int ReportViewer::clientHeight() const {
    return viewport()->height();
}

int ReportViewer::clientWidth() const {
    return viewport()->width();
}

void ReportViewer::updateScrollBars() {
    verticalScrollBar()->setPageStep(clientHeight());
    // The maximum is 0 when the page fits in the view.
    verticalScrollBar()->setRange(0, qMax(0, verticalRange() - clientHeight()));
    horizontalScrollBar()->setPageStep(clientWidth());
    horizontalScrollBar()->setRange(0, qMax(0, horizontalRange() - clientWidth()));
}

void ReportViewer::print() {
    if (printHandler_)
        printHandler_();
}

void ReportViewer::showProgress(int pagesDone) {
    // %n picks the plural form from pagesDone.
    setStatus(tr("Gerando o relatório: %n página(s) prontas", nullptr, pagesDone));
}

void ReportViewer::setStatus(const QString& text) {
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged(status_);
}

void ReportViewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
    if (image_.isNull())
        return;
    // Centred when narrower than the view.
    const int x = qMax(deadSpace, (clientWidth() - image_.width()) / 2) - horizontalScrollBar()->value();
    const int y = deadSpace - verticalScrollBar()->value();
    p.fillRect(QRect(x + kShadow, y + kShadow, image_.width(), image_.height()),
               palette().color(QPalette::Shadow));
    p.drawImage(x, y, image_);
    p.setPen(palette().color(QPalette::Dark));
    // Shrunk by one pixel so the border stays within the image's bounds.
    p.drawRect(QRect(x, y, image_.width(), image_.height()).adjusted(0, 0, -1, -1));
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Drawing the page again may make it again; no handler above an event takes a failure.
    guarded(this, [this] {
        // A percentage scale does not depend on the viewport, so only the scroll bars change; the
        // other settings rescale the page.
        if (zoomSetting_ == ZoomSetting::Percentage)
            updateScrollBars();
        else
            render();
    });
}

} // namespace fin081::ui
