// The sample database on PostgreSQL: roles, schemas, functions, and data through COPY.
#include "host/sample/Targets.h"

#include "host/sample/SampleData.h"
#include "host/sample/Schema.h"

#include <QFile>
#include <QThread>
#include <cmath>
#include <libpq-fe.h>
#include <unordered_map>

namespace fin081::sample {

namespace {
using schema::Type;

// The ", " separator is relied on three times: in the drop statement as written, in the split
// before each create schema, and in string_to_array within schemas(). Changing it breaks all
// three.
const char* const kSchemas = "kaldo, kaldo_fin, kaldo_mat, kaldo_fis, kaldo_ger, kaldo_ven";
// Each schema of the sample says so in its comment: what --replace may replace.
const char* const kMarker = "fin081 sample host database";

// Owns one PGconn and finishes it on destruction. Copying is deleted, so a connection is never
// finished twice.
class Connection {
public:
    explicit Connection(const QString& conninfo)
        : conn_(PQconnectdb(conninfo.toUtf8().constData())) {
        // The constructor finishes the connection itself before throwing, because the destructor
        // does not run when the constructor throws.
        if (PQstatus(conn_) != CONNECTION_OK) {
            const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
            PQfinish(conn_);
            throw Error::database(message, {}, message);
        }
        // Notice-level messages, such as those that drop ... if exists reports, are suppressed.
        exec("set client_encoding = 'UTF8'; set client_min_messages = warning");
    }
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* get() const { return conn_; }

    // The message comes from the result when there is one, otherwise from the connection. The
    // SQLSTATE is only available with a result. The result is cleared before the throw.
    [[noreturn]] void fail(PGresult* result = nullptr) const {
        const QString message =
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
        const QString code =
            result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
        PQclear(result);
        throw Error::database(message, code, message);
    }

    void check(PGresult* result) const {
        const ExecStatusType status = PQresultStatus(result);
        // Statements that return no rows and queries both count as success; any other status
        // throws, and the result is cleared either way.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(result);
        PQclear(result);
    }

    void exec(const QByteArray& sql) const { check(PQexec(conn_, sql.constData())); }
    void exec(const QString& sql) const { exec(sql.toUtf8()); }
    void exec(const char* sql) const { exec(QByteArray(sql)); }

    // Values travel as parameters, never inside the statement text.
    void exec(const char* sql, const QByteArray& a, const QByteArray& b) const {
        const char* values[] = {a.constData(), b.constData()};
        // Both parameters go as text, with their types inferred by the server.
        check(PQexecParams(conn_, sql, 2, nullptr, values, nullptr, nullptr, 0));
    }

    qint64 count(const QString& table) const {
        PGresult* r =
            PQexec(conn_, QStringLiteral("select count(*) from %1").arg(table).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            fail(r);
        // count(*) returns one row; its text value is parsed as a 64-bit number.
        const qint64 n = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        return n;
    }

    // The sample's schemas that the database has, each with whether this program made it.
    QList<QPair<QString, bool>> schemas() const {
        const char* values[] = {kSchemas, kMarker};
        // Using is not distinct from yields t or f even when a schema has no comment, so the first
        // character is enough to test.
        PGresult* r = PQexecParams(conn_,
                                   "select nspname, obj_description(oid, 'pg_namespace') is not distinct "
                                   "from $2 from pg_namespace where nspname = any(string_to_array($1, ', ')) "
                                   "order by nspname",
                                   2, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            fail(r);
        QList<QPair<QString, bool>> found;
        for (int i = 0; i < PQntuples(r); ++i)
            found.append({QString::fromUtf8(PQgetvalue(r, i, 0)), *PQgetvalue(r, i, 1) == 't'});
        PQclear(r);
        return found;
    }

private:
    PGconn* conn_;
};

// COPY text format of each table, sent in chunks as a table's buffer fills.
class CopySink final : public RowSink {
public:
    explicit CopySink(const Connection& db)
        : db_(db) {}

    // Each table gets its own buffer, keyed by its address. Columns are tab-separated and rows end
    // with a newline. A table is sent once its buffer passes 1 MiB (1 << 20 bytes), so count must
    // not exceed the table's columns.
    void row(const Table& table, const V* values, std::size_t count) override {
        QByteArray& out = buffers_[&table];
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                out += '\t';
            append(out, table.columns[i], values[i]);
        }
        out += '\n';
        if (out.size() > (1 << 20))
            flush(table);
    }

    // Sends what is left in every buffer. It must run after the last row, since row() only sends
    // full buffers.
    void finish() {
        for (const Table& t : schema::tables())
            flush(t);
    }

private:
    static void appendText(QByteArray& out, const QString& text) {
        // Escapes the characters that COPY's text format treats specially, backslash included.
        // UTF-8 continuation bytes never equal these ASCII codes, so accented text passes through
        // unchanged.
        for (char c : text.toUtf8()) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
    }

    static void append(QByteArray& out, const schema::Column& column, const V& v) {
        const auto& value = v.value();
        if (v.isNull()) {
            // \N is COPY's text marker for null.
            out += "\\N";
        } else if (const auto* n = std::get_if<qint64>(&value)) {
            out += QByteArray::number(*n);
        } else if (const auto* d = std::get_if<double>(&value)) {
            // A double bound for an Integer column is rounded (2.5 gives 3); otherwise it is
            // printed with the column's scale, so 1234.5 at scale 2 becomes 1234.50.
            out += column.type == Type::Integer ? QByteArray::number(std::llround(*d))
                                                : QByteArray::number(*d, 'f', column.scale);
        } else if (const auto* s = std::get_if<QString>(&value)) {
            appendText(out, *s);
        } else if (const auto* date = std::get_if<QDate>(&value)) {
            out += date->toString(Qt::ISODate).toLatin1();
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            // COPY turns the doubled backslash into a single one, leaving \x plus hex digits,
            // which is the hex input form of bytea.
            out += "\\\\x" + bytes->toHex();
        }
    }

    void flush(const Table& table) {
        QByteArray& data = buffers_[&table];
        if (data.isEmpty())
            return;
        QStringList columns;
        for (const schema::Column& c : table.columns)
            columns << c.name.toLower();
        PGconn* conn = db_.get();
        // The explicit column list binds each value to its column by name rather than by the
        // table's column order.
        PGresult* r = PQexec(conn, QStringLiteral("COPY %1 (%2) FROM STDIN")
                                       .arg(table.qualifiedName().toLower(), columns.join(u','))
                                       .toUtf8()
                                       .constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            db_.fail(r);
        PQclear(r);
        // The whole buffer goes in one put followed by the end of copy; a failure of either takes
        // its message from the connection.
        if (PQputCopyData(conn, data.constData(), static_cast<int>(data.size())) != 1 ||
            PQputCopyEnd(conn, nullptr) != 1)
            db_.fail();
        bool failed = false;
        QString message, code;
        // Every pending result is read, so the connection is idle again. Only the first error is
        // kept.
        while ((r = PQgetResult(conn)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed) {
                failed = true;
                message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            }
            PQclear(r);
        }
        if (failed)
            throw Error::database(message, code, message);
        // The buffer is emptied only after the server has accepted the data.
        data.clear();
    }

    const Connection& db_;
    std::unordered_map<const Table*, QByteArray> buffers_;
};

// Roles belong to the cluster: another database may be creating them at this very moment,
// so a conflict is retried. The password reaches the server only as a parameter.
void prepareRoles(const Connection& db, const Credentials& credentials) {
    // The function lives in pg_temp, so it exists only for this session. It creates the nologin
    // group if missing, creates or alters the login with noinherit and the password, and grants
    // the group only when not yet a member.
    db.exec(R"(create or replace function pg_temp.fin081_prepara_papeis(p_login text, p_senha text)
returns void language plpgsql as $$
begin
  if not exists (select 1 from pg_roles where rolname = 'kaldo_user') then
    create role kaldo_user nologin;
  end if;
  if exists (select 1 from pg_roles where rolname = p_login) then
    execute format('alter role %I with login noinherit password %L', p_login, p_senha);
  else
    execute format('create role %I with login noinherit password %L', p_login, p_senha);
  end if;
  if not pg_has_role(p_login, 'kaldo_user', 'member') then
    execute format('grant kaldo_user to %I', p_login);
  end if;
end $$)");
    // Only database errors are retried, up to ten attempts, with waits of 20, 40 … 180 ms. That
    // adds up to 900 ms before the last attempt.
    for (int attempt = 1;; ++attempt) {
        try {
            db.exec("select pg_temp.fin081_prepara_papeis($1, $2)", credentials.user.toUtf8(),
                    credentials.password.toUtf8());
            return;
        } catch (const Error& e) {
            if (e.kind() != Error::Kind::Database || attempt == 10)
                throw;
            QThread::msleep(20UL * attempt);
        }
    }
}

// The functions' SQL is read from a Qt resource; a missing resource raises an error instead of
// running empty SQL.
QByteArray serverObjects() {
    QFile file(QStringLiteral(":/fin081/sample/PostgresFunctions.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The PostgreSQL functions of the sample are missing from the build"));
    return file.readAll();
}

// Any sample schema without the marker makes the result Foreign, naming that schema. If every one
// found carries the marker, it is Sample. If none exists, the default-constructed result is
// returned.
Existing existingIn(const Connection& db) {
    Existing found;
    for (const auto& [schema, ours] : db.schemas()) {
        if (!ours)
            return {Existing::Kind::Foreign, QStringLiteral("The schema %1").arg(schema)};
        found.kind = Existing::Kind::Sample;
    }
    return found;
}
} // namespace

Existing existingPostgres(const QString& conninfo) {
    return existingIn(Connection(conninfo));
}

QList<RowCount> createPostgres(const QString& conninfo, Scale scale, const Credentials& credentials) {
    // Checks run before anything is changed: an empty login fails before connecting, and foreign
    // schemas stop the run before roles are touched.
    if (credentials.user.isEmpty())
        throw Error(QStringLiteral("The sample database needs a login name"));
    Connection db(conninfo);
    if (const Existing found = existingIn(db); found.kind == Existing::Kind::Foreign)
        throw Error(found.refusal());
    // Roles are prepared before begin, so each retry runs in its own statement. A failed statement
    // inside the transaction would abort it and make retries useless.
    prepareRoles(db, credentials);

    db.exec("begin");
    // All six schemas are dropped with cascade in one statement. This is only reached when
    // existingIn found none without the marker.
    db.exec(QStringLiteral("drop schema if exists %1 cascade").arg(QLatin1String(kSchemas)));
    for (const QString& schema : QString::fromLatin1(kSchemas).split(QStringLiteral(", "))) {
        db.exec(QStringLiteral("create schema ") + schema);
        // The marker comment is what lets a later existingIn treat these schemas as replaceable.
        db.exec(QStringLiteral("comment on schema %1 is '%2'").arg(schema, QLatin1String(kMarker)));
    }
    for (const QString& sql : schema::createTableStatements(schema::Backend::Postgres))
        db.exec(sql);
    db.exec(serverObjects());
    CopySink sink(db);
    writeSampleData(sink, scale, credentials);
    // The last buffers are sent before the indexes are created, so the data loads without index
    // upkeep.
    sink.finish();
    for (const QString& sql : schema::createIndexStatements(schema::Backend::Postgres))
        db.exec(sql);
    // The hand-off rows belong to the session that wrote them, as in a temporary table of the
    // host's server: other sessions neither see nor take them. Rows of no session (the
    // sample's own) are everyone's.
    db.exec("alter table kaldo.kaldo_session add column sessao text;"
            "alter table kaldo.kaldo_session alter column sessao set default kaldo.sessao();"
            "alter table kaldo.kaldo_session enable row level security;"
            "create policy sessao_propria on kaldo.kaldo_session"
            " using (sessao is null or sessao = kaldo.sessao()) with check (sessao = kaldo.sessao())");
    // Analyze runs after commit, so the planner gets statistics for the loaded rows.
    db.exec("commit");
    for (const Table& t : schema::tables())
        db.exec(QStringLiteral("analyze ") + t.qualifiedName().toLower());
    // The host's server plans a statement once for any values bound to it (a shared cursor);
    // so does this one, for the sessions that connect from now on. PostgreSQL's plans for the
    // values at hand misjudged the synthetic report's query (5 s instead of 2 s).
    db.exec("do $$ begin execute format('alter database %I set plan_cache_mode = force_generic_plan', "
            "current_database()); end $$");

    // Counts come from the committed tables by the same lowercased qualified names.
    QList<RowCount> counts;
    for (const Table& t : schema::tables())
        counts.append({t.qualifiedName(), db.count(t.qualifiedName().toLower())});
    return counts;
}

} // namespace fin081::sample
