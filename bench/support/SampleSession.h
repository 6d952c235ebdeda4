#pragma once

#include "connection/U_Datamodule_Library.h"
#include "frame/Application.h"
#include "reports/advance_tracking/ReportParameters.h"

#include <QString>
#include <memory>

namespace fin081::bench {

// The library's data module on the sample that the installation settings (FIN081_SETTINGS)
// name, logged in and with the role enabled as the host does; session company 1.
class SampleSession {
public:
    // Throws Error when no sample is configured or the login fails.
    SampleSession();
    ~SampleSession();
    SampleSession(const SampleSession&) = delete;
    SampleSession& operator=(const SampleSession&) = delete;

    const QString& driverName() const { return driverName_; }
    TApplication& application() { return *app_; }
    TDataModule_Library& dataModule() { return *dm_; }

private:
    QString driverName_;
    std::unique_ptr<TApplication> app_;
    TDataModule_Library* dm_ = nullptr;
};

// What the benchmarks run: every company, both years of the bench sample, pending and
// compensated advances, base date at the end.
advance_tracking::ReportParameters benchParameters();

} // namespace fin081::bench
