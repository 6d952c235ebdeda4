/*
 * Reads and writes the installation's connection settings as an INI file under the database group.
 * The path comes from FIN081_SETTINGS when it is set, otherwise fin081/installation.ini in the
 * generic configuration folder. load gives empty values for a missing file or missing keys. save
 * creates the file with owner-only permissions before QSettings writes any value into it.
 */
#include "frame/InstallationSettings.h"

#include "db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace fin081 {

QString InstallationSettings::defaultPath() {
    const QString env = qEnvironmentVariable("FIN081_SETTINGS");
    // An empty variable counts as unset.
    if (!env.isEmpty())
        return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("fin081/installation.ini"));
}

InstallationSettings InstallationSettings::load(const QString& path) {
    InstallationSettings s;
    // With no file, every field stays empty and no file is created.
    if (!QFileInfo::exists(path))
        return s;
    QSettings file(path, QSettings::IniFormat);
    s.driverName = file.value(QStringLiteral("database/driver")).toString();
    s.serverName = file.value(QStringLiteral("database/server")).toString();
    s.userName = file.value(QStringLiteral("database/user")).toString();
    s.password = file.value(QStringLiteral("database/password")).toString();
    s.rolePassword = file.value(QStringLiteral("database/role_password")).toString();
    s.serverFunctions = file.value(QStringLiteral("database/server_functions")).toString();
    return s;
}

void InstallationSettings::save(const QString& path) const {
    // Creates any missing parent folders. If they cannot be created, the open below throws.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Create it private before any secret goes in.
        QFile f(path);
        // Truncate empties an existing file, so none of its old contents remain while its
        // permissions are set.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Cannot write the installation settings file %1").arg(path));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("database/driver"), driverName);
    file.setValue(QStringLiteral("database/server"), serverName);
    file.setValue(QStringLiteral("database/user"), userName);
    file.setValue(QStringLiteral("database/password"), password);
    file.setValue(QStringLiteral("database/role_password"), rolePassword);
    file.setValue(QStringLiteral("database/server_functions"), serverFunctions);
    // sync writes the values now, so status() can report a failed write before save returns.
    file.sync();
    if (file.status() != QSettings::NoError)
        throw Error(QStringLiteral("Cannot write the installation settings file %1").arg(path));
}

} // namespace fin081
