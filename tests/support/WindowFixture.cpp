/*
 * Sets up and tears down the windows' test environment from a scratch database that is already
 * given. stop is the destructor's only step, so calling it early is allowed.
 */
#include "support/WindowFixture.h"

#include "connection/U_Datamodule_Library.h"
#include "support/LibrarySession.h"

#include <QLocale>

namespace fin081::test {

WindowFixture::~WindowFixture() {
    stop();
}

void WindowFixture::start(sample::Scale scale) {
    // Set before the session opens, so windows made later format numbers and dates in Brazilian
    // Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    LibrarySession session = openLibrarySession(*scratch_, scale);
    login_ = session.login;
    hostConnection_ = session.hostConnection;
    app_ = std::move(session.app);
    dm_ = session.dm;
    // Every exception reaching the application's handler is kept as text in errors for the test to
    // check.
    app_->setOnException([this](QObject*, const std::exception& e) { errors << errorText(e); });
}

void WindowFixture::stop() {
    // The pointer is cleared first because app_ owns the data module. The application, with its
    // connections, goes before the scratch database that drops them.
    dm_ = nullptr;
    app_.reset();
    scratch_.reset();
}

db::Database& WindowFixture::database() {
    return dm_->Database1;
}

} // namespace fin081::test
