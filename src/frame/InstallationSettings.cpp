/*
 * Reads and writes the installation settings INI file, and refuses to read one that other users
 * could have changed. read() checks the path with stat, then with unsafe(): the file type, the
 * owner, the write bits, and then the folders through openFolder(). Only after that does it open
 * the file and read the six database keys into a SettingsFile, whose state and problem say what
 * happened. load() keeps only the settings, and complete() throws the problem unless the state is
 * Complete. save() creates the file owner-only before QSettings writes into it.
 */
#include "frame/InstallationSettings.h"

#include "db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fin081 {

namespace {
QString modeText(mode_t mode) {
    // Only the permission bits, as four octal digits padded with zeros: mode 0100644 gives "0644".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// Why a folder lets others replace the file in it, or an empty text. A sticky folder (such as
// /tmp) lets others add files but not replace ours.
QString openFolder(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("is in a folder that cannot be examined (%1: %2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    // A group or other write bit counts only without the sticky bit. A folder with mode 01777
    // passes, while one with 0775 is reported.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)
        return QStringLiteral("is in a folder that other users may write (%1, mode %2)")
            .arg(folder, modeText(st.st_mode));
    return {};
}

// Why the file may not be trusted, or an empty text; whether others may read it.
QString unsafe(const QString& path, const struct stat& st, bool* readable) {
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is not a regular file");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("may be written by other users than its owner (mode %1)")
            .arg(modeText(st.st_mode));
    QStringList folders{QFileInfo(path).absolutePath()};
    const QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a missing file. When the real file lives
    // elsewhere, its folder is examined too, since whoever may write there could replace it.
    if (!target.isEmpty() && QFileInfo(target).absolutePath() != folders.first())
        folders << QFileInfo(target).absolutePath();
    for (const QString& folder : std::as_const(folders))
        if (QString why = openFolder(folder); !why.isEmpty())
            return why;
    *readable = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    return {};
}
} // namespace

QString InstallationSettings::defaultPath() {
    // A non-empty FIN081_SETTINGS overrides the configuration folder.
    QString env = qEnvironmentVariable("FIN081_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("fin081/installation.ini"));
}

InstallationSettings InstallationSettings::load(const QString& path) {
    // The state, problem and warning are dropped, so a missing or refused file yields empty
    // settings.
    return SettingsFile::read(path).settings;
}

SettingsFile SettingsFile::read(const QString& path) {
    SettingsFile s;
    s.path = path;
    const QString name = QStringLiteral("The installation settings file %1 ").arg(path);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Only a missing file keeps the default Missing state; any other stat failure is Refused.
        if (errno == ENOENT) {
            s.problem =
                QStringLiteral("No host database configured: the installation settings file %1 does not "
                               "exist (run 'fin081 sample' first)")
                    .arg(path);
            return s;
        }
        s.state = State::Refused;
        s.problem =
            name +
            QStringLiteral("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return s;
    }
    // Set before the checks so that every early return below reports Refused; it is replaced only
    // once the INI has been read.
    s.state = State::Refused;
    bool readable = false;
    if (const QString why = unsafe(path, st, &readable); !why.isEmpty()) {
        s.problem = name + why + QStringLiteral(": refused, as it names a library the program loads");
        return s;
    }
    if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
        s.problem = name + QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return s;
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        s.problem = name + QStringLiteral("is not an INI file");
        return s;
    }
    InstallationSettings& v = s.settings;
    const QList<QPair<QString*, QString>> keys{
        {&v.driverName, QStringLiteral("database/driver")},
        {&v.serverName, QStringLiteral("database/server")},
        {&v.userName, QStringLiteral("database/user")},
        {&v.password, QStringLiteral("database/password")},
        {&v.rolePassword, QStringLiteral("database/role_password")},
        {&v.serverFunctions, QStringLiteral("database/server_functions")}};
    QStringList lacking;
    for (const auto& [value, key] : keys) {
        *value = file.value(key).toString();
        // serverFunctions may be empty, so it is never listed as lacking.
        if (value->isEmpty() && value != &v.serverFunctions) // the host has a file of its own
            lacking << key;
    }
    // Five lacking keys means every required one is empty, which reads as "holds no settings".
    // With two lacking, the text is, for example, "lacks database/user, database/password".
    if (lacking.size() == keys.size() - 1) {
        s.state = State::Incomplete;
        s.problem = name + QStringLiteral("holds no settings (run 'fin081 sample' to write it)");
    } else if (!lacking.isEmpty()) {
        s.state = State::Incomplete;
        s.problem = name + QStringLiteral("lacks %1 (run 'fin081 sample' to write it)")
                               .arg(lacking.join(QStringLiteral(", ")));
    } else {
        s.state = State::Complete;
    }
    // This is set for any file that passed unsafe() and has a group or other read bit, whatever
    // its state.
    if (readable)
        s.warning = name + QStringLiteral("may be read by other users, and it holds passwords: chmod 600 it");
    return s;
}

const InstallationSettings& SettingsFile::complete() const {
    if (state != State::Complete)
        throw Error(problem);
    return settings;
}

void InstallationSettings::save(const QString& path) const {
    // Creates the folders that are missing so that the open below can create the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Create it private before any secret goes in.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(QStringLiteral("Cannot write the installation settings file %1").arg(path));
        // The QFile closes at the end of this block, so QSettings writes its values into a file
        // that is already owner read/write only.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("database/driver"), driverName);
    file.setValue(QStringLiteral("database/server"), serverName);
    file.setValue(QStringLiteral("database/user"), userName);
    file.setValue(QStringLiteral("database/password"), password);
    file.setValue(QStringLiteral("database/role_password"), rolePassword);
    file.setValue(QStringLiteral("database/server_functions"), serverFunctions);
    // sync writes to disk now, so status() reports a failed write before this returns.
    file.sync();
    if (file.status() != QSettings::NoError)
        throw Error(QStringLiteral("Cannot write the installation settings file %1").arg(path));
}

} // namespace fin081
