#pragma once

#include "host/sample/SampleDatabase.h"
#include "host/sample/Value.h"

#include <QByteArray>
#include <QString>

// The rows of the sample database. Everything but the password salts is a function of the
// scale alone, so every backend receives the same data.
namespace fin081::sample {

void writeSampleData(RowSink& sink, Scale scale, const Credentials& credentials);

// Rows every scale shares: configuration, users, companies, indices, settlement types,
// occurrences, commitments and error messages.
void writeReferenceData(RowSink& sink, const Credentials& credentials);
// The hand-made fixture of the tests.
void writeTinyData(RowSink& sink);
// Realistic volume for demonstrations and benchmarks.
void writeGeneratedData(RowSink& sink, Scale scale);

// Salted password hashes as the server functions check them: hex SHA-256 of salt + password.
QString newSalt();
QString passwordHash(const QString& salt, const QString& password);

// Brazilian company tax id (CNPJ) with its check digits, "00.000.000/0000-00".
QString cnpj(qint64 base, int branch);

// The small logo images of the companies.
QByteArray logoPng();
QByteArray logoBmp();

} // namespace fin081::sample
