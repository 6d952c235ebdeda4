/*
 * A second lookup dialog where the user picks a column, an operator and a case mode before
 * searching; the query, grid and menus come from the TWordSearchForm base, while this class lays
 * out the search panel, supplies the column list and routes keys. Open hands the SQL to the base's
 * runCall and, when word search is on, lists the query's columns and preselects the defaults.
 * Enter in the grid confirms a row; Enter anywhere in the search panel runs the search instead.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "frame/Application.h"
#include "ui/FormLook.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>

namespace fin081 {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

// Handed to the base in this order; the first three name the same patterns as the other lookup's
// modes, the rest are comparisons.
const QStringList kOperators{
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

using lookup::isEnter;

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : lookup::TWordSearchForm(owner, QStringLiteral("F_PesquisaGlobal2"), kOperators, false) {
    setClientSize(705, 440);
    setTopPanel(Panel_ToolBar);

    // The search panel: the lists, the value and the search button in a row, the case choice under them.
    Panel1->setFixedHeight(51);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    ComboBox1->setGeometry(8, 6, 145, 21);
    ComboBox2->setGeometry(157, 6, 97, 21);
    ComboBox2->setFont(ui::formFont(true));
    Word_Search->setGeometry(258, 6, 300, 21);
    B_Pesquisa = new ui::TSpeedButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setGlyph(ui::Glyph::Find);
    B_Pesquisa->setFixedSize(81, 26);
    B_Pesquisa->move(564, 3);
    RadioMaiuscula =
        caseRadio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), {8, 31, 90, 15});
    RadioMinuscula =
        caseRadio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), {100, 31, 90, 15});
    RadioIdentico =
        caseRadio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), {192, 31, 90, 15});
    // Upper case is the default case mode.
    RadioMaiuscula->setChecked(true);

    // The grid, the form's context menu (the grid's too) and the search panel's.
    buildGridAndMenus(QStringLiteral("&Pesquisar"), false, QStringLiteral("&Localizar\tEnter"));
    wire();
    connect(B_Pesquisa, &QAbstractButton::clicked, this,
            guard(this, [this] { B_PesquisaClick(B_Pesquisa); }));
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Panel1->mapToGlobal(at)); });
    // Every search-panel control gets the filter, so Enter in any of them runs the search rather
    // than OK.
    for (QWidget* control : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                             static_cast<QWidget*>(Word_Search), static_cast<QWidget*>(RadioMaiuscula),
                             static_cast<QWidget*>(RadioMinuscula), static_cast<QWidget*>(RadioIdentico)})
        control->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    QVariant result;
    guarded(this, [&] {
        // The callback does nothing without word search; with it the column list gets the query's
        // field names in column order.
        result = runCall(SQL, ResultField, Style, {}, [&](bool wordSearch) {
            if (!wordSearch)
                return;
            for (int i = 0; i < Query.fieldCount(); ++i)
                ComboBox1->addItem(Query.field(i).name());
            // DefaultField and DefaultOperator are 1-based positions, hence the minus one.
            ComboBox1->setCurrentIndex(DefaultField - 1);
            ComboBox2->setCurrentIndex(DefaultOperator - 1);
        });
    });
    return result;
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (isEnter(Key))
        B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::Localizar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (isEnter(Key))
        B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    searchPanel();
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    // Only into the search box, and only when it can take the focus.
    if (Panel1->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

bool TF_PesquisaGlobal2::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent || !watched->isWidgetType())
        return ui::TForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == DBGrid1) {
        // Enter there is the window's OK (its shortcut); the grid's own handler sees the rest.
        if (event->type() == QEvent::KeyPress) {
            int code = key->key();
            // The handler gets a copy of the key code, so any change it makes never reaches Qt.
            guarded(this, [&] { DBGrid1KeyDown(DBGrid1, code, key->modifiers()); });
        }
        // Returning false lets the grid process every key as well, Enter included.
        return false;
    }
    // Enter in the search panel belongs to the panel's menu item "Localizar", not to OK.
    if (event->type() == QEvent::ShortcutOverride) {
        if (!isEnter(key->key()))
            return false;
        // Accepting the override for Enter makes Qt deliver it to the control as a key press
        // instead of firing a window shortcut such as OK.
        event->accept();
        return true;
    }
    if (isEnter(key->key())) {
        // Enter is consumed here, so Word_SearchKeyDown below only ever sees other keys.
        guarded(this, [this] { Localizar1Click(Localizar1); });
        return true;
    }
    if (watched == Word_Search) {
        int code = key->key();
        guarded(this, [&] { Word_SearchKeyDown(Word_Search, code, key->modifiers()); });
    }
    return false;
}

} // namespace fin081
