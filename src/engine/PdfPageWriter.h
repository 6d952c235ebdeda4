#pragma once

#include "engine/DisplayList.h"
#include "engine/Layout.h"
#include "engine/Outline.h"

#include <QPageLayout>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fin081 {
class SaveFile;
}

namespace fin081::engine {

// Paints pages into a PDF file on a thread of its own while the caller's thread goes on
// making the next pages (queries, band events, placing): the two overlap. Pages are painted
// in the order they are added. The file is the caller's to put in place once finish()
// succeeded.
//
// Qt's PDF writer makes no outline: finish() appends it to what Qt wrote (libqpdf).
class PdfPageWriter {
public:
    // Starts the painting thread, which alone writes into file until finish() or the end.
    // resolution 0: the PDF writer's own.
    PdfPageWriter(SaveFile& file, const QPageLayout& layout, const QString& title, int resolution);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // Queues a page with the fonts its text runs refer to; waits while many pages are
    // queued. False once the painting has stopped: finish() tells why.
    bool add(std::shared_ptr<const Page> page, std::vector<FontSpec> fonts);
    // Waits for every page to be painted, then adds the outline (pages numbered as added);
    // throws a report Error.
    void finish(const Outline& outline = {});

private:
    struct Item {
        std::shared_ptr<const Page> page;
        std::vector<FontSpec> fonts;
    };
    void paintAll(const QPageLayout& layout, const QString& title, int resolution);
    void stop(bool abandon);
    void addOutline(const Outline& outline);

    SaveFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    bool closing_ = false; // no more pages will come
    bool abandon_ = false; // stop without finishing the file
    bool running_ = true;  // the painting thread takes pages
    bool painted_ = false; // the painter ended well
    QString failure_;      // why the painting failed
    std::thread thread_;
};

} // namespace fin081::engine
