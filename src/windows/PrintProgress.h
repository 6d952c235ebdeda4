#pragma once

#include "frame/Language.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace fin081 {

namespace engine {
class Generator;
}

// The progress of a report printed from a report window (on a printer or into a file): a
// window-modal dialog, shown once the work lasts half a second, with the pages made and the
// rows done of their number. Cancel (or Esc) stops the generation at the end of its step;
// the printing then ends in the generation's error, which the caller takes for the cancel.
class PrintProgress {
public:
    PrintProgress(QWidget* parent, Language language);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // Follows the generator's pages from its start; the generator must go first.
    void follow(engine::Generator& generator);
    bool cancelled() const { return cancelled_; }

private:
    QPointer<QWidget> parent_;
    Language language_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace fin081
