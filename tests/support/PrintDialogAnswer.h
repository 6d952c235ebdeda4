#pragma once

#include <QString>

class QWidget;

namespace fin081::test {

// Qt's own print dialog answered as its user would print to a PDF file: the entry that prints
// to a PDF file, the file's name typed, Print. A dialog without them is closed.
void printToFile(QWidget* dialog, const QString& pdf);

} // namespace fin081::test
