/*
 * Supplies the titles and button captions of the standard message dialogs through a translator.
 * MessageDialogTexts is a QTranslator that, while installed on the application, answers lookups in
 * the "MsgDlg" context from a fixed table, picking the Spanish or English column by its language.
 * msgDlgCaption and MessageDlg ask QCoreApplication::translate in that context, so the words they
 * show follow whichever language the installed translator holds.
 */
#include "ui/MessageDialogs.h"

#include "frame/Application.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace fin081::ui {

namespace {

// The one context that every table row carries and every lookup in this file asks for; translate
// compares it with qstrcmp, so the strings must match exactly.
constexpr char titleContext[] = "MsgDlg";

// One row is matched on context plus source; only the language column differs.
struct Text {
    const char* context;
    const char* source; // as Qt (or MessageDlg) asks for it
    const char* english;
    const char* spanish;
};

// Portuguese keeps the English words. The buttons have a context of their own: Qt's
// translation of its standard buttons serves every other dialog (the print dialog's, say).
const Text texts[] = {
    {titleContext, "Warning", "Warning", "Advertencia"},
    {titleContext, "Error", "Error", "Error"},
    {titleContext, "Information", "Information", "Información"},
    {titleContext, "Confirm", "Confirm", "Confirmar"},
    {titleContext, "&Yes", "&Yes", "&Sí"},
    {titleContext, "&No", "&No", "&No"},
    {titleContext, "OK", "OK", "OK"},
    {titleContext, "Cancel", "Cancel", "Cancelar"},
    {titleContext, "&Abort", "&Abort", "&Abortar"},
    {titleContext, "&Retry", "&Retry", "&Reintente"},
    {titleContext, "&Ignore", "&Ignore", "&Pasar por alto"},
    {titleContext, "N&o to All", "N&o to All", "N&o a todo"},
    {titleContext, "Yes to &All", "Yes to &All", "Sí &a todo"},
    {titleContext, "&Help", "&Help", "&Ayudar"},
};

// Each button maps to the source text of its row in texts, which is how MessageDlg relabels it.
struct ButtonText {
    QMessageBox::StandardButton button;
    const char* source;
};

const ButtonText buttonTexts[] = {
    {QMessageBox::Yes, "&Yes"},
    {QMessageBox::No, "&No"},
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Cancel, "Cancel"},
    {QMessageBox::Abort, "&Abort"},
    {QMessageBox::Retry, "&Retry"},
    {QMessageBox::Ignore, "&Ignore"},
    {QMessageBox::NoToAll, "N&o to All"},
    {QMessageBox::YesToAll, "Yes to &All"},
    {QMessageBox::Help, "&Help"},
};

} // namespace

// Goes through setInstalled so removal takes the same TApplication path as installation; nothing
// happens when it was never installed.
MessageDialogTexts::~MessageDialogTexts() {
    setInstalled(false);
}

void MessageDialogTexts::setInstalled(bool installed) {
    // A repeated call does nothing, so the translator is never registered twice. Without an
    // application, installed_ stays unchanged, so a later call can still install it.
    if (installed == installed_ || !QCoreApplication::instance())
        return;
    installed_ = installed;
    if (installed)
        TApplication::installTranslator(this);
    else
        TApplication::removeTranslator(this);
}

// The disambiguation and plural count are ignored. An empty result means "no translation here",
// leaving the lookup to other translators or to the source text.
QString MessageDialogTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!isKnown(language_) || !context || !sourceText)
        return {};
    // Linear search, first match wins. For example, "Cancel" gives "Cancelar" in Spanish; any
    // other known language takes the english column and gives "Cancel".
    for (const Text& t : texts) {
        if (qstrcmp(t.context, context) == 0 && qstrcmp(t.source, sourceText) == 0)
            return QString::fromUtf8(language_ == Language::Spanish ? t.spanish : t.english);
    }
    return {};
}

QString msgDlgCaption(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::mtWarning:
        return QCoreApplication::translate(titleContext, "Warning");
    case MsgDlgType::mtError:
        return QCoreApplication::translate(titleContext, "Error");
    case MsgDlgType::mtInformation:
        return QCoreApplication::translate(titleContext, "Information");
    case MsgDlgType::mtConfirmation:
        return QCoreApplication::translate(titleContext, "Confirm");
    case MsgDlgType::mtCustom:
        break;
    }
    // mtCustom gets no caption of its own and is titled with the application name.
    return QCoreApplication::applicationName();
}

QMessageBox::StandardButton MessageDlg(const QString& message, MsgDlgType type,
                                       QMessageBox::StandardButtons buttons, QWidget* parent) {
    // Indexed by the MsgDlgType value, so the order must follow the enum: mtWarning to Warning
    // through mtCustom to NoIcon.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question,
                                              QMessageBox::NoIcon};
    QMessageBox box(icons[static_cast<int>(type)], msgDlgCaption(type), message, buttons, parent);
    // box.button returns null for buttons not requested, so only the buttons present are
    // relabelled; Yes|No relabels two.
    for (const ButtonText& b : buttonTexts)
        if (QAbstractButton* button = box.button(b.button))
            button->setText(QCoreApplication::translate(titleContext, b.source));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace fin081::ui
