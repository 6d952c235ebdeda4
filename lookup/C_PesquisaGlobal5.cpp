/*
 * Provides the shared lookup helpers that build and rewrite the lookup query text, plus the
 * word-search dialog that uses them. skeleton wraps the caller's SQL in a derived table followed
 * by a WHERE marker line and an ORDER marker line. withFilter and withOrder rewrite only the lines
 * at those markers, so repeated searches and sorts replace earlier lines instead of piling up. The
 * dialog's Open shows the rows modally, and B_LocalizaClick builds a filter with searchColumn and
 * filterLine, binds the typed text as a parameter and reopens, confirming on its own when exactly
 * one row comes back. The after-open callback records field types and rebuilds the grid, which
 * hides any ROWID column and marks the current row with an arrow.
 */
#include "lookup/C_PesquisaGlobal5.h"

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
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081 {

// The library's load sets it, and the same instance is reused by every call; it is cleared before
// the object is deleted.
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace lookup {

// The result is "SELECT * FROM (", the SQL, ") PESQUISA", the WHERE marker (index 3) and the ORDER
// marker (index 4), plus a sixth line "ORDER BY" with the quoted field only when orderField is not
// blank.
QStringList skeleton(const QString& sql, const QString& orderField) {
    // The derived table is named: PostgreSQL before 16 refuses one without a name, Oracle and
    // SQLite take either.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"), kWhereMarker,
                      kOrderMarker};
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedIdentifier(order);
    return lines;
}

// Returns the index of the last line containing the marker, or 0 when none does; callers then use
// 0 as the marker's place.
qsizetype lastLineWith(const QStringList& lines, const QString& marker) {
    qsizetype found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(marker))
            found = i;
    return found;
}

// Traced from skeleton: WHERE is at 3 and ORDER at 4, so one line (the marker) is removed, the
// marker and the filter go in at 3 and 4, and ORDER moves to 5. On the next search WHERE is at 3
// and ORDER at 5, so the marker and the old filter are removed and replaced. The text thus keeps
// one filter line at most.
QStringList withFilter(QStringList lines, const QString& filterLine) {
    const qsizetype where = lastLineWith(lines, kWhereMarker);
    const qsizetype order = lastLineWith(lines, kOrderMarker);
    // The WHERE marker and the old filter line go; the ordering section below them stays.
    if (order > where)
        lines.remove(where, order - where);
    lines.insert(where, kWhereMarker);
    lines.insert(where + 1, filterLine);
    return lines;
}

// Drops everything from the ORDER marker to the end, including an earlier ORDER BY line, then
// appends the marker and an ORDER BY on the quoted field. The filter line above is kept.
QStringList withOrder(QStringList lines, const QString& fieldName) {
    const qsizetype order = lastLineWith(lines, kOrderMarker);
    lines.erase(lines.begin() + order, lines.end());
    lines << kOrderMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName);
    return lines;
}

// Returns the SQL comparison against the named value parameter and the string to bind to it.
// Iniciado binds the trimmed text with % after it, Finalizado with % before it and Contendo with %
// on both sides. Any other caption is used as the SQL operator, with the trimmed text bound as it
// is.
TPredicado predicate(const QString& operador, const QString& valor) {
    const QString value = trimmed(valor);
    const QString parameter = u':' + kValueParameter;
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parameter, value + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parameter, u'%' + value};
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parameter, u'%' + value + u'%'};
    return {operador + u' ' + parameter, value};
}

// True only for the three captions that predicate turns into LIKE.
bool isPatternOperator(const QString& operador) {
    return operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado") ||
           operador == QLatin1String("Contendo");
}

// Returns the quoted column, wrapped in the dialect's text conversion when the column is not text
// but the search needs text. The search needs text when Upper or Lower is applied or when a LIKE
// pattern is used. For example, a numeric column with "=" and Idêntico stays bare, while the same
// column with Maiúsculas or Contendo is converted. A column of unknown type counts as text.
QString searchColumn(const QString& name, std::optional<db::FieldType> type, CaseChoice choice,
                     const QString& operador, const db::Dialect& dialect) {
    const QString quoted = quotedIdentifier(name);
    const bool text = !type || *type == db::FieldType::String || *type == db::FieldType::Memo;
    const bool wantsText = choice != CaseChoice::Identical || isPatternOperator(operador);
    return !text && wantsText ? dialect.textOf(quoted) : quoted;
}

QString filterLine(const QString& column, CaseChoice choice, const QString& operador, const QString& typed,
                   QString* value) {
    QString expression;
    QString text;
    switch (choice) {
    case CaseChoice::Upper:
        expression = QStringLiteral("Upper(%1)").arg(column);
        text = asciiUpper(typed);
        break;
    case CaseChoice::Lower:
        expression = QStringLiteral("Lower(%1)").arg(column);
        text = asciiLower(typed);
        break;
    case CaseChoice::Identical:
        expression = column;
        text = typed;
        break;
    }
    const TPredicado p = predicate(operador, text);
    *value = p.valor;
    return QStringLiteral("WHERE ") + expression + u' ' + p.comparacao;
}

} // namespace lookup

namespace {

// Captions in the order DefaultOperator counts: 1 is "Iniciado" and 3 is "Contendo", unlike the
// list in F_PesquisaGlobal2.
const QStringList kOperators{
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The case radios stack in one column at x 448 (tops 3, 19 and 35), to the right of the search
// box.
QRadioButton* caseRadio(QWidget* parent, const QString& name, const QString& caption, int top) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(9);
    font.setBold(true);
    radio->setFont(font);
    radio->setGeometry(448, top, 90, 15);
    return radio;
}

} // namespace

namespace lookup {

namespace {
// The grid's row indicator: a narrow column of empty sections, the current row's marked with
// a black arrow head.
class RowIndicator : public QHeaderView {
public:
    // Sections are fixed at 18 pixels high, the column is 12 pixels wide, and a click on it does
    // nothing.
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
    // Draws the ordinary empty section; only the grid's current row then gets a black
    // right-pointing triangle, 4 pixels wide and 8 high, centred in the section.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        if (grid_->currentIndex().row() != logicalIndex)
            return;
        const QPointF centre = QRectF(rect).center();
        const QPolygonF arrow{centre + QPointF(-2, -4), centre + QPointF(2, 0), centre + QPointF(-2, 4)};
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

} // namespace

// Makes the grid read-only with single-cell selection, gives it clickable, resizable, hot-tracked
// titles, and replaces the row numbers with the arrow indicator.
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
    grid->setVerticalHeader(new RowIndicator(grid));
    // The indicator is repainted whenever the current cell moves, so the arrow follows the current
    // row.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [grid] { grid->verticalHeader()->viewport()->update(); });
}

// Rebuilds the grid from the model after the query opens or fails to open. Column widths and the
// current column are kept when the column list is unchanged.
void refreshGrid(QTableView* grid, ui::QueryModel* model, bool hideRowId) {
    auto fieldNames = [model] {
        QStringList names;
        for (int c = 0; c < model->columnCount(); ++c)
            names << model->fieldName(c);
        return names;
    };
    // Comparing the field names before and after the refresh tells whether the set of columns
    // changed.
    const QStringList namesBefore = fieldNames();
    const int columnBefore = grid->currentIndex().column();
    model->refresh();
    const QStringList names = fieldNames();
    int firstVisible = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Only ROWID columns are hidden, and only when hideRowId is set (true here, false in
        // F_PesquisaGlobal2).
        const bool hidden = hideRowId && isRowId(names.at(c));
        grid->setColumnHidden(c, hidden);
        if (firstVisible < 0 && !hidden)
            firstVisible = c;
    }
    // New columns take the width of their contents; the same columns keep theirs.
    if (names != namesBefore) {
        // Column widths are capped at 300 pixels, so a long value cannot make a column wider than
        // that.
        grid->resizeColumnsToContents();
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnWidth(c, qMin(grid->columnWidth(c), 300));
    }
    // The first row is current, in the column that was (the first shown one after new columns).
    if (model->rowCount() > 0 && firstVisible >= 0) {
        // For example, if the columns are unchanged and the cell was in column 2, row 0 of column
        // 2 becomes current. With new columns, the first visible one is used, which skips a hidden
        // ROWID at column 0. With no rows, the current cell is left as it was.
        const bool keep = names == namesBefore && columnBefore >= 0 && !grid->isColumnHidden(columnBefore);
        grid->setCurrentIndex(model->index(0, keep ? columnBefore : firstVisible));
    }
}

// The comparison ignores case, so "rowid" and "RowId" both match.
bool isRowId(const QString& name) {
    return name.toUpper() == QLatin1String("ROWID");
}

} // namespace lookup

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : ui::TForm(owner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    ui::applyFormLook(this, Qt::black);
    setBorderStyle(true, ui::biSystemMenu);
    setClientSize(540, 438);

    Panel_ToolBar = new ui::TToolBarPanel(this);
    ToolBar2 = Panel_ToolBar->ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, ui::Glyph::None);
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                                         ui::Glyph::None);
    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    // The button stays disabled until text is typed, but F3 and Enter in the search box still call
    // B_LocalizaClick directly.
    B_Localiza->setEnabled(false);
    setTopPanel(Panel_ToolBar);

    // The search panel.
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 16, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(157, 16, 81, 21);
    ComboBox2->addItems(kOperators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 16, 196, 21);
    // A right click in the search box opens PopupMenu2 instead of the line edit's standard menu.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    RadioMaiuscula = caseRadio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 3);
    RadioMinuscula = caseRadio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 19);
    RadioIdentico = caseRadio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 35);
    RadioMaiuscula->setChecked(true);

    // The grid.
    DataSource1 = new ui::QueryModel(&Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    lookup::setUpGrid(DBGrid1, DataSource1);
    QHeaderView* titles = DBGrid1->horizontalHeader();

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

    // The context menus: the form's and the grid's, the search box's.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* action : {Pesquisar1, OK1, Cancela1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the shortcuts work wherever the focus is in the window
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter in the search box reaches it through the box's key handling (a second Enter
    // shortcut in the window would make both ambiguous); the menu shows the key.
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar\tEnter"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));

    connect(B_OK, &QAbstractButton::clicked, this, guard(this, [this] { B_OKClick(B_OK); }));
    connect(B_Cancela, &QAbstractButton::clicked, this, guard(this, [this] { B_CancelaClick(B_Cancela); }));
    connect(B_Localiza, &QAbstractButton::clicked, this,
            guard(this, [this] { B_LocalizaClick(B_Localiza); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            guard(this, [this] { DBGrid1DblClick(DBGrid1); }));
    connect(OK1, &QAction::triggered, this, guard(this, [this] { OK1Click(OK1); }));
    connect(Cancela1, &QAction::triggered, this, guard(this, [this] { Cancela1Click(Cancela1); }));
    connect(Pesquisar1, &QAction::triggered, this, guard(this, [this] { Pesquisar1Click(Pesquisar1); }));
    connect(Localizar1, &QAction::triggered, this, guard(this, [this] { Localizar1Click(Localizar1); }));
    // Each edit of the search text enables or disables B_Localiza.
    connect(Word_Search, &QLineEdit::textChanged, this,
            guard(this, [this] { Word_SearchChange(Word_Search); }));
    connect(titles, &QHeaderView::sectionClicked, this,
            guard(this, [this](int section) { DBGrid1TitleClick(section); }));
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { syncGridToQuery(); });
    // Only the search box is filtered here; the grid and the other panel controls get their keys
    // directly.
    Word_Search->installEventFilter(this);

    // QueryAfterOpen runs after every successful open, including those caused by searches and
    // title clicks.
    Query.setAfterOpen([this](db::Query& DataSet) { QueryAfterOpen(DataSet); });
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
    Query.setAfterOpen(nullptr);
    Query.close();
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    QVariant result;
    guarded(this, [&] {
        result = openUnguarded(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
    });
    return result;
}

QVariant TF_PesquisaGlobal5::openUnguarded(const QString& SQL, int ResultField, int DefaultField,
                                           int DefaultOperator, pgStyle Style, const QString& OrderField) {
    // While the dialog is up, exec's event loop can reach Open again; that second call is refused
    // rather than sharing the one query.
    if (shown_)
        throw Error(
            QStringLiteral("F_PesquisaGlobal5 is already shown: Open cannot be called again before it "
                           "returns"));
    // Closed between calls, whatever happens below.
    const auto closeQuery = qScopeGuard([this] {
        Query.close();
        refreshGrid();
    });

    Query.close();
    fieldTypes_.clear();
    // The caller's OrderField gives the initial ORDER BY; blank leaves the rows in the SQL's own
    // order.
    Query.setLines(lookup::skeleton(SQL, OrderField));
    Query.open();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        // The position of a ROWID column among the fields, or -1 when there is none.
        qsizetype rowId = -1;
        for (int i = 0; i < Query.fieldCount(); ++i) {
            const QString name = Query.field(i).name();
            ComboBox1->addItem(name);
            if (lookup::isRowId(name))
                rowId = i;
        }
        // DefaultField counts the ROWID too. With fields CODE, ROWID and NAME, DefaultField 3
        // selects NAME, which stays current after ROWID is removed. DefaultField 2 points at ROWID
        // and ends with no field selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowId >= 0)
            ComboBox1->removeItem(static_cast<int>(rowId)); // a selected ROWID leaves no selection
        if (rowId >= 0 && DefaultField - 1 == rowId)
            ComboBox1->setCurrentIndex(-1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        B_Localiza->hide();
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

    // Only done(1) equals QDialog::Accepted. Cancel's done(2) and closing the window give Null.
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

TPredicado TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const {
    return lookup::predicate(operador, valor);
}

lookup::CaseChoice TF_PesquisaGlobal5::caseChoice() const {
    if (RadioMinuscula->isChecked())
        return lookup::CaseChoice::Lower;
    if (RadioIdentico->isChecked())
        return lookup::CaseChoice::Identical;
    return lookup::CaseChoice::Upper;
}

void TF_PesquisaGlobal5::B_OKClick(QObject*) {
    done(1);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject*) {
    done(2);
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*) {
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject*) {
    // A silent stop of the search ends this handler too: the focus then stays where it is.
    B_LocalizaClick(B_Localiza);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (isEnter(Key))
        B_LocalizaClick(B_Localiza);
}

// An empty search box leaves the toolbar button disabled.
void TF_PesquisaGlobal5::Word_SearchChange(QObject*) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

// Filters the rows by the search panel's choices and reopens the query. It confirms by itself when
// exactly one row matches.
void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The grid follows the query when it fails to open (opening refreshes it).
        const auto refresh = qScopeGuard([this] {
            if (!Query.isActive())
                refreshGrid();
        });
        const QString name = ComboBox1->currentText();
        const QString op = ComboBox2->currentText();
        // A field missing from fieldTypes_ is passed as unknown, and searchColumn treats it as
        // text.
        const auto type = fieldTypes_.contains(name) ? std::optional(fieldTypes_.value(name)) : std::nullopt;
        const QString column = lookup::searchColumn(name, type, caseChoice(), op, Query.dialect());
        QString value;
        const QString filter = lookup::filterLine(column, caseChoice(), op, Word_Search->text(), &value);
        Query.setLines(lookup::withFilter(Query.lines(), filter));
        // The typed text is bound as a parameter; only the quoted column and the operator go into
        // the SQL line.
        Query.param(lookup::kValueParameter).setString(value);
        Query.open();
    }
    // No row matched: the dialog stays open, and the grid shows the empty result.
    if (Query.isEmpty())
        return;
    // One row accepts it at once; two or more stop here, the first row current. Two rows
    // read tell them apart, however long the result.
    if (Query.hasRows(2)) {
        // Puts the query and the grid on row 0, in the grid's current column. Abort then ends the
        // search before B_OKClick, silently, as Localizar1Click's comment shows.
        Query.first();
        DBGrid1->setCurrentIndex(DataSource1->index(0, DBGrid1->currentIndex().column()));
        Abort();
    }
    // Exactly one row: the dialog is accepted, and Open reads that row.
    B_OKClick(B_OK);
}

// Replaces the ORDER BY section with the clicked column and reopens; the current filter line
// stays.
void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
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

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (style_ == pgWordSearch) {
        Word_Search->setFocus();
        // The instance is reused, so text left from the previous call is selected, and typing
        // replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Query& DataSet) {
    // Field types are stored by column name for searchColumn; reopening overwrites them, and Open
    // clears them first.
    for (int i = 0; i < DataSet.fieldCount(); ++i)
        fieldTypes_.insert(DataSet.field(i).name(), DataSet.field(i).dataType());
    refreshGrid();
}

void TF_PesquisaGlobal5::refreshGrid() {
    lookup::refreshGrid(DBGrid1, DataSource1, true);
}

// The grid's row number is used as the record position in the query.
void TF_PesquisaGlobal5::syncGridToQuery() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (Query.isActive() && current.isValid())
        Query.moveTo(current.row());
}

void TF_PesquisaGlobal5::setVisible(bool visible) {
    // At the designed screen position, not centred as other windows are.
    if (visible && !placed_) {
        // placed_ is never reset, so only the first showing moves the window; later calls open it
        // wherever it was left.
        placed_ = true;
        move(209, 128);
    }
    QDialog::setVisible(visible);
}

void TF_PesquisaGlobal5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    // Only key events of the search box are handled here; everything else goes to the base form's
    // filter.
    if (watched != Word_Search || !keyEvent)
        return ui::TForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the search box belongs to its own menu's "Localizar", not to the window's OK.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride for Enter keeps the window's OK shortcut from firing and lets
        // the KeyPress reach this filter.
        if (!isEnter(key->key()))
            return false;
        event->accept();
        return true;
    }
    // Enter searches and moves the focus to the grid while the menu item is enabled; the key is
    // consumed.
    if (isEnter(key->key()) && Localizar1->isEnabled()) {
        guarded(this, [this] { Localizar1Click(Localizar1); });
        return true;
    }
    // Any other key goes through Word_SearchKeyDown. Enter is still consumed here, and any other
    // key goes on to the line edit.
    int code = key->key();
    guarded(this, [&] { Word_SearchKeyDown(Word_Search, code, key->modifiers()); });
    return isEnter(key->key());
}

} // namespace fin081
