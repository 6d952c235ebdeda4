#pragma once

#include "frame/Language.h"

#include <QMessageBox>
#include <QTranslator>

namespace fin081::ui {

enum class MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The titles and button captions of the standard message dialogs in one language
// (Portuguese keeps the English words). While installed it translates the titles and
// buttons that MessageDlg uses.
class MessageDialogTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    ~MessageDialogTexts() override;

    void setLanguage(Language language) { language_ = language; }
    Language language() const { return language_; }
    void setInstalled(bool installed);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    Language language_ = Language::Portuguese;
    bool installed_ = false;
};

// The title of a message dialog of that type ("Warning" and so on, as translated).
QString msgDlgCaption(MsgDlgType type);

// A modal message box with the type's title and icon; returns the button clicked.
QMessageBox::StandardButton MessageDlg(const QString& message, MsgDlgType type,
                                       QMessageBox::StandardButtons buttons, QWidget* parent = nullptr);

} // namespace fin081::ui
