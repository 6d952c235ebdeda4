/*
 * Supplies the checks run around each word-search dialog test, and turns model values into the
 * code strings that the tests compare.
 */
#include "support/LookupFixture.h"

#include "lookup/WordSearchForm.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace fin081::test {

void LookupFixture::beforeWordSearch(lookup::TWordSearchForm* dialog) {
    // Clearing first means afterWordSearch sees only the errors caught during this test function.
    errors.clear();
    dialog->RadioMaiuscula->setChecked(true);
    dialog->Word_Search->clear();
}

void LookupFixture::afterWordSearch(lookup::TWordSearchForm* dialog) {
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->Query.isActive());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QString code(const QVariant& value) {
    return value.isNull() ? QStringLiteral("Null") : QString::number(value.toLongLong());
}

QStringList codes(const QAbstractItemModel* model, int column) {
    QStringList values;
    // Reads Qt::UserRole, not the displayed text; for example, a row holding 7 gives "7" and a
    // null row gives "Null".
    for (int r = 0; r < model->rowCount(); ++r)
        values << code(model->index(r, column).data(Qt::UserRole));
    return values;
}

} // namespace fin081::test
