/*
 * Turns the program's arguments into a CommandLine for help or for one of three commands: sample,
 * run (the default) or report. One QCommandLineParser knows the options of every command. After
 * parsing, allowOnly rejects any option that belongs to another command or is given twice, and
 * small helpers check codes, dates and names from fixed lists. Each check throws UsageError with a
 * message that names the option. For report, the options fill UnattendedChoices, at least one
 * output file is required, and the documents CSV is only accepted with a main CSV and the analytic
 * form.
 */
#include "host/CommandLine.h"

#include <QCommandLineParser>
#include <QDate>

namespace fin081::host {

namespace {
using advance_tracking::Ordering;
using advance_tracking::ReportForm;
using advance_tracking::UnattendedChoices;

// Accepts a whole number from 0 to 999999999 and returns it as a double. For example, "42" gives
// 42.0, while "4.5", "abc", an empty text and "1000000000" all throw.
double code(const QString& option, const QString& text) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value > 999999999)
        throw UsageError{
            QStringLiteral("--%1: '%2' is not a code (a whole number, 0 for all)").arg(option, text)};
    return static_cast<double>(value);
}

// Only the exact yyyy-MM-dd form parses. A day that does not exist in its month gives an invalid
// QDate and throws.
QDate date(const QString& option, const QString& text) {
    // Years 1 to 9999 are what every backend stores and binds as a date.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d < QDate(1, 1, 1) || d > QDate(9999, 12, 31))
        throw UsageError{QStringLiteral("--%1: '%2' is not a date (YYYY-MM-DD)").arg(option, text)};
    return d;
}

// Walks the choices in order and returns the value of the first name that matches the text
// exactly, case included. Otherwise it throws with every name listed, so --order Numeric fails
// with "not one of numeric, alphabetic".
template <class T>
T oneOf(const QString& option, const QString& text, const QList<QPair<QString, T>>& choices) {
    QStringList names;
    for (const auto& [name, value] : choices) {
        if (name == text)
            return value;
        names << name;
    }
    throw UsageError{
        QStringLiteral("--%1: '%2' is not one of %3").arg(option, text, names.join(QStringLiteral(", ")))};
}

// A word the command line does not expect, shown unless it may hold a login or a password (a
// URL or keywords given without --db).
QString shown(const QString& word) {
    // Any '@', '=' or ':' hides the word. A URL or conninfo keywords typed without --db are
    // therefore never echoed in an error message.
    if (word.contains(u'@') || word.contains(u'=') || word.contains(u':'))
        return QStringLiteral("(not shown: it may hold a password)");
    return u'\'' + word + u'\'';
}

// Each option once, and only those of the command.
void allowOnly(const QCommandLineParser& parser, const QString& command,
               const QList<QCommandLineOption>& options) {
    // Every name of each allowed option counts as allowed.
    QStringList allowed;
    for (const QCommandLineOption& option : options)
        allowed << option.names();
    QStringList seen;
    // optionNames lists each option once per time it was given, which is what lets the seen list
    // catch a repeated option.
    for (const QString& name : parser.optionNames()) {
        if (!allowed.contains(name))
            throw UsageError{QStringLiteral("--%1: not an option of %2").arg(name, command)};
        if (seen.contains(name))
            throw UsageError{QStringLiteral("--%1: given more than once").arg(name)};
        seen << name;
    }
}
} // namespace

// QCommandLineParser::parse takes the first entry as the program's name, so arguments must begin
// with it.
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Supplier-advance tracking report (FIN081).\n"
        "  fin081 sample [--scale tiny|demo|bench|large] [--db URL] [--replace]\n"
        "                                                       create the sample host database\n"
        "  fin081 [run] [options]                               open the report through the plug-in\n"
        "  fin081 report [report options] [--csv FILE [--documents-csv FILE]] [--pdf FILE] [--png FILE]\n"
        "                [--xlsx FILE]                          write the report unattended\n"
        "                                                       (FILE -: standard output)"));
    // addHelpOption adds both the short and the long help names.
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("sample, report or run (default)"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("Host database: sqlite:PATH (default: the user's data folder) or a "
                       "PostgreSQL URL (for sample: of a superuser); every command"),
        QStringLiteral("url"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("sample: tiny, demo, bench or large"),
                                   QStringLiteral("scale"), QStringLiteral("demo"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("run: 1 Portuguese, 2 Spanish, 3 English"),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("run, report: the session's company (0 all)"),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("run: path of libfin081.so"),
                                     QStringLiteral("path"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("run: save the report window as PNG and close it"),
                                        QStringLiteral("file"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("sample: replace the sample database that is there"));
    const QCommandLineOption form(QStringLiteral("form"),
                                  QStringLiteral("report: analitico (default) or sintetico"),
                                  QStringLiteral("form"), QStringLiteral("analitico"));
    const QCommandLineOption supplier(QStringLiteral("supplier"),
                                      QStringLiteral("report: supplier code, 0 all"), QStringLiteral("code"),
                                      QStringLiteral("0"));
    const QCommandLineOption commitment(QStringLiteral("commitment"),
                                        QStringLiteral("report: commitment code, 0 all"),
                                        QStringLiteral("code"), QStringLiteral("0"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("report: first settlement date"),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("report: last settlement date"),
                                QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("report: base date"),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption network(QStringLiteral("network"),
                                     QStringLiteral("report: the supplier's network (same tax ids)"));
    const QCommandLineOption advances(QStringLiteral("advances"),
                                      QStringLiteral("report: pending (default), compensated, both or none"),
                                      QStringLiteral("which"), QStringLiteral("pending"));
    const QCommandLineOption order(QStringLiteral("order"),
                                   QStringLiteral("report: numeric (default) or alphabetic"),
                                   QStringLiteral("order"), QStringLiteral("numeric"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("report: the main query's rows"),
                                 QStringLiteral("file"));
    const QCommandLineOption documentsCsv(QStringLiteral("documents-csv"),
                                          QStringLiteral("report: every title's documents (analytic)"),
                                          QStringLiteral("file"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("report: the chosen form's layout as PDF"),
                                 QStringLiteral("file"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("report: the layout's first page as PNG"),
                                 QStringLiteral("file"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"),
                                  QStringLiteral("report: the main query's rows as a spreadsheet"),
                                  QStringLiteral("file"));
    // The parser knows the options of every command, so any combination parses here. allowOnly
    // then narrows them to the chosen command.
    parser.addOptions({db,       scale,    language,   company,      library, screenshot, replace,
                       form,     supplier, commitment, from,         to,      base,       network,
                       advances, order,    csv,        documentsCsv, pdf,     png,        xlsx});
    // An unknown option, or an option that lacks its value, fails here with the parser's own
    // message.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};

    CommandLine line;
    // Help takes precedence: when it is set, no command or option checks run.
    if (parser.isSet(help)) {
        line.command = CommandLine::Command::Help;
        line.helpText = parser.helpText();
        return line;
    }
    const QStringList words = parser.positionalArguments();
    // With no positional word the command is run, so "fin081 --company 2" opens the report through
    // the plug-in.
    const QString command = words.value(0, QStringLiteral("run"));
    if (command != u"sample" && command != u"run" && command != u"report")
        throw UsageError{QStringLiteral("unknown command %1").arg(shown(command))};
    // Only one positional word is allowed. Any second word goes through shown(), since it may be a
    // URL given without --db.
    if (words.size() > 1)
        throw UsageError{QStringLiteral("%1: unexpected argument %2").arg(command, shown(words[1]))};
    if (command == u"sample") {
        // parser.value still returns an option's default, such as demo for --scale, when the
        // option is absent. allowOnly only sees options that were actually given.
        allowOnly(parser, command, {db, scale, replace});
        line.command = CommandLine::Command::Sample;
        line.database = parser.value(db);
        line.scale = parser.value(scale);
        line.replace = parser.isSet(replace);
        return line;
    }
    if (command == u"run") {
        allowOnly(parser, command, {db, language, company, library, screenshot});
        line.command = CommandLine::Command::Run;
        RunOptions& options = line.run;
        options.database = parser.value(db);
        // The language stays text and must be exactly "1", "2" or "3".
        options.language = oneOf<QString>(QStringLiteral("language"), parser.value(language),
                                          {{QStringLiteral("1"), QStringLiteral("1")},
                                           {QStringLiteral("2"), QStringLiteral("2")},
                                           {QStringLiteral("3"), QStringLiteral("3")}});
        // The company goes through code() and back to text with no decimals, so "007" becomes "7".
        // Its default here is "1".
        options.company = QString::number(code(QStringLiteral("company"), parser.value(company)), 'f', 0);
        options.library = parser.value(library);
        options.screenshot = parser.value(screenshot);
        return line;
    }
    allowOnly(parser, command,
              {db, company, form, supplier, commitment, from, to, base, network, advances, order, csv, pdf,
               documentsCsv, png, xlsx});
    line.command = CommandLine::Command::Report;
    ReportOptions& options = line.report;
    options.database = parser.value(db);
    UnattendedChoices& c = options.choices;
    // Without --company, the company choice and sessionCompany keep their defaults. The option's
    // default of 1 is only used by run.
    if (parser.isSet(company)) {
        c.company = code(QStringLiteral("company"), parser.value(company));
        // The session company is the same code as text, so 12.0 becomes "12".
        options.sessionCompany = QString::number(*c.company, 'f', 0);
    }
    c.form = oneOf<ReportForm>(QStringLiteral("form"), parser.value(form),
                               {{QStringLiteral("analitico"), ReportForm::Analytic},
                                {QStringLiteral("sintetico"), ReportForm::Synthetic}});
    // Supplier and commitment default to "0", which means all.
    c.supplier = code(QStringLiteral("supplier"), parser.value(supplier));
    c.commitment = code(QStringLiteral("commitment"), parser.value(commitment));
    // Each date is set only when given. A missing date keeps the default of UnattendedChoices.
    if (parser.isSet(from))
        c.from = date(QStringLiteral("from"), parser.value(from));
    if (parser.isSet(to))
        c.to = date(QStringLiteral("to"), parser.value(to));
    if (parser.isSet(base))
        c.base = date(QStringLiteral("base"), parser.value(base));
    c.network = parser.isSet(network);
    // Each word sets the pair (pending, compensated): pending gives (true, false), compensated
    // (false, true), both (true, true) and none (false, false).
    const auto status = oneOf<QPair<bool, bool>>(QStringLiteral("advances"), parser.value(advances),
                                                 {{QStringLiteral("pending"), {true, false}},
                                                  {QStringLiteral("compensated"), {false, true}},
                                                  {QStringLiteral("both"), {true, true}},
                                                  {QStringLiteral("none"), {false, false}}});
    c.pending = status.first;
    c.compensated = status.second;
    c.ordering = oneOf<Ordering>(QStringLiteral("order"), parser.value(order),
                                 {{QStringLiteral("numeric"), Ordering::Numeric},
                                  {QStringLiteral("alphabetic"), Ordering::Alphabetic}});
    c.csv = parser.value(csv);
    c.documentsCsv = parser.value(documentsCsv);
    c.pdf = parser.value(pdf);
    c.png = parser.value(png);
    c.xlsx = parser.value(xlsx);
    // At least one of these four outputs must be chosen. --documents-csv on its own does not
    // count.
    if (c.csv.isEmpty() && c.pdf.isEmpty() && c.png.isEmpty() && c.xlsx.isEmpty())
        throw UsageError{
            QStringLiteral("report: choose an output: --csv FILE, --pdf FILE, --png FILE or --xlsx FILE")};
    // The documents CSV needs the main CSV and the analytic form, which is the default form.
    if (!c.documentsCsv.isEmpty() && c.csv.isEmpty())
        throw UsageError{QStringLiteral("--documents-csv: goes with --csv FILE")};
    if (!c.documentsCsv.isEmpty() && c.form != ReportForm::Analytic)
        throw UsageError{QStringLiteral("--documents-csv: the documents belong to the analytic form")};
    return line;
}

} // namespace fin081::host
