// The base windows and the report-parameter base, through real keys and clicks.
#include "connection/LanguageDispatcher.h"
#include "frame/Application.h"
#include "support/Paths.h"
#include "ui/Beep.h"
#include "ui/Glyphs.h"
#include "ui/MessageDialogs.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include "windows/C_Consult_Form5.h"
#include "windows/C_Print_Form5.h"
#include "windows/NumEdit.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using namespace fin081;

namespace {

// Picks which base window create() builds; Print builds RunWindow, the only kind that can take a
// language dispatcher.
enum class Kind { Global, Single, Consult, Print };

// A report-parameter window whose runs the test decides.
class RunWindow : public TF_Print_Form5 {
public:
    using TF_Print_Form5::TF_Print_Form5;
    // Called after the base class's handler for both Visualiza and Imprime; it must be set before
    // either button is clicked, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(QObject*)> onRun;

protected:
    // The base handler runs first, so whatever it does before a run (the field's exit handler,
    // ignoring a click during a run) happens before the test's onRun.
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        onRun(Sender);
    }
    // Same order as Visualiza, so both run buttons can share the data rows of the tests below.
    void B_ImprimeClick(QObject* Sender) override {
        TF_Print_Form5::B_ImprimeClick(Sender);
        onRun(Sender);
    }
};

// Presses a key where the keyboard goes: the focused control, else the window.
void press(QWidget* window, Qt::Key key) {
    // focusWidget() is null when no control holds the keyboard; then the key goes to the window,
    // as a real key would.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window, key);
}

// Answers the next modal message box with its first button, noting its text.
void answerMessageBox(QStringList* log) {
    // A zero-delay timer fires once the caller's blocking QMessageBox call is running its own
    // event loop; until a modal box is there, it re-arms itself on the next turn.
    QTimer::singleShot(0, [log] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerMessageBox(log);
            return;
        }
        *log << "message: " + box->text();
        // Clicking the first button closes the box, so the caller's warning() returns and its
        // handler goes on.
        box->buttons().first()->click();
    });
}

// The caption's pixels of a tool button drawn at `button` in `image` (below its glyph, inside
// its edges, unlike the background there): how many, and how many of them are navy-ish
// (blue above red and green) or grey.
struct Ink {
    // Every pixel in the caption area that differs from the area's top-left pixel.
    int pixels = 0;
    // Counts pixels with red equal to green and blue above both, so navy (0, 0, 128) counts and a
    // grey never does.
    int bluish = 0;
    // Counts pixels with all three channels equal; white and black count too, and no pixel is both
    // bluish and grey.
    int grey = 0;
};

// For a button at QRect(74, 2, 65, 26) (left 74, top 2, right 138, bottom 27), the caption area
// spans x 75..137 and y 3 + glyphSize..26. Its top-left pixel is taken as the background, so that
// corner must be free of caption ink.
Ink captionInk(const QImage& image, const QRect& button) {
    Ink ink;
    const QRect caption = button.adjusted(1, 1 + ui::glyphSize, -1, -1);
    const QColor background = image.pixelColor(caption.topLeft());
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == background)
                continue;
            ++ink.pixels;
            ink.bluish += c.blue() > c.red() && c.red() == c.green();
            ink.grey += c.red() == c.green() && c.green() == c.blue();
        }
    return ink;
}

} // namespace

// QTEST_MAIN builds the QApplication before this object, so the TApplication member is constructed
// with the application already there.
class TestBaseWindows : public QObject {
    Q_OBJECT
    TApplication app;
    // Text of each exception that reaches the application's handler; init() clears it before every
    // test function and data row.
    QStringList errors;
    // Counts calls to the beep that initTestCase installs in place of the system one.
    int beeps = 0;
    // The beep function setBeep returned, put back by cleanupTestCase so later code beeps as
    // before.
    std::function<void()> systemBeep;

    // Each window is owned by the returned unique_ptr, so it is destroyed when the test function
    // returns. Only the Print kind receives the dispatcher. The final return is reached only for a
    // value outside the enum.
    std::unique_ptr<ui::TForm> create(Kind kind, LanguageDispatcher* dispatcher = nullptr) {
        switch (kind) {
        case Kind::Global:
            return std::unique_ptr<ui::TForm>(app.createForm<TF_Global_Form5>());
        case Kind::Single:
            return std::unique_ptr<ui::TForm>(app.createForm<TF_Single_Form5>());
        case Kind::Consult:
            return std::unique_ptr<ui::TForm>(app.createForm<TF_Consult_Form5>());
        case Kind::Print:
            return std::unique_ptr<ui::TForm>(app.createForm<RunWindow>(dispatcher));
        }
        return {};
    }

    // Keys, Enter and Escape go to the focused control of the active window; tests fail through
    // QVERIFY when activation does not happen.
    static bool showActive(QWidget* window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // Three fields in tab order in the window's client area.
    static QList<QWidget*> addFields(ui::TForm* window) {
        // The default tab order follows the order widgets join the client area, so Enter is
        // expected to move from field 0 to 1 to 2.
        auto* layout = new QVBoxLayout(window->clientArea());
        QList<QWidget*> fields{new QLineEdit, new TNumEdit, new QLineEdit};
        for (QWidget* field : fields)
            layout->addWidget(field);
        fields[1]->setObjectName("NumEdit1");
        return fields;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Exceptions that escape a handler are recorded here, not shown in a box. Tests then check
        // that the list is empty, or check the message.
        app.setOnException([this](QObject*, const std::exception& e) { errors << errorText(e); });
        // setBeep hands back the function it replaces, kept in systemBeep for cleanupTestCase.
        systemBeep = ui::setBeep([this] { ++beeps; });
    }
    void cleanupTestCase() { ui::setBeep(systemBeep); }
    // Runs before every test function and every data row, so counts from one case never leak into
    // the next.
    void init() {
        errors.clear();
        beeps = 0;
    }

    // Each button spec is "name|left|caption|tool tip", split on '|'. Every button is 65 wide, so
    // the print window's lefts step 0, 65, 130. The consult window's first button sits at 1 and
    // the next at 74.
    void toolbarLook_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sizeable");
        // name, left, caption, tool tip; hidden buttons are listed as "name" only
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("hidden");
        // The global window has no tool-bar button to check, only the strip's geometry.
        QTest::newRow("global") << Kind::Global << "<Inserir um Título>" << QSize(398, 210) << false
                                << QStringList{} << QStringList{};
        QTest::newRow("single") << Kind::Single << "<Inserir um Título>" << QSize(398, 210) << true
                                << QStringList{"B_Sair|1|&Sair|Fechar a tela"} << QStringList{};
        QTest::newRow("consult") << Kind::Consult << "F_Consult_Form5" << QSize(398, 210) << true
                                 << QStringList{"B_Sair|1|&Sair|Fechar a janela", "B_Localiza|74|&Localizar|",
                                                "b_detalhe|139|&Detalhes|Exibir detalhes do item selecionado",
                                                "b_imprime|204|&Imprime|Imprimir os dados da consulta"}
                                 << QStringList{"b_grafico"};
        QTest::newRow("print") << Kind::Print << "Relatorio" << QSize(481, 199) << false
                               << QStringList{"B_Visualiza|0|&Visualiza|Exibir o relatório em vídeo",
                                              "B_Imprime|65|&Imprime|Imprimir o relatório",
                                              "B_Sair|130|&Sair|Fechar a janela"}
                               << QStringList{"B_Exportar", "B_Envia"};
    }

    // The "caption" column is compared through QTEST without being fetched into a variable.
    void toolbarLook() {
        QFETCH(Kind, kind);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, hidden);
        QFETCH(QSize, size);
        QFETCH(bool, sizeable);
        auto window = create(kind);
        QVERIFY(showActive(window.get()));
        QTEST(window->windowTitle(), "caption");
        QCOMPARE(window->size(), size);
        // A window that cannot be resized has equal minimum and maximum sizes, so this checks
        // "sizeable" both ways.
        QCOMPARE(window->minimumSize() == window->maximumSize(), !sizeable);

        auto* strip = window->findChild<ui::TToolBarPanel*>("Panel_ToolBar");
        QVERIFY(strip);
        // The strip is 37 pixels tall: a 5-pixel top panel, a 30-pixel tool bar from y 5, and a
        // 3-pixel bevel from y 34 that overlaps the tool bar's last row.
        QCOMPARE(strip->geometry(), QRect(0, 0, size.width(), 37));
        QCOMPARE(strip->Panel_TopToolBar->geometry(), QRect(0, 0, size.width(), 5));
        QCOMPARE(strip->ToolBar1->geometry(), QRect(0, 5, size.width(), 30));
        QCOMPARE(strip->Bevel_Panel->geometry(), QRect(0, 34, size.width(), 3));
        QCOMPARE(strip->palette().color(QPalette::Window), QColor(Qt::white));

        for (const QString& spec : buttons) {
            const QStringList b = spec.split(u'|');
            auto* button = window->findChild<ui::TSpeedButton*>(b[0]);
            QVERIFY2(button && button->isVisible(), qPrintable(b[0]));
            // Every visible button sits at y 2 and is 65×26; only its left edge varies.
            QCOMPARE(button->geometry(), QRect(b[1].toInt(), 2, 65, 26));
            QCOMPARE(button->text(), b[2]);
            QCOMPARE(button->toolTip(), b[3]);
            // NoFocus keeps a click from taking the focus from the field being edited.
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(button->font().bold());
            QCOMPARE(button->font().pixelSize(), 11);
            QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        }
        for (const QString& name : hidden) {
            auto* button = window->findChild<ui::TSpeedButton*>(name);
            QVERIFY2(button && !button->isVisible(), qPrintable(name));
        }
        // The screenshot is named after the data tag, for example "consult.png".
        QVERIFY(
            window->grab().save(test::screenshotPath(QStringLiteral("%1.png").arg(QTest::currentDataTag()))));
    }

    // A window takes only the states its border offers a button for, whatever a window
    // manager offers: a report-parameter window is never minimised or maximised.
    void statesTheBorderOffers_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("minimises");
        QTest::addColumn<bool>("maximises");
        QTest::newRow("global") << Kind::Global << true << true;
        QTest::newRow("single") << Kind::Single << true << false;
        QTest::newRow("consult") << Kind::Consult << true << true;
        QTest::newRow("print") << Kind::Print << false << false;
    }

    void statesTheBorderOffers() {
        QFETCH(Kind, kind);
        QFETCH(bool, minimises);
        QFETCH(bool, maximises);
        auto window = create(kind);
        QVERIFY(showActive(window.get()));
        // The border's buttons come from these flags; the expected states below follow them.
        QCOMPARE(bool(window->windowFlags() & Qt::WindowMinimizeButtonHint), minimises);
        QCOMPARE(bool(window->windowFlags() & Qt::WindowMaximizeButtonHint), maximises);
        // The window stays visible whether or not it minimised, so a refused minimise leaves it on
        // screen.
        window->showMinimized();
        QCOMPARE(window->isMinimized(), minimises);
        QVERIFY(window->isVisible());
        window->showNormal();
        window->showMaximized();
        QCOMPARE(window->isMaximized(), maximises);
        // After showNormal the window must be back in neither state, whatever the row allowed.
        window->showNormal();
        QVERIFY(!window->isMinimized() && !window->isMaximized());
    }

    void enterMovesToTheNextControl_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("single") << Kind::Single;
        QTest::newRow("print") << Kind::Print;
    }

    void enterMovesToTheNextControl() {
        QFETCH(Kind, kind);
        auto window = create(kind);
        const QList<QWidget*> fields = addFields(window.get());
        QVERIFY(showActive(window.get()));
        // Focusing the window itself leaves no field active, so the first Enter must land on field
        // 0.
        window->setFocus(); // no active control: Enter goes to the first
        press(window.get(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fields[0]);
        press(window.get(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), fields[1]);
        // Keypad Enter is a different key code from Return and must move the focus too.
        press(window.get(), Qt::Key_Enter); // the keypad's Enter too
        QCOMPARE(QApplication::focusWidget(), fields[2]);
        // No beep means the TNumEdit never handled the Enter key itself.
        QCOMPARE(beeps, 0); // the numeric box never saw the key
        QVERIFY(window->isVisible());
    }

    // In a multi-line editor, Enter inserts a line break and the focus stays there; the line edit
    // after it never gets the focus.
    void enterInAMemoBreaksTheLine() {
        auto window = create(Kind::Single);
        auto* layout = new QVBoxLayout(window->clientArea());
        auto* memo = new QPlainTextEdit;
        layout->addWidget(memo);
        layout->addWidget(new QLineEdit);
        QVERIFY(showActive(window.get()));
        memo->setFocus();
        QTest::keyClicks(memo, "a");
        press(window.get(), Qt::Key_Return);
        QTest::keyClicks(memo, "b");
        QCOMPARE(memo->toPlainText(), QString("a\nb"));
        QVERIFY(memo->hasFocus());
    }

    // Enter moves to the next visible column in the same row, wrapping to the first visible one.
    // Example: 5 columns with 1 and 2 hidden, starting at column 0, gives column 3.
    void enterInAGridMovesItsColumn_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << 3 << QList<int>{} << 0 << 1;
        QTest::newRow("middle") << 3 << QList<int>{} << 1 << 2;
        QTest::newRow("last wraps") << 3 << QList<int>{} << 2 << 0;
        QTest::newRow("over a hidden column") << 4 << QList<int>{2} << 1 << 3;
        QTest::newRow("over two hidden columns") << 5 << QList<int>{1, 2} << 0 << 3;
        QTest::newRow("hidden last column wraps") << 4 << QList<int>{3} << 2 << 0;
        QTest::newRow("wraps past a hidden first column") << 4 << QList<int>{0} << 3 << 1;
    }

    void enterInAGridMovesItsColumn() {
        QFETCH(int, columns);
        QFETCH(QList<int>, hidden);
        QFETCH(int, column);
        auto window = create(Kind::Single);
        auto* layout = new QVBoxLayout(window->clientArea());
        QStandardItemModel model(3, columns);
        auto* grid = new QTableView;
        grid->setModel(&model);
        for (int c : hidden)
            grid->setColumnHidden(c, true);
        layout->addWidget(grid);
        layout->addWidget(new QLineEdit);
        QVERIFY(showActive(window.get()));
        grid->setFocus();
        // Row 1, not 0, so a move to another row or a wrap to the first row would show in the row
        // check.
        grid->setCurrentIndex(model.index(1, column));
        press(window.get(), Qt::Key_Return);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().row(), 1);
        QTEST(grid->currentIndex().column(), "expected");
    }

    // A grid with nothing to step through lets Enter move on, as in an edit box.
    void enterInAnEmptyGridMovesToTheNextControl_data() {
        // Both rows leave the grid with no visible cell: no rows at all, or 3 rows with every
        // column hidden.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("columnsHidden");
        QTest::newRow("no rows") << 0 << false;
        QTest::newRow("every column hidden") << 3 << true;
    }

    void enterInAnEmptyGridMovesToTheNextControl() {
        QFETCH(int, rows);
        QFETCH(bool, columnsHidden);
        auto window = create(Kind::Single);
        auto* layout = new QVBoxLayout(window->clientArea());
        QStandardItemModel model(rows, 2);
        auto* grid = new QTableView;
        grid->setModel(&model);
        for (int c = 0; c < model.columnCount(); ++c)
            grid->setColumnHidden(c, columnsHidden);
        auto* next = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(next);
        QVERIFY(showActive(window.get()));
        grid->setFocus();
        press(window.get(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Escape clicks B_Sair and closes the single and consult windows. The report-parameter window
    // ignores it and stays open.
    void escape_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("closes");
        QTest::newRow("single") << Kind::Single << true;
        QTest::newRow("consult") << Kind::Consult << true;
        QTest::newRow("print") << Kind::Print << false;
    }

    void escape() {
        QFETCH(Kind, kind);
        QFETCH(bool, closes);
        auto window = create(kind);
        const QList<QWidget*> fields = addFields(window.get());
        auto* sair = window->findChild<ui::TSpeedButton*>("B_Sair");
        // The spy shows whether Escape went through B_Sair's click; the window's visibility shows
        // whether it closed.
        QSignalSpy clicked(sair, &QAbstractButton::clicked);
        QVERIFY(showActive(window.get()));
        fields[0]->setFocus();
        press(window.get(), Qt::Key_Escape);
        QCOMPARE(clicked.count(), closes ? 1 : 0);
        QCOMPARE(window->isVisible(), !closes);
        QVERIFY(errors.isEmpty());
    }

    // Clicking B_Localiza while the numeric field has the focus must run that field's exit handler
    // exactly once. Afterwards no widget holds the focus.
    void localizaRunsTheExitHandlerFirst() {
        std::unique_ptr<TF_Consult_Form5> window(app.createForm<TF_Consult_Form5>());
        const QList<QWidget*> fields = addFields(window.get());
        auto* edit = static_cast<TNumEdit*>(fields[1]);
        int exits = 0;
        connect(edit, &TNumEdit::OnExit, window.get(), guard(window.get(), [&](QObject*) { ++exits; }));
        QVERIFY(showActive(window.get()));
        edit->setFocus();
        QTest::mouseClick(window->B_Localiza, Qt::LeftButton);
        QCOMPARE(exits, 1);
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }

    // Data rows shared with runThatRaisedLeavesTheButtonsWorking.
    void secondClickDuringARunIsIgnored_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Visualiza") << "B_Visualiza";
        QTest::newRow("Imprime") << "B_Imprime";
    }

    // The first run spins a nested event loop where the same button is clicked again. Only the
    // first sender may reach onRun. After the run ends, the next click must run again.
    void secondClickDuringARunIsIgnored() {
        QFETCH(QString, button);
        std::unique_ptr<RunWindow> window(app.createForm<RunWindow>());
        auto* run = window->findChild<ui::TSpeedButton*>(button);
        QList<QObject*> senders;
        window->onRun = [&](QObject* Sender) {
            senders << Sender;
            // A second accepted run returns at once instead of opening another nested loop.
            if (senders.size() > 1)
                return;
            // The run works with events flowing; a click comes in meanwhile.
            QEventLoop working;
            // The timer's context is the loop object, so the callback is dropped if the loop is
            // already gone.
            QTimer::singleShot(0, &working, [&] {
                QTest::mouseClick(run, Qt::LeftButton);
                working.quit();
            });
            working.exec();
        };
        QVERIFY(showActive(window.get()));
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(senders, QList<QObject*>{run});
        QVERIFY(errors.isEmpty());
        // The ignored click must not open a message box.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::mouseClick(run, Qt::LeftButton); // after the run the button works again
        QCOMPARE(senders.size(), 2);
    }

    // The field's exit handler warns, takes the focus back and calls Abort(). The expected log
    // shows the Visualiza run still follows, with the field's text.
    void runGoesOnAfterTheFieldRefusedItsValue() {
        std::unique_ptr<RunWindow> window(app.createForm<RunWindow>());
        const QList<QWidget*> fields = addFields(window.get());
        auto* edit = static_cast<TNumEdit*>(fields[1]);
        QStringList log;
        connect(edit, &TNumEdit::OnExit, window.get(), guard(window.get(), [&](QObject*) {
                    // Armed before QMessageBox::warning, because warning() blocks in its own loop
                    // until the box is answered.
                    answerMessageBox(&log);
                    QMessageBox::warning(window.get(), "Aviso", "Empenho inexistente!!");
                    edit->setFocus();
                    Abort();
                }));
        window->onRun = [&](QObject*) { log << "run with " + edit->text(); };
        QVERIFY(showActive(window.get()));
        edit->setFocus();
        edit->setText("123");
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        QCOMPARE(log, QStringList({"message: Empenho inexistente!!", "run with 123"}));
        QVERIFY(errors.isEmpty());
        // The field took the focus back; it has it once the window is active again (the
        // offscreen platform has no window manager to reactivate it after the box).
        QVERIFY(showActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void runThatRaisedLeavesTheButtonsWorking_data() { secondClickDuringARunIsIgnored_data(); }

    // The first run throws, and the error reaches the application's handler with its message. Both
    // buttons must still work afterwards: 3 runs and still 1 error.
    void runThatRaisedLeavesTheButtonsWorking() {
        QFETCH(QString, button);
        std::unique_ptr<RunWindow> window(app.createForm<RunWindow>());
        auto* run = window->findChild<ui::TSpeedButton*>(button);
        int runs = 0;
        window->onRun = [&](QObject*) {
            if (++runs == 1)
                throw std::runtime_error("Falha no relatório");
        };
        QVERIFY(showActive(window.get()));
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(errors, QStringList{"Falha no relatório"});
        QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        QCOMPARE(runs, 3);
        QCOMPARE(errors.size(), 1);
    }

    // The row's number is turned into the Language enum by Language(number).
    void languages_data() {
        QTest::addColumn<int>("number");
        // caption, then captions and hints of Visualiza, Imprime, Envia, Sair
        QTest::addColumn<QStringList>("texts");
        // the message boxes' Yes, No, Cancel and the warning title
        QTest::addColumn<QStringList>("dialog");
        // For Portuguese, the message-box texts in this row are the English ones.
        QTest::newRow("Portuguese") << 1
                                    << QStringList{"Relatorio",
                                                   "&Visualiza",
                                                   "Exibir o relatório em vídeo",
                                                   "&Imprime",
                                                   "Imprimir o relatório",
                                                   "&Envia",
                                                   "Enviar E-mail",
                                                   "&Sair",
                                                   "Fechar a janela"}
                                    << QStringList{"&Yes", "&No", "Cancel", "Warning"};
        QTest::newRow("Spanish") << 2 << QStringList{"Reporte",
                                                     "&Ver",
                                                     "Vea el informe en video",
                                                     "&Imprime",
                                                     "Imprimir el informe",
                                                     "&Envia",
                                                     "Enviar correo",
                                                     "&Salir",
                                                     "Cierre la ventana"}
                                 << QStringList{"&Sí", "&No", "Cancelar", "Advertencia"};
        QTest::newRow("English") << 3 << QStringList{"Report",
                                                     "&View",
                                                     "View the report on video",
                                                     "&Print",
                                                     "Print the report",
                                                     "&Send",
                                                     "Send E-mail",
                                                     "E&xit",
                                                     "Close the window"}
                                 << QStringList{"&Yes", "&No", "Cancel", "Warning"};
    }

    void languages() {
        QFETCH(int, number);
        const auto language = Language(number);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, dialog);
        // Nine texts in order: the window title, then the caption and hint of Visualiza, Imprime,
        // Envia and Sair. The last hint is also B_Sair's tool tip.
        auto check = [&](TF_Print_Form5* window) {
            window->show(); // the library's translations serve its windows on screen
            const QStringList shown{
                window->windowTitle(),     window->B_Visualiza->text(), window->B_Visualiza->hint(),
                window->B_Imprime->text(), window->B_Imprime->hint(),   window->B_Envia->text(),
                window->B_Envia->hint(),   window->B_Sair->text(),      window->B_Sair->hint()};
            QCOMPARE(shown, texts);
            QCOMPARE(window->B_Sair->toolTip(), texts.last());
            QCOMPARE(window->language(), language);
            // The buttons MessageDlg puts on its boxes.
            QCOMPARE(QStringList({QCoreApplication::translate("MsgDlg", "&Yes"),
                                  QCoreApplication::translate("MsgDlg", "&No"),
                                  QCoreApplication::translate("MsgDlg", "Cancel"),
                                  ui::msgDlgCaption(ui::MsgDlgType::mtWarning)}),
                     dialog);
        };
        // A single dispatcher drives both windows below.
        LanguageDispatcher dispatcher;
        std::unique_ptr<TF_Print_Form5> switched(app.createForm<RunWindow>(&dispatcher));
        dispatcher.setActiveLanguage(language);
        check(switched.get());
        // Language 7 is not in the data, so the texts must stay as the previous language left
        // them.
        dispatcher.setActiveLanguage(Language(7)); // no such language: the texts stay
        check(switched.get());
        // The first window is destroyed first, so the second is created after the language is
        // already set and must take it at construction.
        switched.reset();
        // Created while the dispatcher already has the language.
        dispatcher.setActiveLanguage(language);
        std::unique_ptr<TF_Print_Form5> created(app.createForm<RunWindow>(&dispatcher));
        check(created.get());
        // Only the Spanish row saves a screenshot, after the window is shown active.
        if (language == Language::Spanish) {
            QVERIFY(showActive(created.get()));
            QVERIFY(created->grab().save(test::screenshotPath("print_spanish.png")));
        }
    }

    // A pressed button sinks: a grey edge at its top and left, white at its bottom and right,
    // its caption one pixel lower and to the right. A disabled caption is grey, the others navy.
    void pressedAndDisabledButtons() {
        // b_detalhe is disabled before the window shows, so its caption is drawn grey in the first
        // picture.
        std::unique_ptr<TF_Consult_Form5> window(app.createForm<TF_Consult_Form5>());
        window->b_detalhe->setEnabled(false);
        QVERIFY(showActive(window.get()));
        auto picture = [&] { return window->grab(QRect(0, 0, 300, 40)).toImage(); };
        const QImage up = picture();
        window->B_Localiza->setDown(true);
        const QImage down = picture();
        QVERIFY(down.scaled(900, 120).save(test::screenshotPath("toolbar_zoom.png")));

        // These colours are compared exactly, so any antialiasing on the edges would fail the
        // checks below.
        const QColor grey(128, 128, 128), white(255, 255, 255), navy(0, 0, 128);
        const QRect pressed(window->B_Localiza->mapTo(window.get(), QPoint()), window->B_Localiza->size());
        // Up, its edges are the tool bar's own colour, as just outside the button. Down, the
        // white edges are drawn last, over the grey ones' ends; the caption's mnemonic line
        // covers part of the bottom one.
        for (int x = pressed.left(); x <= pressed.right(); ++x) {
            // Along the pressed button's top edge every pixel is grey except the rightmost, where
            // the white right edge is drawn over it.
            QCOMPARE(down.pixelColor(x, pressed.top()), x < pressed.right() ? grey : white);
            const QColor bottom = down.pixelColor(x, pressed.bottom());
            QVERIFY2(bottom == white || bottom == navy, qPrintable(bottom.name()));
            // Unpressed, the top edge matches the pixel just above the button, the tool bar's own
            // colour.
            QCOMPARE(up.pixelColor(x, pressed.top()), up.pixelColor(x, pressed.top() - 1));
        }
        for (int y = pressed.top(); y <= pressed.bottom(); ++y) {
            // The left edge is grey except its bottom pixel, which the white bottom edge covers.
            QCOMPARE(down.pixelColor(pressed.left(), y), y < pressed.bottom() ? grey : white);
            QCOMPARE(down.pixelColor(pressed.right(), y), white);
            QCOMPARE(up.pixelColor(pressed.left(), y), up.pixelColor(pressed.left() - 1, y));
        }
        // The caption sinks by one pixel right and down.
        for (int y = pressed.top() + 2 + ui::glyphSize; y < pressed.bottom() - 1; ++y)
            for (int x = pressed.left() + 1; x < pressed.right() - 1; ++x)
                QCOMPARE(down.pixelColor(x + 1, y + 1), up.pixelColor(x, y));

        // Every enabled caption must be wholly navy-ish and the disabled one wholly grey.
        // ink.pixels > 0 first proves a caption was drawn at all.
        for (ui::TSpeedButton* button : {window->B_Sair, window->B_Localiza, window->b_detalhe}) {
            const Ink ink = captionInk(up, QRect(button->mapTo(window.get(), QPoint()), button->size()));
            QVERIFY2(ink.pixels > 0, qPrintable(button->objectName()));
            QCOMPARE(ink.bluish == ink.pixels, button->isEnabled());
            QCOMPARE(ink.grey == ink.pixels, !button->isEnabled());
        }
    }
};

// QTEST_MAIN supplies main() and runs every private slot in order, with init() before each test
// function and data row.
QTEST_MAIN(TestBaseWindows)
#include "tst_base_windows.moc"
