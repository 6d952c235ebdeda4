/*
 * Holds the library's application object and routes errors to the user. guarded runs a handler and
 * passes anything it throws to the current TApplication, which either shows it in a message box or
 * hands it to onException_. A SilentAbort, thrown by Abort, ends the action with no message. The
 * instance also tracks the translators installed through it and owns a hidden parent window, and
 * its destructor removes both.
 */
#include "frame/Application.h"

#include "db/Error.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <utility>

namespace fin081 {

namespace {
// The most recently constructed TApplication. It is cleared only when that same instance is
// destroyed.
TApplication* current = nullptr;
}

void Abort() {
    throw SilentAbort();
}

QString errorText(const std::exception& error) {
    // An Error gives its own message. Any other exception gives what() read as UTF-8.
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

TApplication::TApplication() {
    current = this;
}

TApplication::~TApplication() {
    removeTranslators();
    delete handle_.data(); // takes every window it still owns with it
    if (current == this)
        current = nullptr;
}

TApplication* TApplication::instance() {
    return current;
}

void TApplication::installTranslator(QTranslator* translator) {
    // A translator Qt refuses, or one installed while no instance exists, is not added to the list
    // the destructor removes.
    if (!QCoreApplication::installTranslator(translator) || !current)
        return;
    current->translators_.append(translator);
}

void TApplication::removeTranslator(QTranslator* translator) {
    QCoreApplication::removeTranslator(translator);
    if (current)
        current->translators_.removeAll(translator);
}

void TApplication::removeTranslators() {
    // std::exchange empties the member first, and the loop walks the old list. A QPointer that has
    // turned null skips a translator that was already deleted.
    for (const QPointer<QTranslator>& t : std::exchange(translators_, {}))
        if (t)
            QCoreApplication::removeTranslator(t);
}

QWidget* TApplication::handle() {
    // Created on first use. WA_DontShowOnScreen keeps this parent of the library's windows off
    // screen.
    if (!handle_) {
        handle_ = new QWidget;
        handle_->setObjectName(QStringLiteral("ApplicationWindow"));
        handle_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return handle_;
}

void TApplication::handleException(QObject* sender, std::exception_ptr error) {
    // Never an empty box or an empty line in its details.
    const auto described = [](const std::exception& e) {
        const QString text = errorText(e);
        return text.isEmpty() ? tr("Erro sem descrição") : text;
    };
    try {
        // Rethrown so that each kind of exception reaches its own catch below.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        if (!onException_) {
            showException(described(e));
            return;
        }
        try {
            // A SilentAbort from the handler also ends quietly. Any other exception from it falls
            // back to a box about the original error.
            onException_(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& inner) {
            // The user still learns what failed; how the handler failed goes to the details.
            showException(described(e), tr("Erro original:\r\n%1\r\n\r\nErro ao tratar o erro:\r\n%2")
                                            .arg(described(e), described(inner)));
        } catch (...) {
            showException(described(e));
        }
    } catch (...) {
        // The exception is not a std::exception, so there is no text to read from it.
        showException(tr("Erro desconhecido"));
    }
}

void TApplication::showException(const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Critical, tr("Erro"), text, QMessageBox::Ok);
    box.setDetailedText(details);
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
