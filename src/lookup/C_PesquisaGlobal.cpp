/*
 * A lookup dialog over a query whose SQL the caller writes: the typed text, shaped by the chosen
 * mode (contains, starts with, ends with) and upper-cased, goes into the query's WordSearch
 * parameter, and the grid shows the reopened query through a QueryModel. The caller fills Query(),
 * sets ResultField and WordSearch, and calls Open. FormShow then clears the text and runs the
 * query once, each search refills the parameter and reopens, and OK copies the current row into
 * Results. Clicking a header rewrites the query's SQL text to sort by that column. Keys reach the
 * menu actions through eventFilter, so a disabled action also disables its key.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "db/SqlText.h"
#include "lookup/LookupDialog.h"
#include "lookup/SearchFilter.h"
#include "lookup/TypedText.h"

#include "db/Query.h"
#include "frame/Application.h"
#include "ui/MessageDialogs.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace fin081 {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : ui::TForm(parent)
    , query_(std::make_unique<db::Query>()) {
    const lookup::OkCancelBar bar = lookup::setUpLookup(this, QStringLiteral("F_PesquisaGlobal"));
    setClientSize(426, 336);
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    B_OK->setFixedWidth(76);
    B_Cancela->setFixedWidth(76);
    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    setTopPanel(Panel_ToolBar);

    const lookup::ClientColumn client = lookup::clientColumn(this, 62);
    Panel1 = client.searchPanel;
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* modes = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"));
    modes->addWidget(Label1);
    QFont italic(QStringLiteral("Times New Roman"));
    italic.setItalic(true);
    auto radio = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* r = new QRadioButton(caption);
        r->setObjectName(name);
        r->setToolTip(hint);
        r->setFont(italic);
        modes->addWidget(r);
        return r;
    };
    RadioConteudo = radio(QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"),
                          QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado = radio(QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                          QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = radio(QStringLiteral("RadioFinalizado"), QStringLiteral("Finalizado por"),
                            QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Contains is the default mode, and fillWordSearch falls back to it whenever neither of the
    // other two is checked.
    RadioConteudo->setChecked(true);
    modes->addStretch();
    panel->addLayout(modes);
    auto* row = new QHBoxLayout;
    Word_Search = new QLineEdit;
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(311);
    B_Pesquisa = new ui::TSpeedButton;
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setGlyph(ui::Glyph::Find);
    row->addWidget(Word_Search);
    row->addWidget(B_Pesquisa);
    row->addStretch();
    panel->addLayout(row);

    DBGrid1 = lookup::rowGrid(QStringLiteral("DBGrid1"));
    // The model reads rows straight from query_, which the form owns; reopen and Open refresh it
    // after each close or open so the grid follows the query's state.
    model_ = new ui::QueryModel(query_.get(), this);
    DBGrid1->setModel(model_);
    client.layout->addWidget(DBGrid1, 1);

    const lookup::GridMenu menu = lookup::gridMenu(this, QStringLiteral("&Pesquisar"), false);
    PopupMenu1 = menu.menu;
    Pesquisar1 = menu.search;
    OK1 = menu.ok;
    Cancela1 = menu.cancel;
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, hence the mapping through
    // the viewport rather than the grid itself.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setShortcut(QKeySequence(Qt::Key_Return));
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    // The grid's menu keys work only in the grid, Enter in the search panel searches.
    DBGrid1->installEventFilter(this);
    Word_Search->installEventFilter(this);

    // Menu items and the double-click press the buttons instead of repeating their handlers, so
    // mouse, menu and keys share one guarded path.
    connect(B_OK, &QAbstractButton::clicked, this, guard(this, [this](bool) { done(QDialog::Accepted); }));
    connect(B_Cancela, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { done(QDialog::Rejected); }));
    connect(B_Pesquisa, &QAbstractButton::clicked, this,
            guard(this, [this](bool) { B_PesquisaClick(B_Pesquisa); }));
    connect(Pesquisar1, &QAction::triggered, this, guard(this, [this](bool) { B_Pesquisa->click(); }));
    connect(OK1, &QAction::triggered, this, guard(this, [this](bool) { B_OK->click(); }));
    connect(Cancela1, &QAction::triggered, this, guard(this, [this](bool) { B_Cancela->click(); }));
    connect(Pesquisar2, &QAction::triggered, this,
            guard(this, [this](bool) { Pesquisar2Click(Pesquisar2); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            guard(this, [this](const QModelIndex&) { B_OK->click(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            guard(this, [this](int section) { OrdenarGrid(DBGrid1, section); }));
    lookup::followGrid(DBGrid1, *query_);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    // Cleared only when it points at this form, so destroying another instance leaves the
    // library's pointer alone.
    if (F_PesquisaGlobal == this)
        F_PesquisaGlobal = nullptr;
}

void TF_PesquisaGlobal::reopen() {
    query_->close();
    // The guard runs after open even when open throws: the model is refreshed, and the first row
    // becomes current only when rows are present; the exception still leaves reopen.
    const auto refresh = qScopeGuard([this] {
        model_->refresh();
        if (query_->isActive() && !query_->isEmpty())
            DBGrid1->setCurrentIndex(model_->index(0, 0));
    });
    query_->open();
}

void TF_PesquisaGlobal::fillWordSearch() {
    // The pattern every lookup makes of typed text, by the operator the mode stands for.
    const QString operador = RadioIniciado->isChecked()     ? QStringLiteral("Iniciado")
                             : RadioFinalizado->isChecked() ? QStringLiteral("Finalizado")
                                                            : QStringLiteral("Contendo");
    // Only the valor of the predicate is used; with an empty box the pattern is built from the
    // empty text.
    const QString pattern = lookup::predicate(operador, lookup::asciiUpper(Word_Search->text())).valor;
    query_->param(QStringLiteral("WordSearch")).setString(pattern);
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    // Without WordSearch the panel is hidden, F3 and the grid menu's search item are disabled, and
    // the parameter stays as the caller set it; with it the parameter is filled from the emptied
    // box before the first run.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        fillWordSearch();
    } else {
        DBGrid1->setFocus();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    fillWordSearch();
    reopen();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject*) {
    // Goes through the button so its guarded handler runs, then moves the focus to the grid for
    // choosing a row.
    B_Pesquisa->click();
    DBGrid1->setFocus();
}

QVariant TF_PesquisaGlobal::Open() {
    QVariant result;
    // Closes the query and refreshes the model on every way out, accepted or not, so the next Open
    // starts from a closed query.
    const auto close = qScopeGuard([this] {
        query_->close();
        model_->refresh();
    });
    // Cancel leaves Results as the last confirmed call left them.
    if (exec() != QDialog::Accepted)
        return result;
    // Confirmed: the results are this call's, none at all without a row.
    Results.clear();
    if (query_->isActive() && !query_->isEmpty()) {
        // ResultField is 1-based: 1 returns the first column of the current row.
        result = query_->field(ResultField - 1).value();
        for (int i = 0; i < query_->fieldCount(); ++i)
            Results << query_->field(i).value();
    }
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int position) const {
    // QList::value gives a null QVariant outside the range, so position 0 or one past the column
    // count returns Null.
    return Results.value(position - 1);
}

void TF_PesquisaGlobal::OrdenarGrid(QTableView* grid, int column) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // Any grid whose model is a QueryModel with a query can be sorted this way; otherwise nothing
    // changes.
    auto* model = qobject_cast<ui::QueryModel*>(grid->model());
    if (!model || !model->query())
        return;
    db::Query& query = *model->query();
    // Lines and parameter values are saved first because the failure path puts both back.
    const QStringList oldLines = query.lines();
    const QList<db::Param> oldParams = query.params();
    QString text;
    for (const QString& line : oldLines)
        text += line + u'\n';

    // The clauses are split at the first "where" and the first "order by" in the lower-cased text,
    // wherever they occur.
    const QString lower = text.toLower();
    const qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype order = lower.indexOf(QLatin1String("order by"));
    const qsizetype end = text.size() - 1; // before the final line break
    // Example: for "select a from t\nwhere a like :WordSearch\n" the head is "select a from t\n",
    // the filter "a like :WordSearch" and the ordering empty.
    const QString head = text.left(where >= 0 ? where : (order >= 0 ? order : text.size()));
    QString filter;
    if (where >= 0) {
        // Skips "where" and the one character after it; order + 9 likewise skips "order by" and
        // one more.
        const qsizetype from = where + 6;
        filter = text.mid(from, (order >= 0 ? order : end) - from);
    }
    QString ordering;
    if (order >= 0)
        ordering = text.mid(order + 9, end - (order + 9));

    const QString name = db::quotedIdentifier(model->fieldName(column));
    // The trailing comments mark clauses this method wrote, so contains() can recognise them: a
    // column not yet sorted ascending gets ASC, one that is gets DESC, so clicks alternate ASC,
    // DESC, ASC.
    const QString ascending = QStringLiteral(" order by %1 ASC /* ORDER ASC */").arg(name);
    const QString descending = QStringLiteral(" order by %1 DESC /* ORDER DESC */").arg(name);
    // The new SQL is a single line: the head, the trimmed filter if any, then the new ordering;
    // the previous ordering is never carried over.
    QString newText = head;
    if (!lookup::trimmed(filter).isEmpty())
        newText += QStringLiteral(" where ") + lookup::trimmed(filter);
    // When the old clause is exactly the bare quoted column name, no ordering is written at all.
    if (ordering != name)
        newText += text.contains(ascending) ? descending : ascending;

    auto putBack = [&](const QStringList& lines) {
        query.close();
        query.setLines(lines);
        // Only saved parameters whose names the new text still has get their old values back.
        for (const db::Param& saved : oldParams)
            if (db::Param* p = query.findParam(saved.name()))
                *p = saved;
    };
    putBack({newText});
    try {
        // The guard refreshes the model both after a successful open and while the exception
        // leaves the try block, before the catch runs.
        const auto refresh = qScopeGuard([&] { model->refresh(); });
        query.open();
    } catch (const std::exception&) {
        // The override cursor is popped for the message and pushed again so the outer guard's
        // single restore still balances.
        QGuiApplication::restoreOverrideCursor();
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::MsgDlgType::mtError, QMessageBox::Ok, this);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        putBack(oldLines);
        const auto refresh = qScopeGuard([&] { model->refresh(); });
        // A failure of this second open, on the caller's own text, leaves the method after the
        // guards refresh the model and restore the cursor.
        query.open();
    }
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QAction* action = nullptr;
        if (watched == Word_Search && (key == Qt::Key_Return || key == Qt::Key_Enter))
            action = Pesquisar2;
        else if (watched == DBGrid1 && (key == Qt::Key_Return || key == Qt::Key_Enter))
            action = OK1;
        else if (watched == DBGrid1 && key == Qt::Key_Escape)
            action = Cancela1;
        else if (watched == DBGrid1 && key == Qt::Key_F3)
            action = Pesquisar1;
        // A mapped key is swallowed even when its action is disabled, for example F3 with
        // WordSearch off; other keys go to the base filter.
        if (action) {
            if (action->isEnabled())
                action->trigger();
            return true;
        }
    }
    return ui::TForm::eventFilter(watched, event);
}

} // namespace fin081
