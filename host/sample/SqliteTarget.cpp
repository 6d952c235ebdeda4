// The sample database as SQLite files, written in one transaction with prepared statements.
#include "host/sample/Targets.h"

#include "db/DriverError.h"
#include "db/SqliteServer.h"
#include "host/sample/SampleData.h"
#include "host/sample/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <unordered_map>

namespace fin081::sample {

namespace {
using schema::Type;

// Owns one SQLite connection, opened read-write and created when absent. Copying is deleted so
// that exactly one destructor closes it; every prepare and exec in this file goes through its
// get(), exec() or fail().
class Handle {
public:
    explicit Handle(const QString& file) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The error is read from db_ before sqlite3_close, because closing releases the handle
            // it is read from. A failed open can still leave a handle in db_.
            const Error error = db::errorOf(db_);
            sqlite3_close(db_);
            throw error;
        }
    }
    ~Handle() { sqlite3_close(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* get() const { return db_; }

    // Throws the connection's latest error, so callers call it straight after the failing sqlite3
    // call, before any other call can replace that error.
    [[noreturn]] void fail() const { throw db::errorOf(db_); }

    // sqlite3_exec runs each semicolon-separated statement in order and stops at the first
    // failure, which is why build passes several statements in one string.
    void exec(const QString& sql) const {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    // The table name is pasted into the SQL unquoted, so callers pass schema-qualified names from
    // the schema. It gives -1 when the step yields no row, and the statement is finalized on both
    // paths.
    qint64 count(const QString& table) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, QStringLiteral("select count(*) from %1").arg(table).toUtf8().constData(),
                               -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// Inserts each table's rows through one prepared statement, binding by the column's type.
class SqliteSink final : public RowSink {
public:
    // Keeps only a reference: the Handle must outlive the sink, and the sink must be destroyed
    // first, since its destructor finalizes statements on that connection.
    explicit SqliteSink(const Handle& db)
        : db_(db) {}
    // Every cached statement is finalized here. A connection closed with unfinalized statements
    // stays open, so this must run before the Handle's destructor.
    ~SqliteSink() override {
        for (auto& [table, stmt] : inserts_)
            sqlite3_finalize(stmt);
    }

    // Value i is bound to parameter i+1, which insertFor tied to table.columns[i]; count is
    // expected to equal the column count. The reset makes the cached statement ready for the
    // table's next row.
    void row(const Table& table, const V* values, std::size_t count) override {
        sqlite3_stmt* stmt = insertFor(table);
        for (std::size_t i = 0; i < count; ++i)
            bind(stmt, static_cast<int>(i) + 1, table.columns[i], values[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            db_.fail();
        sqlite3_reset(stmt);
    }

private:
    // Each table is prepared once and then cached by its address. This relies on the tables being
    // references into the schema's single list. Example: columns A and B of S.T give "INSERT INTO
    // S.T (A,B) VALUES (?,?)".
    sqlite3_stmt* insertFor(const Table& table) {
        auto it = inserts_.find(&table);
        if (it != inserts_.end())
            return it->second;
        QStringList names, markers;
        for (const schema::Column& c : table.columns) {
            names << c.name;
            markers << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table.qualifiedName(), names.join(u','), markers.join(u','))
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            db_.fail();
        inserts_.emplace(&table, stmt);
        return stmt;
    }

    void bindText(sqlite3_stmt* stmt, int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed when this
        // method returns. The length passed is in bytes, not characters.
        sqlite3_bind_text(stmt, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }

    // The variant's alternative picks the binding, adjusted by the column type. For example,
    // qint64 7 goes in as 7.0 in a Number column, 7 in an Integer column and "7" in any other
    // column. A double 2.5 in an Integer column becomes 3 through llround. A date in a Timestamp
    // column becomes "2024-01-05 00:00:00", and in other columns "2024-01-05".
    void bind(sqlite3_stmt* stmt, int i, const schema::Column& column, const V& v) {
        const auto& value = v.value();
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i);
        } else if (const auto* n = std::get_if<qint64>(&value)) {
            if (column.type == Type::Number)
                sqlite3_bind_double(stmt, i, static_cast<double>(*n));
            else if (column.type == Type::Integer)
                sqlite3_bind_int64(stmt, i, *n);
            else
                bindText(stmt, i, QString::number(*n));
        } else if (const auto* d = std::get_if<double>(&value)) {
            if (column.type == Type::Integer)
                sqlite3_bind_int64(stmt, i, std::llround(*d));
            else
                sqlite3_bind_double(stmt, i, *d);
        } else if (const auto* s = std::get_if<QString>(&value)) {
            bindText(stmt, i, *s);
        } else if (const auto* date = std::get_if<QDate>(&value)) {
            bindText(stmt, i,
                     date->toString(Qt::ISODate) +
                         (column.type == Type::Timestamp ? QStringLiteral(" 00:00:00") : QString()));
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            sqlite3_bind_blob(stmt, i, bytes->constData(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
        }
    }

    const Handle& db_;
    std::unordered_map<const Table*, sqlite3_stmt*> inserts_;
};

// Every file of the sample carries it in its header ("F081"): what --replace may replace.
constexpr quint32 kApplicationId = 0x46303831;

// main.db comes first, then one file per schema in schemaNames() order. createSqlite relies on
// main.db being at index 0 when it moves it last.
QStringList fileNames() {
    QStringList files{QStringLiteral("main.db")};
    for (const QString& schema : db::sqlite::schemaNames())
        files << schema + QStringLiteral(".db");
    return files;
}

// Checks the 100-byte SQLite file header: the 16-byte format string, then the application id
// stored big-endian at offset 68. A file that cannot be opened or is shorter than 100 bytes counts
// as not made here.
bool madeHere(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(100);
    return header.size() == 100 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) &&
           qFromBigEndian<quint32>(header.constData() + 68) == kApplicationId;
}

// Reads errno at the time of the call, so the failing system call must be the last thing to set
// it.
[[noreturn]] void failOn(const QString& what, const QString& file) {
    throw Error(
        QStringLiteral("Cannot %1 %2: %3").arg(what, file, QString::fromLocal8Bit(std::strerror(errno))));
}

// New and readable by the owner alone, before SQLite writes anything into it.
void createPrivate(const QString& file) {
    // O_EXCL makes this fail if the name already exists, including as a symlink, so SQLite only
    // ever opens an empty file created here with mode 0600.
    const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        failOn(QStringLiteral("create"), file);
    ::close(fd);
}

// The files reach the disk before they take the old ones' place.
void flushToDisk(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failOn(QStringLiteral("write"), file);
    const int synced = ::fsync(fd);
    // close may overwrite errno, so fsync's errno is saved and then restored for failOn.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (synced != 0)
        failOn(QStringLiteral("write"), file);
}

// Expects main to sit in a new, empty folder. Every file is created empty, then each schema file
// is attached under its schema name. Tables, the dual row, the view, the data and the indexes are
// all written in one transaction on the single connection.
QList<RowCount> build(const QString& main, Scale scale, const Credentials& credentials) {
    for (const QString& file : fileNames())
        createPrivate(QFileInfo(main).dir().filePath(file));
    Handle db(main);
    for (const QString& schema : db::sqlite::schemaNames()) {
        sqlite3_stmt* stmt = nullptr;
        // An attach alias cannot be a bound parameter, so the schema name goes into the SQL text
        // and only the path is bound.
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8();
        if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            db.fail();
        const QByteArray path = db::sqlite::schemaFile(main, schema).toUtf8();
        sqlite3_bind_text(stmt, 1, path.constData(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            db.fail();
    }
    // New files: nothing to protect until the transaction commits.
    const QStringList schemas = QStringList{QStringLiteral("main")} + db::sqlite::schemaNames();
    for (const QString& schema : schemas)
        db.exec(QStringLiteral("PRAGMA %1.synchronous = OFF; PRAGMA %1.journal_mode = MEMORY").arg(schema));

    db.exec(QStringLiteral("BEGIN"));
    for (const QString& schema : schemas)
        db.exec(QStringLiteral("PRAGMA %1.application_id = %2").arg(schema).arg(kApplicationId));
    db.exec(QStringLiteral("CREATE TABLE main.dual (dummy VARCHAR(1)); INSERT INTO main.dual VALUES ('X')"));
    for (const QString& sql : schema::createTableStatements(schema::Backend::Sqlite))
        db.exec(sql);
    // A view sees only its own file, so it names its table without a schema.
    db.exec(QStringLiteral("CREATE VIEW KALDO.EMPRESAS_PERMITIDAS AS SELECT UE.CODIGO_EMPRESA"
                           " FROM USUARIO_EMPRESA UE WHERE UE.USUARIO = upper(\"KALDO.USER\"())"));
    {
        // The inner block destroys the sink, finalizing its statements, before the indexes, COMMIT
        // and the Handle's close.
        SqliteSink sink(db);
        writeSampleData(sink, scale, credentials);
    }
    // The indexes are created after the rows are in, so the inserts do not update them row by row.
    for (const QString& sql : schema::createIndexStatements(schema::Backend::Sqlite))
        db.exec(sql);
    db.exec(QStringLiteral("COMMIT"));
    // ANALYZE runs after COMMIT on each attached schema; main, which holds only dual, is not
    // analyzed.
    for (const QString& schema : db::sqlite::schemaNames())
        db.exec(QStringLiteral("ANALYZE %1").arg(schema));

    // Rows are counted before the session table below becomes a view, while KALDO.KALDO_SESSION is
    // still a plain table.
    QList<RowCount> counts;
    for (const Table& t : schema::tables())
        counts.append({t.qualifiedName(), db.count(t.qualifiedName())});
    // The hand-off rows belong to the connection that wrote them, as in a temporary table of
    // the host's server: other connections neither see nor take them. Rows of no connection
    // (the sample's own) are everyone's. Made last: only connections with the server's functions
    // read the view.
    db.exec(QStringLiteral(
        "ALTER TABLE KALDO.KALDO_SESSION RENAME TO KALDO_SESSION_LINHAS;"
        "ALTER TABLE KALDO.KALDO_SESSION_LINHAS ADD COLUMN SESSAO VARCHAR(40);"
        "CREATE VIEW KALDO.KALDO_SESSION AS SELECT NAME, C_VALUE, N_VALUE FROM KALDO_SESSION_LINHAS"
        " WHERE SESSAO IS NULL OR SESSAO = \"KALDO.SESSAO\"();"
        "CREATE TRIGGER KALDO.KALDO_SESSION_INSERE INSTEAD OF INSERT ON KALDO_SESSION BEGIN"
        " INSERT INTO KALDO_SESSION_LINHAS (NAME, C_VALUE, N_VALUE, SESSAO)"
        " VALUES (NEW.NAME, NEW.C_VALUE, NEW.N_VALUE, \"KALDO.SESSAO\"()); END;"
        "CREATE TRIGGER KALDO.KALDO_SESSION_APAGA INSTEAD OF DELETE ON KALDO_SESSION BEGIN"
        " DELETE FROM KALDO_SESSION_LINHAS WHERE (SESSAO IS NULL OR SESSAO = \"KALDO.SESSAO\"())"
        " AND NAME IS OLD.NAME AND C_VALUE IS OLD.C_VALUE AND N_VALUE IS OLD.N_VALUE; END"));
    return counts;
}
} // namespace

// A name counts when it exists or is a symlink, even a dangling one. The first such file without
// the header marks the folder Foreign and names the file. Otherwise, if any file matched, the kind
// is Sample.
Existing existingSqlite(const QString& folder) {
    Existing found;
    for (const QString& name : fileNames()) {
        const QString file = QDir(folder).filePath(name);
        const QFileInfo info(file);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!madeHere(file))
            return {
                Existing::Kind::Foreign,
                QStringLiteral("The file %1").arg(file),
            };
        found.kind = Existing::Kind::Sample;
    }
    return found;
}

QList<RowCount> createSqlite(const QString& folder, Scale scale, const Credentials& credentials) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw Error(QStringLiteral("Cannot create the folder %1").arg(folder));
    // Refuses before anything is built, so a folder holding files not made here is never touched.
    if (const Existing found = existingSqlite(folder); found.kind == Existing::Kind::Foreign)
        throw Error(found.refusal());

    // Beside the old files, on the same file system, so that each moves over its old one whole.
    QTemporaryDir building(dir.filePath(QStringLiteral(".new-sample-XXXXXX")));
    // QTemporaryDir removes itself and whatever is left in it when it goes out of scope, so a
    // failed build leaves the folder as it was.
    if (!building.isValid())
        throw Error(QStringLiteral("Cannot create a folder in %1: %2").arg(folder, building.errorString()));
    QList<RowCount> counts = build(building.filePath(QStringLiteral("main.db")), scale, credentials);
    for (const QString& name : fileNames())
        flushToDisk(building.filePath(name));
    // The old journals would be played back into the new files. main.db goes last: it is what
    // tells that a sample is there.
    for (const QString& name : fileNames()) {
        const QString target = dir.filePath(name);
        // Failures to remove are ignored: most of these files are normally absent.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(target + QLatin1String(suffix));
    }
    QStringList order = fileNames();
    // For example, ["main.db", "KALDO.db", "KALDO_FIN.db"] becomes ["KALDO.db", "KALDO_FIN.db",
    // "main.db"].
    order.move(0, order.size() - 1);
    // On the same file system, std::rename replaces the old file with the new one in a single
    // step.
    for (const QString& name : std::as_const(order))
        if (std::rename(QFile::encodeName(building.filePath(name)).constData(),
                        QFile::encodeName(dir.filePath(name)).constData()) != 0)
            failOn(QStringLiteral("move the new sample to"), dir.filePath(name));
    return counts;
}

} // namespace fin081::sample
