/*
 * Respells statements written for the host's Oracle server for another backend, and finds backends
 * by driver name. hostSpelling fills the fixed statements and the function table that every
 * dialect starts from. translate first unwraps PL/SQL blocks and adds FROM to deletes when the
 * backend does not take PL/SQL. Then, outside quoted literals, it respells host functions and the
 * MATERIALIZE hint. The helpers work on plain text by word boundaries, not with a parser.
 */
#include "db/Dialect.h"

#include "db/HostFunctions.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <QStringList>

namespace fin081::db {

namespace {
// The list of dialects: a backend is found here by its driver names.
const Dialect* const kDialects[] = {&Dialect::sqlite(), &Dialect::postgresql(), &Dialect::oracle()};

// Dots and dollars count as word characters, so a qualified name such as pkg.f is one word and its
// parts are not matched alone.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

// A case-insensitive prefix that must end at a word boundary: "DELETEX" does not start with
// DELETE.
bool startsWithWord(QStringView text, QLatin1String word) {
    return text.startsWith(word, Qt::CaseInsensitive) &&
           (text.size() == word.size() || !isWordChar(text[word.size()]));
}

QString spellFunctions(const QString& plain, const QList<QPair<QString, QString>>& functions) {
    QString out = plain;
    for (const auto& [name, spelling] : functions) {
        qsizetype from = 0;
        // For a host name F spelled G: "F(1)" becomes "G(1)", "F (1)" becomes "G (1)", a bare "F"
        // becomes "G()", and "XF", "F_1" or "a.F" are left alone.
        while ((from = out.indexOf(name, from, Qt::CaseInsensitive)) >= 0) {
            const qsizetype end = from + name.size();
            const bool wordStart = from == 0 || !isWordChar(out[from - 1]);
            const bool wordEnd = end >= out.size() || !isWordChar(out[end]);
            if (!wordStart || !wordEnd) {
                from = end;
                continue;
            }
            qsizetype next = end;
            while (next < out.size() && out[next].isSpace())
                ++next;
            const bool hasArguments = next < out.size() && out[next] == u'(';
            const QString replacement = hasArguments ? spelling : spelling + QStringLiteral("()");
            out.replace(from, name.size(), replacement);
            // The search resumes after the replacement, so a spelling that contains the host name
            // is not respelled again.
            from += replacement.size();
        }
    }
    return out;
}

// "AS (SELECT /*+ MATERIALIZE */", in any case and spacing.
const QRegularExpression& materializeHint() {
    static const QRegularExpression hint(
        QStringLiteral("\\bAS\\s*\\(\\s*SELECT\\s*/\\*\\+\\s*MATERIALIZE\\s*\\*/"),
        QRegularExpression::CaseInsensitiveOption);
    return hint;
}

// Oracle deletes without FROM; the others need it. Any other statement stays as it is.
QString withFrom(const QString& statement) {
    const QStringView text = QStringView(statement).trimmed();
    if (!startsWithWord(text, QLatin1String("DELETE")))
        return statement;
    const QStringView rest = text.mid(6).trimmed();
    if (startsWithWord(rest, QLatin1String("FROM")))
        return statement;
    // The inserted FROM follows the case of the DELETE word: "DELETE T" becomes "DELETE FROM T",
    // while "delete t" or "Delete t" get " from ". The result is the trimmed text.
    QString out = text.left(6).toString();
    out += out == out.toUpper() ? QLatin1String(" FROM ") : QLatin1String(" from ");
    out += rest;
    return out;
}

// "BEGIN call; DELETE t; END;" -> "select call; DELETE FROM t"; other texts keep their shape.
QString withoutPlSql(const QString& sql) {
    const QStringView text = QStringView(sql).trimmed();
    const QLatin1String begin("BEGIN"), end("END");
    if (!startsWithWord(text, begin) || !text.endsWith(u';'))
        return withFrom(sql);
    const QStringView body = text.chopped(1).trimmed();
    const qsizetype endAt = body.size() - end.size();
    // The body must close with END as a word of its own, after BEGIN; otherwise the whole text is
    // handled as a single statement.
    if (endAt <= begin.size() || body.mid(endAt).compare(end, Qt::CaseInsensitive) != 0 ||
        isWordChar(body[endAt - 1]))
        return withFrom(sql);
    QStringList statements;
    for (const QString& s : splitStatements(body.mid(begin.size(), endAt - begin.size()))) {
        bool isCall = true;
        for (const char* keyword : {"SELECT", "INSERT", "UPDATE", "DELETE"})
            isCall = isCall && !startsWithWord(s, QLatin1String(keyword));
        // Any statement not opening with SELECT, INSERT, UPDATE or DELETE is taken for a procedure
        // call and run as a select of it.
        statements << (isCall ? QStringLiteral("select ") + s : withFrom(s));
    }
    return statements.join(QStringLiteral("; "));
}
} // namespace

Dialect Dialect::hostSpelling(QString (*spell)(const QString& hostName)) {
    Dialect d;
    d.sessionHandOffSelect =
        QStringLiteral("select * from kaldo.kaldo_session where name like '*BDE*%' order by n_value");
    d.sessionHandOffDelete = QStringLiteral("delete kaldo.kaldo_session where name like '*BDE*%'");
    // SET ROLE takes no bind variable. Without its double quotes the password cannot leave
    // the quoted identifier it is put in.
    d.enableRole = QStringLiteral(
        "BEGIN DBMS_SESSION.SET_ROLE('KALDO_USER IDENTIFIED BY \"' || REPLACE(:senha, '\"') || '\"'); END;");
    d.setNlsParameters = QStringLiteral("BEGIN KALDO.SET_NLS_PARAMETERS; END;");
    d.setCompany = QStringLiteral("BEGIN KALDO.PKG_KALDO.SET_EMPRESA(:empresa); END;");
    d.getCompany = QStringLiteral("select KALDO.PKG_KALDO.Get_Empresa EMPRESA from dual");
    d.serverTime = QStringLiteral("select SYSDATE \"Data\" from dual");
    d.databaseUser = QStringLiteral("select user \"USER\" from dual");
    d.errorMessage = QStringLiteral("select kaldo.pkg_erro.mensagem_erro(:1) mensagem from dual");
    d.recordInconsistencies =
        QStringLiteral("BEGIN  KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    d.resetInconsistencies =
        QStringLiteral("BEGIN  KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                       "  DELETE KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    d.spellFunction = spell;
    // Without a spelling rule the function table stays empty. translate then skips the
    // literal-aware pass unless the hint rewrite is needed.
    if (spell)
        for (const QLatin1String name : kHostFunctionNames)
            d.functions_.append({QString(name), spell(QString(name))});
    return d;
}

QString Dialect::translate(const QString& sql) const {
    // Unwrapping comes first, so the DELETE and call rewrites see the host's block. Respelling
    // then runs only outside literals, leaving quoted text untouched.
    QString text = takesPlSql ? sql : withoutPlSql(sql);
    if (functions_.isEmpty() && !materializedWith)
        return text;
    return mapOutsideLiterals(text, [this](const QString& plain) {
        QString out = spellFunctions(plain, functions_);
        if (materializedWith)
            out.replace(materializeHint(), QStringLiteral("AS MATERIALIZED (SELECT"));
        return out;
    });
}

// Driver names compare without case; nullptr when none matches.
const Dialect* Dialect::forDriverName(const QString& name) {
    for (const Dialect* d : kDialects)
        if (d->driverName.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

// Qt driver names compare exactly, case included.
const Dialect* Dialect::forQtDriver(const QString& qtDriver) {
    for (const Dialect* d : kDialects)
        if (d->qtDriver == qtDriver)
            return d;
    return nullptr;
}

} // namespace fin081::db
