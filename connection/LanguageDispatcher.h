#pragma once

#include <QObject>
#include <QStringList>

namespace fin081 {

// Sets the language of every window linked to it: 1 Portuguese, 2 Spanish, 3 English.
// Numbers outside 1 to 3 are passed on unchecked; linked windows decide what to show.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QStringList languageNames() { return {"Portuguese", "Spanish", "English"}; }

    int activeLanguage() const { return active_; }
    void setActiveLanguage(int language) {
        if (language == active_)
            return;
        active_ = language;
        emit languageChanged(language);
    }

signals:
    void languageChanged(int language);

private:
    int active_ = 1;
};

} // namespace fin081
