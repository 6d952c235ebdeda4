/*
 * Supplies English or Spanish texts for message box captions and the standard Qt dialog buttons
 * through a translator that can be installed and removed, and shows message boxes with those
 * captions. The table pairs each context and source string that Qt or msgDlgCaption asks for with
 * its English and Spanish words; translate searches it on every call. An empty result lets Qt fall
 * back to other translators or to the source text.
 */
#include "ui/MessageDialogs.h"

#include "frame/Application.h"

#include <QCoreApplication>

namespace fin081::ui {

namespace {

// The caption lookups in msgDlgCaption use this context, so it has to match the table rows.
constexpr char titleContext[] = "MsgDlg";

struct Text {
    const char* context;
    const char* source; // as Qt (or MessageDlg) asks for it
    const char* english;
    const char* spanish;
};

// Portuguese keeps the English words.
const Text texts[] = {
    {titleContext, "Warning", "Warning", "Advertencia"},
    {titleContext, "Error", "Error", "Error"},
    {titleContext, "Information", "Information", "Información"},
    {titleContext, "Confirm", "Confirm", "Confirmar"},
    {"QPlatformTheme", "&Yes", "&Yes", "&Sí"},
    {"QPlatformTheme", "&No", "&No", "&No"},
    {"QPlatformTheme", "OK", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Abort", "&Abort", "&Abortar"},
    {"QPlatformTheme", "Retry", "&Retry", "&Reintente"},
    {"QPlatformTheme", "Ignore", "&Ignore", "&Pasar por alto"},
    {"QPlatformTheme", "N&o to All", "N&o to All", "N&o a todo"},
    {"QPlatformTheme", "Yes to &All", "Yes to &All", "Sí &a todo"},
    {"QPlatformTheme", "Help", "&Help", "&Ayudar"},
    {"QGnomeTheme", "&OK", "OK", "OK"},
    {"QGnomeTheme", "&Cancel", "Cancel", "Cancelar"},
};

} // namespace

// Uninstalling here means a destroyed translator is never left registered with the application.
MessageDialogTexts::~MessageDialogTexts() {
    setInstalled(false);
}

void MessageDialogTexts::setInstalled(bool installed) {
    // Calls that would not change the state, or that come before an application object exists, do
    // nothing, so installing twice never registers the translator twice.
    if (installed == installed_ || !QCoreApplication::instance())
        return;
    installed_ = installed;
    if (installed)
        TApplication::installTranslator(this);
    else
        TApplication::removeTranslator(this);
}

QString MessageDialogTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!isKnown(language_) || !context || !sourceText)
        return {};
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
    // Custom messages have no fixed caption and use the application name.
    return QCoreApplication::applicationName();
}

QMessageBox::StandardButton MessageDlg(const QString& message, MsgDlgType type,
                                       QMessageBox::StandardButtons buttons, QWidget* parent) {
    // This table is indexed by the type's underlying value, so its order has to match the order of
    // the MsgDlgType enumerators, from warning through custom.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question,
                                              QMessageBox::NoIcon};
    QMessageBox box(icons[static_cast<int>(type)], msgDlgCaption(type), message, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace fin081::ui
