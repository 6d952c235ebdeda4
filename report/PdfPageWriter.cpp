/*
 * Paints report pages into a PDF on a worker thread that the caller feeds through a bounded queue.
 * When an outline is wanted, the pages go to an unnamed scratch file, and finish copies them into
 * the target with the outline added. Otherwise they go straight to the target. The caller and the
 * worker share the queue, the running, closing and abandon flags, the failure text and the painted
 * result, all guarded by mutex_ and signalled through changed_. Pages are added between
 * construction and finish. Destruction without finish abandons the pages still queued.
 */
#include "report/PdfPageWriter.h"

#include "frame/SaveFile.h"
#include "report/PdfOutline.h"
#include "report/Renderer.h"
#include "report/Report.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace fin081::report {

namespace {
// Enough to keep the painter busy, few enough that a file without a page cache stays small
// in memory.
constexpr size_t kQueuedPages = 32;

// A file without a name in the temporary folder: nothing is left of it however the process
// ends.
int unnamedScratch() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    // O_TMPFILE creates a file that has no name in the folder. Where the filesystem refuses it,
    // mkostemp creates a named file that is unlinked at once, so only the open descriptor keeps it
    // alive.
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray name = folder + "/fin081-XXXXXX";
        // mkostemp writes the generated name over the XXXXXX in name's buffer, which is why unlink
        // can use name.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    return fd;
}
} // namespace

PdfPageWriter::PdfPageWriter(SaveFile& file, const QPageLayout& layout, const QString& title, int resolution,
                             bool outlined)
    : file_(file) {
    if (outlined) {
        const int fd = unnamedScratch();
        // With AutoCloseHandle, scratch_ owns fd once open succeeds. Until then fd is closed here
        // by hand.
        if (fd < 0 || !scratch_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            // errno is read before ::close, which could overwrite it.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            throw file_.failure(QStringLiteral("no room for its pages in %1: %2").arg(QDir::tempPath(), why));
        }
    }
    // The thread starts last because paintAll picks its device from scratch_.isOpen(). The layout
    // and the title are captured by value.
    thread_ = std::thread([this, layout, title, resolution] { paintAll(layout, title, resolution); });
}

PdfPageWriter::~PdfPageWriter() {
    // abandon=true makes the worker stop without painting the queued pages. After finish, the
    // thread has already been joined, so this call only sets the flags.
    stop(true);
}

bool PdfPageWriter::add(std::shared_ptr<const Page> page, std::vector<FontSpec> fonts) {
    std::unique_lock lock(mutex_);
    // Blocks the producer while 32 pages wait. Returns false once the worker has ended through a
    // failure or an abandon, so the caller stops producing pages.
    changed_.wait(lock, [this] { return queue_.size() < kQueuedPages || !running_; });
    if (!running_)
        return false;
    queue_.push_back({std::move(page), std::move(fonts)});
    // Wakes a worker that is waiting on an empty queue.
    changed_.notify_all();
    return true;
}

void PdfPageWriter::finish(const Outline& outline) {
    // stop(false) lets the worker drain the queue. After the join, failure_ and painted_ are final
    // and can be read without the lock.
    stop(false);
    if (!failure_.isEmpty())
        throw Error::report(
            QStringLiteral("The PDF file %1 was not written: %2").arg(file_.fileName(), failure_));
    QFileDevice& painted = scratch_.isOpen() ? static_cast<QFileDevice&>(scratch_) : file_.device();
    // painted_ is false when the painter could not begin or end. The device's own error text is
    // preferred over the generic one.
    if (!painted_ || !painted.flush())
        throw Error::report(file_
                                .failure(painted.error() != QFileDevice::NoError
                                             ? painted.errorString()
                                             : QStringLiteral("the PDF writer failed"))
                                .message());
    // Without a scratch file the pages are already in the target, so nothing is left to copy.
    if (scratch_.isOpen())
        addOutline(outline);
}

void PdfPageWriter::addOutline(const Outline& outline) {
    // The duplicate lets fclose release its own descriptor and leave scratch_'s open. The two
    // descriptors share one file offset.
    const int fd = ::dup(scratch_.handle());
    std::FILE* const pdf = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!pdf) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw Error::report(file_.failure(why).message());
    }
    const auto close = qScopeGuard([pdf] { std::fclose(pdf); });
    // Painting left the offset at the end of the file, and copyWithOutline reads from the start.
    std::rewind(pdf);
    try {
        copyWithOutline(pdf, file_.device(), outline);
    } catch (const Error& e) {
        // A write error on the target takes precedence over the message copyWithOutline gave.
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
        // Once abandon_ is set it is never cleared, so an abandon is not undone by a later
        // stop(false).
        abandon_ = abandon_ || abandon;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PdfPageWriter::paintAll(QPageLayout layout, QString title, int resolution) {
    QPdfWriter writer(scratch_.isOpen() ? static_cast<QIODevice*>(&scratch_) : &file_.device());
    writer.setPageLayout(layout);
    if (resolution > 0)
        writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("FIN081"));
    QPainter painter;
    // If begin fails, the loop never runs and painted_ ends false.
    const bool begun = painter.begin(&writer);
    std::vector<QFont> fonts;
    bool started = false;
    while (begun) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // The worker leaves when abandoned, when closing with an empty queue, or after a
            // failure.
            if (abandon_ || (queue_.empty() && closing_) || !failure_.isEmpty())
                break;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // Popping a page frees room for an add that is blocked.
        changed_.notify_all();
        // The writer starts with one page, so newPage is called only from the second page on.
        if (started && !writer.newPage()) {
            const std::lock_guard lock(mutex_);
            failure_ = QStringLiteral("a new page could not be started");
            break;
        }
        started = true;
        try {
            // The same fonts vector is passed for every page.
            Renderer::paintOnDevice(*item.page, item.fonts, painter, fonts);
        } catch (const std::exception& e) { // out of memory: the caller's thread reports it
            const std::lock_guard lock(mutex_);
            failure_ = QString::fromLocal8Bit(e.what());
            break;
        }
    }
    const std::lock_guard lock(mutex_);
    // With running_ false, every waiting or later add returns false. Clearing the queue drops the
    // pages that were not painted. Because of &&, painter.end() is called only when nothing else
    // failed.
    running_ = false;
    painted_ = begun && !abandon_ && failure_.isEmpty() && painter.end();
    queue_.clear();
    changed_.notify_all();
}

} // namespace fin081::report
