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
#include <QPrintDialog>
#include <QSqlDriver>
#include <dlfcn.h>
#include <memory>

namespace fin081::lifecycle {

namespace {
// What the library created at load and must take down at unload.
std::unique_ptr<QApplication> ownQApplication;
std::unique_ptr<TApplication> application;

// Why the entry points refuse to work, once they must; empty while they may.
QString refusal;
bool released = false;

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
void requireUsable() {
    if (!refusal.isEmpty())
        throw Error(refusal);
}
} // namespace

void load() {
    keepLoaded(&QApplication::staticMetaObject);
    keepLoaded(&QGuiApplication::staticMetaObject);
    keepLoaded(&QSqlDriver::staticMetaObject);
    keepLoaded(&QPrintDialog::staticMetaObject);
    refusal.clear();
    released = false;
    // A host with a QCoreApplication cannot show windows; Qt would abort at the first one.
    if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        refusal = QStringLiteral("FIN081: the host's application object is not a QApplication; "
                                 "the library's windows cannot be shown");
        return;
    }
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "fin081";
        static char* argv[] = {name, nullptr};
        ownQApplication = std::make_unique<QApplication>(argc, argv);
    }
    application = std::make_unique<TApplication>();
    // The long-lived windows, in this order; one instance each, reused by every call.
    F_PesquisaGlobal = application->createForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = application->createForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = application->createForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = application->createForm<TF_PesquisaGlobal5Report>();
    F_Erro = application->createForm<TF_Erro>();
    DataModule_Library = new TDataModule_Library(application.get());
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
    application.reset();
    ownQApplication.reset();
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
    requireUsable();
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
}

void showReport(bool modal) {
    requireUsable();
    auto window = std::unique_ptr<TF_RelAcompanhamentoAdiantFornec>(
        application->createForm<TF_RelAcompanhamentoAdiantFornec>());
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
    if (released)
        return;
    requireUsable();
    // From now on an error of a window still open goes to the plain error box.
    application->setOnException({});
    application->removeTranslators();
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    // The multi-select lookup stays with the application object until unload.
    release(F_Erro);
    release(DataModule_Library);
    released = true;
    refusal = QStringLiteral("FIN081: LibExit was called; no entry point may be called afterwards");
}

} // namespace fin081::lifecycle
