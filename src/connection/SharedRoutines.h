#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fin081 {
namespace db {
class Query;
}

// Facts of the database session and small helpers that every window shares. Each
// database routine runs its own query on Data_Base and keeps nothing between calls.

QDateTime DataHoraServidor();       // the server's date and time, whole seconds
QVariant EmpresaPadrao();           // the session's current company (int); 0 when unset
QString UsuarioBanco();             // the session's login
QImage LogotipoEmpresa();           // the current company's logo; a null image when none (never throws)
QString NomeEmpresa(double codigo); // in capitals; "<Todas>" for 0 or less

// One column of the row whose code column equals the code; NULL when no row. Table and
// column names and the extra condition are the caller's constants; only the code is bound.
QVariant BuscaDescricao(const QString& tabela, const QString& campoDescricao, const QString& campoCodigo,
                        const QString& condicaoExtra, const QVariant& codigo);

// Switches the named sections of the query's text on or off; see the markers in the .cpp.
// Throws Error when a section cannot be switched off and on again unchanged.
void AlternaSecaoSQL(db::Query& query, const QStringList& nomes, bool habilita);

// Replaces every occurrence of the pattern, scanning left to right; replacements are not
// scanned again. An empty pattern changes nothing.
QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& novo);

} // namespace fin081
