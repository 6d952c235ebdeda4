/*
 * Builds and runs the window for the supplier-advance tracking report. The controls are built by
 * hand at fixed positions, and the company combo box is filled from Q_Empresa through a
 * QueryModel. Fields are checked as the focus leaves them. A lookup, opened by its button or by F3
 * in a code field, writes the chosen code and then calls the same exit handler that typing would
 * reach, so the caption label or the commitment check follows either way. Preview and print share
 * one handler: it checks the dates and the period, prepares the layouts with parameters() and
 * sends the result to the screen or the printer. A refused value calls warn and then Abort(), and
 * the field keeps the focus.
 */
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"

#include "connection/SharedRoutines.h"
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "engine/Report.h"
#include "engine/ReportOutput.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reports/advance_tracking/ReportQueries.h"
#include "ui/DateEdit.h"
#include "ui/FormLook.h"
#include "ui/Glyphs.h"
#include "ui/MessageDialogs.h"
#include "ui/QueryModel.h"
#include "ui/SpeedButton.h"
#include "windows/NumEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

namespace fin081 {

// A QPointer, so it reads null once the window it points to is destroyed.
QPointer<TF_RelAcompanhamentoAdiantFornec> F_RelAcompanhamentoAdiantFornec;

using advance_tracking::AdvanceReportQueries;
using advance_tracking::Ordering;
using advance_tracking::ReportForm;
using advance_tracking::ReportParameters;

namespace {

// Set again after each language change, because the base class puts its own caption.
const QString kCaption = QStringLiteral("Relatório de Acompanhamento de Adiantamentos a Fornecedores");
// Matches the text of the supplier lookup's "all" row and is shown whenever a code field holds 0.
const QString kAll = QStringLiteral("< Todos >");
const QString kInvalidDate = QStringLiteral("Data inválida!");

// The lookups' rows: every supplier and the row that stands for all of them; the active
// commitments enabled for finance.
const QString kSupplierLookup =
    QStringLiteral("select razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\",\n"
                   "       nome_fantasia \"Fantasia\"\n"
                   "  from KALDO_MAT.Fornecedor\n"
                   "union all\n"
                   "select '< Todos >' \"Razão Social\", 0 \"Código\", null \"CGC\", null \"Fantasia\"\n"
                   "  from dual");
const QString kCommitmentLookup = QStringLiteral("select descricao \"Descrição\", codigo_empenho \"Código\"\n"
                                                 "  from KALDO_GER.empenho\n"
                                                 " where ativo = 1\n"
                                                 "   and tipo_empenho_financeiro = 1");

// With labels ending at x 88 and editors starting at x 93, each row has a 5-pixel gap.
constexpr int kEditHeight = 21;
constexpr int kLabelHeight = 13;
constexpr int kLabelsEnd = 88; // the field labels end here, the editors start at 93

// The label sits 4 px below the editor's top and is 13 px high, so it is centred on the 21-px
// editor (4 + 13 + 4 = 21).
QLabel* fieldLabel(QWidget* parent, const QString& name, const QString& text, int editorTop) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, editorTop + 4, kLabelsEnd, kLabelHeight);
    return label;
}

// The width stops 8 px short of the 465-px client width. For left 185 that is 465 - 185 - 8 = 272
// px.
QLabel* caption(QWidget* parent, const QString& name, int left, int editorTop) {
    auto* label = new QLabel(kAll, parent);
    label->setObjectName(name);
    label->setFont(ui::formFont(true));
    ui::setColor(label, QPalette::WindowText, ui::navy());
    label->setGeometry(left, editorTop + 4, 465 - left - 8, kLabelHeight);
    return label;
}

// Uses the application's short date format, or db::kShortDateFormat when no application instance
// exists.
ui::TDateEdit* dateEdit(QWidget* parent, const QString& name, int left, int top) {
    auto* edit = new ui::TDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(TApplication::instance() ? TApplication::instance()->shortDateFormat()
                                                    : QString(db::kShortDateFormat));
    edit->setGeometry(left, top, 113, kEditHeight);
    return edit;
}

// Starts at 0, which both exit handlers read as "all" and show as kAll.
TNumEdit* codeEdit(QWidget* parent, const QString& name, int top) {
    auto* edit = new TNumEdit(parent);
    edit->setObjectName(name);
    edit->setDecimals(0);
    edit->setValue(0);
    edit->setGeometry(93, top, 67, kEditHeight);
    return edit;
}

QToolButton* lookupButton(QWidget* parent, const QString& name, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // a speed button: the field keeps the focus
    button->setToolTip(QStringLiteral("Consulta ..."));
    button->setIcon(ui::glyphIcon(ui::Glyph::Find));
    button->setGeometry(geometry);
    return button;
}

// Serves both check boxes and radio buttons, each placed 17 px down its group. Qt makes radio
// buttons with the same parent exclusive, so each group box holds one choice.
template <class Choice> Choice* choice(QGroupBox* group, const QString& name, const QString& text, int left) {
    auto* c = new Choice(text, group);
    c->setObjectName(name);
    c->setGeometry(left, 17, 120, 17);
    return c;
}

QGroupBox* groupBox(QWidget* parent, const QString& name, const QString& title, QRect geometry) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

// A code from a lookup as the numeric edit takes it as text.
QString codeText(const QVariant& code) {
    bool number = false;
    const double value = code.toDouble(&number);
    if (!number)
        return code.toString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Passes the language dispatcher only when DataModule_Library exists, otherwise null.
TF_RelAcompanhamentoAdiantFornec::TF_RelAcompanhamentoAdiantFornec(QWidget* owner)
    : TF_Print_Form5(owner, DataModule_Library ? &DataModule_Library->siLangDispatcher_Main : nullptr) {
    setObjectName(QStringLiteral("F_RelAcompanhamentoAdiantFornec"));
    setWindowTitle(kCaption);
    setClientSize(465, 362);
    buildControls();

    Q_Empresa.setText(advance_tracking::empresaSql());
    Q_Empresa.declareField(QStringLiteral("CODIGO"), db::FieldType::Float);
    Q_Empresa.declareField(QStringLiteral("RAZAO_SOCIAL"), db::FieldType::String);
    DS_Empresa = new ui::QueryModel(&Q_Empresa, this);
    DBLookupComboBox1->setModel(DS_Empresa); // its shown column is set once the list has columns
    // The combo box's choice is the list's current row.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, guard(this, [this](int index) {
                // Index -1 (no choice) or a closed list leaves Q_Empresa's current row where it
                // is.
                if (index >= 0 && Q_Empresa.isActive())
                    Q_Empresa.moveTo(index);
            }));
}

TF_RelAcompanhamentoAdiantFornec::~TF_RelAcompanhamentoAdiantFornec() {
    // The combo box goes after the list: leave it no rows to read.
    Q_Empresa.close();
    DS_Empresa->refresh();
}

// The field rows step down at about 25 px (65, 90, 114, 139, 164), followed by the check box and
// three group boxes.
void TF_RelAcompanhamentoAdiantFornec::buildControls() {
    Label1 = fieldLabel(this, QStringLiteral("Label1"), QStringLiteral("Empresa"), 65);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(93, 65, 311, kEditHeight);

    Label4 = fieldLabel(this, QStringLiteral("Label4"), QStringLiteral("Período"), 90);
    cxDateEdit1 = dateEdit(this, QStringLiteral("cxDateEdit1"), 93, 90);
    Label5 = new QLabel(QStringLiteral(" a "), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(212, 94, 16, kLabelHeight);
    cxDateEdit2 = dateEdit(this, QStringLiteral("cxDateEdit2"), 231, 90);

    Label2 = fieldLabel(this, QStringLiteral("Label2"), QStringLiteral("Fornecedor"), 114);
    NumEdit1 = codeEdit(this, QStringLiteral("NumEdit1"), 114);
    SpeedButton2 = lookupButton(this, QStringLiteral("SpeedButton2"), {161, 113, 21, 22});
    Label3 = caption(this, QStringLiteral("Label3"), 185, 114);

    Label6 = fieldLabel(this, QStringLiteral("Label6"), QStringLiteral("Conta Contábil"), 139);
    NumEdit2 = codeEdit(this, QStringLiteral("NumEdit2"), 139);
    SpeedButton1 = lookupButton(this, QStringLiteral("SpeedButton1"), {161, 139, 20, 20});
    Label7 = caption(this, QStringLiteral("Label7"), 185, 139);

    Label8 = fieldLabel(this, QStringLiteral("Label8"), QStringLiteral("Data Base"), 164);
    cxDateEdit3 = dateEdit(this, QStringLiteral("cxDateEdit3"), 93, 164);

    CheckBoxFiltraRede = new QCheckBox(QStringLiteral("Utiliza Filtro de Fornecedores em Rede"), this);
    CheckBoxFiltraRede->setObjectName(QStringLiteral("CheckBoxFiltraRede"));
    CheckBoxFiltraRede->setGeometry(93, 190, 315, 17);

    GroupBox1 =
        groupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Adiantamentos"), {93, 209, 300, 43});
    cxCheckBox1 =
        choice<QCheckBox>(GroupBox1, QStringLiteral("cxCheckBox1"), QStringLiteral("Pendentes"), 24);
    cxCheckBox2 =
        choice<QCheckBox>(GroupBox1, QStringLiteral("cxCheckBox2"), QStringLiteral("Compensados"), 124);
    cxCheckBox1->setChecked(true);

    GroupBox2 =
        groupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Forma do Relatório"), {93, 252, 300, 45});
    cxRadioButton1 =
        choice<QRadioButton>(GroupBox2, QStringLiteral("cxRadioButton1"), QStringLiteral("Analítico"), 27);
    cxRadioButton2 =
        choice<QRadioButton>(GroupBox2, QStringLiteral("cxRadioButton2"), QStringLiteral("Sintético"), 127);
    cxRadioButton1->setChecked(true);

    GroupBoxOrdenacao =
        groupBox(this, QStringLiteral("GroupBoxOrdenacao"), QStringLiteral("Ordenação"), {93, 298, 300, 41});
    rbOrdenacaoAlfabetica = choice<QRadioButton>(GroupBoxOrdenacao, QStringLiteral("rbOrdenacaoAlfabetica"),
                                                 QStringLiteral("Alfabética"), 24);
    rbOrdenacaoNumerica = choice<QRadioButton>(GroupBoxOrdenacao, QStringLiteral("rbOrdenacaoNumerica"),
                                               QStringLiteral("Numérica"), 124);
    rbOrdenacaoNumerica->setChecked(true);

    const QList<QWidget*> tabOrder{
        DBLookupComboBox1, cxDateEdit1,           cxDateEdit2,        NumEdit1,    NumEdit2,
        cxDateEdit3,       CheckBoxFiltraRede,    cxCheckBox1,        cxCheckBox2, cxRadioButton1,
        cxRadioButton2,    rbOrdenacaoAlfabetica, rbOrdenacaoNumerica};
    // Chains each widget to the next: the 13 widgets give 12 setTabOrder calls. The lookup buttons
    // are not in the chain because they take no focus.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(SpeedButton2, &QToolButton::clicked, this,
            guard(this, [this] { SpeedButton2Click(SpeedButton2); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            guard(this, [this] { SpeedButton1Click(SpeedButton1); }));
    connect(NumEdit1, &TNumEdit::OnExit, this,
            guard(this, [this](QObject* Sender) { NumEdit1Exit(Sender); }));
    connect(NumEdit2, &TNumEdit::OnExit, this,
            guard(this, [this](QObject* Sender) { NumEdit2Exit(Sender); }));
    // Lets F3 pressed in either code field reach its KeyDown handler through eventFilter.
    NumEdit1->installEventFilter(this);
    NumEdit2->installEventFilter(this);
    for (ui::TDateEdit* date : {cxDateEdit1, cxDateEdit2, cxDateEdit3})
        connect(date, &ui::TDateEdit::OnExit, this,
                guard(this, [this](QObject* Sender) { cxDateEditExit(Sender); }));
}

void TF_RelAcompanhamentoAdiantFornec::applyLanguage(Language language) {
    TF_Print_Form5::applyLanguage(language);
    setWindowTitle(kCaption); // the base puts its own caption
}

bool TF_RelAcompanhamentoAdiantFornec::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the two code fields are handled here; every other event goes straight to
    // the base class.
    if (event->type() == QEvent::KeyPress && (watched == NumEdit1 || watched == NumEdit2)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        guarded(this, [&] {
            if (watched == NumEdit1)
                NumEdit1KeyDown(watched, key->key(), key->modifiers());
            else
                NumEdit2KeyDown(watched, key->key(), key->modifiers());
        });
    }
    // The base's answer is returned, so F3 also reaches the field itself.
    return TF_Print_Form5::eventFilter(watched, event); // the key goes on unchanged
}

// The company list is opened only on the first show. Every show selects the session's company
// again and resets all three dates to the server's date.
void TF_RelAcompanhamentoAdiantFornec::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    if (!Q_Empresa.isActive()) {
        Q_Empresa.open();
        DS_Empresa->refresh();
        // The model holds every row (the session's company may be past any batch); the list
        // view takes the shown column only once the model has it.
        DBLookupComboBox1->setModelColumn(1);
    }
    selectCompany(EmpresaPadrao());
    cxDateEdit1->setDate(DataHoraServidor().date());
    cxDateEdit2->setDate(DataHoraServidor().date());
    cxDateEdit3->setDate(DataHoraServidor().date());
}

void TF_RelAcompanhamentoAdiantFornec::selectCompany(const QVariant& code) {
    if (Q_Empresa.locate(QStringLiteral("CODIGO"), code)) {
        // The combo box index and the query's row number are used as the same position, which
        // holds because the model carries every row.
        DBLookupComboBox1->setCurrentIndex(Q_Empresa.recNo());
        return;
    }
    DBLookupComboBox1->setCurrentIndex(-1);
    // Index -1 does not move the list (see the constructor's handler), so the first row is made
    // current here directly.
    Q_Empresa.first();
}

// The focus goes to the field first, so the lookup's result lands in it and selectAll acts on it.
// A null code leaves the field and its caption unchanged.
void TF_RelAcompanhamentoAdiantFornec::SpeedButton2Click(QObject*) {
    NumEdit1->setFocus();
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("The lookup dialog is not available"));
    const QVariant code = F_PesquisaGlobal5->Open(kSupplierLookup, 2, 1, 1, pgWordSearch, QString());
    if (code.isNull())
        return;
    NumEdit1->setText(codeText(code));
    NumEdit1->selectAll(); // as on entering: what is typed next replaces the code
    // Called directly because the focus never left the field, so its exit signal would not fire
    // for the new code.
    NumEdit1Exit(NumEdit1);
}

void TF_RelAcompanhamentoAdiantFornec::SpeedButton1Click(QObject*) {
    NumEdit2->setFocus();
    if (!F_PesquisaGlobal5)
        throw Error(QStringLiteral("The lookup dialog is not available"));
    const QVariant code =
        F_PesquisaGlobal5->Open(kCommitmentLookup, 2, 1, 1, pgWordSearch, QStringLiteral("Descrição"));
    if (code.isNull())
        return;
    NumEdit2->setText(codeText(code));
    NumEdit2->selectAll();
    NumEdit2Exit(NumEdit2);
}

// Clicking the button runs the same connected handler as a mouse click.
void TF_RelAcompanhamentoAdiantFornec::NumEdit1KeyDown(QObject*, int Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        SpeedButton2->click();
}

void TF_RelAcompanhamentoAdiantFornec::NumEdit2KeyDown(QObject*, int Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3)
        SpeedButton1->click();
}

// A code of 0 shows kAll without a query; any other code shows the name returned by supplierName.
void TF_RelAcompanhamentoAdiantFornec::NumEdit1Exit(QObject*) {
    const double code = NumEdit1->Value();
    Label3->setText(code == 0 ? kAll : AdvanceReportQueries::supplierName(code));
}

// The description is shown even when the commitment is refused, so the user can see which
// commitment the warning is about.
void TF_RelAcompanhamentoAdiantFornec::NumEdit2Exit(QObject*) {
    const double code = NumEdit2->Value();
    if (code == 0) {
        Label7->setText(kAll);
        return;
    }
    const advance_tracking::CommitmentCheck check = AdvanceReportQueries::checkCommitment(code);
    Label7->setText(check.description);
    if (check.refusal) {
        warn(check.refusal->message);
        NumEdit2->setFocus();
        Abort(); // the code stays in the field
    }
}

void TF_RelAcompanhamentoAdiantFornec::cxDateEditExit(QObject* Sender) {
    // Every caller passes one of the three date fields, which makes the cast hold.
    auto* edit = static_cast<ui::TDateEdit*>(Sender);
    if (edit->date().isValid())
        return;
    warn(kInvalidDate);
    edit->setFocus();
    Abort(); // what was typed stays, to be corrected
}

// adjustSize runs first so that box.width() gives the real width used for centring.
void TF_RelAcompanhamentoAdiantFornec::warn(const QString& message) {
    QMessageBox box(QMessageBox::Warning, ui::msgDlgCaption(ui::MsgDlgType::mtWarning), message,
                    QMessageBox::Ok, this);
    // Below the fields: centred on the window it covered the code boxes' right-aligned codes,
    // which a warning is often about.
    box.adjustSize();
    // The box's top is 8 px below the base-date field, so the fields above it stay visible.
    const int top = cxDateEdit3->mapToGlobal(QPoint(0, cxDateEdit3->height() + 8)).y();
    // The box is centred horizontally on this window.
    box.move(mapToGlobal(QPoint(width() / 2, 0)).x() - box.width() / 2, top);
    box.exec();
}

// The company comes from Q_Empresa's current row, not from the combo box's text. This is why the
// index-changed handler keeps that row in step with the choice.
ReportParameters TF_RelAcompanhamentoAdiantFornec::parameters() {
    ReportParameters p;
    p.company = Q_Empresa.field(QStringLiteral("CODIGO")).asFloat();
    p.supplier = NumEdit1->Value();
    p.commitment = NumEdit2->Value();
    p.from = cxDateEdit1->date();
    p.to = cxDateEdit2->date();
    p.base = cxDateEdit3->date();
    p.network = CheckBoxFiltraRede->isChecked();
    p.pending = cxCheckBox1->isChecked();
    p.compensated = cxCheckBox2->isChecked();
    p.form = cxRadioButton1->isChecked() ? ReportForm::Analytic : ReportForm::Synthetic;
    // The order is numeric unless the alphabetic button is checked.
    p.ordering = rbOrdenacaoNumerica->isChecked() ? Ordering::Numeric : Ordering::Alphabetic;
    return p;
}

// The base handler runs first; the validation follows.
void TF_RelAcompanhamentoAdiantFornec::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    // A field that holds no date has refused it on leaving (the guard has just made it leave)
    // and kept the focus; the run does not go on without a date.
    for (ui::TDateEdit* date : {cxDateEdit1, cxDateEdit2, cxDateEdit3}) {
        if (date->date().isValid())
            continue;
        // A field that still has the focus has already warned when it refused its date, so only
        // the other fields warn here. The first empty field found stops the run.
        if (focusWidget() != date)
            cxDateEditExit(date);
        Abort();
    }
    // The period is checked only once all three dates are valid.
    if (const auto refusal = AdvanceReportQueries::checkPeriod(cxDateEdit1->date(), cxDateEdit2->date())) {
        warn(refusal->message);
        cxDateEdit1->setFocus(); // the period is corrected from its first date
        Abort();
    }
    // The layout is the one prepare hands back for the parameters read from the controls at this
    // moment.
    engine::Report& layout = layouts.prepare(parameters());
    // The preview and the printing are over when they return, however they end.
    const auto release = qScopeGuard([this] { queries.close(); });
    // Any sender other than B_Visualiza, including B_Imprime, prints.
    if (Sender == B_Visualiza) {
        layout.output().deviceType = QStringLiteral("Screen");
        Preview(Sender, &layout);
    } else {
        layout.output().deviceType = QStringLiteral("Printer");
        PrintReport(&layout);
    }
}

void TF_RelAcompanhamentoAdiantFornec::B_ImprimeClick(QObject* Sender) {
    B_VisualizaClick(Sender); // both buttons run the same handler
}

} // namespace fin081
