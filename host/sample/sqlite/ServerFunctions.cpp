// The sample's SQLite extension: the host's server functions, defined on each connection that
// loads it, as a server carries its packages. They answer as the PostgreSQL functions of
// host/sample/PostgresFunctions.sql do, reading the same tables. Errors carry Oracle's texts,
// since the library shows and matches those.
//
// It calls SQLite directly rather than through the table of routines handed to the entry
// point: it shares the process's one libsqlite3 with the connection that loads it.
#include "db/HostFunctions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string_view>
#include <unordered_map>

namespace fin081::sample::sqlite {

namespace {
// What an Oracle session would hold, one per connection, and the statements its functions
// keep prepared: reports call them once per row, and preparing costs more than running.
struct SessionState {
    std::optional<qint64> company;
    QByteArray user;                                           // UTF-8, as KALDO.USUARIO holds it
    QByteArray role;                                           // enabled role, empty when none
    int insideFunction = 0;                                    // the functions read what their caller may not
    std::unordered_map<const char*, sqlite3_stmt*> statements; // by the address of their text
    // Tells this connection's rows of the session hand-off table from other connections'.
    const QByteArray key = QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '.' +
                           QByteArray::number(QRandomGenerator::system()->generate64(), 16);

    SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;
    ~SessionState() { finalizeStatements(); }

    void finalizeStatements() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        statements.clear();
    }
};

using StateRef = std::shared_ptr<SessionState>;
using Call = void (*)(sqlite3_context*, int, sqlite3_value**);

// What each registration holds: the connection's state and the function it stands for.
struct Registration {
    StateRef state;
    Call call;
};

SessionState& stateOf(sqlite3_context* ctx) {
    return *static_cast<Registration*>(sqlite3_user_data(ctx))->state;
}

void release(void* registration) {
    delete static_cast<Registration*>(registration);
}

// Everything a function does, its statements prepared or re-prepared included, runs with the
// function's rights.
void callInside(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* r = static_cast<Registration*>(sqlite3_user_data(ctx));
    ++r->state->insideFunction;
    r->call(ctx, argc, argv);
    --r->state->insideFunction;
}

// The host's schemas are read and written only with the role KALDO_USER enabled, as its
// grants demand on the host's server; the main file (dual) is open to every login.
int authorize(void* state, int action, const char*, const char*, const char* database, const char*) {
    const auto* s = static_cast<const SessionState*>(state);
    if (!s->role.isEmpty() || s->insideFunction > 0)
        return SQLITE_OK;
    if (action != SQLITE_READ && action != SQLITE_INSERT && action != SQLITE_UPDATE &&
        action != SQLITE_DELETE)
        return SQLITE_OK;
    if (!database || qstricmp(database, "main") == 0 || qstricmp(database, "temp") == 0)
        return SQLITE_OK;
    return SQLITE_DENY;
}

QByteArray textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QByteArray(text, sqlite3_value_bytes(v)) : QByteArray();
}

// A statement on the function's own connection, taken from the session's prepared ones and
// reset when done. A call nested inside another use of the same text prepares its own.
class Statement {
public:
    Statement(sqlite3_context* ctx, const char* sql)
        : db_(sqlite3_context_db_handle(ctx)) {
        auto& cache = stateOf(ctx).statements;
        const auto it = cache.find(sql);
        if (it != cache.end() && !sqlite3_stmt_busy(it->second)) {
            stmt_ = it->second;
            cached_ = true;
            return;
        }
        const bool keep = it == cache.end();
        if (sqlite3_prepare_v3(db_, sql, -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr) !=
            SQLITE_OK) {
            sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            return;
        }
        if (keep) {
            cache.emplace(sql, stmt_);
            cached_ = true;
        }
    }
    ~Statement() {
        if (cached_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bindText(int i, const QByteArray& text) {
        sqlite3_bind_text(stmt_, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE, or an error already reported on ctx.
    int step(sqlite3_context* ctx) {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
        return rc;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

// The function's result is the first column of the first row (NULL without a row); the
// arguments bind to ?1, ?2, ...
void resultOfQuery(sqlite3_context* ctx, const char* sql, int argc, sqlite3_value** argv) {
    Statement s(ctx, sql);
    if (!s.ok())
        return;
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(s.get(), i + 1, argv[i]);
    const int rc = s.step(ctx);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(s.get(), 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
}

void runStatement(sqlite3_context* ctx, const char* sql, std::initializer_list<QByteArray> texts = {}) {
    Statement s(ctx, sql);
    if (!s.ok())
        return;
    int i = 0;
    for (const QByteArray& t : texts)
        s.bindText(++i, t);
    if (s.step(ctx) == SQLITE_DONE)
        sqlite3_result_null(ctx);
}

bool hashMatches(const QByteArray& salt, const QByteArray& password, const QByteArray& storedHex) {
    const QByteArray hash = QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256).toHex();
    // Compare every byte, so the time taken tells nothing.
    if (hash.size() != storedHex.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(hash[i] ^ storedHex[i]);
    return diff == 0;
}

// KALDO.LOGON(user, password): checks the login against KALDO.USUARIO.
void logon(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SessionState& state = stateOf(ctx);
    state.user.clear();
    Statement s(ctx,
                "select USUARIO, SAL, HASH_SENHA from KALDO.USUARIO where USUARIO = upper(?1) and ATIVO = 1");
    if (!s.ok())
        return;
    s.bindText(1, textOf(argv[0]));
    const int rc = s.step(ctx);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return;
    if (rc == SQLITE_ROW && hashMatches(textOf(sqlite3_column_value(s.get(), 1)), textOf(argv[1]),
                                        textOf(sqlite3_column_value(s.get(), 2)))) {
        state.user = textOf(sqlite3_column_value(s.get(), 0));
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_error(ctx, "ORA-01017: invalid username/password; logon denied", -1);
}

// KALDO.SET_ROLE(role, password)
void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray role = textOf(argv[0]).toUpper();
    Statement s(ctx, "select SAL, HASH_SENHA from KALDO.PAPEL where PAPEL = ?1");
    if (!s.ok())
        return;
    s.bindText(1, role);
    const int rc = s.step(ctx);
    if (rc == SQLITE_DONE) {
        sqlite3_result_error(ctx, QByteArray("ORA-01919: role '" + role + "' does not exist").constData(),
                             -1);
    } else if (rc == SQLITE_ROW) {
        if (hashMatches(textOf(sqlite3_column_value(s.get(), 0)), textOf(argv[1]),
                        textOf(sqlite3_column_value(s.get(), 1)))) {
            stateOf(ctx).role = role;
            sqlite3_result_null(ctx);
        } else {
            sqlite3_result_error(
                ctx, QByteArray("ORA-01979: missing or invalid password for role '" + role + "'").constData(),
                -1);
        }
    }
}

void sessionKey(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray& k = stateOf(ctx).key;
    sqlite3_result_text(ctx, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
}

void user(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray& u = stateOf(ctx).user;
    if (u.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// KALDO.PKG_KALDO.SET_EMPRESA(n): NULL clears the current company.
void setCompany(sqlite3_context* ctx, int, sqlite3_value** argv) {
    SessionState& state = stateOf(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        state.company.reset();
    } else {
        const int type = sqlite3_value_numeric_type(argv[0]);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
            sqlite3_result_error(
                ctx, "ORA-06502: PL/SQL: numeric or value error: character to number conversion error", -1);
            return;
        }
        state.company = std::llround(sqlite3_value_double(argv[0]));
    }
    sqlite3_result_null(ctx);
}

void getCompany(sqlite3_context* ctx, int, sqlite3_value**) {
    const SessionState& state = stateOf(ctx);
    if (state.company)
        sqlite3_result_int64(ctx, *state.company);
    else
        sqlite3_result_null(ctx);
}

// Dates are ISO texts in SQLite already; nothing to set.
void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_null(ctx);
}

// Empty after an error, which is then set on ctx.
QByteArray serverTime(sqlite3_context* ctx) {
    qint64 offset = 0;
    {
        Statement s(ctx, "select DESLOCAMENTO_SEGUNDOS from KALDO.RELOGIO_SERVIDOR limit 1");
        if (!s.ok())
            return {};
        const int rc = s.step(ctx);
        if (rc == SQLITE_ROW)
            offset = sqlite3_column_int64(s.get(), 0);
        else if (rc != SQLITE_DONE)
            return {};
    }
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now.addSecs(offset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray now = serverTime(ctx);
    if (now.isEmpty())
        return;
    sqlite3_result_text(ctx, now.constData(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

void errorMessage(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultOfQuery(ctx,
                  "select M.MENSAGEM from KALDO.MENSAGEM_ERRO M"
                  " where instr(?1, M.PADRAO) > 0 or M.PADRAO = '*'"
                  " order by case when M.PADRAO = '*' then 1 else 0 end, M.PRIORIDADE, M.ID_MENSAGEM_ERRO"
                  " limit 1",
                  argc, argv);
}

// KALDO.PKG_ERRO.TESTA_ERRO(text): fails with that text, for tests of the error path.
void testError(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray text = textOf(argv[0]);
    sqlite3_result_error(ctx, text.isEmpty() ? "ORA-20000: erro de teste" : text.constData(), -1);
}

void recordInconsistencies(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray now = serverTime(ctx);
    if (now.isEmpty())
        return;
    runStatement(ctx,
                 "insert into KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                 " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO, DATA_REGISTRO)"
                 " select P.CODIGO_EMPRESA, P.DATA, P.CHAVE, P.ESPECIE, P.DOCUMENTO, P.DESCRICAO_ERRO, ?1, ?2"
                 " from KALDO_FIS.INCONSISTENCIA_PENDENTE P order by P.ID_INCONSISTENCIA_PENDENTE",
                 {stateOf(ctx).user, now});
}

void resetInconsistencies(sqlite3_context* ctx, int, sqlite3_value**) {
    runStatement(ctx, "delete from KALDO_FIS.INCONSISTENCIA_PENDENTE");
}

// The latest quotation of the index on or before the date.
void indexValue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultOfQuery(ctx,
                  "select C.VALOR from KALDO_FIN.COTACAO_INDICE C"
                  " where C.CODIGO_INDICE = ?1 and C.DATA <= ?2 order by C.DATA desc limit 1",
                  argc, argv);
}

// Value of the receivable less its settlements up to the date.
void openAmount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultOfQuery(
        ctx,
        "select TR.VALOR - coalesce((select sum(B.VALOR_BAIXA) from KALDO_FIN.BAIXA_TITULO_RECEBER B"
        " where B.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER and B.DATA_BAIXA <= ?2), 0.0)"
        " from KALDO_FIN.TITULO_RECEBER TR where TR.SEQUENCIAL_TITULO_RECEBER = ?1",
        argc, argv);
}

// Compensation transactions of the advance title up to the date; NULL when there is none.
void compensatedAmount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultOfQuery(ctx,
                  "select sum(T.VALOR) from KALDO_FIN.TRANSACAO_TITULO_PAGAR T"
                  " where T.SEQUENCIAL_TITULO_PAGAR = ?1 and T.TIPO_TRANSACAO = 'C' and T.DATA <= ?2",
                  argc, argv);
}

// Settlements up to the date of the receivables that reimburse the advance record.
void reimbursedAmount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultOfQuery(
        ctx,
        "select coalesce(sum(B.VALOR_BAIXA), 0.0) from KALDO_FIN.ADIANTAMENTO_RESARCIMENTO R"
        " join KALDO_FIN.BAIXA_TITULO_RECEBER B on B.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
        " where R.ID_ADIANTAMENTO_FORNECEDOR = ?1 and B.DATA_BAIXA <= ?2",
        argc, argv);
}

void textResult(sqlite3_context* ctx, const QString& text);

// Oracle's TO_DATE for the day, month and year elements (DD, MM, YYYY): each reads up to its
// width in digits, a separator of the format skips any run of punctuation in the text (or none,
// so '01022024' reads as 'DD/MM/YYYY'). Errors carry Oracle's texts; an empty text is NULL.
void dateFromText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = QString::fromUtf8(textOf(argv[0]));
    const QString format = QString::fromUtf8(textOf(argv[1])).toUpper();
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate today = QDate::currentDate();
    int day = 1, month = today.month(), year = today.year();
    qsizetype at = 0;
    for (qsizetype f = 0; f < format.size();) {
        int* element = nullptr;
        int width = 0;
        if (format.mid(f, 4) == u"YYYY") {
            element = &year;
            width = 4;
        } else if (format.mid(f, 2) == u"DD" || format.mid(f, 2) == u"MM") {
            element = format[f] == u'D' ? &day : &month;
            width = 2;
        } else if (format[f].isLetterOrNumber()) {
            sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
            return;
        } else {
            ++f;
            while (at < text.size() && !text[at].isLetterOrNumber())
                ++at;
            continue;
        }
        f += width;
        qsizetype digits = 0;
        while (digits < width && at + digits < text.size() && text[at + digits].isDigit())
            ++digits;
        if (digits == 0) {
            sqlite3_result_error(
                ctx, "ORA-01858: a non-numeric character was found where a numeric was expected", -1);
            return;
        }
        *element = text.mid(at, digits).toInt();
        at += digits;
    }
    if (!text.mid(at).trimmed().isEmpty()) {
        sqlite3_result_error(ctx, "ORA-01830: date format picture ends before converting entire input string",
                             -1);
        return;
    }
    if (month < 1 || month > 12) {
        sqlite3_result_error(ctx, "ORA-01843: not a valid month", -1);
        return;
    }
    const QDate date(year, month, 1);
    if (year < 1 || day < 1 || day > date.daysInMonth()) {
        sqlite3_result_error(ctx, "ORA-01847: day of month must be between 1 and last day of month", -1);
        return;
    }
    textResult(ctx, QDate(year, month, day).toString(Qt::ISODate));
}

// Oracle raises on a division by zero where SQLite gives NULL; the sample's SQL dialect divides
// by this when the host's server would have refused.
void divisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) == 0.0) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

struct Definition {
    int arguments;
    Call call;
    bool sideEffects; // kept out of views and triggers
};

using db::HostFunction;

// The host's functions, named by the one list of db/HostFunctions.h.
struct HostDefinition {
    HostFunction function;
    Definition definition;
};

constexpr HostDefinition kHostFunctions[] = {
    {HostFunction::SetCompany, {1, &setCompany, true}},
    {HostFunction::GetCompany, {0, &getCompany, false}},
    {HostFunction::SetNlsParameters, {0, &setNlsParameters, true}},
    {HostFunction::ErrorMessage, {1, &errorMessage, false}},
    {HostFunction::RecordInconsistencies, {0, &recordInconsistencies, true}},
    {HostFunction::ResetInconsistencies, {0, &resetInconsistencies, true}},
    {HostFunction::IndexValue, {2, &indexValue, false}},
    {HostFunction::OpenAmount, {2, &openAmount, false}},
    {HostFunction::CompensatedAmount, {2, &compensatedAmount, false}},
    {HostFunction::ReimbursedAmount, {2, &reimbursedAmount, false}},
    {HostFunction::ServerTime, {0, &sysdate, false}},
    {HostFunction::User, {0, &user, false}},
    {HostFunction::DateFromText, {2, &dateFromText, false}},
};

constexpr bool inListOrder() {
    for (std::size_t i = 0; i < std::size(kHostFunctions); ++i)
        if (kHostFunctions[i].function != static_cast<HostFunction>(i))
            return false;
    return std::size(kHostFunctions) == db::kHostFunctionNames.size();
}
static_assert(inListOrder(), "every host function is defined once, in the order of the list");

// The sample's own: stand-ins for the server's logon and SET ROLE, and a raiser for tests.
struct SampleDefinition {
    const char* name;
    Definition definition;
};

const SampleDefinition kSampleFunctions[] = {
    {"KALDO.LOGON", {2, &logon, true}},
    {"KALDO.SET_ROLE", {2, &setRole, true}},
    {"KALDO.PKG_ERRO.TESTA_ERRO", {1, &testError, true}},
    {"KALDO.DIVISOR", {1, &divisor, false}},
    {"KALDO.SESSAO", {0, &sessionKey, false}},
};

// Oracle's text rules, which the host's queries (and the lookup dialogs' filters) rely on and
// SQLite's built-ins lack: UPPER and LOWER map every letter, not only A to Z; LIKE tells upper
// from lower case ('%' any run of characters, '_' exactly one, an optional escape character).
// They replace the built-ins on each connection that loads the extension.
void textResult(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A value as text the way Oracle converts it: numbers without a needless ".0", fractions
// without the leading zero (101, .5).
QString oracleText(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_FLOAT)
        return QString::fromUtf8(textOf(v));
    const double d = sqlite3_value_double(v);
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    QString text = QString::number(d, 'g', 15);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void upperCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        textResult(ctx, oracleText(argv[0]).toUpper());
}

void lowerCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        textResult(ctx, oracleText(argv[0]).toLower());
}

// One element of a LIKE pattern: a character standing for itself, '_' or '%'.
struct LikeToken {
    enum Kind { Literal, One, Many } kind;
    uint character;
};

QList<LikeToken> likeTokens(const QList<uint>& pattern, std::optional<uint> escape) {
    QList<LikeToken> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const uint c = pattern[i];
        if (escape && c == *escape && i + 1 < pattern.size())
            tokens.append({LikeToken::Literal, pattern[++i]});
        else if (c == u'%' && !(escape && c == *escape))
            tokens.append({LikeToken::Many, c});
        else if (c == u'_' && !(escape && c == *escape))
            tokens.append({LikeToken::One, c});
        else
            tokens.append({LikeToken::Literal, c});
    }
    return tokens;
}

// Matching with one remembered '%': a mismatch retries the text one character later from the
// last '%', so no pattern takes longer than its length times the text's.
bool likeMatches(const QList<LikeToken>& pattern, const QList<uint>& text) {
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype afterMany = -1;
    qsizetype retryAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == LikeToken::Many) {
            afterMany = ++p;
            retryAt = t;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == LikeToken::One || pattern[p].character == text[t])) {
            ++p;
            ++t;
        } else if (afterMany >= 0) {
            p = afterMany;
            t = ++retryAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == LikeToken::Many)
        ++p;
    return p == pattern.size();
}

// like(pattern, text[, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void likeCaseSensitive(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    std::optional<uint> escape;
    if (argc == 3) {
        const QList<uint> e = QString::fromUtf8(textOf(argv[2])).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ORA-01425: escape character must be character string of length 1", -1);
            return;
        }
        escape = e.first();
    }
    const QList<LikeToken> pattern = likeTokens(oracleText(argv[0]).toUcs4(), escape);
    const QList<uint> text = oracleText(argv[1]).toUcs4();
    sqlite3_result_int(ctx, likeMatches(pattern, text) ? 1 : 0);
}

struct BuiltInReplacement {
    const char* name;
    int arguments;
    Call call;
};

const BuiltInReplacement kOracleTextRules[] = {
    {"upper", 1, &upperCase},
    {"lower", 1, &lowerCase},
    {"like", 2, &likeCaseSensitive},
    {"like", 3, &likeCaseSensitive},
};

// Prepared statements must go before the connection closes: SQLite refuses to close (or
// keeps a zombie) while any statement lives, and tells of the closing only through its trace.
int onTrace(unsigned event, void* state, void*, void*) {
    if (event == SQLITE_TRACE_CLOSE)
        static_cast<SessionState*>(state)->finalizeStatements();
    return 0;
}

// Each registration holds a reference to the connection's state; SQLite releases it when the
// connection closes or the function is registered again.
int define(sqlite3* handle, const QByteArray& name, const Definition& d, const StateRef& state) {
    const int flags = SQLITE_UTF8 | (d.sideEffects ? SQLITE_DIRECTONLY : SQLITE_INNOCUOUS);
    return sqlite3_create_function_v2(handle, name.constData(), d.arguments, flags,
                                      new Registration{state, d.call}, &callInside, nullptr, nullptr,
                                      &release);
}
} // namespace

} // namespace fin081::sample::sqlite

// Called by sqlite3_load_extension on the connection that loads the extension.
extern "C" __attribute__((visibility("default"))) int
fin081_sample_functions_init(sqlite3* handle, char** errorMessage, const sqlite3_api_routines*) {
    using namespace fin081::sample::sqlite;
    static_assert(std::string_view(fin081::db::kSqliteFunctionsEntryPoint) == "fin081_sample_functions_init");
    const auto state = std::make_shared<SessionState>();
    int rc = SQLITE_OK;
    for (const HostDefinition& f : kHostFunctions) {
        const QByteArray name =
            fin081::db::qualifiedFunctionName(fin081::db::hostFunctionName(f.function)).toUtf8();
        if (rc == SQLITE_OK)
            rc = define(handle, name, f.definition, state);
    }
    for (const SampleDefinition& f : kSampleFunctions)
        if (rc == SQLITE_OK)
            rc = define(handle, QByteArray(f.name), f.definition, state);
    for (const BuiltInReplacement& f : kOracleTextRules)
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(handle, f.name, f.arguments,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                            f.call, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *errorMessage = sqlite3_mprintf("%s", sqlite3_errmsg(handle));
        return rc;
    }
    // The connection's one trace hook and its authorizer belong to the server functions.
    sqlite3_trace_v2(handle, SQLITE_TRACE_CLOSE, &onTrace, state.get());
    sqlite3_set_authorizer(handle, &authorize, state.get());
    return SQLITE_OK;
}
