// The user's main journeys as a host meets them: the built plug-in loaded with dlopen and
// driven through its entry points, on a real X server with a window manager, every step a
// real key press or mouse click (tests/journeys/with_display.sh provides the display).
#include "db/Database.h"
#include "db/Session.h"
#include "journeys/Desk.h"
#include "support/Execute.h"
#include "support/Pdf.h"
#include "support/Plugin.h"
#include "support/TestBackend.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace fin081;
using test::Desk;

namespace {
const QString kReportTitle = QStringLiteral("Relatório de Acompanhamento de Adiantamentos a Fornecedores");

// Returns the visible top-level window with the report's title, or null when none is shown;
// callers pass it straight to in, which turns a null window into a null child.
QWidget* reportWindow() {
    return test::visibleWindow(kReportTitle);
}

// Searches every level below window, because findChild is recursive by default, for a T with that
// object name. A null window or no match gives null, so a probe made before a window exists fails
// its wait instead of crashing.
template <class T> T* in(QWidget* window, const char* name) {
    return window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
}

using test::visibleWindow;

// Every modal step (print dialog, lookup, message box) finds its fields through this, so a probe
// only ever sees the topmost modal and never a window under it.
QWidget* activeModal() {
    return QApplication::activeModalWidget();
}

// Whatever is still open goes, so that the modal call returns even after a failed step.
void closeEverything(Desk& desk) {
    // Each round takes off the topmost modal, and the next round meets the one under it. The
    // deepest stack in these journeys is three: report, preview and print dialog.
    desk.onUi([] {
        // Five rounds bound the loop, so a modal that will not go away cannot hold the user's side
        // forever.
        for (int round = 0; round < 5; ++round) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            // Dialogs are rejected rather than closed so that the exec loop they run returns with
            // Rejected; other modal widgets only get close.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        return true;
    });
}

// Collects the names of visible error windows, comma-joined. F_Erro is the library's error dialog,
// and DefaultErrorBox is the plain box shown once that dialog is gone (tst_library_frame checks
// this after LibExit). An empty string means none is open.
QString errorWindows() {
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->objectName() == u"F_Erro" || w->objectName() == u"DefaultErrorBox"))
            open << w->objectName();
    return open.join(u',');
}
} // namespace

// initTestCase builds one sample database, the host connection and its hand-off rows, and loads
// the plug-in once. Each slot then runs one journey against that same load, and cleanupTestCase
// ends the library before taking away the database.
class TestJourneys : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    // The host's own connection name, which DBSync receives; the plug-in then works on this
    // connection.
    QString hostConnection;
    // The host's Database is built on this session. It is declared before host, so it is destroyed
    // after it.
    db::Session session;
    std::unique_ptr<db::Database> host;
    // Reset after LibExit in cleanupTestCase, and before host and scratch go.
    std::unique_ptr<test::Plugin> plugin;
    // Temporary folder removed with the fixture; the printed PDF is written into it.
    QTemporaryDir files;

    // One modal report window; steps runs as the user while the host waits in the call.
    void journey(const std::function<void(Desk&)>& steps) {
        Desk desk;
        // The user's side must be started before the host's call below, because the call does not
        // return until that side closes the report window.
        desk.start([&](Desk& d) {
            // If the window never shows, the steps are skipped and the titles then on screen go
            // into the failure.
            if (d.waitForWindow(kReportTitle))
                steps(d);
            else
                d.fail("the report window did not show; on screen: " + d.windowTitles().join(", "));
            // Runs after the steps whether they passed or failed: no error window may remain, and
            // whatever is still open is closed so that the modal call can return.
            d.check(d.onUi([] { return errorWindows(); }).isEmpty(), "an error window is open");
            closeEverything(d);
        });
        // The host's call. Here the second argument is 1; tst_host_endings passes 0, and there a
        // non-modal window stays open after the call.
        plugin->report(nullptr, 1);
        // finish hands back what check and fail recorded on the user's side, and the failures are
        // reported one per line.
        const QStringList failures = desk.finish();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // In the print dialog: the file printer, its file name, the pages from..to, Print.
    static void printPagesToFile(Desk& d, const QString& file, int from, int to) {
        // Returns a finder, not a widget. Desk calls it when it clicks, so the name is looked up
        // in whichever modal is active at that moment.
        const auto field = [](const char* name) {
            return [name] { return in<QWidget>(activeModal(), name); };
        };
        // Returns the standard button named by which, or, for NoButton, the first button whose
        // text matches textPattern. For example, "^&?Op" matches "Options >>" whether or not it
        // carries a mnemonic ampersand.
        const auto button = [](QDialogButtonBox::StandardButton which, const char* textPattern) {
            return [which, textPattern]() -> QWidget* {
                auto* box = activeModal() ? activeModal()->findChild<QDialogButtonBox*>() : nullptr;
                if (!box)
                    return nullptr;
                if (which != QDialogButtonBox::NoButton)
                    return box->button(which);
                for (QAbstractButton* b : box->buttons())
                    if (b->text().contains(QRegularExpression(textPattern)))
                        return b;
                return nullptr;
            };
        };
        // The file printer is the last entry of the printer list.
        d.click(field("printers"));
        // End jumps to the last printer in the list and Return accepts it.
        d.key("End Return");
        d.click(field("filename"));
        // ctrl+a selects the text already there, so typing replaces it instead of appending; the
        // from and to fields use the same pattern.
        d.key("ctrl+a");
        d.type(file);
        // The range fields sit in the options part of the dialog, which has to be opened before
        // printRange can be clicked.
        d.click(button(QDialogButtonBox::NoButton, "^&?Op")); // "Options >>"
        d.click(field("printRange"));
        d.click(field("from"));
        d.key("ctrl+a");
        d.type(QString::number(from));
        d.click(field("to"));
        d.key("ctrl+a");
        d.type(QString::number(to));
        // The dialog's Ok button is its Print button.
        d.click(button(QDialogButtonBox::Ok, ""));
    }

    // Sets the period and base date by typing, as a user does: click into the field, type.
    static void typeDate(Desk& d, const char* field, const QString& digits) {
        // Dates are typed as digits, day then month then year, so "31032024" stands for 31 March
        // 2024.
        d.click([field] { return in<QWidget>(reportWindow(), field); });
        d.key("ctrl+a");
        d.type(digits);
    }

private slots:
    void initTestCase() {
        // The journeys need the real X server from with_display.sh, not an offscreen platform.
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        FIN081_SCRATCH_OR_SKIP(scratch);
        // The expected supplier code and name, the company list and the preview pages all come
        // from this Demo-scale sample.
        const db::Login login = scratch->createSample(sample::Scale::Demo);
        hostConnection = scratch->openHostConnection(login);
        host = std::make_unique<db::Database>("Host", session);
        host->attach(hostConnection);
        // The hand-off rows DBSync takes over: LANGUAGE 1 (Portuguese, the fallback in
        // tst_library_frame) and DEFAULT COMPANY 1, ordered by n_value.
        test::execute(*host, "insert into kaldo.kaldo_session (name, c_value, n_value) values "
                             "('*BDE*LANGUAGE', '1', 1), ('*BDE*DEFAULT COMPANY', '1', 2)");
        plugin = std::make_unique<test::Plugin>(FIN081_LIBRARY);
        // DBSync runs once, here; every journey's report call relies on the connection and rows it
        // took over.
        plugin->dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
    }

    void cleanupTestCase() {
        // plugin is still null when initTestCase stopped before loading the library.
        if (plugin)
            plugin->libExit();
        plugin.reset();
        host.reset();
        scratch.reset();
    }

    // The company list opens under the box and a company is picked from it with the mouse.
    void companyFromTheOpenedList() {
        // The values are captured on the user's side and compared only after journey returns, in
        // the test's own flow.
        QString chosen, shown;
        journey([&](Desk& d) {
            d.click([] { return in<QWidget>(reportWindow(), "DBLookupComboBox1"); });
            // The list counts as open only when its view is visible and more than twice the box's
            // height. For a 30 px box the view must be over 60 px, so a popup squeezed to about
            // one row fails.
            const bool open = d.waitUntil([] {
                auto* box = in<QComboBox>(reportWindow(), "DBLookupComboBox1");
                return box && box->view()->isVisible() && box->view()->height() > 2 * box->height();
            });
            // check records the failure and returns false; the journey then goes straight to its
            // error-window check and closeEverything.
            if (!d.check(open, "the company list did not open with room for its rows"))
                return;
            // Reads row 1, the second entry, in the box's model column and remembers its text. It
            // maps the centre of that cell to screen coordinates so that a real mouse click can
            // hit it.
            const QPoint second = d.onUi([&] {
                auto* box = in<QComboBox>(reportWindow(), "DBLookupComboBox1");
                QAbstractItemView* view = box->view();
                const QModelIndex row = view->model()->index(1, box->modelColumn());
                chosen = row.data().toString();
                return view->viewport()->mapToGlobal(view->visualRect(row).center());
            });
            d.clickAt(second);
            // Waits for the popup to close before reading the box's current text.
            d.waitUntil(
                [] { return !in<QComboBox>(reportWindow(), "DBLookupComboBox1")->view()->isVisible(); });
            shown = d.onUi([] { return in<QComboBox>(reportWindow(), "DBLookupComboBox1")->currentText(); });
            // alt+s triggers Sair, which closes the report window and lets the host's call return.
            d.key("alt+s"); // Sair
        });
        // A non-empty chosen keeps two empty texts from passing as equal.
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(shown, chosen);
    }

    // F3 in Fornecedor opens the lookup; a typed search and Enter list the matches; Enter
    // again picks the first, whose code and name the window then shows.
    void supplierByTypedSearch() {
        QString code, name, operators;
        journey([&](Desk& d) {
            d.click([] { return in<QWidget>(reportWindow(), "NumEdit1"); });
            d.key("F3");
            // The title is matched as a pattern, so any lookup window whose title begins with
            // "Pesquisa" counts.
            if (!d.check(d.waitForWindow("^Pesquisa"), "the lookup did not open"))
                return;
            // ComboBox2 is read before anything is typed, so what is checked is its default,
            // "Iniciado".
            operators = d.onUi([] {
                auto* box = in<QComboBox>(activeModal(), "ComboBox2");
                return box ? box->currentText() : QString();
            });
            d.type("Metal");
            d.key("Return");
            // The wait asks for exactly one row in DBGrid1 and focus on the grid, so the second
            // Return goes to the grid and picks that row.
            d.waitUntil([] {
                auto* grid = in<QAbstractItemView>(activeModal(), "DBGrid1");
                return grid && grid->model() && grid->model()->rowCount() == 1 && grid->hasFocus();
            });
            d.key("Return");
            // The lookup is gone once the report window is the active modal again.
            d.waitUntil([] { return activeModal() && activeModal()->windowTitle() == kReportTitle; });
            code = d.onUi([] { return in<QLineEdit>(reportWindow(), "NumEdit1")->text(); });
            name = d.onUi([] { return in<QLabel>(reportWindow(), "Label3")->text(); });
            d.key("alt+s");
        });
        QCOMPARE(operators, QString("Iniciado"));
        QCOMPARE(code, QString("1017"));
        QCOMPARE(name, QString("Metalúrgica Bela Vista do Sul ME"));
    }

    // An inactive commitment typed in Conta Contábil is refused with its warning; the code
    // stays for the user to correct.
    void commitmentWarnings() {
        QString warning, afterOk;
        journey([&](Desk& d) {
            d.click([] { return in<QWidget>(reportWindow(), "NumEdit2"); });
            // Tab leaves the field, and leaving it is what brings up the warning for code 20.
            d.type("20");
            d.key("Tab");
            // The title must be exactly "Warning".
            if (!d.check(d.waitForWindow("^Warning$"), "no warning for an inactive commitment"))
                return;
            warning = d.onUi([] {
                auto* box = qobject_cast<QMessageBox*>(activeModal());
                return box ? box->text() : QString();
            });
            d.key("Return");
            // Focus is waited for as well, because reading it straight after the box closes can
            // find none.
            d.waitUntil([] {
                return activeModal() && activeModal()->windowTitle() == kReportTitle &&
                       QApplication::focusWidget();
            });
            // afterOk must be NumEdit2: focus goes back to the field that still holds the refused
            // code.
            afterOk = d.onUi([] {
                QWidget* focus = QApplication::focusWidget();
                return focus ? focus->objectName() : QString();
            });
            // Replaces the refused code with 10 and leaves the field before leaving the window
            // with alt+s.
            d.key("ctrl+a");
            d.type("10");
            d.key("Tab");
            d.key("alt+s");
        });
        QCOMPARE(warning, QString("Empenho Desativado!!"));
        QCOMPARE(afterOk, QString("NumEdit2"));
    }

    // Visualiza over the tests' period; the keys page through, the zoom list changes the
    // zoom, and the print dialog prints pages 2 to 3 into a PDF file.
    void previewPageZoomAndPrint() {
        const QString pdf = files.filePath("pages-2-3.pdf");
        QString firstStatus, afterPageDown, afterEnd, zoom, printTitle;
        journey([&](Desk& d) {
            // Period 01/01/2024 to 31/03/2024, base date 31/03/2024.
            typeDate(d, "cxDateEdit1", "01012024");
            typeDate(d, "cxDateEdit2", "31032024");
            typeDate(d, "cxDateEdit3", "31032024");
            d.key("alt+v");
            if (!d.check(d.waitForWindow("^Visualização$"), "the preview did not open"))
                return;
            // Not null-checked, and only called after the preview has shown.
            const auto status = [] { return in<QLabel>(visibleWindow("Visualização"), "L_Status")->text(); };
            // The trailing space keeps a status such as "Página 10 de 12" from passing for page 1.
            d.waitUntil([&] { return status().startsWith(u"Página 1 "); });
            firstStatus = d.onUi(status);
            // Keys go to the active window, so the preview must be active before Next is pressed.
            d.waitUntil([] { return QApplication::activeWindow() == visibleWindow("Visualização"); });
            // A person presses again when a key went unnoticed while the machine was busy.
            for (int press = 0; press < 3; ++press) {
                // At most three presses of Next (Page Down), each followed by a wait with the
                // limit 10, stop at the first press that reaches page 2.
                d.key("Next");
                if (d.waitUntil([&] { return status().startsWith(u"Página 2 "); }, 10))
                    break;
            }
            afterPageDown = d.onUi(status);
            d.key("ctrl+End");
            // The back-reference \1 requires the same number on both sides: "Página 4 de 4"
            // matches, but "Página 3 de 4" does not.
            d.waitUntil(
                [&] { return QRegularExpression("^Página (\\d+) de \\1$").match(status()).hasMatch(); });
            afterEnd = d.onUi(status);
            d.key("ctrl+Home");

            d.click([] { return in<QWidget>(visibleWindow("Visualização"), "AdrockComboBox1"); });
            d.waitUntil([] {
                auto* box = in<QComboBox>(visibleWindow("Visualização"), "AdrockComboBox1");
                return box && box->view()->isVisible();
            });
            // Home then Return picks the first zoom entry in the opened list.
            d.key("Home Return");
            zoom = d.onUi([] {
                return in<QComboBox>(visibleWindow("Visualização"), "AdrockComboBox1")->currentText();
            });

            d.click([] { return in<QWidget>(visibleWindow("Visualização"), "B_Imprime"); });
            // The dialog is recognised by class name through inherits, since no title is known
            // before it opens.
            if (!d.check(d.waitUntil([] {
                    return qobject_cast<QDialog*>(activeModal()) && activeModal()->inherits("QPrintDialog");
                }),
                         "the print dialog did not open"))
                return;
            // "Imprimir" shows that Qt's own dialog speaks the session's Portuguese.
            printTitle = d.onUi([] { return activeModal()->windowTitle(); });
            printPagesToFile(d, pdf, 2, 3);
            // After printing, the preview is the modal again; Escape closes it, and the report
            // window comes back.
            d.waitUntil([] { return activeModal() && activeModal()->windowTitle() == "Visualização"; });
            d.key("Escape");
            d.waitUntil([] { return activeModal() && activeModal()->windowTitle() == kReportTitle; });
            d.key("alt+s");
        });
        QVERIFY2(firstStatus.startsWith("Página 1 de"), qPrintable(firstStatus));
        QVERIFY2(afterPageDown.startsWith("Página 2 de"), qPrintable(afterPageDown));
        QVERIFY2(QRegularExpression("^Página (\\d+) de \\1$").match(afterEnd).hasMatch(),
                 qPrintable(afterEnd));
        QVERIFY(!zoom.isEmpty());
        QCOMPARE(printTitle, QString("Imprimir"));
        // Pages 2 to 3 give exactly two PDF pages. Extracted text may space "Página: 2"
        // differently, so any run of whitespace is accepted.
        QCOMPARE(test::pdfPageCount(pdf), 2);
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("Página: 2") || text.contains(QRegularExpression("Página:\\s+2")),
                 qPrintable(text.left(400)));
    }

    // The synthetic form in alphabetical order, previewed to its end and closed by Esc.
    void otherFormAndOrder() {
        QString status;
        journey([&](Desk& d) {
            typeDate(d, "cxDateEdit1", "01012024");
            typeDate(d, "cxDateEdit2", "31032024");
            typeDate(d, "cxDateEdit3", "31032024");
            // cxRadioButton2 picks the other form and rbOrdenacaoAlfabetica the alphabetical
            // order, both by real clicks.
            d.click([] { return in<QWidget>(reportWindow(), "cxRadioButton2"); });
            d.click([] { return in<QWidget>(reportWindow(), "rbOrdenacaoAlfabetica"); });
            d.key("alt+v");
            if (!d.check(d.waitForWindow("^Visualização$"), "the preview did not open"))
                return;
            d.waitUntil([] {
                return in<QLabel>(visibleWindow("Visualização"), "L_Status")->text().startsWith(u"Página 1 ");
            });
            status = d.onUi([] { return in<QLabel>(visibleWindow("Visualização"), "L_Status")->text(); });
            d.key("Escape");
            d.waitUntil([] { return activeModal() && activeModal()->windowTitle() == kReportTitle; });
            d.key("alt+s");
        });
        QVERIFY2(status.startsWith("Página 1 de"), qPrintable(status));
    }
};

// With QtWidgets included, QTEST_MAIN builds a QApplication. The plug-in needs one;
// tst_library_core_host shows its refusal under a QCoreApplication.
QTEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
