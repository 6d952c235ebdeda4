#include "db/Database.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/ServerConnection.h"
#include "db/Session.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <algorithm>

namespace fin081::db {

namespace {
// Unique in the process: another copy of the library counts from 1 too, and Qt would drop
// the connection of that name that is already there.
QString nextOwnConnectionName() {
    static QAtomicInt counter;
    QString name;
    do
        name = QStringLiteral("fin081.own.%1").arg(counter.fetchAndAddRelaxed(1) + 1);
    while (QSqlDatabase::contains(name));
    return name;
}
} // namespace

Database::Database(QString alias, Session& session)
    : alias_(std::move(alias))
    , session_(session) {
    session_.add(this);
}

Database::Database(QString alias)
    : Database(std::move(alias), Session::defaultSession()) {}

Database::~Database() {
    close();
    session_.remove(this);
}

std::optional<QString> Database::paramIn(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

QString Database::param(const QString& name) const {
    return paramIn(params_, name).value_or(QString());
}

bool Database::hasParam(const QString& name) const {
    return paramIn(params_, name).has_value();
}

void Database::attach(const QString& qtConnectionName) {
    close();
    if (!QSqlDatabase::contains(qtConnectionName))
        throw Error(QStringLiteral("No database connection named '%1' to attach to").arg(qtConnectionName));
    if (!QSqlDatabase::database(qtConnectionName, false).isOpen())
        throw Error(QStringLiteral("The database connection '%1' is not open").arg(qtConnectionName));
    connection_ = Connection::on(qtConnectionName);
    state_ = State::Attached;
}

void Database::open() {
    if (state_ == State::Closed)
        connectOwn();
}

void Database::connectOwn() {
    const Dialect* dialect = Dialect::forDriverName(driverName_);
    if (!dialect)
        throw Error(QStringLiteral("Unknown database driver '%1' for %2").arg(driverName_, alias_));
    const QString name = nextOwnConnectionName();
    // The server's functions are never a parameter: the on-login hook gives them.
    Login login{param(QStringLiteral("SERVER NAME")),
                param(QStringLiteral("USER NAME")),
                param(QStringLiteral("PASSWORD")),
                {}};
    if (onLogin_)
        onLogin_(*this, login);
    openServerConnection(*dialect, name, login);
    try {
        connection_ = Connection::on(name);
    } catch (...) {
        closeServerConnection(name);
        throw;
    }
    ownConnectionName_ = name;
    state_ = State::Connected;
    // A failing setup leaves the connection open and is not repeated for it.
    if (afterConnect_)
        afterConnect_(*this);
}

void Database::close() {
    closeDataSets();
    connection_.reset();
    if (!ownConnectionName_.isEmpty()) {
        closeServerConnection(ownConnectionName_);
        ownConnectionName_.clear();
    }
    state_ = State::Closed;
}

void Database::closeDataSets() {
    // Closing unregisters, so work on a copy.
    const std::vector<Query*> open = openQueries_;
    for (Query* q : open)
        q->close();
}

Connection& Database::connection() {
    open();
    return *connection_;
}

void Database::execute(const QString& sql) {
    Query q(*this);
    q.setText(sql);
    q.exec();
}

void Database::registerQuery(Query* q) {
    if (std::find(openQueries_.begin(), openQueries_.end(), q) == openQueries_.end())
        openQueries_.push_back(q);
}

void Database::unregisterQuery(Query* q) {
    // The last query closed: nothing of ours stays prepared on the connection, so its owner
    // can close it (a report keeps its main query open while its documents reuse theirs).
    if (std::erase(openQueries_, q) > 0 && openQueries_.empty() && connection_)
        connection_->releaseStatements();
}

} // namespace fin081::db
