#pragma once

#include "connection/LanguageDispatcher.h"
#include "connection/Localizer.h"
#include "db/Database.h"
#include "frame/InstallationSettings.h"

#include <QObject>

namespace fin081 {

// The library's one data module: the database every query runs on (alias Data_Base), the
// language dispatcher of the windows and the translator of Qt's own texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner);
    ~TDataModule_Library() override;

    // Parameters of Database1 as designed, for a connection of its own before DBSync.
    static QStringList designedParams(const fin081::InstallationSettings& settings);

    // Makes the company the session's current one.
    void SetEmpresa(double codigo_empresa);

    db::Database Database1{db::kDataBaseAlias};
    LanguageDispatcher siLangDispatcher_Main;
    Localizer cxLocalizer;

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& sender);

    fin081::InstallationSettings settings_;
};

// The long-lived data module while the library is loaded.
extern TDataModule_Library* DataModule_Library;

} // namespace fin081
