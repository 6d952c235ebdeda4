/*
 * Builds the word-search lookup dialog on top of TWordSearchForm and runs its calls. Open hands
 * the query to the base's runCall and, in word-search mode, fills the column list and preselects
 * the caller's column and operator. The Localizar button, both context menus and Enter in the
 * search box all lead to B_LocalizaClick. It accepts a single hit through B_OKClick; with more
 * rows it leaves the first row current and stops silently. The event filter sends Enter in the
 * search box to Localizar1 so it does not reach the window's OK, and the dialog moves to a fixed
 * position only when first shown.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "frame/Application.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace fin081 {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// This order sets DefaultOperator's numbering: 1 is "Iniciado", 3 "Contendo", 9 "<>".
const QStringList kOperators{
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

using lookup::isEnter;

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : lookup::TWordSearchForm(owner, QStringLiteral("F_PesquisaGlobal5"), kOperators, true) {
    setClientSize(540, 438);
    ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    // Enabled only while the search box holds text (Word_SearchChange).
    B_Localiza->setEnabled(false);
    setTopPanel(Panel_ToolBar);

    // The search panel.
    Panel1->setFixedHeight(54);
    ComboBox1->setGeometry(8, 16, 145, 21);
    ComboBox2->setGeometry(157, 16, 81, 21);
    Word_Search->setGeometry(242, 16, 196, 21);
    // PopupMenu2 replaces the line edit's standard menu; see the connection below.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    RadioMaiuscula =
        caseRadio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), {448, 3, 90, 15});
    RadioMinuscula =
        caseRadio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), {448, 19, 90, 15});
    RadioIdentico =
        caseRadio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), {448, 35, 90, 15});
    // Upper case is the case choice a new dialog starts with.
    RadioMaiuscula->setChecked(true);

    // The grid, the form's and grid's context menu, the search box's.
    buildGridAndMenus(QStringLiteral("&Localizar"), true, QStringLiteral("Localizar\tEnter"));
    wire();
    connect(B_Localiza, &QAbstractButton::clicked, this,
            guard(this, [this] { B_LocalizaClick(B_Localiza); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            guard(this, [this] { Word_SearchChange(Word_Search); }));
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    // The filter below sees the box's key events before the line edit and the window shortcuts do.
    Word_Search->installEventFilter(this);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    QVariant result;
    guarded(this, [&] {
        result = runCall(SQL, ResultField, Style, OrderField, [&](bool wordSearch) {
            B_Localiza->setVisible(wordSearch);
            if (!wordSearch)
                return;
            // When more than one column counts as a ROWID, the last one found is taken.
            qsizetype rowId = -1;
            for (int i = 0; i < Query.fieldCount(); ++i) {
                const QString name = Query.field(i).name();
                ComboBox1->addItem(name);
                if (lookup::isRowId(name))
                    rowId = i;
            }
            // Set before the ROWID entry is removed, so DefaultField counts the ROWID column: with
            // ROWID, CODIGO, NOME and DefaultField 2, CODIGO becomes current and stays current
            // when index 0 goes.
            ComboBox1->setCurrentIndex(DefaultField - 1);
            if (rowId >= 0)
                ComboBox1->removeItem(static_cast<int>(rowId)); // a selected ROWID leaves no selection
            if (rowId >= 0 && DefaultField - 1 == rowId)
                ComboBox1->setCurrentIndex(-1);
            ComboBox2->setCurrentIndex(DefaultOperator - 1);
        });
    });
    return result;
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

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) {
    // An empty box leaves nothing to search for, so Localizar stays greyed until text is typed.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    searchPanel();
    // No row: the dialog stays open with nothing to confirm.
    if (Query.isEmpty())
        return;
    // One row accepts it at once; two or more stop here, the first row current. Two rows
    // read tell them apart, however long the result.
    if (Query.hasRows(2)) {
        Query.first();
        // Row 0 in the user's present column, so the grid shows the record the query now points
        // to.
        DBGrid1->setCurrentIndex(DataSource1->index(0, DBGrid1->currentIndex().column()));
        Abort();
    }
    // Reached with exactly one row, which is confirmed as if OK were pressed.
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    // The typed text is selected so new typing replaces it; outside word-search mode the grid
    // takes the keys.
    if (style_ == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::setVisible(bool visible) {
    // At the designed screen position, not centred as other windows are.
    if (visible && !placed_) {
        // Only the first showing moves it; later calls keep wherever the user left the window.
        placed_ = true;
        move(209, 128);
    }
    QDialog::setVisible(visible); // NOLINT(bugprone-parent-virtual-call): TForm's would centre it
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched != Word_Search || !keyEvent)
        return ui::TForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the search box belongs to its own menu's "Localizar", not to the window's OK.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override for Enter keeps window shortcuts from taking it, so the KeyPress
        // reaches this filter; other keys get the usual shortcut handling.
        if (!isEnter(key->key()))
            return false;
        event->accept();
        return true;
    }
    // With Localizar1 disabled, Enter still falls through to Word_SearchKeyDown below, which
    // searches too.
    if (isEnter(key->key()) && Localizar1->isEnabled()) {
        guarded(this, [this] { Localizar1Click(Localizar1); });
        return true;
    }
    int code = key->key();
    guarded(this, [&] { Word_SearchKeyDown(Word_Search, code, key->modifiers()); });
    // Enter is consumed either way; other keys go on to the line edit.
    return isEnter(key->key());
}

} // namespace fin081
