/*
 * Reads a translation file into one table of texts per language index. While active, it answers
 * Qt's translation lookups from the table of the chosen language.
 */
#include "connection/Localizer.h"

#include "db/Error.h"
#include "frame/Application.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace fin081 {

// Uninstalls itself from the application if it is still active.
Localizer::~Localizer() {
    setActive(false);
}

void Localizer::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de tradução %1: %2")
                        .arg(path, file.errorString()));
    load(file, path);
}

void Localizer::load(QIODevice& device, const QString& origin) {
    QHash<int, QHash<QString, QString>> texts;
    int section = 0;
    QTextStream in(&device);
    // A header such as "[2]" switches to section 2, and "Cancel=Cancelar" below it maps Cancel. A
    // later duplicate key replaces the earlier one, and spaces around "=" stay in the key and
    // text.
    for (int lineNo = 1; !in.atEnd(); ++lineNo) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        bool ok = false;
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2).toInt(&ok);
        else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && section > 0)
            ok = true, texts[section].insert(line.left(eq), line.mid(eq + 1));
        if (!ok)
            throw Error(
                QStringLiteral("Arquivo de tradução %1 inválido na linha %2").arg(origin).arg(lineNo));
    }
    // Replaced only after every line parses, so a failed load keeps the previous texts.
    texts_ = std::move(texts);
}

void Localizer::setActive(bool active) {
    // Without an application object nothing changes and it stays inactive.
    if (active == active_ || !QCoreApplication::instance())
        return;
    active_ = active;
    if (active)
        TApplication::installTranslator(this);
    else
        TApplication::removeTranslator(this);
}

// The context is ignored. An empty result, from an unloaded language or an unknown text, lets Qt
// show the source text.
QString Localizer::translate(const char*, const char* sourceText, const char*, int) const {
    const auto lang = texts_.constFind(language_);
    if (lang == texts_.constEnd())
        return {};
    return lang->value(QString::fromUtf8(sourceText));
}

} // namespace fin081
