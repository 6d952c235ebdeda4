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
// with its marker lines, the filter line, the typed value's pattern. The sections after the
// markers are rewritten as every grid's are (ui/GridQuery.h).
namespace lookup {

using db::kWhereMarker;
inline const QString& kOrderMarker = db::kOrderByMarker;
// The name of the parameter the typed value is bound to.
inline const QString kValueParameter = QStringLiteral("PESQUISA_VALOR");

// The caller's query wrapped as a derived table: "SELECT * FROM (", the text as one entry,
// ") PESQUISA", the two markers and, when orderField is not blank, its ascending ordering line.
QStringList skeleton(const QString& sql, const QString& orderField);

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

// The case choice of the search panel's three radio buttons (upper case unless another is on).
CaseChoice caseChoice(bool lowerChecked, bool identicalChecked);

// What the search panel asks: the column chosen (its type from the query's last opening, when
// known), the case choice, the operator item and the typed text.
struct Search {
    QString column;
    std::optional<db::FieldType> type;
    CaseChoice choice = CaseChoice::Upper;
    QString operador;
    QString typed;
};

// The query's lines with the search's filter line in the filter section (searchColumn,
// filterLine); the string to bind to kValueParameter comes back in `value`.
QStringList searchLines(const QStringList& lines, const Search& search, const db::Dialect& dialect,
                        QString* value);

} // namespace lookup

} // namespace fin081
