#pragma once

#include "db/Connection.h"
#include "db/ServerConnection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fin081::db {

class Query;
class Session;

// A named database through which queries run. It is either closed, attached to a
// connection that somebody else opened (sharing its session), or connected by itself from
// its parameter list ("NAME=value" lines).
//
// Parameters it reads when connecting by itself: SERVER NAME (SQLite: the sample database
// folder or its main file; PostgreSQL: a connection string or postgresql:// URL),
// USER NAME and PASSWORD. Their values never appear in messages. What else the login needs
// (the SQLite sample's server functions) comes from the on-login hook, never from the list.
class Database {
public:
    enum class State { Closed, Attached, Connected };

    explicit Database(QString alias, Session& session);
    explicit Database(QString alias);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return alias_; }

    const QString& driverName() const { return driverName_; }
    void setDriverName(const QString& name) { driverName_ = name; }

    const QStringList& params() const { return params_; }
    void setParams(const QStringList& params) { params_ = params; }
    // The value of the first entry of that name; empty when there is none.
    QString param(const QString& name) const;
    bool hasParam(const QString& name) const;
    // The first entry of that name in a list of "NAME=value" lines; names compare without case.
    static std::optional<QString> paramIn(const QStringList& params, const QString& name);

    // Runs before a connection of its own is made and may complete the login.
    void setOnLogin(std::function<void(Database&, Login&)> hook) { onLogin_ = std::move(hook); }
    // Runs after each connection of its own is made, never after attach.
    void setAfterConnect(std::function<void(Database&)> hook) { afterConnect_ = std::move(hook); }

    State state() const { return state_; }
    bool isOpen() const { return state_ != State::Closed; }

    // Shares the open QSqlDatabase connection of that name. Throws Error when there is no
    // such open connection.
    void attach(const QString& qtConnectionName);
    void open();  // connects by itself when closed
    void close(); // closes the datasets; an attached connection stays open for its owner
    void closeDataSets();
    // Queries open on it now: what a finished run must have given back.
    std::size_t openQueryCount() const { return openQueries_.size(); }

    Connection& connection(); // opens by itself when closed

    // Runs one statement without rows (convenience over a Query).
    void execute(const QString& sql);

private:
    friend class Query;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    void connectOwn();

    QString alias_;
    Session& session_;
    QString driverName_;
    QStringList params_;
    std::function<void(Database&, Login&)> onLogin_;
    std::function<void(Database&)> afterConnect_;
    State state_ = State::Closed;
    std::unique_ptr<Connection> connection_;
    QString ownConnectionName_;
    std::vector<Query*> openQueries_;
};

} // namespace fin081::db
