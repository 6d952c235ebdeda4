// The host program's command line: any arguments give a command or a UsageError, and an
// accepted report command holds only what its options allow. Input: one argument per line.
#include "fuzz/Require.h"
#include "host/CommandLine.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

using namespace fin081::host;
using fin081::advance_tracking::ReportForm;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv); // never destroyed, as Qt tears down first
    QCoreApplication::setApplicationName(QStringLiteral("fin081"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList arguments = QStringList{QStringLiteral("fin081")} + input.split(u'\n');
    CommandLine line;
    try {
        line = parseCommandLine(arguments);
    } catch (const UsageError& e) {
        require(!e.message.isEmpty(), "a refusal says why");
        return 0;
    }
    if (line.command == CommandLine::Command::Help)
        require(line.helpText.contains(QStringLiteral("--db")), "the help names the options");
    if (line.command != CommandLine::Command::Report)
        return 0;
    const auto& c = line.report.choices;
    require(!c.csv.isEmpty() || !c.pdf.isEmpty() || !c.png.isEmpty() || !c.xlsx.isEmpty(),
            "a report has an output");
    require(c.documentsCsv.isEmpty() || (!c.csv.isEmpty() && c.form == ReportForm::Analytic),
            "the documents go with the analytic CSV");
    for (const double code : {c.supplier, c.commitment, c.company.value_or(0)})
        require(code >= 0 && code <= 999999999 && code == static_cast<qint64>(code),
                "codes are whole and in range");
    for (const auto& d : {c.from, c.to, c.base})
        require(!d || d->isValid(), "dates are valid");
    return 0;
}
