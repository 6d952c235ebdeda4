/*
 * Builds the library's database connection from the installation settings and hooks its login and
 * after-connect handling. It then activates the optional translation file for Qt's built-in widget
 * texts. After each connect, the session is set up with the company read from the DEFAULT COMPANY
 * parameter. SetEmpresa later switches the session's company through the dialect's statement, and
 * the callbacks read the settings for as long as the module lives.
 */
#include "connection/U_Datamodule_Library.h"

#include "db/Query.h"
#include "db/SessionSetup.h"
#include "frame/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace fin081 {

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner)
    , siLangDispatcher_Main(this)
    , cxLocalizer(this)
    , settings_(fin081::InstallationSettings::load()) {
    setObjectName(QStringLiteral("DataModule_Library"));
    // An empty driver name in the settings falls back to SQLite.
    Database1.setDriverName(settings_.driverName.isEmpty() ? QStringLiteral("SQLITE") : settings_.driverName);
    // Database1AfterConnect later reads DEFAULT COMPANY back from these parameters.
    Database1.setParams(designedParams(settings_));
    Database1.setAfterConnect([this](db::Database& sender) { Database1AfterConnect(sender); });
    // The host hands over no password: a connection of our own takes the installation's. The
    // server's functions (SQLite) are the installation's too, never a handed-over parameter.
    Database1.setOnLogin([this](db::Database&, db::Login& login) {
        // A password the login already carries is kept; only an empty one is filled from the
        // settings.
        if (login.password.isEmpty())
            login.password = settings_.password;
        // This is overwritten on every login, whatever the login carried.
        login.serverFunctions = settings_.serverFunctions;
    });
    // Errors here reach the application's error handling; the module is created all the same.
    guarded(this, [this] { DataModuleCreate(); });
}

TDataModule_Library::~TDataModule_Library() {
    Database1.close(); // an attached connection stays open for the host
}

// Depends on the given settings alone. DEFAULT COMPANY is always 1 here.
QStringList TDataModule_Library::designedParams(const fin081::InstallationSettings& settings) {
    return {QStringLiteral("SERVER NAME=") + settings.serverName,
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("USER NAME=") + settings.userName,
            QStringLiteral("PASSWORD=") + settings.password,
            QStringLiteral("DEFAULT COMPANY=1")};
}

void TDataModule_Library::DataModuleCreate() {
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    // A missing file is no error: the translator stays inactive and Qt's built-in texts are not
    // translated.
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.loadFromFile(path);
    // The language is chosen before installing, so the first lookups already use the Portuguese
    // section.
    cxLocalizer.setLanguage(Language::Portuguese);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    bool ok = false;
    // The value is parsed with the default locale. The designed "1" gives 1.0, and a value that
    // does not parse, such as an empty one, falls back to company 1.
    const double company = QLocale().toDouble(sender.param(QStringLiteral("DEFAULT COMPANY")), &ok);
    db::setUpSession(sender, settings_.rolePassword, ok ? company : 1.0);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(Database1);
    q.setText(q.dialect().setCompany);
    // The company code is bound as a float, matching the double the caller passes.
    q.param(QStringLiteral("empresa")).setFloat(codigo_empresa);
    q.exec();
}

} // namespace fin081
