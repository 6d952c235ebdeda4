/*
 * Implements a modal lookup dialog that wraps the caller's SQL in a filterable, sortable query and
 * returns one column of the row the user confirms. Open builds the query text with the shared
 * lookup helpers, fills the field and operator lists, then blocks in exec. The toolbar buttons,
 * the grid, the context-menu actions and the search panel's keys all end either in done(1) or
 * done(2), or in B_PesquisaClick, which swaps in a new filter line and reopens the query. Each
 * successful open runs the after-open callback, which records field types for the next search and
 * rebuilds the grid. When Open returns, the query is closed again, so the form holds no rows
 * between calls.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "db/Dialect.h"
#include "db/Error.h"
#include "frame/Application.h"
#include "ui/FormLook.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081 {

// The library's load sets it, and the same instance is reused by every call; it is cleared before
// the object is deleted.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

// Captions in the order DefaultOperator counts (1 is "Contendo", 4 is "="). lookup::predicate
// matches the first three by name and turns them into LIKE patterns; the others go into the SQL as
// written.
const QStringList kOperators{
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

// The main keyboard's Return and the keypad's Enter both count as Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The case radios sit in one row under the lists, 92 pixels apart (lefts 8, 100 and 192).
QRadioButton* caseRadio(QWidget* parent, const QString& name, const QString& caption, int left) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    font.setBold(true);
    radio->setFont(font);
    radio->setGeometry(left, 31, 90, 15);
    return radio;
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : ui::TForm(owner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    ui::applyFormLook(this, Qt::black);
    setBorderStyle(true, ui::biSystemMenu);
    setClientSize(705, 440);

    Panel_ToolBar = new ui::TToolBarPanel(this);
    ToolBar2 = Panel_ToolBar->ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, ui::Glyph::None);
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                                         ui::Glyph::None);
    setTopPanel(Panel_ToolBar);

    // The search panel: the lists, the value and the search button in a row, the case choice under them.
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(51);
    // With a custom policy, a right click in the panel opens PopupMenu2 instead of the form's
    // menu.
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 6, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(157, 6, 97, 21);
    ComboBox2->setFont(ui::formFont(true));
    ComboBox2->addItems(kOperators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(258, 6, 300, 21);
    B_Pesquisa = new ui::TSpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setGlyph(ui::Glyph::Find);
    B_Pesquisa->setFixedSize(81, 26);
    B_Pesquisa->move(564, 3);
    RadioMaiuscula = caseRadio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 8);
    RadioMinuscula = caseRadio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 100);
    RadioIdentico = caseRadio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 192);
    RadioMaiuscula->setChecked(true);

    DataSource1 = new ui::QueryModel(&Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    lookup::setUpGrid(DBGrid1, DataSource1);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, DBGrid1);

    // The form's context menu (the grid's too) and the search panel's.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Pesquisar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    // In the window, Enter is the shortcut for OK. While the focus is in the search panel,
    // eventFilter takes Enter back for the search.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Because of WindowShortcut and addAction, F3, Enter and Esc work wherever the focus is in the
    // dialog, not only while the menu is open.
    for (QAction* action : {Pesquisar1, OK1, Cancela1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter in the search panel reaches it through the panel's controls (a second Enter
    // shortcut in the window would make both ambiguous); the menu shows the key.
    Localizar1 = PopupMenu2->addAction(QStringLiteral("&Localizar\tEnter"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));

    connect(B_OK, &QAbstractButton::clicked, this, guard(this, [this] { B_OKClick(B_OK); }));
    connect(B_Cancela, &QAbstractButton::clicked, this, guard(this, [this] { B_CancelaClick(B_Cancela); }));
    connect(B_Pesquisa, &QAbstractButton::clicked, this,
            guard(this, [this] { B_PesquisaClick(B_Pesquisa); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            guard(this, [this] { DBGrid1DblClick(DBGrid1); }));
    connect(OK1, &QAction::triggered, this, guard(this, [this] { OK1Click(OK1); }));
    connect(Cancela1, &QAction::triggered, this, guard(this, [this] { Cancela1Click(Cancela1); }));
    connect(Pesquisar1, &QAction::triggered, this, guard(this, [this] { Pesquisar1Click(Pesquisar1); }));
    connect(Localizar1, &QAction::triggered, this, guard(this, [this] { Localizar1Click(Localizar1); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guard(this, [this](int section) { DBGrid1TitleClick(section); }));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    // The query's current record follows the grid's current row, so Open reads the row the user
    // moved to.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { syncGridToQuery(); });
    // The filter sees the key events of every search-panel control, so Enter there searches
    // instead of confirming.
    for (QWidget* control : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(Word_Search), static_cast<QWidget*>(RadioMaiuscula),
                             static_cast<QWidget*>(RadioMinuscula), static_cast<QWidget*>(RadioIdentico)})
        control->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    // Runs after every successful open. Field types are stored by column name (reopening
    // overwrites them) for searchColumn, then the grid is rebuilt with ROWID columns left visible.
    Query.setAfterOpen([this](db::Query& DataSet) {
        for (int i = 0; i < DataSet.fieldCount(); ++i)
            fieldTypes_.insert(DataSet.field(i).name(), DataSet.field(i).dataType());
        refreshGrid();
    });
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
    // The callback refers to this form's members, so it is detached before the query is closed.
    Query.setAfterOpen(nullptr);
    Query.close();
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    QVariant result;
    guarded(this, [&] { result = openUnguarded(SQL, ResultField, DefaultField, DefaultOperator, Style); });
    return result;
}

QVariant TF_PesquisaGlobal2::openUnguarded(const QString& SQL, int ResultField, int DefaultField,
                                           int DefaultOperator, pgStyle Style) {
    // While the dialog is up, exec's event loop can reach Open again; that second call is refused
    // rather than sharing the one query.
    if (shown_)
        throw Error(QStringLiteral(
            "F_PesquisaGlobal2 is already shown: Open cannot be called again before it returns"));
    // Runs on every exit, normal or thrown, so the query is closed and the grid emptied between
    // calls.
    const auto closeQuery = qScopeGuard([this] {
        Query.close();
        refreshGrid();
    });

    Query.close();
    // Column types from the previous call must not steer this call's searches.
    fieldTypes_.clear();
    // There is no initial ORDER BY, so rows come in whatever order the caller's SQL gives.
    Query.setLines(lookup::skeleton(SQL, {}));
    Query.open();

    if (Style == pgWordSearch) {
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(Query.field(i).name());
        // The indexes are 1-based: DefaultField 1 selects the first column, and 0 gives index -1,
        // which leaves no field selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        Panel1->hide();
        Pesquisar1->setEnabled(false);
    }
    style_ = Style;

    shown_ = true;
    // The guard resets shown_ even when exec throws, so a failed call does not lock out later
    // ones.
    const int modalResult = [this] {
        const auto notShown = qScopeGuard([this] { shown_ = false; });
        return exec();
    }();

    // OK and its aliases call done(1), which equals QDialog::Accepted. done(2) and closing the
    // window end up here and give Null.
    if (modalResult != QDialog::Accepted)
        return {};
    // Checked after exec because a search may have left the query closed. ResultField 0 reports
    // index -1.
    if (ResultField < 1 || !Query.isActive() || ResultField > Query.fieldCount())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
    // Puts the query on the grid's current row before the column is read.
    syncGridToQuery();
    return Query.field(ResultField - 1).value();
}

TPredicado TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const {
    return lookup::predicate(operador, valor);
}

lookup::CaseChoice TF_PesquisaGlobal2::caseChoice() const {
    if (RadioMinuscula->isChecked())
        return lookup::CaseChoice::Lower;
    if (RadioIdentico->isChecked())
        return lookup::CaseChoice::Identical;
    return lookup::CaseChoice::Upper;
}

// 1 is QDialog::Accepted, the only result that Open turns into a value.
void TF_PesquisaGlobal2::B_OKClick(QObject*) {
    done(1);
}

// Any result other than 1 makes Open return Null.
void TF_PesquisaGlobal2::B_CancelaClick(QObject*) {
    done(2);
}

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (isEnter(Key))
        B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
}

// Unlike the search button, this path moves the focus to the grid after searching, so the next
// Enter confirms a row.
void TF_PesquisaGlobal2::Localizar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (isEnter(Key))
        B_PesquisaClick(B_Pesquisa);
}

// Builds one WHERE line from the chosen field, operator, case choice and typed text, puts it in
// place of the old filter and reopens. Unlike F_PesquisaGlobal5, a single hit is not accepted
// automatically.
void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // If the open throws, the after-open callback never runs, so the grid is rebuilt here from the
    // closed query. A successful open has already rebuilt it.
    const auto refresh = qScopeGuard([this] {
        if (!Query.isActive())
            refreshGrid();
    });
    const QString name = ComboBox1->currentText();
    const QString op = ComboBox2->currentText();
    // A field missing from fieldTypes_ is passed as unknown, and searchColumn treats it as text.
    const auto type = fieldTypes_.contains(name) ? std::optional(fieldTypes_.value(name)) : std::nullopt;
    const QString column = lookup::searchColumn(name, type, caseChoice(), op, Query.dialect());
    QString value;
    const QString filter = lookup::filterLine(column, caseChoice(), op, Word_Search->text(), &value);
    Query.setLines(lookup::withFilter(Query.lines(), filter));
    // The typed text is bound as a parameter; only the quoted column and the operator go into the
    // SQL line.
    Query.param(lookup::kValueParameter).setString(value);
    Query.open();
}

// Replaces the ORDER BY section with the clicked column and reopens; the current filter line
// stays.
void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Runs after the after-open rebuild, so the first row becomes current in the clicked column
    // rather than in the column refreshGrid kept.
    const auto refresh = qScopeGuard([this, column] {
        if (!Query.isActive())
            refreshGrid();
        if (DataSource1->rowCount() > 0)
            DBGrid1->setCurrentIndex(DataSource1->index(0, column));
    });
    Query.setLines(lookup::withOrder(Query.lines(), DataSource1->fieldName(column)));
    Query.open();
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    // Only into the search box, and only when it can take the focus.
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::refreshGrid() {
    lookup::refreshGrid(DBGrid1, DataSource1, false);
}

// The grid's row number is used as the record position in the query.
void TF_PesquisaGlobal2::syncGridToQuery() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (Query.isActive() && current.isValid())
        Query.moveTo(current.row());
}

// A right click elsewhere in the form opens the main menu at the pointer.
void TF_PesquisaGlobal2::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

bool TF_PesquisaGlobal2::eventFilter(QObject* watched, QEvent* event) {
    // Only key events on widgets are handled here; everything else goes to the base form's filter.
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent || !watched->isWidgetType())
        return ui::TForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning false lets the grid itself still receive every key, including its navigation keys.
    if (watched == DBGrid1) {
        // Enter there is the window's OK (its shortcut); the grid's own handler sees the rest.
        if (event->type() == QEvent::KeyPress) {
            int code = key->key();
            guarded(this, [&] { DBGrid1KeyDown(DBGrid1, code, key->modifiers()); });
        }
        return false;
    }
    // Enter in the search panel belongs to the panel's menu item "Localizar", not to OK.
    if (event->type() == QEvent::ShortcutOverride) {
        if (!isEnter(key->key()))
            return false;
        event->accept();
        return true;
    }
    // Enter in any panel control searches and moves the focus to the grid; the key is consumed.
    if (isEnter(key->key())) {
        guarded(this, [this] { Localizar1Click(Localizar1); });
        return true;
    }
    // Only keys from the search box reach Word_SearchKeyDown; each other key then goes on to the
    // control.
    if (watched == Word_Search) {
        int code = key->key();
        guarded(this, [&] { Word_SearchKeyDown(Word_Search, code, key->modifiers()); });
    }
    return false;
}

} // namespace fin081
