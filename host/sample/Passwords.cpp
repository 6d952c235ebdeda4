#include "host/sample/SampleData.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace fin081::sample {

QString newSalt() {
    // Salts are the one thing that is not reproducible: they must not be guessable.
    QByteArray bytes(16, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

QString passwordHash(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace fin081::sample
