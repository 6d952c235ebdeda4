#pragma once

#include "db/SqlText.h"
#include "db/Types.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fin081 {

namespace db {
struct Dialect;
}

// The comparison part of a lookup's filter line and the string bound to its parameter: the
// typed value never enters the query text.
struct TPredicado {
    QString comparacao; // "LIKE :PESQUISA_VALOR", "= :PESQUISA_VALOR", ...
    QString valor;      // the pattern or value, bound as a string
};

// What every lookup that narrows a caller's query by a typed value shares: the query skeleton
// with its marker lines, the filter and ordering sections, the typed value's pattern.
namespace lookup {

using db::kWhereMarker;
inline const QString& kOrderMarker = db::kOrderByMarker;
// The name of the parameter the typed value is bound to.
inline const QString kValueParameter = QStringLiteral("PESQUISA_VALOR");

// The caller's query wrapped as a derived table: "SELECT * FROM (", the text as one entry,
// ") PESQUISA", the two markers and, when orderField is not blank, its ascending ordering line.
QStringList skeleton(const QString& sql, const QString& orderField);

// The 0-based index of the last line holding the text anywhere; 0 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker);

// The lines with the filter section replaced by the WHERE marker and the filter line; the
// ordering section stays.
QStringList withFilter(QStringList lines, const QString& filterLine);

// The lines with the ordering section replaced by the ORDER BY marker and an ascending
// ordering by that field.
QStringList withOrder(QStringList lines, const QString& fieldName);

using db::quotedIdentifier;

// The comparison and the bound string for an operator item and a typed value: the three
// pattern items compare with LIKE ("Iniciado": value%, "Finalizado": %value, "Contendo":
// %value%), any other item with itself. % and _ typed keep their wildcard meaning.
TPredicado predicate(const QString& operador, const QString& valor);

// The three case choices of the search panel.
enum class CaseChoice { Upper, Lower, Identical };

// Whether the operator item compares by pattern (LIKE).
bool isPatternOperator(const QString& operador);

// The chosen column as the filter writes it: a double-quoted identifier, written through the
// dialect's textOf when it holds no text (a number, a date: type given and neither String nor
// Memo) and the comparison wants text (a case function or LIKE), as the host's server converts it.
QString searchColumn(const QString& name, std::optional<db::FieldType> type, CaseChoice choice,
                     const QString& operador, const db::Dialect& dialect);

// The filter line for a column expression, case choice, operator item and typed text: WHERE,
// the column (in Upper or Lower by the choice) and the comparison; the value to bind (the typed
// text upper- or lower-cased by the choice, trimmed, made a pattern) comes back in `value`.
QString filterLine(const QString& column, CaseChoice choice, const QString& operador, const QString& typed,
                   QString* value);

} // namespace lookup

} // namespace fin081
