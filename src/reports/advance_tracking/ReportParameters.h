#pragma once

#include <QDate>

namespace fin081::advance_tracking {

enum class ReportForm { Analytic, Synthetic };
enum class Ordering { Numeric, Alphabetic };

// What the user chose in the report window: the values bound to the report queries and the
// choices of query, layout and order.
struct ReportParameters {
    double company = 0;    // 0: every permitted company
    double supplier = 0;   // 0: every supplier
    double commitment = 0; // 0: every commitment
    QDate from;            // settlement period
    QDate to;
    QDate base;           // documents dated after it do not count
    bool network = false; // suppliers of the same network (tax ids)
    bool pending = true;
    bool compensated = false;
    ReportForm form = ReportForm::Analytic;
    Ordering ordering = Ordering::Numeric;
};

} // namespace fin081::advance_tracking
