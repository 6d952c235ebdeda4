#pragma once

#include "engine/PageSource.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QSizeF>
#include <functional>

class QPainter;

namespace fin081::ui {

// Shows one page of a report at a time in a scroll box, zoomed to the page width, the whole
// page or a percentage, with a dead space around the page.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };
    static constexpr int deadSpace = 30;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Starts showing the source from page 1; nullptr shows nothing. Not owned.
    void setSource(engine::PageSource* source);
    engine::PageSource* source() const { return source_; }

    void setZoomSetting(ZoomSetting setting);
    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomPercentage(int percent); // also makes the setting Percentage
    int zoomPercentage() const { return zoomPercentage_; }

    // Paging commands. Pages are made under a wait cursor; when a later command arrives
    // while one makes pages (the source processes events), the later one is what shows. A
    // failure propagates, the status line saying so.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int n); // beyond the last page shows the last, below 1 the first
    int absolutePageNo() const { return page_; }

    QString statusText() const { return status_; }
    // Says how far a running generation got.
    void showProgress(int pagesDone);

    // The scroll box as the window's keys move it: the whole height of the page with its dead
    // space, and the height of the visible part. Range minus client height may be negative.
    int verticalRange() const;
    int horizontalRange() const;
    int clientHeight() const;
    int clientWidth() const;

    // What printing does (the report's own print settings).
    void setPrintHandler(std::function<void()> handler) { printHandler_ = std::move(handler); }
    void print();

    // The page as shown, for screenshots.
    QImage renderedPage() const { return image_; }

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage(int n);
    // Runs make (which makes pages) for paging command `command`; false when a later
    // command came meanwhile.
    bool makePages(int command, const std::function<void()>& make);
    double scale() const; // pixels per millimetre
    void render();
    void showPageStatus();
    void showFailure();
    void updateScrollBars();
    void setStatus(const QString& text);

    engine::PageSource* source_ = nullptr;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercentage_ = 100;
    int page_ = 0;
    int commands_ = 0; // paging commands so far
    QString status_;
    QImage image_;
    std::function<void()> printHandler_;
};

} // namespace fin081::ui
