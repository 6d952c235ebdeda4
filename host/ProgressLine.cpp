/*
 * Reports the unattended run's progress on a descriptor. On a terminal, update redraws one line in
 * place; otherwise update only remembers the latest progress. finish prints either the final state
 * on the terminal or a single summary line. The destructor ends a line that was left open.
 */
#include "host/ProgressLine.h"

#include <unistd.h>

namespace fin081::host {

namespace {
// 100 ms between redraws allows at most ten a second.
constexpr qint64 kRedrawMs = 100;

QString elapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    // 125400 ms gives 125 s, printed as "2:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

ProgressLine::ProgressLine(QString rowsName, int descriptor)
    : rowsName_(std::move(rowsName))
    , descriptor_(descriptor)
    , terminal_(::isatty(descriptor) == 1) {
    clock_.start();
}

ProgressLine::~ProgressLine() {
    if (drawn_)
        write("\n");
}

void ProgressLine::update(const advance_tracking::RunProgress& progress) {
    last_ = progress;
    updated_ = true;
    if (!terminal_)
        return;
    const qint64 now = clock_.elapsed();
    // A redraw within 100 ms of the last one is skipped, except when the final row has come, so
    // the line always shows the last row.
    if (drawn_ && now - drawnAt_ < kRedrawMs && progress.rows < progress.rowCount)
        return;
    drawnAt_ = now;
    drawn_ = true;
    // Back to the line's start, the new text, the rest of the old one erased.
    write("\r" + text(false).toUtf8() + "\x1b[K");
}

void ProgressLine::finish() {
    // Nothing is written when no progress came.
    if (!updated_)
        return;
    if (terminal_) {
        write("\r" + text(false).toUtf8() + "\x1b[K\n");
        drawn_ = false;
    } else {
        write(text(true).toUtf8() + '\n');
    }
}

QString ProgressLine::text(bool summary) const {
    // The pages part appears only once some page has been counted.
    const QString pages = last_.pages > 0 ? QStringLiteral(", %1 pages").arg(last_.pages) : QString();
    if (summary)
        return QStringLiteral("Report: %1 %2%3 in %4")
            .arg(last_.rowCount)
            .arg(rowsName_, pages, elapsed(clock_.elapsed()));
    return QStringLiteral("Report: %1 of %2 %3%4, %5")
        .arg(last_.rows)
        .arg(last_.rowCount)
        .arg(rowsName_, pages, elapsed(clock_.elapsed()));
}

void ProgressLine::write(const QByteArray& bytes) const {
    for (qsizetype at = 0; at < bytes.size();) {
        // Loops because write may take only part of the bytes; any failure simply abandons the
        // rest of the line.
        const ssize_t n = ::write(descriptor_, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return; // progress is worth no error of its own
        at += n;
    }
}

} // namespace fin081::host
