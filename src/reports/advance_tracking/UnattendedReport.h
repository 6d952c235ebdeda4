#pragma once

#include "reports/advance_tracking/ReportParameters.h"

#include <QString>
#include <functional>
#include <optional>

namespace fin081::advance_tracking {

// What a run without the window chose; what is not chosen takes the window's initial value
// (the session's company, the server's date, pending only, numeric order, analytic).
struct UnattendedChoices {
    ReportForm form = ReportForm::Analytic;
    std::optional<double> company;
    double supplier = 0;
    double commitment = 0;
    std::optional<QDate> from, to, base;
    bool network = false;
    bool pending = true;
    bool compensated = false;
    Ordering ordering = Ordering::Numeric;
    // The files, "-" for standard output.
    QString csv;          // the main query's rows
    QString documentsCsv; // the documents of every title (analytic form only)
    QString pdf;          // the chosen form's layout, as the window prints it
    QString png;          // its first page as a picture
    QString xlsx;         // the main query's rows as the export dialog writes them, on one worksheet
};

// How far a run got: the main query's rows (titles, or the synthetic form's lines) done of
// their number, and the layout's pages made (0 while only the CSV's documents are read).
struct RunProgress {
    int rows = 0;
    int rowCount = 0;
    int pages = 0;
};

// The parameters the window would bind, with its refusals as errors: a company the user may
// not choose, a commitment the window warns about, a period that ends before it starts.
// Runs on Data_Base. Throws Error.
ReportParameters resolve(const UnattendedChoices& choices);

// Resolves the choices and writes the files (at least one is chosen; the main query runs
// once for the CSV and the workbook together); progress gets the titles done and their number
// while the documents are read for the CSV, the rows done, their number and the pages as the
// layout's pages are made. The files are written whole, all of them or none, as frame/SaveFile.h says
// (one file given to two outputs is refused); throws Error.
void runUnattended(const UnattendedChoices& choices,
                   const std::function<void(const RunProgress&)>& progress = {});

} // namespace fin081::advance_tracking
