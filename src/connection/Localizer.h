#pragma once

#include "frame/Language.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QTranslator>

namespace fin081 {

// Translates the built-in texts of Qt's own widgets (context menus, date editors, grids)
// from a translation file of the host's folder. The file has one section per language
// index, "[1]", with lines "built-in text=translation"; ";" starts a comment.
class Localizer : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    ~Localizer() override;

    // Throws Error when the file cannot be read or a line is not understood.
    void loadFromFile(const QString& path);
    // The same from an open device; origin names it in errors.
    void load(QIODevice& device, const QString& origin);
    void setLanguage(Language language) { language_ = int(language); }
    // Installs the translator for the application while active.
    void setActive(bool active);
    bool isActive() const { return active_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return texts_.isEmpty(); }

private:
    QHash<int, QHash<QString, QString>> texts_;
    int language_ = 1;
    bool active_ = false;
};

} // namespace fin081
