/*
 * Hands pages from the caller's thread to a painting thread through a queue of at most 32 items,
 * guarded by one mutex and one condition variable that both sides wait on. The constructor starts
 * paintAll, which alone owns the QPdfWriter and its painter; add() queues pages; finish() stops
 * the thread after the queue drains, turns a failure into a report Error, then appends the outline
 * to the bytes already written. The flags and failure_ are written under mutex_, and finish()
 * reads them only after the join.
 */
#include "engine/PdfPageWriter.h"

#include "engine/PdfOutline.h"
#include "engine/Renderer.h"
#include "engine/Report.h"
#include "frame/SaveFile.h"

#include <QPainter>
#include <QPdfWriter>

namespace fin081::engine {

namespace {
// Enough to keep the painter busy, few enough that a file without a page cache stays small
// in memory.
constexpr size_t kQueuedPages = 32;

} // namespace

PdfPageWriter::PdfPageWriter(SaveFile& file, const QPageLayout& layout, const QString& title, int resolution)
    : file_(file) {
    // The lambda copies layout and title, so the references paintAll receives point into the
    // lambda, which lives as long as the thread.
    thread_ = std::thread([this, layout, title, resolution] { paintAll(layout, title, resolution); });
}

PdfPageWriter::~PdfPageWriter() {
    // Abandoning makes paintAll break before the next page and leaves painted_ false; the join
    // keeps the thread from touching members after destruction. After finish() the thread is no
    // longer joinable and only the flags change.
    stop(true);
}

bool PdfPageWriter::add(std::shared_ptr<const Page> page, std::vector<FontSpec> fonts) {
    std::unique_lock lock(mutex_);
    // Also wakes when running_ turns false at the end of paintAll, so a caller never waits on a
    // thread that has stopped.
    changed_.wait(lock, [this] { return queue_.size() < kQueuedPages || !running_; });
    if (!running_)
        return false;
    queue_.push_back({std::move(page), std::move(fonts)});
    // notify_all rather than notify_one: the one condition variable has waiters on both sides, and
    // only the painting thread should take this wake-up.
    changed_.notify_all();
    return true;
}

void PdfPageWriter::finish(const Outline& outline) {
    // Without abandon the painting thread drains every queued page before leaving; after the join,
    // failure_ and painted_ are final.
    stop(false);
    if (!failure_.isEmpty())
        throw Error::report(
            QStringLiteral("The PDF file %1 was not written: %2").arg(file_.fileName(), failure_));
    QFile& painted = file_.device();
    // painted_ is false without a device error when painter.begin() or painter.end() failed. The
    // flush puts Qt's bytes on disk before addOutline reads the file again by its path.
    if (!painted_ || !painted.flush())
        throw Error::report(file_
                                .failure(painted.error() != QFileDevice::NoError
                                             ? painted.errorString()
                                             : QStringLiteral("the PDF writer failed"))
                                .message());
    if (!outline.empty())
        addOutline(outline);
}

void PdfPageWriter::addOutline(const Outline& outline) {
    // The pages as Qt wrote them, mapped through a descriptor of their own: libqpdf reads them
    // in memory, without a system call at every position it asks for.
    QFile written(file_.contentPath());
    if (!written.open(QIODevice::ReadOnly))
        throw Error::report(file_.failure(written.errorString()).message());
    const qint64 size = written.size();
    // An empty file is not mapped and is reported as a failure. The mapping lasts while `written`
    // lives, which covers appendOutline.
    const uchar* const pages = size > 0 ? written.map(0, size) : nullptr;
    if (!pages)
        throw Error::report(file_.failure(written.errorString()).message());
    try {
        // The incremental update must follow what Qt wrote, so the device is placed at its end
        // first.
        if (!file_.device().seek(file_.device().size()))
            throw Error::report(file_.device().errorString());
        appendOutline(reinterpret_cast<const char*>(pages), size_t(size), file_.device(), outline);
    } catch (const Error& e) {
        // A device error wins: the Error then came from writing, and SaveFile words it; otherwise
        // the PDF could not be read and appendOutline's message is given.
        if (file_.device().error() != QFileDevice::NoError)
            throw Error::report(file_.failure(file_.device().errorString()).message());
        throw Error::report(
            QStringLiteral("The PDF file %1 was not written: %2").arg(file_.fileName(), e.message()));
    }
}

void PdfPageWriter::stop(bool abandon) {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        abandon_ = abandon_ || abandon;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PdfPageWriter::paintAll(const QPageLayout& layout, const QString& title, int resolution) {
    QPdfWriter writer(&file_.device());
    writer.setPageLayout(layout);
    if (resolution > 0)
        writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("FIN081 " FIN081_PRODUCT_VERSION));
    QPainter painter;
    // When begin() fails the loop never runs, painted_ stays false, and finish() reports it.
    const bool begun = painter.begin(&writer);
    std::vector<QFont> fonts;
    bool started = false;
    while (begun) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // Abandoning drops queued pages; closing with an empty queue is the normal end once
            // every page is painted.
            if (abandon_ || (queue_.empty() && closing_) || !failure_.isEmpty())
                break;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // A slot is free now: wakes an add() waiting for room.
        changed_.notify_all();
        // The writer starts with one page, so n pages need n−1 newPage() calls.
        if (started && !writer.newPage()) {
            const std::lock_guard lock(mutex_);
            failure_ = QStringLiteral("a new page could not be started");
            break;
        }
        started = true;
        try {
            // `fonts` outlives the loop, so each QFont is made once for the whole file.
            Renderer::paintOnDevice(*item.page, item.fonts, painter, fonts);
        } catch (const std::exception& e) { // out of memory: the caller's thread reports it
            const std::lock_guard lock(mutex_);
            failure_ = QString::fromLocal8Bit(e.what());
            break;
        }
    }
    const std::lock_guard lock(mutex_);
    running_ = false;
    // Short-circuit: painter.end() is called here only when nothing failed and nothing was
    // abandoned.
    painted_ = begun && !abandon_ && failure_.isEmpty() && painter.end();
    // Releases pages that will never be painted; the notify wakes an add(), which then returns
    // false.
    queue_.clear();
    changed_.notify_all();
}

} // namespace fin081::engine
