#pragma once

#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace fin081::test {

// Runs the plug-in's modal report window as its user would, knowing its controls by name
// only (its classes are the plug-in's): the window painted, the period and base date set,
// Visualiza, in the
// preview the last-page button and Sair once the first page shows, then the window's Sair.
// Keep it alive until the report call returned.
class ReportWindowAnswer {
public:
    ReportWindowAnswer(QDate from, QDate to, QDate base)
        : window_([this, from, to, base](QWidget* w) { run(w, from, to, base); }) {}

    bool answered() const { return window_.answered(); }
    // The preview's status line at its last page ("Página 3 de 3"); empty when none showed.
    const QString& previewStatus() const { return status_; }

private:
    template <class T> static T* child(QWidget* w, const char* name) {
        return w->findChild<T*>(QLatin1String(name));
    }

    void run(QWidget* w, QDate from, QDate to, QDate base) {
        auto* visualiza = child<QAbstractButton>(w, "B_Visualiza");
        auto* sair = child<QAbstractButton>(w, "B_Sair");
        if (!visualiza || !sair) {
            w->close();
            return;
        }
        w->grab(); // what the user sees: every control painted from its data
        // The date fields are masked line edits, written as the user types them.
        child<QLineEdit>(w, "cxDateEdit1")->setText(from.toString(QStringLiteral("dd/MM/yyyy")));
        child<QLineEdit>(w, "cxDateEdit2")->setText(to.toString(QStringLiteral("dd/MM/yyyy")));
        child<QLineEdit>(w, "cxDateEdit3")->setText(base.toString(QStringLiteral("dd/MM/yyyy")));
        ModalAnswer preview(
            [](QWidget* p) {
                const auto* status = child<QLabel>(p, "L_Status");
                return !status || status->text().startsWith(u"Página 1 ");
            },
            [this](QWidget* p) {
                if (auto* last = child<QAbstractButton>(p, "SpeedButton6"))
                    last->click();
                if (const auto* status = child<QLabel>(p, "L_Status"))
                    status_ = status->text();
                if (auto* close = child<QAbstractButton>(p, "B_Sair"))
                    close->click();
                else
                    p->close();
            });
        visualiza->click();
        sair->click();
    }

    QString status_;
    ModalAnswer window_;
};

} // namespace fin081::test
