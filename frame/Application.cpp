#include "frame/Application.h"

#include "db/Error.h"

#include <QMessageBox>

namespace fin081 {

namespace {
TApplication* current = nullptr;
}

void Abort() {
    throw SilentAbort();
}

QString errorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

TApplication::TApplication() {
    current = this;
}

TApplication::~TApplication() {
    delete handle_.data(); // takes every window it still owns with it
    if (current == this)
        current = nullptr;
}

TApplication* TApplication::instance() {
    return current;
}

QWidget* TApplication::handle() {
    if (!handle_) {
        handle_ = new QWidget;
        handle_->setObjectName(QStringLiteral("ApplicationWindow"));
        handle_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return handle_;
}

void TApplication::handleException(QObject* sender, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        if (!onException_) {
            showException(errorText(e));
            return;
        }
        try {
            onException_(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& inner) {
            showException(errorText(inner));
        } catch (...) {
            showException(tr("Erro desconhecido"));
        }
    } catch (...) {
        showException(tr("Erro desconhecido"));
    }
}

void TApplication::showException(const QString& text) {
    QMessageBox box(QMessageBox::Critical, tr("Erro"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("DefaultErrorBox"));
    box.exec();
}

void guarded(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        if (TApplication* app = TApplication::instance())
            app->handleException(sender, std::current_exception());
        else
            qWarning("fin081: error outside the library's lifetime dropped");
    }
}

} // namespace fin081
