#pragma once

#include <QString>

namespace fin081::host {

// The host database a --db option names: "sqlite:PATH", a postgresql:// (or postgres://) URL,
// or PostgreSQL keywords such as "host=H dbname=DB".
bool isSqliteUrl(const QString& url);

// Throws Error for any other form, and for a PostgreSQL address that libpq cannot read; the
// error repeats at most the scheme, as the rest may hold a password.
void checkDatabaseUrl(const QString& url);

// Where the application logs in: the same server without the administrator's login or
// password. It is written to the settings and shown, so it never carries a password.
QString serverNameOf(const QString& url);

// The sample's own login on that server.
QString defaultLoginOf(const QString& url);

} // namespace fin081::host
