#pragma once

#include "reports/advance_tracking/UnattendedReport.h"

#include <QElapsedTimer>
#include <QString>

namespace fin081::host {

// The unattended report's progress on standard error. On a terminal one line that rewrites
// itself (rows and pages done of the total, time elapsed), at most ten times a second; where
// standard error is a file or a pipe (a log), nothing but one summary line at the end.
class ProgressLine {
public:
    // rowsName: what the rows are ("titles").
    ProgressLine(QString rowsName, int descriptor);
    // A run that ends in an error leaves the terminal's line ended, so that the error starts
    // on a line of its own.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(const advance_tracking::RunProgress& progress);
    // The run succeeded: the terminal's last state, or the summary.
    void finish();

private:
    QString text(bool summary) const;
    void write(const QByteArray& bytes) const;

    QString rowsName_;
    int descriptor_;
    bool terminal_;
    QElapsedTimer clock_;
    qint64 drawnAt_ = -1;
    bool drawn_ = false;   // a line is on the terminal, not yet ended
    bool updated_ = false; // some progress came
    advance_tracking::RunProgress last_;
};

} // namespace fin081::host
