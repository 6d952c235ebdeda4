#pragma once

#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/TestBackend.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <functional>
#include <memory>

namespace fin081::lookup {
class TWordSearchForm;
}

namespace fin081::test {

// What a word-search lookup dialog's test sets up: the windows' fixture and the checks around
// each test function.
class LookupFixture : public WindowFixture {
public:
    // Before a test function of a word-search dialog: no errors, upper case chosen, the search
    // box empty. After it: no error caught, the dialog hidden, its query closed between calls,
    // the cursor restored.
    void beforeWordSearch(lookup::TWordSearchForm* dialog);
    void afterWordSearch(lookup::TWordSearchForm* dialog);
};

// A value as the tests write codes: its integer, or "Null".
QString code(const QVariant& value);
// The codes in a model's column, top down.
QStringList codes(const QAbstractItemModel* model, int column);

// Runs open() (a dialog's Open); once the dialog is active, during(dialog) acts on it and must
// end it: a dialog left open is rejected and the test fails. *shown: whether it came up.
template <class Dialog>
QVariant answerLookup(const std::function<QVariant()>& open, const std::function<void(Dialog*)>& during,
                      bool* shown = nullptr) {
    bool leftOpen = false;
    bool answered = false;
    ModalAnswer answer([](QWidget* w) { return w->isActiveWindow(); },
                       [&](QWidget* w) {
                           answered = true;
                           auto* d = qobject_cast<Dialog*>(w);
                           if (d && during)
                               during(d);
                           if (w->isVisible()) {
                               leftOpen = true;
                               static_cast<QDialog*>(w)->reject();
                           }
                       });
    const QVariant result = open();
    if (shown)
        *shown = answered;
    if (leftOpen)
        QTest::qFail("the dialog was left open", __FILE__, __LINE__);
    return result;
}

} // namespace fin081::test
