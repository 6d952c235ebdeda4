#pragma once

#include <QString>

namespace fin081::db {
struct Dialect;
class Query;
} // namespace fin081::db

// The texts of the report's queries, written as the host's server takes them (its functions
// are spelled for other backends when the queries run). Their ORDER BY keys stand between the
// markers of the sections ORDEM_NUMERICA and ORDEM_ALFABETICA, of which exactly one is on.
namespace fin081::advance_tracking {

// Q_Empresa: the permitted companies and "<Todas>" (code 0); columns CODIGO, RAZAO_SOCIAL.
QString empresaSql();

// Q_Relatorio: one row per advance title and advance value; the nine report parameters.
QString relatorioSql();

// Q_SubRelatorio: the documents of the advance title :CHAVE, with the running balance.
QString subRelatorioSql();
// The same for the titles of :CHAVES (a text "12,7,30"), each computed as alone, in one
// statement; empty where the dialect runs one statement per title.
QString subRelatorioLoteSql(const db::Dialect& dialect);

// Q_RelatorioSintetico: one row per supplier and company. Its percentage divides as the
// dialect writes a division that refuses a zero divisor.
QString relatorioSinteticoSql(const db::Dialect& dialect);

// The result columns' types, declared so that they read alike on every backend.
void declareRelatorioFields(db::Query& query);
void declareSubRelatorioFields(db::Query& query);
void declareRelatorioSinteticoFields(db::Query& query);

} // namespace fin081::advance_tracking
