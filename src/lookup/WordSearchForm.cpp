/*
 * Base of the word-search lookup dialogs. A derived dialog calls the constructor, creates its
 * radio buttons with caseRadio, then calls buildGridAndMenus, which chains those radios into the
 * tab order, and then wire(). Each call goes through runCall, which loads the query, shows the
 * dialog modally and reads the chosen field. The query's after-open hook records column types and
 * refreshes the grid, so a search or a title sort only reopens the query and refreshes the grid
 * itself only when the reopen fails. Moves in the grid are pushed to the query's current row by
 * syncGridToQuery.
 */
#include "lookup/WordSearchForm.h"

#include "db/Dialect.h"
#include "db/Error.h"
#include "frame/Application.h"
#include "lookup/LookupDialog.h"
#include "ui/FormLook.h"
#include "ui/GridQuery.h"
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
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081::lookup {

namespace {
// The grid's row indicator: a narrow column of empty sections, the current row's marked with
// a black arrow head.
class RowIndicator : public QHeaderView {
public:
    // Replaces the grid's default vertical header. Its sections are fixed at 18 pixels high in a
    // 12-pixel-wide strip, and they cannot be clicked.
    explicit RowIndicator(QTableView* grid)
        : QHeaderView(Qt::Vertical, grid)
        , grid_(grid) {
        setObjectName(QStringLiteral("RowIndicator"));
        setSectionsClickable(false);
        setDefaultSectionSize(18);
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(12);
    }

protected:
    // Each section is drawn in the standard style, and the arrow is drawn only on the grid's
    // current row. The header learns of current-row changes only through the repaint connection in
    // setUpGrid.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        if (grid_->currentIndex().row() != logicalIndex)
            return;
        const QPointF centre = QRectF(rect).center();
        // A right-pointing head 4 pixels wide and 8 high, centred in the section.
        const QPolygonF arrow{centre + QPointF(-2, -4), centre + QPointF(2, 0), centre + QPointF(-2, 4)};
        // save and restore keep the pen, brush and antialiasing from leaking into the sections
        // painted after this one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        painter->drawPolygon(arrow);
        painter->restore();
    }

private:
    QTableView* grid_;
};

// An open list takes its own Esc and closes: the window's Esc (Cancela) would otherwise take
// the key first, as a shortcut, and cancel the whole lookup.
class ListTakesItsEsc : public QObject {
public:
    // Parented to the combo box, so it lives as long as the list. It filters the list's popup
    // view, not the box itself.
    explicit ListTakesItsEsc(QComboBox* list)
        : QObject(list) {
        list->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a ShortcutOverride for Esc while the popup is visible is taken; every other event
        // passes through untouched.
        if (event->type() != QEvent::ShortcutOverride || !static_cast<QWidget*>(watched)->isVisible() ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        event->accept(); // no shortcut: the key goes on to the list
        return true;
    }
};

} // namespace

// Unlike rowGrid, this grid selects single cells, so Tab moves between cells within the grid.
void setUpGrid(QTableView* grid, ui::QueryModel* model) {
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setTabKeyNavigation(true);
    grid->setShowGrid(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::setColor(grid, QPalette::Text, Qt::black);
    QHeaderView* titles = grid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setAttribute(Qt::WA_Hover); // hot tracking
    titles->setFont(ui::formFont(true));
    ui::setColor(titles, QPalette::ButtonText, Qt::black);
    // The grid takes ownership of the new header.
    grid->setVerticalHeader(new RowIndicator(grid));
    // The model was set above, so this connects to the selection model in use. The repaint moves
    // the indicator's arrow to the new current row.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid] { grid->verticalHeader()->viewport()->update(); });
}

void refreshGrid(QTableView* grid, ui::QueryModel* model, bool hideRowId) {
    auto fieldNames = [model] {
        QStringList names;
        for (int c = 0; c < model->columnCount(); ++c)
            names << model->fieldName(c);
        return names;
    };
    // The names and the current column are read before refresh, so both can be compared with what
    // the refresh leaves.
    const QStringList namesBefore = fieldNames();
    const int columnBefore = grid->currentIndex().column();
    model->refresh();
    const QStringList names = fieldNames();
    int firstVisible = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        // ROWID columns are hidden only when asked, and the name is matched in any case.
        const bool hidden = hideRowId && isRowId(names.at(c));
        grid->setColumnHidden(c, hidden);
        // firstVisible stays -1 when there are no columns or all are hidden; then no current row
        // is set.
        if (firstVisible < 0 && !hidden)
            firstVisible = c;
    }
    // New columns take the width of their contents; the same columns keep theirs.
    if (names != namesBefore) {
        grid->resizeColumnsToContents();
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnWidth(c, qMin(grid->columnWidth(c), 300));
    }
    // The first row is current, in the column that was (the first shown one after new columns).
    if (model->rowCount() > 0 && firstVisible >= 0) {
        // columnBefore is -1 when no cell was current, and then the first shown column is used.
        const bool keep = names == namesBefore && columnBefore >= 0 && !grid->isColumnHidden(columnBefore);
        grid->setCurrentIndex(model->index(0, keep ? columnBefore : firstVisible));
    }
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isRowId(const QString& name) {
    return name.toUpper() == QLatin1String("ROWID");
}

// ---- TWordSearchForm

TWordSearchForm::TWordSearchForm(QWidget* owner, const QString& name, const QStringList& operators,
                                 bool hideRowId)
    : ui::TForm(owner)
    , hideRowId_(hideRowId) {
    // The dialog's name, title, look and tool bar come from setUpLookup; its border style is set
    // here.
    const OkCancelBar bar = setUpLookup(this, name);
    setBorderStyle(true, ui::biSystemMenu);
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    ToolBar2 = Panel_ToolBar->ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));

    // The search panel is created in the client area but is not placed in a layout until
    // buildGridAndMenus.
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    for (QComboBox* list : {ComboBox1, ComboBox2})
        new ListTakesItsEsc(list);
}

TWordSearchForm::~TWordSearchForm() {
    // The hook captures this and calls a virtual method. It is dropped before the query closes, so
    // the query holds no callback into the form while the form is torn down.
    Query.setAfterOpen(nullptr);
    Query.close();
}

QRadioButton* TWordSearchForm::caseRadio(const QString& name, const QString& caption, const QRect& geometry) {
    auto* radio = new QRadioButton(caption, Panel1);
    radio->setObjectName(name);
    // Tahoma, 9 pixels, bold. The radio sits at a fixed geometry in the panel, with no layout.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    font.setBold(true);
    radio->setFont(font);
    radio->setGeometry(geometry);
    return radio;
}

void TWordSearchForm::buildGridAndMenus(const QString& pesquisar, bool separator, const QString& localizar) {
    // The model reads the form's own Query member.
    DataSource1 = new ui::QueryModel(&Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1, DataSource1);

    // The search panel goes on top; the grid has stretch 1 and takes the rest of the height.
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    // The radio buttons must already exist (caseRadio), because they are chained in this order.
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, DBGrid1);

    const GridMenu menu = gridMenu(this, pesquisar, separator);
    PopupMenu1 = menu.menu;
    Pesquisar1 = menu.search;
    OK1 = menu.ok;
    Cancela1 = menu.cancel;
    // The keypad Enter is added besides Return.
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    for (QAction* action : {Pesquisar1, OK1, Cancela1}) {
        // Esc on an open list does not reach Cancela1, because ListTakesItsEsc accepts the
        // shortcut override first.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the shortcuts work wherever the focus is in the window
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter in the search panel reaches it through the panel's key handling (a second Enter
    // shortcut in the window would make both ambiguous); the menu shows the key.
    Localizar1 = PopupMenu2->addAction(localizar);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
}

void TWordSearchForm::wire() {
    connect(B_OK, &QAbstractButton::clicked, this, guard(this, [this] { B_OKClick(B_OK); }));
    connect(B_Cancela, &QAbstractButton::clicked, this, guard(this, [this] { B_CancelaClick(B_Cancela); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            guard(this, [this] { DBGrid1DblClick(DBGrid1); }));
    connect(OK1, &QAction::triggered, this, guard(this, [this] { OK1Click(OK1); }));
    connect(Cancela1, &QAction::triggered, this, guard(this, [this] { Cancela1Click(Cancela1); }));
    connect(Pesquisar1, &QAction::triggered, this, guard(this, [this] { Pesquisar1Click(Pesquisar1); }));
    connect(Localizar1, &QAction::triggered, this, guard(this, [this] { Localizar1Click(Localizar1); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guard(this, [this](int section) { DBGrid1TitleClick(section); }));
    // A scroll area reports the request position in viewport coordinates, so it is mapped from the
    // viewport.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // This runs on every current change, including those that refreshGrid makes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { syncGridToQuery(); });
    // The hook is set here, so any opening before wire() neither records types nor refreshes the
    // grid.
    Query.setAfterOpen([this](db::Query& DataSet) { QueryAfterOpen(DataSet); });
}

QVariant TWordSearchForm::runCall(const QString& SQL, int ResultField, pgStyle Style,
                                  const QString& OrderField,
                                  const std::function<void(bool wordSearch)>& prepare) {
    // A call made while the dialog is still in exec, for example from one of its own handlers, is
    // refused.
    if (shown_)
        throw Error(QStringLiteral("%1 is already shown: Open cannot be called again before it returns")
                        .arg(objectName()));
    // Closed between calls, whatever happens below.
    const auto closeQuery = qScopeGuard([this] {
        Query.close();
        refreshGrid();
    });

    Query.close();
    // Only this call's columns are known to a search; the hook fills the table again when the
    // query opens.
    fieldTypes_.clear();
    Query.setLines(skeleton(SQL, OrderField));
    Query.open();

    const bool wordSearch = Style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch)
        ComboBox1->clear();
    // prepare runs before style_ changes, so style() still reports the previous call's mode.
    prepare(wordSearch);
    style_ = Style;

    shown_ = true;
    const int modalResult = [this] {
        // shown_ is reset even when exec throws.
        const auto notShown = qScopeGuard([this] { shown_ = false; });
        return exec();
    }();

    // B_OKClick ends with done(1), which is QDialog::Accepted. B_CancelaClick's done(2), or
    // closing the window, gives a null QVariant.
    if (modalResult != QDialog::Accepted)
        return {};
    // ResultField is 1-based, and the message gives the 0-based index. For example, 0 reports -1.
    if (ResultField < 1 || !Query.isActive() || ResultField > Query.fieldCount())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(ResultField - 1));
    // The query's row is matched to the grid's once more before reading, and the value is read
    // before the guard closes the query.
    syncGridToQuery();
    return Query.field(ResultField - 1).value();
}

void TWordSearchForm::searchPanel() {
    // The wait cursor is restored on any exit from the search.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The grid follows the query when it fails to open (opening refreshes it).
    const auto refresh = qScopeGuard([this] {
        if (!Query.isActive())
            refreshGrid();
    });
    const QString name = ComboBox1->currentText();
    // The type is known only after an opening in this call recorded it. Otherwise the column
    // counts as text.
    const auto type = fieldTypes_.contains(name) ? std::optional(fieldTypes_.value(name)) : std::nullopt;
    QString value;
    // The filter is written into the query's current lines, so each search sets the filter section
    // anew.
    Query.setLines(searchLines(Query.lines(),
                               {name, type, caseChoice(), ComboBox2->currentText(), Word_Search->text()},
                               Query.dialect(), &value));
    // The value is bound before the reopen, under the same name that filterLine writes into the
    // text.
    Query.param(kValueParameter).setString(value);
    Query.open();
}

TPredicado TWordSearchForm::Predicado(const QString& operador, const QString& valor) const {
    return predicate(operador, valor);
}

CaseChoice TWordSearchForm::caseChoice() const {
    return lookup::caseChoice(RadioMinuscula->isChecked(), RadioIdentico->isChecked());
}

void TWordSearchForm::B_OKClick(QObject*) {
    done(1);
}

void TWordSearchForm::B_CancelaClick(QObject*) {
    done(2);
}

// Double click, OK1 and Cancela1 all go through B_OKClick or B_CancelaClick, so overriding those
// two changes every path.
void TWordSearchForm::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TWordSearchForm::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TWordSearchForm::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TWordSearchForm::DBGrid1TitleClick(int column) {
    // The query's after-open hook refreshes the grid when the reopen works.
    ui::sortByColumn(DBGrid1, column, [this](ui::QueryModel&) {
        if (!Query.isActive())
            refreshGrid();
    });
}

void TWordSearchForm::QueryAfterOpen(db::Query& DataSet) {
    // Types are inserted by name, so a reopen overwrites the entries for the same columns. runCall
    // clears the table.
    for (int i = 0; i < DataSet.fieldCount(); ++i)
        fieldTypes_.insert(DataSet.field(i).name(), DataSet.field(i).dataType());
    refreshGrid();
}

void TWordSearchForm::refreshGrid() {
    lookup::refreshGrid(DBGrid1, DataSource1, hideRowId_);
}

void TWordSearchForm::syncGridToQuery() {
    // Grid row n is taken as query row n. Nothing moves while the query is closed or no cell is
    // current.
    const QModelIndex current = DBGrid1->currentIndex();
    if (Query.isActive() && current.isValid())
        Query.moveTo(current.row());
}

void TWordSearchForm::contextMenuEvent(QContextMenuEvent* event) {
    // A context menu asked for outside the grid shows the same menu at the pointer.
    PopupMenu1->popup(event->globalPos());
}

} // namespace fin081::lookup
