// fin081: the host program. It stands for the back-office host: opens the host database,
// hands the session parameters over, loads the plug-in and opens the report; it also
// creates the sample host database.
#include "host/HostCommands.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fin081"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Supplier-advance tracking report (FIN081).\n"
        "  fin081 sample [--scale tiny|demo|bench] [--db URL] [--replace]\n"
        "                                                       create the sample host database\n"
        "  fin081 [run] [options]                               open the report through the plug-in"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("sample or run (default)"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("Host database: sqlite:PATH (default: the user's data folder) or a "
                       "PostgreSQL URL (for sample: of a superuser)"),
        QStringLiteral("url"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("tiny, demo or bench"),
                                   QStringLiteral("scale"), QStringLiteral("demo"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English"),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("the session's company"),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("path of libfin081.so"),
                                     QStringLiteral("path"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("save the report window as PNG and close it"),
                                        QStringLiteral("file"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("sample: replace the sample database that is there"));
    parser.addOptions({db, scale, language, company, library, screenshot, replace});
    parser.process(app);

    const QString command = parser.positionalArguments().value(0, QStringLiteral("run"));
    try {
        if (command == u"sample")
            return fin081::host::createSample(parser.value(db), parser.value(scale), parser.isSet(replace));
        if (command == u"run") {
            fin081::host::RunOptions options;
            options.database = parser.value(db);
            options.language = parser.value(language);
            options.company = parser.value(company);
            options.library = parser.value(library);
            options.screenshot = parser.value(screenshot);
            return fin081::host::runReport(options);
        }
        std::fprintf(stderr, "fin081: unknown command '%s'\n", qPrintable(command));
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fin081: %s\n", e.what());
        return 1;
    }
}
