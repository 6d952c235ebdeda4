/*
 * Runs a lookup dialog whose caller fills parametrosPesquisa and calls Open, which returns the
 * chosen codes as a list, or nothing on cancel or failure. Open wraps the caller's SQL in a
 * derived table (AbrirConsulta), fills the search-column list and runs the modal loop. FormShow
 * makes a first search, and each later one goes through search, which rebuilds the query lines
 * from the panel and, when an active-flag column is known, adds the Ativos/Inativos condition. In
 * multi-select mode the query's first column holds each row's tick, shown by PesquisaReportModel
 * as a check box and written into the query's cache; Open then returns the ticked rows.
 * parametrosPesquisa returns to its defaults after accepted, cancelled and failed calls alike.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "db/SqlText.h"
#include "lookup/LookupDialog.h"
#include "lookup/SearchFilter.h"

#include "db/Error.h"
#include "db/Query.h"
#include "frame/Application.h"
#include "ui/MessageDialogs.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081 {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Background of the grid's current row, painted by CellColours.
const QColor focusedBackground(10, 36, 106);

} // namespace

// The grid's model: the first field becomes a check box in multi-select mode, ticks go to the
// query's local cache only.
class PesquisaReportModel : public ui::QueryModel {
public:
    PesquisaReportModel(db::Query* query, TF_PesquisaGlobal5Report* form)
        : ui::QueryModel(query, form)
        , form_(form) {}

    // Column 0 is the tick column only in multi-select mode; otherwise it is an ordinary data
    // column.
    bool isSelection(const QModelIndex& index) const { return form_->multiSelect() && index.column() == 0; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!isSelection(index))
            return ui::QueryModel::data(index, role);
        // Read from the raw value (UserRole): exactly 1 is ticked, so 0, null or any other number
        // shows unticked.
        if (role == Qt::CheckStateRole)
            return ui::QueryModel::data(index, Qt::UserRole).toLongLong() == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter); // an int: no meta type of the plug-in's (ui/QueryModel.cpp)
        // No display text, so the number behind the tick is not drawn beside the box.
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!isSelection(index) || role != Qt::CheckStateRole)
            return false;
        // Any state other than Checked, partially checked included, is stored as 0.
        setSel(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = ui::QueryModel::flags(index);
        if (isSelection(index))
            f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
        return f;
    }

    qlonglong sel(int row) const { return ui::QueryModel::data(index(row, 0), Qt::UserRole).toLongLong(); }

    // Fields are read and written on the current record, so the query moves to row and then back,
    // keeping the grid's place and the query's in step.
    void setSel(int row, qlonglong value) {
        db::Query& q = *query();
        const int current = q.recNo();
        q.moveTo(row);
        q.field(0).setValue(value);
        q.moveTo(current);
    }

    // One signal for the whole tick column after bulk changes; callers return early on an empty
    // query, where rowCount() - 1 would be -1.
    void selectionChanged() { emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole}); }

private:
    TF_PesquisaGlobal5Report* form_;
};

namespace {

// The focused row white on dark blue; inactive rows red while the situation filter is shown.
class CellColours : public QStyledItemDelegate {
public:
    CellColours(TF_PesquisaGlobal5Report* form, QTableView* grid)
        : QStyledItemDelegate(grid)
        , form_(form)
        , grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        // Dropping these states keeps the style's own highlight off, so only the colours set below
        // mark the current row.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QColor text = Qt::black;
        // Every cell of the current row is painted, not only the current cell.
        if (index.row() == grid_->currentIndex().row()) {
            painter->fillRect(opt.rect, focusedBackground);
            text = Qt::white;
        } else if (form_->activeShown() && form_->activeColumn() >= 0 &&
                   index.model()->index(index.row(), form_->activeColumn()).data().toString() !=
                       QLatin1String("1")) {
            // The flag is read from the hidden column of the same row; a 0 or an empty flag,
            // anything but "1", paints the row red.
            text = Qt::red;
        }
        opt.palette.setColor(QPalette::Text, text);
        opt.palette.setColor(QPalette::WindowText, text);
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    TF_PesquisaGlobal5Report* form_;
    QTableView* grid_;
};

ui::TSpeedButton* markButton(QWidget* parent, const QString& name, const QString& caption,
                             const QString& hint) {
    auto* b = new ui::TSpeedButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setHint(hint);
    b->setShowHint(true);
    b->setFixedSize(28, 23);
    return b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ui::TForm(parent)
    , query_(std::make_unique<db::Query>()) {
    // setUpLookup supplies the OK/Cancel bar; Localizar follows after a divider.
    const lookup::OkCancelBar bar = lookup::setUpLookup(this, QStringLiteral("F_PesquisaGlobal5Report"));
    setClientSize(526, 380);
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    B_Localiza->setEnabled(false);
    setTopPanel(Panel_ToolBar);

    const lookup::ClientColumn client = lookup::clientColumn(this, 57);
    Panel1 = client.searchPanel;
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* left = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    // DefaultOperator counts in this order: its default 3 is "Contendo".
    ComboBox2->addItems({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
    Word_Search = new QLineEdit;
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search);
    row->addStretch();
    left->addLayout(row);
    pnlAtivo = new QWidget;
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    pnlAtivo->setFixedHeight(22);
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"));
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    // FormShow sets this starting choice, Ativos only, again on every showing.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"));
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch();
    left->addWidget(pnlAtivo);
    panel->addLayout(left);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"));
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"));
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (auto* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        cases->addWidget(r);
    auto* casesBox = new QWidget;
    casesBox->setFixedWidth(87);
    casesBox->setLayout(cases);
    panel->addWidget(casesBox);

    cxGrid1 = lookup::rowGrid(QStringLiteral("cxGrid1"));
    model_ = new PesquisaReportModel(query_.get(), this);
    cxGrid1->setModel(model_);
    cxGrid1->setItemDelegate(new CellColours(this, cxGrid1));
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setMinimumSectionSize(41);
    client.layout->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QWidget;
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(2, 1, 2, 1);
    b_SelecionarTodos = markButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("+"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = markButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("-"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = markButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("~"), QStringLiteral("Inverter Seleção"));
    marks->addWidget(b_SelecionarTodos);
    marks->addWidget(b_DesmarcarTodos);
    marks->addWidget(b_InverterSelecao);
    marks->addStretch();
    client.layout->addWidget(pnlMultiplasSelecao);

    const lookup::GridMenu menu = lookup::gridMenu(this, QStringLiteral("&Localizar"), true);
    PopupMenu1 = menu.menu;
    Pesquisar1 = menu.search;
    OK1 = menu.ok;
    Cancela1 = menu.cancel;
    // Enter belongs to the focused control (search box or grid); F3 and Esc work window-wide.
    for (QAction* a : {Pesquisar1, Cancela1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    // The key shown in the menu; Return and Enter in the search box are handled in eventFilter,
    // which triggers this action.
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    Word_Search->installEventFilter(this);
    cxGrid1->installEventFilter(this);

    connect(B_OK, &QAbstractButton::clicked, this, guard(this, [this](bool) { B_OKClick(B_OK); }));
    connect(B_Cancela, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_CancelaClick(B_Cancela); }));
    connect(B_Localiza, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_LocalizaClick(B_Localiza); }));
    connect(Pesquisar1, &QAction::triggered, this,
            guard(this, [this](bool) { B_LocalizaClick(Pesquisar1); }));
    // OK1 and Cancela1 click the buttons, so they take the same path as the toolbar.
    connect(OK1, &QAction::triggered, this, guard(this, [this](bool) { B_OK->click(); }));
    connect(Cancela1, &QAction::triggered, this, guard(this, [this](bool) { B_Cancela->click(); }));
    connect(Localizar1, &QAction::triggered, this,
            guard(this, [this](bool) { Localizar1Click(Localizar1); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    // Ticking either situation box searches again at once, so a single matching row closes the
    // dialog just as Localizar does.
    connect(chkAtivos, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_LocalizaClick(chkAtivos); }));
    connect(chkInativos, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_LocalizaClick(chkInativos); }));
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            guard(this, [this](const QModelIndex&) { cxGrid1DBTableView1DblClick(cxGrid1); }));
    connect(b_SelecionarTodos, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { b_SelecionarTodosClick(b_SelecionarTodos); }));
    connect(b_DesmarcarTodos, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { b_DesmarcarTodosClick(b_DesmarcarTodos); }));
    connect(b_InverterSelecao, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { b_InverterSelecaoClick(b_InverterSelecao); }));
    lookup::followGrid(cxGrid1, *query_);
    // The delegate paints the whole current row, so the viewport is repainted when it moves;
    // otherwise the old row would stay dark blue.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cxGrid1->viewport()->update(); });

    InicializarParametros(); // FormCreate
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
    // Cleared only when the global points at this object, leaving another instance's reference
    // alone.
    if (F_PesquisaGlobal5Report == this)
        F_PesquisaGlobal5Report = nullptr;
}

void TF_PesquisaGlobal5Report::InicializarParametros() {
    // Back to empty Sql, ResultField 1, DefaultField 2, DefaultOperator 3, no active flag and
    // single selection.
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::AbrirConsulta() {
    query_->close();
    // With Sql "SELECT COD, NOME FROM X" the text becomes SELECT T.* FROM ( SELECT COD, NOME FROM
    // X ) T followed by the WHERE and ORDER BY markers that search fills.
    query_->setLines({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                      db::kWhereMarker, db::kOrderByMarker});
    // Runs whether open succeeds or throws, so the grid does not keep showing the closed query's
    // rows.
    const auto refresh = qScopeGuard([this] { model_->refresh(); });
    query_->open();
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<QStringList> result;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        multi_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi_);
        // Any occurrence of ATIVO in the upper-cased SQL, also inside INATIVO or a table name,
        // switches the situation filter on with column ATIVO.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        activeShown_ = !p.nomeCampoAtivo.isEmpty();
        pnlAtivo->setVisible(activeShown_);
        activeField_ = -1;

        AbrirConsulta();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        // The view has the selection column, nine data columns and the hidden flag column.
        const int fields = query_->fieldCount();
        // Like every failure here it ends in the catch below, so the caller gets nothing, as after
        // a cancel; a multi-select query with SEL and eleven data columns has 12 fields and is
        // refused.
        if (fields > (multi_ ? 11 : 10))
            throw Error(QStringLiteral("List index out of bounds (%1)").arg(fields));
        ComboBox1->clear();
        int selField = -1;
        for (int i = 0; i < fields; ++i) {
            const QString name = query_->field(i).name();
            ComboBox1->addItem(name);
            // Compared with upper-cased names, so nomeCampoAtivo must be upper case.
            if (name.toUpper() == p.nomeCampoAtivo)
                activeField_ = i;
            if (multi_ && name.toUpper() == QLatin1String("SEL"))
                selField = i;
        }
        // Only the flag column is hidden; a column hidden on an earlier call shows again.
        for (int c = 0; c < fields; ++c)
            cxGrid1->setColumnHidden(c, c == activeField_);
        model_->setColumnTitle(0, multi_ ? QString() : query_->field(0).name());
        if (activeField_ >= 0)
            ComboBox1->removeItem(activeField_);
        QHeaderView* header = cxGrid1->horizontalHeader();
        // Counted after the flag entry leaves but before SEL does: SEL, COD, NOME, ATIVO leave
        // three entries and the columns stretch to the grid's width; more entries are sized to
        // their contents.
        if (ComboBox1->count() > 3) {
            header->setSectionResizeMode(QHeaderView::Interactive);
            cxGrid1->resizeColumnsToContents();
        } else {
            header->setSectionResizeMode(QHeaderView::Stretch);
        }
        if (multi_)
            header->resizeSection(0, 41);
        // Removing the flag entry shifted later entries up: ATIVO at 0 and SEL at 1 leave SEL at
        // 0, the index removed.
        if (selField >= 0)
            ComboBox1->removeItem(activeField_ >= 0 && activeField_ < selField ? selField - 1 : selField);
        // Counted in the list after both removals; the default 2 picks its second entry.
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
        // Skips the tick column, taking SEL as column 0: ResultField 1 reads query column 1 in
        // multi-select mode, column 0 otherwise; the flag column is counted like any other.
        const int resultField = p.ResultField.toInt() - 1 + (multi_ ? 1 : 0);

        if (exec() == QDialog::Accepted) {
            result = std::make_unique<QStringList>();
            // Accepted without rows: an empty list, not nothing.
            if (!query_->isActive() || query_->isEmpty()) {
            } else if (!query_->hasRows(2)) {
                // Exactly one row: its value is returned whether ticked or not.
                query_->moveTo(0);
                result->append(query_->field(resultField).asString());
            } else if (multi_) {
                // Every row: the caller may have preselected rows the grid has not read yet.
                const int rows = query_->recordCount();
                for (int r = 0; r < rows; ++r) {
                    query_->moveTo(r);
                    // Only a tick of exactly 1 counts.
                    if (query_->field(0).asInteger() == 1)
                        result->append(query_->field(resultField).asString());
                }
            } else {
                // Single selection: the row current when OK was pressed.
                result->append(query_->field(resultField).asString());
            }
            // A cancelled call resets them in done instead.
            InicializarParametros();
        }
        query_->close();
        model_->refresh();
    } catch (...) {
        InicializarParametros();
        query_->close();
        model_->refresh();
    }
    return result;
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    Word_Search->setFocus();
    Word_Search->selectAll();
    chkInativos->setChecked(false); // from code: the click handlers do not run
    chkAtivos->setChecked(true);
    // A first search with whatever the box holds; with onShow set it never closes the dialog.
    search(true);
}

void TF_PesquisaGlobal5Report::setVisible(bool visible) {
    // At the designed screen position, not centred as other windows are.
    if (visible && !placed_) {
        // Only the first showing moves it; later calls keep the user's position.
        placed_ = true;
        move(209, 128);
    }
    QDialog::setVisible(visible); // NOLINT(bugprone-parent-virtual-call): TForm's would centre it
}

void TF_PesquisaGlobal5Report::done(int r) {
    // Cancela, Esc and closing the window all arrive here with a non-accepted result.
    if (r != QDialog::Accepted)
        FormCloseQuery();
    ui::TForm::done(r);
}

void TF_PesquisaGlobal5Report::FormCloseQuery() {
    InicializarParametros();
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject*) {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject*) {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    search(false);
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject*) {
    search(false);
    // Reached only when search returns normally: a blocked search, no rows, or one row accepted;
    // two or more rows stop it through Abort before the focus moves.
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::search(bool onShow) {
    // With the situation panel shown, one of the two boxes must be ticked; the query is left as it
    // was.
    if (activeShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                       ui::MsgDlgType::mtInformation, QMessageBox::Ok, this);
        return;
    }
    // Reopens the unfiltered base text, so the lines below are built from the markers and not from
    // the previous search.
    AbrirConsulta();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on any early return or exception.
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

    const QString name = ComboBox1->currentText();
    const std::optional<db::Field> field = query_->findField(name);
    const lookup::Search asked{name, field ? std::optional(field->dataType()) : std::nullopt,
                               lookup::caseChoice(RadioMinuscula->isChecked(), RadioIdentico->isChecked()),
                               ComboBox2->currentText(), Word_Search->text()};
    QString bound;
    QStringList lines = lookup::searchLines(query_->lines(), asked, query_->dialect(), &bound);
    if (activeShown_) {
        const QString flag = parametrosPesquisa.nomeCampoAtivo;
        const bool ativos = chkAtivos->isChecked();
        const bool inativos = chkInativos->isChecked();
        // Both boxes ticked add an empty line, so no condition; one ticked adds the flag test,
        // e.g. flag ATIVO with only Inativos gives AND ATIVO = 0.
        lines << (ativos && inativos ? QString()
                                     : QStringLiteral("AND %1 = %2")
                                           .arg(flag, ativos ? QStringLiteral("1") : QStringLiteral("0")));
    }
    query_->close();
    query_->setLines(lines);
    query_->param(lookup::kValueParameter).setString(bound);
    {
        const auto refresh = qScopeGuard([this] { model_->refresh(); });
        query_->open();
    }
    // No rows: the dialog stays open and the guard restores the cursor.
    if (query_->isEmpty())
        return;
    query_->first();
    // Column 1 in multi-select mode, so the current cell is not the tick box.
    cxGrid1->setCurrentIndex(model_->index(0, multi_ ? 1 : 0));
    restore.dismiss();
    // Restored now, before the dialog closes or the search stops, rather than when the function
    // ends.
    QGuiApplication::restoreOverrideCursor();
    // A search made while showing never closes the dialog: there is no modal loop yet.
    if (onShow)
        return;
    // One row confirms at once; two or more leave the first row current and silently stop the
    // search and the handler that started it.
    if (!query_->hasRows(2))
        B_OK->click();
    else
        Abort();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*) {
    if (!query_->isActive() || query_->isEmpty())
        return;
    if (multi_) {
        // The double-clicked row is ticked before confirming; rows ticked earlier stay ticked and
        // are returned with it.
        model_->setSel(query_->recNo(), 1);
        model_->selectionChanged();
    }
    B_OK->click();
}

void TF_PesquisaGlobal5Report::mark(int how) {
    if (!query_->isActive() || query_->isEmpty())
        return;
    const int current = query_->recNo();
    const int rows = query_->recordCount();
    for (int r = 0; r < rows; ++r)
        model_->setSel(r, how >= 0 ? how : (model_->sel(r) != 0 ? 0 : 1));
    query_->moveTo(current);
    model_->selectionChanged();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) {
    mark(1);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) {
    mark(0);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) {
    mark(-1);
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // In the search box they search and move to the grid; in the grid they confirm; elsewhere
        // the base handling applies.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Word_Search)
                Localizar1->trigger();
            else if (watched == cxGrid1)
                OK1->trigger();
            else
                return ui::TForm::eventFilter(watched, event);
            return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}

} // namespace fin081
