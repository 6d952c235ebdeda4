// The supplier-advance tracking report window over the tiny sample, through real keys and
// clicks: initial values, the lookups, the commitment warnings, the period check and what a
// run binds.
#include "connection/U_Datamodule_Library.h"
#include "db/Query.h"
#include "engine/Report.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"
#include "support/Paths.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"
#include "ui/DateEdit.h"
#include "ui/QueryModel.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/NumEdit.h"
#include "windows/U_Preview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace fin081;
using Window = TF_RelAcompanhamentoAdiantFornec;

namespace {

// Answers every modal window while it lives and notes what it answered: a message box with
// OK, the preview by closing it once its first page shows, the print dialog by cancelling,
// the lookup dialog by typing `lookupTyping` and Enter (Esc when it is empty).
class Answers {
public:
    // Polls rather than waits for a signal: a modal window runs its own event loop, and that loop
    // still delivers this timer's timeouts, so the answer comes from inside the exec() that the
    // click or key started. Answering stops when the object is destroyed, because the timer is a
    // member and goes with it.
    explicit Answers(QString lookupTyping = {})
        : typing_(std::move(lookupTyping)) {
        // Every 10 ms; a tick that finds no modal window does nothing, so an idle Answers costs no
        // more than a check.
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    // One entry per window answered, in answering order; tests compare the whole list, so an extra
    // or missing window fails the comparison instead of passing unseen.
    QStringList log;
    QStringList lookupColumns; // the columns the lookup showed
    QStringList lookupRows;    // the first column of its rows
    // The lookup's search column as it opened, read before anything is typed.
    QString lookupSearchColumn;
    // The lookup's operator choice as it opened, e.g. "Iniciado".
    QString lookupOperator;
    QString previewPicture; // where the next preview's picture goes, when set
    QRect messageFrame;     // where the last message box stood, on the screen

private:
    // Called on each tick. shown_ measures how long the current modal window has waited: after 10
    // s it is late, and the preview and the lookup are answered even when they are not ready, so a
    // stuck window cannot hang the test. shown_ is invalidated after each answer, so the next
    // window gets its own 10 s.
    void answer() {
        // The top of the modal stack, so a message box raised over the lookup is answered before
        // the lookup.
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        // Starts on the first tick that sees a window. It keeps running across ticks that return
        // early while waiting for the window to be ready.
        if (!shown_.isValid())
            shown_.start();
        const bool late = shown_.hasExpired(10000);
        // A message box is answered by its first button, which for a one-button warning is its OK;
        // its text and frame are noted first.
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            log << "message: " + box->text();
            messageFrame = box->frameGeometry();
            box->buttons().first()->click();
        } else if (auto* preview = qobject_cast<TF_Preview*>(w)) {
            // Waits until the viewer reports page 1, so the picture and the close happen on a
            // preview that has shown something; returning here keeps shown_ running toward the 10
            // s limit.
            if (preview->ppViewer1->absolutePageNo() != 1 && !late)
                return;
            log << "preview";
            // std::exchange saves the picture and clears the path in one step, so only the next
            // preview is pictured; later previews in the same test do not overwrite it.
            if (!previewPicture.isEmpty())
                preview->grab().save(std::exchange(previewPicture, QString()));
            preview->close();
        } else if (auto* print = qobject_cast<QPrintDialog*>(w)) {
            log << "print dialog";
            // Cancelling the print dialog lets Imprime run through without printing.
            print->reject();
        } else if (auto* lookup = qobject_cast<TF_PesquisaGlobal5*>(w)) {
            // Keys sent before the lookup is the active window could land elsewhere, so it waits
            // for activation unless late.
            if (!lookup->isActiveWindow() && !late)
                return;
            // QStringList::contains compares whole entries. Each Answers answers one lookup; any
            // lookup seen after that is rejected and logged as its own entry, so a test expecting
            // {"lookup"} fails rather than waits forever.
            if (log.contains("lookup")) { // a search left it open
                log << "lookup left open";
                lookup->reject();
            } else {
                log << "lookup";
                // Read before typing, so the rows and combo texts are those the lookup opened
                // with, not those left after the search filtered them.
                readLookup(lookup);
                if (typing_.isEmpty()) {
                    // Esc cancels: the "supplier, cancelled" row expects the code typed before,
                    // 103, to stay.
                    QTest::keyClick(lookup->Word_Search, Qt::Key_Escape);
                } else {
                    // The typed prefix goes into the search box, then Return takes the match; e.g.
                    // "Metal" is expected to give supplier 103.
                    QTest::keyClicks(lookup->Word_Search, typing_);
                    QTest::keyClick(lookup->Word_Search, Qt::Key_Return);
                }
            }
        } else {
            // Any other modal window is closed and logged by object name, so the log comparison
            // shows what appeared.
            log << "unexpected " + w->objectName();
            w->close();
        }
        // Reached only after an answer, so each answered window ends its wait and the next one
        // starts from zero.
        shown_.invalidate();
    }

    // Column headers from the model's horizontal header, rows by the text of their first column.
    void readLookup(TF_PesquisaGlobal5* d) {
        for (int c = 0; c < d->DataSource1->columnCount(); ++c)
            lookupColumns << d->DataSource1->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < d->DataSource1->rowCount(); ++r)
            lookupRows << d->DataSource1->index(r, 0).data().toString();
        lookupSearchColumn = d->ComboBox1->currentText();
        lookupOperator = d->ComboBox2->currentText();
    }

    // What the lookup's search receives; empty means Esc.
    QString typing_;
    QTimer timer_;
    // Invalid while no window is waiting; see answer().
    QElapsedTimer shown_;
};

// What a query holds bound: "name type value" per parameter, in the text's order.
QStringList bound(const db::Query& query) {
    // Looked up by the integer value of the parameter's type, e.g. a value of 4 prints "Date".
    static const char* types[] = {"Unknown", "Float", "Integer", "String", "Date", "DateTime"};
    QStringList values;
    // One line per parameter, e.g. "DATA_BASE Date 2024-03-31": a date prints in ISO form, every
    // other value by QVariant::toString, so a float 103 prints "103". An unbound parameter prints
    // "unbound" in place of its type.
    for (const db::Param& p : query.params())
        values << QStringLiteral("%1 %2 %3")
                      .arg(p.name().toUpper(), p.isBound() ? types[int(p.type())] : "unbound",
                           p.value().typeId() == QMetaType::QDate ? p.value().toDate().toString(Qt::ISODate)
                                                                  : p.value().toString());
    // runsBindTheChoices sorts its expected list too, so the comparison does not depend on the
    // order the parameters stand in the text.
    values.sort(); // the repeated names come once each, in any order
    return values;
}

// The suppliers in the order of the rows of a query opened anew (its before-open applies the
// ordering of the last run), each code once.
QList<int> supplierOrder(db::Query& query) {
    // Closing first makes the open below a fresh one, with the ordering the last run chose.
    query.close();
    query.open();
    QList<int> codes;
    for (query.first(); !query.eof(); query.next()) {
        // The code comes as a float and is cut to an int, e.g. 103.0 gives 103.
        const int code = int(query.field("CODIGO_FORNECEDOR").asFloat());
        // Only a repeat of the previous row's supplier is dropped. A supplier whose rows were not
        // adjacent would be listed twice, and the comparison would show it.
        if (codes.isEmpty() || codes.last() != code)
            codes << code;
    }
    // Left closed, so the next run opens the query itself.
    query.close();
    return codes;
}

} // namespace

// Each slot builds its own window through showWindow and drops it when the slot ends. The fixture
// and its database are shared by all slots: init resets the noted errors and the session's company
// to 1, and cleanup fails a slot that left errors. Slots that change sample data undo it with a
// scope guard.
class TestAdvanceReportWindow : public QObject {
    Q_OBJECT
    test::WindowFixture fixture;

    // A new window, shown and active; the session's company is 1.
    std::unique_ptr<Window> showWindow() {
        // The raw form taken into a unique_ptr, so the window is destroyed at the end of the slot
        // that asked for it.
        std::unique_ptr<Window> w(fixture.app().createForm<Window>());
        w->show();
        // Key clicks go to QApplication::focusWidget(), which is null until the window is active.
        activate(w.get());
        return w;
    }

    // The offscreen platform has no window manager to give the window back its activation
    // after a modal window closed.
    static void activate(QWidget* w) {
        // Needed after every modal answer before focus is checked; without it focusWidget() may be
        // null even though the window kept its focus child.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The period and base date the tiny sample's cases lie in.
    static void fillTheTestPeriod(Window* w) {
        // These dates reappear in runsBindTheChoices' expected bindings: DATA_INICIAL 2024-01-01,
        // DATA_FINAL and DATA_BASE 2024-03-31.
        w->cxDateEdit1->setDate(QDate(2024, 1, 1));
        w->cxDateEdit2->setDate(QDate(2024, 3, 31));
        w->cxDateEdit3->setDate(QDate(2024, 3, 31));
    }

    // The date fields in the order the window's Tab takes them, with their neighbours.
    static QList<QWidget*> fieldOrder(Window* w) {
        // enterField uses this list only for neighbours. The three date fields stand at indices 1,
        // 2 and 5, so each has one before and one after; the combo and the check box are there
        // only as neighbours.
        return {w->DBLookupComboBox1, w->cxDateEdit1, w->cxDateEdit2,       w->NumEdit1,
                w->NumEdit2,          w->cxDateEdit3, w->CheckBoxFiltraRede};
    }

    // Enters a field as a user does: Tab from the control before it, Shift+Tab from the one
    // after it, or a click on its text (at "15/03/2024"); then maybe Ctrl+A.
    static void enterField(QWidget* field, const QString& entry) {
        // The field's top-level window is this report window, so its neighbours can be found from
        // the field alone.
        auto* w = static_cast<Window*>(field->window());
        const QList<QWidget*> order = fieldOrder(w);
        // at - 1 and at + 1 must both exist, which holds only for the middle entries of
        // fieldOrder.
        const qsizetype at = order.indexOf(field);
        // startsWith, so "Tab, Ctrl+A" also enters by Tab; the Ctrl+A part is handled below.
        if (entry.startsWith("Tab")) {
            order[at - 1]->setFocus();
            QTest::keyClick(order[at - 1], Qt::Key_Tab);
        } else if (entry.startsWith("Shift+Tab")) {
            order[at + 1]->setFocus();
            QTest::keyClick(order[at + 1], Qt::Key_Backtab);
        } else {
            // The click lands 4 pixels in from the left edge plus the width of the text measured,
            // in the field's own font. For example, "click on the month" measures "15/0", landing
            // just after the month's first digit; "click past the text" measures the whole date
            // and three spaces, beyond the last digit.
            const QFontMetrics metrics(field->font());
            const QString before = entry.startsWith("click on the day")     ? "1"
                                   : entry.startsWith("click on the month") ? "15/0"
                                   : entry.startsWith("click on the year")  ? "15/03/20"
                                                                            : "15/03/2024   ";
            const QPoint point(4 + metrics.horizontalAdvance(before), field->height() / 2);
            // If the date edit has a child widget at that point, the click goes to the child, with
            // the point mapped into its coordinates.
            QWidget* target = field->childAt(point) ? field->childAt(point) : field;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(field, point));
        }
        // Sent to whatever took the focus on entering, which the callers then check is the field.
        if (entry.endsWith("Ctrl+A"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    }

    // A QLineEdit's text is selected first, so typing replaces it; any other widget receives the
    // keys as they come.
    static void typeInto(QWidget* field, const QString& text) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        QTest::keyClicks(field, text);
    }

private slots:
    // The global F_PesquisaGlobal5 is set once for the whole run, after the skip check, and
    // cleared in cleanupTestCase.
    void initTestCase() {
        FIN081_WINDOWS_OR_SKIP(fixture);
        F_PesquisaGlobal5 = fixture.app().createForm<TF_PesquisaGlobal5>();
    }

    // The global is cleared before the fixture stops.
    void cleanupTestCase() {
        F_PesquisaGlobal5 = nullptr;
        fixture.stop();
    }

    // Slots that need another company call SetEmpresa after this, before showing the window, which
    // reads it on creation.
    void init() {
        fixture.errors.clear();
        fixture.dm().SetEmpresa(1);
    }

    // Any error the fixture noted during the slot fails it, listing them one per line.
    void cleanup() { QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n'))); }

    // Geometries are checked in pixels. For example, Label6's right edge plus one is 88, five
    // pixels left of the combo and the code box, both at x 93.
    void looksAsDesigned() {
        const auto w = showWindow();
        QCOMPARE(w->windowTitle(), QString("Relatório de Acompanhamento de Adiantamentos a Fornecedores"));
        QCOMPARE(w->size(), QSize(465, 362));
        QVERIFY(w->B_Visualiza->isVisible() && w->B_Imprime->isVisible() && w->B_Sair->isVisible());
        QVERIFY(!w->B_Exportar->isVisible() && !w->B_Envia->isVisible());
        QCOMPARE(w->DBLookupComboBox1->geometry(), QRect(93, 65, 311, 21));
        QCOMPARE(w->NumEdit1->geometry(), QRect(93, 114, 67, 21));
        QCOMPARE(w->SpeedButton2->geometry(), QRect(161, 113, 21, 22));
        QCOMPARE(w->SpeedButton1->geometry(), QRect(161, 139, 20, 20));
        QCOMPARE(w->GroupBoxOrdenacao->geometry(), QRect(93, 298, 300, 41));
        QCOMPARE(w->SpeedButton2->toolTip(), QString("Consulta ..."));
        QCOMPARE(w->Label6->text(), QString("Conta Contábil"));
        QCOMPARE(w->Label6->geometry().right() + 1, 88);
        QCOMPARE(w->CheckBoxFiltraRede->text(), QString("Utiliza Filtro de Fornecedores em Rede"));
        QCOMPARE(w->GroupBox2->title(), QString("Forma do Relatório"));

        // Initial choices.
        QCOMPARE(w->NumEdit1->shownText(), QString("0"));
        QCOMPARE(w->NumEdit2->shownText(), QString("0"));
        QCOMPARE(w->Label3->text(), QString("< Todos >"));
        QCOMPARE(w->Label7->text(), QString("< Todos >"));
        QVERIFY(!w->CheckBoxFiltraRede->isChecked());
        QVERIFY(w->cxCheckBox1->isChecked() && !w->cxCheckBox2->isChecked());
        QVERIFY(w->cxRadioButton1->isChecked() && w->rbOrdenacaoNumerica->isChecked());

        // Saved per backend to look at; nothing compares it.
        w->grab().save(test::besideTheProgram("advance-report-window-" + test::backendName() + ".png"));
    }

    // Tab, Enter and Shift+Tab go from control to control round the window: a date is one stop,
    // a group of choices one stop, at its checked choice.
    void tabOrder_data() {
        // The key is kept as an int and turned back with Qt::Key(key) when sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alphabetic"); // the checked order
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Tab, alphabetic order") << int(Qt::Key_Tab) << true;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << false;
        QTest::newRow("Shift+Tab, alphabetic order") << int(Qt::Key_Backtab) << true;
    }

    void tabOrder() {
        QFETCH(int, key);
        QFETCH(bool, alphabetic);
        const auto w = showWindow();
        if (alphabetic)
            w->rbOrdenacaoAlfabetica->setChecked(true);
        // Eleven stops after DBLookupComboBox1, ending back on it; only the checked ordering
        // choice is a stop, so the alphabetic rows expect rbOrdenacaoAlfabetica there.
        QStringList expected{"cxDateEdit1",      "cxDateEdit2",
                             "NumEdit1",         "NumEdit2",
                             "cxDateEdit3",      "CheckBoxFiltraRede",
                             "cxCheckBox1",      "cxCheckBox2",
                             "cxRadioButton1",   alphabetic ? "rbOrdenacaoAlfabetica" : "rbOrdenacaoNumerica",
                             "DBLookupComboBox1"};
        if (key == Qt::Key_Backtab) {
            // Reverses all but the last entry: going backward, the first Shift+Tab reaches the
            // ordering group and the eleventh still ends on DBLookupComboBox1.
            std::reverse(expected.begin(), expected.end() - 1);
        }
        QCOMPARE(QApplication::focusWidget(), w->DBLookupComboBox1); // the first control on show
        QStringList order;
        // One key per expected entry, eleven in all, a full round.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Each key goes to whatever holds the focus now, as a user's key would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, expected);
    }

    // Left and Right move within a date; what is typed then goes over the digits from there.
    void arrowsMoveWithinADate() {
        const auto w = showWindow();
        w->cxDateEdit1->setDate(QDate(2024, 3, 15));
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cxDateEdit1);
        // End finds the last cursor position, which bounds the loop below.
        QTest::keyClick(w->cxDateEdit1, Qt::Key_End);
        const int end = w->cxDateEdit1->cursorPosition();
        QTest::keyClick(w->cxDateEdit1, Qt::Key_Home);
        // Stops at position 3 or at the end, so the loop cannot spin if the cursor never reaches
        // 3.
        while (w->cxDateEdit1->cursorPosition() < 3 && w->cxDateEdit1->cursorPosition() < end)
            QTest::keyClick(w->cxDateEdit1, Qt::Key_Right);
        // Right then Left is a net zero, and shows that the arrows moved the cursor without moving
        // the focus out of the date.
        QTest::keyClick(w->cxDateEdit1, Qt::Key_Right);
        QTest::keyClick(w->cxDateEdit1, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), w->cxDateEdit1);
        QCOMPARE(w->cxDateEdit1->cursorPosition(), 3); // the month's first digit
        // "07" goes over the month's "03", giving 15/07/2024 with day and year unchanged.
        QTest::keyClicks(w->cxDateEdit1, "07");
        QCOMPARE(w->cxDateEdit1->date(), QDate(2024, 7, 15));
    }

    // However a date field is entered, eight digits typed make the new date, and it stays
    // when the field is left.
    void typingOverADate_data() {
        // The rows cover Tab, Shift+Tab and clicks on each part of a date, and Ctrl+A after a
        // click and after Tab.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");
        QTest::newRow("from, Tab") << "cxDateEdit1"
                                   << "Tab";
        QTest::newRow("to, Shift+Tab") << "cxDateEdit2"
                                       << "Shift+Tab";
        QTest::newRow("base, Shift+Tab") << "cxDateEdit3"
                                         << "Shift+Tab";
        QTest::newRow("from, click on the day") << "cxDateEdit1"
                                                << "click on the day";
        QTest::newRow("to, click on the month") << "cxDateEdit2"
                                                << "click on the month";
        QTest::newRow("base, click on the year") << "cxDateEdit3"
                                                 << "click on the year";
        QTest::newRow("from, click past the text") << "cxDateEdit1"
                                                   << "click past the text";
        QTest::newRow("to, click on the year, Ctrl+A") << "cxDateEdit2"
                                                       << "click on the year, Ctrl+A";
        QTest::newRow("base, Tab, Ctrl+A") << "cxDateEdit3"
                                           << "Tab, Ctrl+A";
    }

    void typingOverADate() {
        QFETCH(QString, field);
        QFETCH(QString, entry);
        const auto w = showWindow();
        // All three dates hold 15/03/2024, so the click positions enterField measures from
        // "15/03/2024" match the text shown.
        for (ui::TDateEdit* date : {w->cxDateEdit1, w->cxDateEdit2, w->cxDateEdit3})
            date->setDate(QDate(2024, 3, 15));
        ui::TDateEdit* edit = w->findChild<ui::TDateEdit*>(field);
        QVERIFY(edit);
        enterField(edit, entry);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Created after entering, so any message raised from here on is logged; none is expected.
        Answers answers;
        // The same eight digits in every row, wherever the entry left the cursor; each row expects
        // 01/01/2023.
        QTest::keyClicks(QApplication::focusWidget(), "01012023");
        QCOMPARE(edit->date(), QDate(2023, 1, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != edit);
        QCOMPARE(edit->date(), QDate(2023, 1, 1));
        QCOMPARE(answers.log, QStringList());
    }

    // A date typed halfway, or one the calendar has not, is refused on leaving the field: the
    // warning, the focus back in the field, and what was typed kept there to correct. A run
    // does not go on with it.
    void aDateThatIsNoneIsRefused_data() {
        // "shown" is the field's text after refusal, with _ for each blank digit.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half typed") << "0101"
                                    << "01/01/____";
        QTest::newRow("no such day") << "31022024"
                                     << "31/02/2024";
        QTest::newRow("year 0") << "01010000"
                                << "01/01/0000";
        QTest::newRow("blank") << ""
                               << "__/__/____";
    }

    void aDateThatIsNoneIsRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const auto w = showWindow();
        fillTheTestPeriod(w.get());
        enterField(w->cxDateEdit2, "Tab");
        // For the blank row, Delete clears the date and nothing is typed after it.
        if (typed.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // Created before Tab, so the warning raised on leaving is answered from inside its own
        // loop.
        Answers answers;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(answers.log, QStringList{"message: Data inválida!"});
        // The message box's closing leaves the window inactive on the offscreen platform, so the
        // focus check needs it activated again.
        activate(w.get());
        QCOMPARE(QApplication::focusWidget(), w->cxDateEdit2);
        QVERIFY(!w->cxDateEdit2->date().isValid());     // not silently the date it held before
        QCOMPARE(w->cxDateEdit2->displayText(), shown); // blanks shown as _

        // Visualiza: the field says so again, and nothing runs.
        answers.log.clear();
        // The expected log holds only the warning: no "preview", so nothing ran.
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(answers.log, QStringList{"message: Data inválida!"});
        activate(w.get());
        QCOMPARE(QApplication::focusWidget(), w->cxDateEdit2);

        // Corrected, it is taken.
        answers.log.clear();
        // The digits go over the text kept in the field, and the eight digits make a valid date.
        QTest::keyClicks(QApplication::focusWidget(), "15032024");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(answers.log, QStringList());
        QCOMPARE(w->cxDateEdit2->date(), QDate(2024, 3, 15));
    }

    void initialValues_data() {
        // A session company the list does not hold shows empty text and leaves CODIGO at 0.
        QTest::addColumn<int>("sessionCompany");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("current");
        QTest::newRow("the session's company") << 2 << "( 2 ) - Araucária Distribuidora Ltda." << 2.0;
        QTest::newRow("no company in the session") << 0 << "<Todas>" << 0.0;
        QTest::newRow("a company not permitted") << 4 << "" << 0.0;
    }

    void initialValues() {
        QFETCH(int, sessionCompany);
        QFETCH(QString, shown);
        QFETCH(double, current);
        // Set before the window is created, which is when it reads the session's company.
        fixture.dm().SetEmpresa(sessionCompany);
        // The server's clock ten days behind this computer's.
        fixture.scratch().sampleAdminExec(
            "update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = -864000");
        // Restores the clock on every exit, including QSKIP and a failed comparison, so later
        // slots see no offset.
        const auto restore = qScopeGuard([this] {
            fixture.scratch().sampleAdminExec("update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = 0");
        });
        // -864000 seconds is 10 days of 86400 seconds, so the window is expected to show this
        // computer's date minus 10. The date is taken before and after showing; if the day turned
        // in between, which day the window took cannot be known, so the slot skips.
        const QDate before = QDate::currentDate().addDays(-10);
        const auto w = showWindow();
        const QDate after = QDate::currentDate().addDays(-10);
        if (before != after)
            QSKIP("the day changed while the window opened");

        QStringList companies;
        for (int i = 0; i < w->DBLookupComboBox1->count(); ++i)
            companies << w->DBLookupComboBox1->itemText(i);
        // "<Todas>" first, then the companies by code.
        QCOMPARE(companies, QStringList({"<Todas>", "( 1 ) - Araucária Alimentos S.A.",
                                         "( 2 ) - Araucária Distribuidora Ltda.",
                                         "( 3 ) - Transportadora Araucária Ltda."}));
        QCOMPARE(w->DBLookupComboBox1->currentText(), shown);
        // The company list's current row, 0 for "<Todas>" and for a company not in the list.
        QCOMPARE(w->Q_Empresa.field("CODIGO").asFloat(), current);
        QCOMPARE(w->cxDateEdit1->date(), before);
        QCOMPARE(w->cxDateEdit2->date(), before);
        QCOMPARE(w->cxDateEdit3->date(), before);

        // Choosing another company makes it the list's current row.
        w->DBLookupComboBox1->setFocus();
        // End goes to the last item, company 3.
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_End);
        QCOMPARE(w->Q_Empresa.field("CODIGO").asFloat(), 3.0);
    }

    // More companies than the list reads in one batch: the session's company shows whatever
    // its row, End reaches the last one, and every row is in the list.
    void manyCompanies() {
        QStringList values;
        // 150 companies, 1001 to 1150, inserted in one statement.
        for (int code = 1001; code <= 1150; ++code)
            values << QStringLiteral("(%1, 'Filial %1')").arg(code);
        fixture.scratch().sampleAdminExec(
            "insert into KALDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values " + values.join(", "));
        // Each user who has company 1 gets every new company as well, so the session's user sees
        // them all.
        fixture.scratch().sampleAdminExec("insert into KALDO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA)"
                                          " select U.USUARIO, E.CODIGO_EMPRESA"
                                          "   from KALDO.USUARIO_EMPRESA U, KALDO_FIS.EMPRESA E"
                                          "  where U.CODIGO_EMPRESA = 1 and E.CODIGO_EMPRESA > 1000");
        // Removes the permissions first, then the companies they name, on any exit.
        const auto remove = qScopeGuard([this] {
            fixture.scratch().sampleAdminExec(
                "delete from KALDO.USUARIO_EMPRESA where CODIGO_EMPRESA > 1000");
            fixture.scratch().sampleAdminExec("delete from KALDO_FIS.EMPRESA where CODIGO_EMPRESA > 1000");
        });
        // A company far down the list, 120th of the new ones.
        fixture.dm().SetEmpresa(1120);
        const auto w = showWindow();
        // 154 = 150 new + 3 sample companies + "<Todas>".
        QCOMPARE(w->DBLookupComboBox1->count(), 154);
        QCOMPARE(w->DBLookupComboBox1->currentText(), QString("( 1120 ) - Filial 1120"));
        QCOMPARE(w->Q_Empresa.field("CODIGO").asFloat(), 1120.0);
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_End);
        QCOMPARE(w->DBLookupComboBox1->currentText(), QString("( 1150 ) - Filial 1150"));
        QCOMPARE(w->Q_Empresa.field("CODIGO").asFloat(), 1150.0);
    }

    // The company list drops down with the companies' names, each row its height, and a click
    // picks one.
    void companyListDropsDown() {
        const auto w = showWindow();
        QComboBox* box = w->DBLookupComboBox1;
        // Alt+Down opens the drop-down list.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = box->view();
        QVERIFY(view->isVisible());
        // Index 3 because index 0 is "<Todas>", so the third company is on the fourth row.
        const QModelIndex third = view->model()->index(3, box->modelColumn());
        QCOMPARE(third.data().toString(), QString("( 3 ) - Transportadora Araucária Ltda."));
        const QRect row = view->visualRect(third);
        // The row must be taller than 10 pixels and its centre inside the viewport, so the click
        // below hits it; the message gives the row's place and size and the list window's height.
        QVERIFY2(row.height() > 10 && view->viewport()->rect().contains(row.center()),
                 qPrintable(QStringLiteral("row %1,%2 %3x%4 in a list %5 high")
                                .arg(row.x())
                                .arg(row.y())
                                .arg(row.width())
                                .arg(row.height())
                                .arg(view->window()->height())));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        // A click on a row closes the list as well as choosing it.
        QVERIFY(!view->isVisible());
        QCOMPARE(box->currentText(), QString("( 3 ) - Transportadora Araucária Ltda."));
        QCOMPARE(w->Q_Empresa.field("CODIGO").asFloat(), 3.0);
    }

    // The control with the focus shows it, from the first one the window gives it on showing.
    void focusShows() {
        const auto w = showWindow();
        QCOMPARE(QApplication::focusWidget(), w->DBLookupComboBox1);
        // Pictures are compared before and after the focus moves away; any pixel that differs
        // counts as showing the focus.
        const QImage focused = w->DBLookupComboBox1->grab().toImage();
        w->CheckBoxFiltraRede->setFocus();
        QVERIFY(w->CheckBoxFiltraRede->hasFocus());
        QVERIFY(w->DBLookupComboBox1->grab().toImage() != focused);
    }

    // A warning leaves the code boxes in sight: their codes stand at their right ends, which
    // a box centred on the window covered.
    void codesShowUnderAWarning_data() {
        // Commitment 20 warns on leaving its field. Commitment 10 does not, so the period warning
        // from Visualiza (2024-03-01 to 2024-02-01) comes instead.
        QTest::addColumn<QString>("commitment");
        QTest::addColumn<QString>("warning");
        QTest::newRow("commitment") << "20"
                                    << "Empenho Desativado!!";
        QTest::newRow("period") << "10"
                                << "A data inicial não pode ser maior que a final!";
    }

    void codesShowUnderAWarning() {
        QFETCH(QString, commitment);
        QFETCH(QString, warning);
        const auto w = showWindow();
        w->cxDateEdit1->setDate(QDate(2024, 3, 1));
        w->cxDateEdit2->setDate(QDate(2024, 2, 1));
        typeInto(w->NumEdit1, "103");
        typeInto(w->NumEdit2, commitment);
        Answers answers;
        QTest::keyClick(w->NumEdit2, Qt::Key_Tab);
        // No warning on leaving means the commitment was accepted, so Visualiza is clicked for the
        // period warning.
        if (answers.log.isEmpty())
            QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(answers.log, QStringList{"message: " + warning});
        // Each field's rectangle in screen coordinates, the same system as the message box's
        // frame.
        for (QWidget* field : QList<QWidget*>{w->NumEdit1, w->NumEdit2, w->cxDateEdit1, w->cxDateEdit2}) {
            const QRect onScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
            QVERIFY2(!answers.messageFrame.intersects(onScreen), qPrintable(field->objectName()));
        }
        QVERIFY(w->geometry().intersects(answers.messageFrame)); // still over the window
    }

    void lookups_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("supplier, F3") << "NumEdit1"
                                      << "F3"
                                      << "0"
                                      << "Metal" << 103.0 << "Metalúrgica Campos Gerais Ltda.";
        QTest::newRow("supplier, Shift+F3") << "NumEdit1"
                                            << "Shift+F3"
                                            << "0"
                                            << "Transp" << 104.0 << "Transportes Rodosserra Ltda.";
        QTest::newRow("supplier, Ctrl+F3")
            << "NumEdit1"
            << "Ctrl+F3"
            << "0"
            << "Horiz" << 107.0 << "Horizonte Agência de Viagens e Turismo Ltda.";
        QTest::newRow("supplier, button, all") << "NumEdit1"
                                               << "button"
                                               << "103"
                                               << "< T" << 0.0 << "< Todos >";
        QTest::newRow("supplier, cancelled") << "NumEdit1"
                                             << "button"
                                             << "103"
                                             << "" << 103.0 << "Metalúrgica Campos Gerais Ltda.";
        QTest::newRow("commitment, F3") << "NumEdit2"
                                        << "F3"
                                        << "0"
                                        << "Adiantamentos de v" << 12.0 << "Adiantamentos de viagem";
        QTest::newRow("commitment, Ctrl+Shift+F3")
            << "NumEdit2"
            << "Ctrl+Shift+F3"
            << "0"
            << "Adiantamentos de f" << 13.0 << "Adiantamentos de fretes";
        QTest::newRow("commitment, button") << "NumEdit2"
                                            << "button"
                                            << "10"
                                            << "Adiantamentos de i" << 11.0 << "Adiantamentos de importação";
    }

    void lookups() {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(double, code);
        QFETCH(QString, caption);
        const auto w = showWindow();
        auto* edit = w->findChild<TNumEdit*>(field);
        // The field chooses the button and label used: SpeedButton2 and Label3 for the supplier,
        // SpeedButton1 and Label7 for the commitment.
        const bool supplier = field == "NumEdit1";
        typeInto(edit, before);
        // Tab makes the caption follow the code typed, so a cancelled lookup has the 103 caption
        // to keep.
        QTest::keyClick(edit, Qt::Key_Tab); // its caption follows
        // The focus is taken elsewhere, so the check at the end shows that the lookup gave it back
        // to the field.
        w->cxDateEdit3->setFocus();

        Answers answers(typed);
        if (how == "button") {
            QTest::mouseClick(supplier ? w->SpeedButton2 : w->SpeedButton1, Qt::LeftButton);
        } else {
            // Each named key maps to its modifiers; plain "F3" sends none.
            const Qt::KeyboardModifiers shift = how == "Shift+F3"  ? Qt::ShiftModifier
                                                : how == "Ctrl+F3" ? Qt::ControlModifier
                                                : how == "Ctrl+Shift+F3"
                                                    ? Qt::ControlModifier | Qt::ShiftModifier
                                                    : Qt::NoModifier;
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F3, shift);
        }
        // Exactly one lookup and no message.
        QCOMPARE(answers.log, QStringList{"lookup"});
        QCOMPARE(edit->Value(), code);
        QCOMPARE((supplier ? w->Label3 : w->Label7)->text(), caption);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(edit)); // the lookup gave the field the focus
        if (supplier) {
            QCOMPARE(answers.lookupColumns, QStringList({"Razão Social", "Código", "CGC", "Fantasia"}));
            QCOMPARE(answers.lookupRows.size(), 10); // nine suppliers and "< Todos >"
            QVERIFY(answers.lookupRows.contains("< Todos >"));
            QCOMPARE(answers.lookupSearchColumn, QString("Razão Social"));
        } else {
            // Active and for finance only, by description.
            QCOMPARE(answers.lookupColumns, QStringList({"Descrição", "Código"}));
            QCOMPARE(answers.lookupRows,
                     QStringList({"Adiantamentos a fornecedores nacionais", "Adiantamentos de fretes",
                                  "Adiantamentos de importação", "Adiantamentos de viagem"}));
            QCOMPARE(answers.lookupSearchColumn, QString("Descrição"));
        }
        // Both lookups open with the same operator.
        QCOMPARE(answers.lookupOperator, QString("Iniciado"));

        // The code is selected, as on entering the field: what is typed next replaces it.
        activate(w.get());
        QCOMPARE(QApplication::focusWidget(), edit);
        // A "5" that replaced the code shows as "5" alone; appended, it would show the old code
        // before it.
        QTest::keyClicks(edit, "5");
        QCOMPARE(edit->text(), QString("5"));
    }

    void supplierCaption_data() {
        // Unlike the commitment, an unknown supplier code gives an empty caption and no warning.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a supplier") << "102"
                                    << "Cooperativa Agroindustrial Vale do Iguaçu - Toledo";
        QTest::newRow("no such supplier") << "999"
                                          << "";
        QTest::newRow("all") << "0"
                             << "< Todos >";
    }

    void supplierCaption() {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        const auto w = showWindow();
        // The field first holds 101 with its caption, so each row shows the caption being
        // replaced, even by an empty one.
        typeInto(w->NumEdit1, "101");
        QTest::keyClick(w->NumEdit1, Qt::Key_Tab);
        // Created only after the first code, so it notes only what the row's code raises.
        Answers answers;
        typeInto(w->NumEdit1, typed);
        QTest::keyClick(w->NumEdit1, Qt::Key_Tab);
        QCOMPARE(w->Label3->text(), caption);
        QCOMPARE(w->NumEdit1->shownText(), typed); // the code stays
        QVERIFY(answers.log.isEmpty());
    }

    void commitmentWarnings_data() {
        // warning is empty where none is expected; the log must then be empty too.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("caption");
        QTest::newRow("active for finance") << "10"
                                            << ""
                                            << "Adiantamentos a fornecedores nacionais";
        QTest::newRow("all") << "0"
                             << ""
                             << "< Todos >";
        QTest::newRow("inactive") << "20"
                                  << "Empenho Desativado!!"
                                  << "Adiantamentos de obras (encerrado)";
        QTest::newRow("not for finance") << "30"
                                         << "Empenho não ativado para Financeiro!!"
                                         << "Provisão de férias";
        QTest::newRow("missing") << "99"
                                 << "Empenho inexistente!!"
                                 << "";
    }

    void commitmentWarnings() {
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        QFETCH(QString, caption);
        const auto w = showWindow();
        Answers answers;
        typeInto(w->NumEdit2, typed);
        QTest::keyClick(w->NumEdit2, Qt::Key_Tab);
        // At most one message, the expected warning.
        QCOMPARE(answers.log, warning.isEmpty() ? QStringList() : QStringList{"message: " + warning});
        QCOMPARE(w->Label7->text(), caption);
        QCOMPARE(w->NumEdit2->Value(), typed.toDouble()); // the code stays
        activate(w.get());
        // Without a warning, the focus moves on to cxDateEdit3 as Tab would; after one, it returns
        // to the commitment field.
        QCOMPARE(QApplication::focusWidget(), warning.isEmpty() ? static_cast<QWidget*>(w->cxDateEdit3)
                                                                : static_cast<QWidget*>(w->NumEdit2));
    }

    void period_data() {
        // A period ending on 2024-02-29 is one day before it starts and is refused; a period of a
        // single day, 2024-03-01, runs.
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("ends the day before it starts")
            << QDate(2024, 2, 29) << QStringList{"message: A data inicial não pode ser maior que a final!"};
        QTest::newRow("one day") << QDate(2024, 3, 1) << QStringList{"preview"};
    }

    void period() {
        QFETCH(QDate, to);
        QFETCH(QStringList, log);
        const auto w = showWindow();
        w->cxDateEdit1->setDate(QDate(2024, 3, 1));
        w->cxDateEdit2->setDate(to);
        Answers answers;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(answers.log, log);
        // After a run every parameter of Q_Relatorio is bound; after a refusal none is, so the
        // count of "unbound" entries must be zero or all of them.
        const QStringList values = bound(w->queries.Q_Relatorio);
        QCOMPARE(values.filter("unbound").size(), log.contains("preview") ? 0 : values.size());
        // A refused period is corrected from its first date, which the warning gives the focus.
        if (!log.contains("preview")) {
            activate(w.get());
            QCOMPARE(QApplication::focusWidget(), w->cxDateEdit1);
        }
    }

    // Visualiza and Imprime bind the same values and set the layout's header check boxes;
    // with neither kind of advance the report is empty and nothing warns.
    void runsBindTheChoices_data() {
        // common holds the six values the slot sets: company 1, supplier 103, commitment 10, and
        // the test period. The rows vary only the three choices: PENDENTE and COMPENSADO as S or N
        // from the two check boxes, FILTRA_REDE as 1 or 0 from the network box.
        QTest::addColumn<bool>("analytic");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("compensated");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QStringList>("expected");
        const QStringList common{"CODIGO_EMPRESA Float 1",       "CODIGO_FORNECEDOR Float 103",
                                 "DATA_BASE Date 2024-03-31",    "DATA_FINAL Date 2024-03-31",
                                 "DATA_INICIAL Date 2024-01-01", "EMPENHO Float 10"};
        QTest::newRow("analytic, pending, network")
            << true << true << false << true
            << common + QStringList{"COMPENSADO String N", "FILTRA_REDE Float 1", "PENDENTE String S"};
        QTest::newRow("synthetic, both")
            << false << true << true << false
            << common + QStringList{"COMPENSADO String S", "FILTRA_REDE Float 0", "PENDENTE String S"};
        QTest::newRow("analytic, compensated")
            << true << false << true << false
            << common + QStringList{"COMPENSADO String S", "FILTRA_REDE Float 0", "PENDENTE String N"};
        QTest::newRow("synthetic, neither")
            << false << false << false << false
            << common + QStringList{"COMPENSADO String N", "FILTRA_REDE Float 0", "PENDENTE String N"};
    }

    void runsBindTheChoices() {
        QFETCH(bool, analytic);
        QFETCH(bool, pending);
        QFETCH(bool, compensated);
        QFETCH(bool, network);
        QFETCH(QStringList, expected);
        // Sorted as bound() sorts its lines.
        expected.sort();
        fixture.dm().SetEmpresa(2);
        const auto w = showWindow();
        w->DBLookupComboBox1->setFocus();
        // The session company is 2, so one step Up chooses company 1.
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Up); // company 1
        fillTheTestPeriod(w.get());
        typeInto(w->NumEdit1, "103");
        typeInto(w->NumEdit2, "10");
        QTest::keyClick(w->NumEdit2, Qt::Key_Tab);
        QTest::mouseClick(analytic ? w->cxRadioButton1 : w->cxRadioButton2, Qt::LeftButton);
        if (network)
            QTest::mouseClick(w->CheckBoxFiltraRede, Qt::LeftButton);
        // The pending box starts checked and the compensated box unchecked, so one click on either
        // flips it.
        if (!pending)
            QTest::mouseClick(w->cxCheckBox1, Qt::LeftButton);
        if (compensated)
            QTest::mouseClick(w->cxCheckBox2, Qt::LeftButton);
        // The analytic form runs Q_Relatorio with ppReport1 and its check boxes myCheckBox1 and
        // myCheckBox2; the synthetic form runs Q_RelatorioSintetico with ppReport2 and myCheckBox3
        // and myCheckBox4.
        db::Query& query = analytic ? w->queries.Q_Relatorio : w->queries.Q_RelatorioSintetico;
        engine::Report& layout = analytic ? *w->ppReport1 : *w->ppReport2;
        const QString first = analytic ? "myCheckBox1" : "myCheckBox3";
        const QString second = analytic ? "myCheckBox2" : "myCheckBox4";

        Answers answers;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(answers.log, QStringList{"preview"});
        QCOMPARE(bound(query), expected);
        QCOMPARE(layout.output().deviceType, QString("Screen"));
        QCOMPARE(layout.element(first).checked, pending);
        QCOMPARE(layout.element(second).checked, compensated);
        // Before Imprime the parameters are cleared and the check boxes set to the opposite
        // values, so the checks after Imprime can pass only if Imprime binds and sets them itself.
        query.close();
        for (db::Param& p : query.params())
            p.clear();
        layout.element(first).checked = !pending;
        layout.element(second).checked = !compensated;

        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        // Imprime shows the preview too, then the print dialog, which is cancelled.
        QCOMPARE(answers.log, QStringList({"preview", "print dialog"}));
        QCOMPARE(bound(query), expected);
        QCOMPARE(layout.output().deviceType, QString("Printer"));
        QCOMPARE(layout.element(first).checked, pending);
        QCOMPARE(layout.element(second).checked, compensated);
        // With neither kind chosen, the bound query opened returns no rows.
        if (!pending && !compensated) {
            query.open();
            QCOMPARE(query.recordCount(), 0);
            query.close();
        }
    }

    // Leaving an inactive commitment by a click on Visualiza warns, gives the field the focus
    // back and still runs, with that code.
    void runGoesOnWithARefusedCommitment() {
        const auto w = showWindow();
        fillTheTestPeriod(w.get());
        // No Tab: the commitment field is left only by the click on Visualiza.
        typeInto(w->NumEdit2, "20");
        Answers answers;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        // The warning first, then the run goes on to the preview.
        QCOMPARE(answers.log, QStringList({"message: Empenho Desativado!!", "preview"}));
        QVERIFY(bound(w->queries.Q_Relatorio).contains("EMPENHO Float 20"));
        activate(w.get());
        QCOMPARE(QApplication::focusWidget(), w->NumEdit2);
    }

    void orderingBetweenRuns_data() {
        QTest::addColumn<bool>("analytic");
        QTest::newRow("analytic") << true;
        QTest::newRow("synthetic") << false;
    }

    void orderingBetweenRuns() {
        QFETCH(bool, analytic);
        // Company 0, "<Todas>", and compensated advances as well as pending, so rows come from
        // several suppliers.
        fixture.dm().SetEmpresa(0);
        const auto w = showWindow();
        fillTheTestPeriod(w.get());
        QTest::mouseClick(w->cxCheckBox2, Qt::LeftButton); // compensated too
        QTest::mouseClick(analytic ? w->cxRadioButton1 : w->cxRadioButton2, Qt::LeftButton);
        db::Query& query = analytic ? w->queries.Q_Relatorio : w->queries.Q_RelatorioSintetico;
        Answers answers;
        // Only the first run's preview is saved, because answer() clears the path once it has
        // saved.
        answers.previewPicture =
            test::besideTheProgram(QStringLiteral("advance-report-preview-%1-%2.png")
                                       .arg(analytic ? "analytic" : "synthetic", test::backendName()));
        // Chooses the ordering, runs Visualiza, and returns the query's text with the suppliers in
        // the order of its rows reopened.
        const auto run = [&](QRadioButton* order) {
            QTest::mouseClick(order, Qt::LeftButton);
            QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
            return std::pair{query.text(), supplierOrder(query)};
        };
        const auto numeric = run(w->rbOrdenacaoNumerica);
        const auto alphabetic = run(w->rbOrdenacaoAlfabetica);
        const auto again = run(w->rbOrdenacaoNumerica);
        QCOMPARE(answers.log, QStringList({"preview", "preview", "preview"}));
        QVERIFY(numeric.first.contains("/*ORDEM_NUMERICA(I)*/"));
        QVERIFY(numeric.first.contains("/*ORDEM_ALFABETICA(R)"));
        QVERIFY(alphabetic.first.contains("/*ORDEM_ALFABETICA(I)*/"));
        QVERIFY(alphabetic.first.contains("/*ORDEM_NUMERICA(R)"));
        // Numeric order runs by code; alphabetic order is expected to give 105, 101, 102, 106,
        // 103, 104.
        QCOMPARE(numeric.second, QList<int>({101, 102, 103, 104, 105, 106}));
        QCOMPARE(alphabetic.second, QList<int>({105, 101, 102, 106, 103, 104}));
        // Back to numeric, text and order equal the first run's, so the alphabetic run left
        // nothing behind in the query.
        QCOMPARE(again.first, numeric.first);
        QCOMPARE(again.second, numeric.second);
    }
};

// A full QApplication here, unlike the SQL texts' GUI-less test, because this test shows widgets.
QTEST_MAIN(TestAdvanceReportWindow)
#include "tst_advance_report_window.moc"
