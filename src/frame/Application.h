#pragma once

#include "db/Types.h"
#include "frame/Language.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace fin081 {

// Ends an action without a message. Event guards swallow it.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

// The text of an error as it is shown: an Error's message, else what().
QString errorText(const std::exception& error);

// The library's own application object. It owns every window (through a hidden
// application window that is their parent) and the data module, and holds the handler
// that every error escaping a window's event ends in.
class TApplication : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

    TApplication();
    ~TApplication() override;

    // The one of this library, from load to unload; nullptr outside.
    static TApplication* instance();

    bool hasHandle() const { return !handle_.isNull(); }
    // The hidden application window, created on first use.
    QWidget* handle();

    // Top-level windows are created with the application window as parent, as windows.
    template <class W, class... Args> W* createForm(Args&&... args) {
        auto* w = new W(handle(), std::forward<Args>(args)...);
        w->setWindowFlag(Qt::Window, true);
        return w;
    }

    void setOnException(ExceptionHandler handler) { onException_ = std::move(handler); }

    // Where a caught error goes: SilentAbort shows nothing; others go to the installed
    // handler or, without one, to the default error box. An error of the handler itself
    // ends in the default error box too.
    void handleException(QObject* sender, std::exception_ptr error);

    // The default error box; details, when given, behind its "Show Details..." button.
    void showException(const QString& text, const QString& details = {});

    // The library's translators answer for the library's own windows only: the application
    // object may be the host's, whose windows keep the host's translations. They go through
    // here, so that exit and unload can take every one off again.
    static void installTranslator(QTranslator* translator);
    static void removeTranslator(QTranslator* translator);
    void removeTranslators();
    // Qt's own texts (the print dialog's, say) in the session's language, from Qt's translations.
    void setQtLanguage(Language language);
    // Whether w is one of the library's windows or inside one.
    bool owns(const QWidget* w) const;

    // How the library writes and reads dates with its own formatting settings.
    const QString& shortDateFormat() const { return shortDateFormat_; }
    void setShortDateFormat(const QString& format) { shortDateFormat_ = format; }

private:
    class ScopedTranslator;
    // Whether the window the user is in is the library's (see ScopedTranslator).
    bool inScope() const;
    QPointer<QWidget> handle_;
    std::unique_ptr<ScopedTranslator> translator_;
    ExceptionHandler onException_;
    QString shortDateFormat_ = db::kShortDateFormat;
};

// Runs a window's event handler so that no exception crosses Qt's event loop.
void guarded(QObject* sender, const std::function<void()>& handler);

// Wraps a handler for connect(): guard(this, [this] { B_SairClick(); }). The handler takes
// the signal's arguments, or none.
template <class F, class... Args> void callGuarded(QObject* sender, const F& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const F&, Args...>)
        guarded(sender, [&] { handler(std::forward<Args>(args)...); });
    else
        guarded(sender, [&] { handler(); });
}
// The choice is made in callGuarded: clang (14) compiles the discarded branch of a lambda
// nested in a generic lambda.
template <class F> auto guard(QObject* sender, F handler) {
    return [sender, handler = std::move(handler)](auto&&... args) {
        callGuarded(sender, handler, std::forward<decltype(args)>(args)...);
    };
}

} // namespace fin081
