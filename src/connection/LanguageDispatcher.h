#pragma once

#include "frame/Language.h"

#include <QObject>
#include <QStringList>

namespace fin081 {

// Sets the language of every window linked to it. Numbers outside the three languages are
// passed on unchecked; linked windows decide what to show.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QStringList languageNames() { return {"Portuguese", "Spanish", "English"}; }

    Language activeLanguage() const { return active_; }
    void setActiveLanguage(Language language) {
        if (language == active_)
            return;
        active_ = language;
        emit languageChanged(language);
    }

signals:
    void languageChanged(fin081::Language language);

private:
    Language active_ = Language::Portuguese;
};

} // namespace fin081
