/*
 * Writes the SQL text of a lookup search. skeleton wraps the caller's query as a derived table
 * followed by the marker lines. searchLines chooses the column expression (searchColumn), writes
 * the WHERE line with the case function and comparison (filterLine, predicate), and passes it to
 * ui::withFilter. The string to bind comes back through an out pointer. The typed text reaches
 * only the bound value; the column name goes through quotedIdentifier.
 */
#include "lookup/SearchFilter.h"

#include "db/Dialect.h"
#include "lookup/TypedText.h"
#include "ui/GridQuery.h"

namespace fin081::lookup {

QStringList skeleton(const QString& sql, const QString& orderField) {
    // The derived table is named: PostgreSQL before 16 refuses one without a name, Oracle and
    // SQLite take either.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"), kWhereMarker,
                      kOrderMarker};
    // An order field that is blank or only whitespace adds no ordering line.
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines << ui::orderByLine(order);
    return lines;
}

TPredicado predicate(const QString& operador, const QString& valor) {
    // Trimming happens here, after filterLine has mapped the case. For example, "  ab " with Upper
    // and Contendo binds "%AB%".
    const QString value = trimmed(valor);
    const QString parameter = u':' + kValueParameter;
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parameter, value + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parameter, u'%' + value};
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parameter, u'%' + value + u'%'};
    // Any other operator item is written into the text as it stands. "=" gives "=
    // :PESQUISA_VALOR", and the trimmed value is bound unchanged.
    return {operador + u' ' + parameter, value};
}

bool isPatternOperator(const QString& operador) {
    return operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado") ||
           operador == QLatin1String("Contendo");
}

QString searchColumn(const QString& name, std::optional<db::FieldType> type, CaseChoice choice,
                     const QString& operador, const db::Dialect& dialect) {
    const QString quoted = quotedIdentifier(name);
    // A column whose type is unknown counts as text and is never wrapped.
    const bool text = !type || *type == db::FieldType::String || *type == db::FieldType::Memo;
    const bool wantsText = choice != CaseChoice::Identical || isPatternOperator(operador);
    // For example, an integer column with Upper becomes dialect.textOf of the quoted name, which
    // is then wrapped in Upper(...). The same column with Identical and "=" is compared as it is.
    return !text && wantsText ? dialect.textOf(quoted) : quoted;
}

QString filterLine(const QString& column, CaseChoice choice, const QString& operador, const QString& typed,
                   QString* value) {
    QString expression;
    QString text;
    switch (choice) {
    case CaseChoice::Upper:
        expression = QStringLiteral("Upper(%1)").arg(column);
        text = asciiUpper(typed);
        break;
    case CaseChoice::Lower:
        expression = QStringLiteral("Lower(%1)").arg(column);
        text = asciiLower(typed);
        break;
    case CaseChoice::Identical:
        expression = column;
        text = typed;
        break;
    }
    const TPredicado p = predicate(operador, text);
    *value = p.valor;
    return QStringLiteral("WHERE ") + expression + u' ' + p.comparacao;
}

CaseChoice caseChoice(bool lowerChecked, bool identicalChecked) {
    // Lower wins when both flags are set.
    if (lowerChecked)
        return CaseChoice::Lower;
    if (identicalChecked)
        return CaseChoice::Identical;
    return CaseChoice::Upper;
}

QStringList searchLines(const QStringList& lines, const Search& search, const db::Dialect& dialect,
                        QString* value) {
    const QString column = searchColumn(search.column, search.type, search.choice, search.operador, dialect);
    return ui::withFilter(lines, filterLine(column, search.choice, search.operador, search.typed, value));
}

} // namespace fin081::lookup
