#include "library/Lifecycle.h"

#include "connection/SharedRoutines.h"
#include "connection/U_Datamodule_Library.h"
#include "db/Error.h"
#include "db/Query.h"
#include "errors/U_Erro.h"
#include "frame/Application.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "reports/advance_tracking/U_RelAcompanhamentoAdiantFornec.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QSqlDriver>
#include <QThread>
#include <dlfcn.h>
#include <memory>
#include <semaphore.h>
#include <unistd.h>
#include <utility>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// The C++ runtime's registration of exit handlers (glibc, every C++ ABI): its name is the ABI's.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __cxa_atexit(void (*handler)(void*), void* argument, void* owner);

namespace fin081::lifecycle {

namespace {
// What the library made at load and must take down at unload. A plain pointer at namespace
// scope: no exit handler of the process destroys it behind unload's back.
struct Loaded {
    std::unique_ptr<QApplication> ownQApplication;
    // The application the windows live on: a window cannot be destroyed once it is gone.
    QPointer<QCoreApplication> qtApplication;
    std::unique_ptr<TApplication> application;
    // Why the entry points refuse to work, once they must; empty while they may.
    QString refusal;
    bool released = false;
};
Loaded* loaded = nullptr;

// Posted by the process's exit handlers, which all run before the libraries' finalisers;
// dlclose runs none of them. The handler is libc's own and the semaphore is never freed, so
// both outlive an unload of the library.
sem_t* exiting = nullptr;

void watchForExit() {
    if (exiting)
        return;
    exiting = new sem_t;
#ifdef __SANITIZE_ADDRESS__
    __lsan_ignore_object(exiting); // only libc's exit handlers still know it after an unload
#endif
    sem_init(exiting, 0, 0);
    const auto post = reinterpret_cast<void (*)(void*)>(reinterpret_cast<void (*)()>(&sem_post));
    __cxa_atexit(post, exiting, nullptr);
}

bool processIsExiting() {
    int posted = 0;
    return exiting && sem_getvalue(exiting, &posted) == 0 && posted > 0;
}

bool onMainThread() {
    return gettid() == getpid();
}

// Windows belong to the thread that owns the application object; without one, Qt makes its
// application on the main thread only.
bool onUiThread() {
    if (const QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return onMainThread();
}

constexpr double kClockTolerance = 0.125; // days: 3 hours

// Qt's libraries keep process-wide registries (meta types among them) that point into their
// own memory, so once loaded they must stay loaded, even when only we loaded them.
void keepLoaded(const void* anythingInTheLibrary) {
    Dl_info info{};
    if (dladdr(anythingInTheLibrary, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

template <class T> void release(T*& reference) {
    T* object = reference;
    reference = nullptr;
    delete object;
}

// Errors of the entry points travel to the host as exceptions, as every other failure does.
// Nothing is created or read before the thread is checked. The load runs at the first call:
// the library's own static objects are all initialised by then, whatever their link order.
void requireUsable(const char* entryPoint) {
    if (!onUiThread())
        throw Error(
            QStringLiteral("FIN081: %1 was called from a thread other than the host's user-interface "
                           "thread (the thread of its QApplication); the library's windows live on that "
                           "thread only")
                .arg(QLatin1String(entryPoint)));
    if (!loaded)
        load();
    if (!loaded->refusal.isEmpty())
        throw Error(loaded->refusal);
}
} // namespace

void load() {
    keepLoaded(&QApplication::staticMetaObject);
    keepLoaded(&QGuiApplication::staticMetaObject);
    keepLoaded(&QSqlDriver::staticMetaObject);
    keepLoaded(&QPrintDialog::staticMetaObject);
    watchForExit();
    delete loaded;
    loaded = new Loaded;
    // A host with a QCoreApplication cannot show windows; Qt would abort at the first one.
    if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        loaded->refusal = QStringLiteral("FIN081: the host's application object is not a QApplication; "
                                         "the library's windows cannot be shown");
        return;
    }
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "fin081";
        static char* argv[] = {name, nullptr};
        loaded->ownQApplication = std::make_unique<QApplication>(argc, argv);
    }
    loaded->qtApplication = QCoreApplication::instance();
    loaded->application = std::make_unique<TApplication>();
    TApplication* application = loaded->application.get();
    // The long-lived windows, in this order; one instance each, reused by every call.
    F_PesquisaGlobal = application->createForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = application->createForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = application->createForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = application->createForm<TF_PesquisaGlobal5Report>();
    F_Erro = application->createForm<TF_Erro>();
    DataModule_Library = new TDataModule_Library(application);
    application->setShortDateFormat(db::kShortDateFormat);
}

void unload() {
    // Gone with their owner, if LibExit did not release them.
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_RelAcompanhamentoAdiantFornec = nullptr;
    Loaded* state = std::exchange(loaded, nullptr);
    if (!state)
        return;
    // At exit, Qt's own globals may already be gone: the process takes everything with it.
    // Windows whose application is gone, or that live on another thread, cannot be destroyed
    // from here either; they are left as they are.
    if (processIsExiting())
        return;
    if (!onUiThread() || (state->application && !state->ownQApplication && !state->qtApplication)) {
        (void)state->application.release();
        (void)state->ownQApplication.release();
    }
    state->application.reset();
    state->ownQApplication.reset();
    delete state;
}

QStringList takeSessionParameters(db::Database& database) {
    db::Query q(database);
    q.setText(q.dialect().sessionHandOffSelect);
    q.open();
    QStringList params;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.field(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        params << name + u'=' + q.field(QStringLiteral("c_value")).asString();
    }
    q.close();
    q.setText(q.dialect().sessionHandOffDelete);
    q.exec();
    return params;
}

Language languageOf(const QStringList& params) {
    bool ok = false;
    const int language =
        db::Database::paramIn(params, QStringLiteral("LANGUAGE")).value_or(QString()).toInt(&ok);
    return ok ? Language(language) : Language::Portuguese;
}

void dbSync(const QString& hostConnection) {
    requireUsable("DBSync");
    TApplication* application = loaded->application.get();
    application->handle();
    application->setOnException([](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else
            TApplication::instance()->showException(errorText(error));
    });
    db::Database& database = DataModule_Library->Database1;
    database.closeDataSets();
    database.close();
    database.attach(hostConnection);
    const QStringList params = takeSessionParameters(database);
    database.close();
    database.setParams(params);
    database.attach(hostConnection);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageOf(params));
    application->setQtLanguage(languageOf(params));
}

void showReport(bool modal) {
    requireUsable("Ex_F_RelAcompanhamentoAdiantFornec");
    auto window = std::unique_ptr<TF_RelAcompanhamentoAdiantFornec>(
        loaded->application->createForm<TF_RelAcompanhamentoAdiantFornec>());
    F_RelAcompanhamentoAdiantFornec = window.get();
    const double server = db::toDays(DataHoraServidor());
    const double local = db::toDays(QDateTime::currentDateTime());
    if (!modal) {
        window.release()->show(); // owned by the application window until unload
        return;
    }
    if (server - kClockTolerance > local || server + kClockTolerance < local) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Aviso"),
                        QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("ClockWarning"));
        box.exec();
        return;
    }
    window->exec();
}

void libExit() {
    if (loaded && loaded->released)
        return;
    requireUsable("LibExit");
    // From now on an error of a window still open goes to the plain error box.
    TApplication* application = loaded->application.get();
    application->setOnException({});
    application->removeTranslators();
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    // The multi-select lookup stays with the application object until unload.
    release(F_Erro);
    release(DataModule_Library);
    loaded->released = true;
    loaded->refusal = QStringLiteral("FIN081: LibExit was called; no entry point may be called afterwards");
}

} // namespace fin081::lifecycle
