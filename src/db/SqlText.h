#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace fin081::db {

// A query text split at its parameter references.
//
// ":name" (letters, digits, underscores) is a parameter wherever it stands outside a
// quoted literal, comments included; "::" is one literal colon. Names compare without
// regard to case, and a name used several times is one parameter.
struct ParsedSql {
    QStringList pieces;     // text between references; pieces.size() == references.size() + 1
    QStringList references; // the name at each reference, as written
    QStringList names;      // distinct names, in order of first use

    static ParsedSql parse(const QString& text);

    // The statement for a driver, with marker(name) in place of each reference.
    QString render(const std::function<QString(const QString& name)>& marker) const;
};

// The lines after which the lookups and the grid sort keep their own filter and ordering.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A name as a double-quoted identifier, inner double quotes doubled.
QString quotedIdentifier(const QString& name);

// The statements of a text, split at semicolons outside quoted literals and $$-quoted bodies;
// empty statements are dropped.
QStringList splitStatements(QStringView text);

// Calls fn on each stretch of sql outside quoted literals and replaces it with the result.
QString mapOutsideLiterals(const QString& sql, const std::function<QString(const QString&)>& fn);

} // namespace fin081::db
