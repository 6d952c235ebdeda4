// The plug-in as the host sees it: loaded with dlopen, driven through its three entry points.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "fin081.h"
#include "support/ModalAnswer.h"
#include "support/TestBackend.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <dlfcn.h>

using namespace fin081;

namespace {
// One load of the plug-in; unloads on destruction.
struct Plugin {
    // Null until dlopen succeeds; the destructor closes the library only when this is set, and
    // each entry point stays null if its symbol is not found.
    void* handle = nullptr;
    FIN081_DBSync dbSync = nullptr;
    FIN081_Ex_F_RelAcompanhamentoAdiantFornec report = nullptr;
    FIN081_LibExit libExit = nullptr;

    Plugin() {
        // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here
        // rather than at a later call. RTLD_LOCAL keeps the plug-in's symbols out of the global
        // namespace, so each Plugin is a separate load.
        handle = dlopen(FIN081_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            qFatal("dlopen: %s", dlerror());
        dbSync = reinterpret_cast<FIN081_DBSync>(dlsym(handle, "DBSync"));
        report = reinterpret_cast<FIN081_Ex_F_RelAcompanhamentoAdiantFornec>(
            dlsym(handle, "Ex_F_RelAcompanhamentoAdiantFornec"));
        libExit = reinterpret_cast<FIN081_LibExit>(dlsym(handle, "LibExit"));
    }
    // Tests create a Plugin on the stack, so the library is unloaded at the end of the enclosing
    // scope.
    ~Plugin() {
        if (handle)
            dlclose(handle);
    }
};

// Matches top-level widgets by object name, so it finds report windows whichever load of the
// plug-in created them.
QList<QWidget*> reportWindows() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_RelAcompanhamentoAdiantFornec"))
            out << w;
    return out;
}
} // namespace

class TestLibraryLifecycle : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    QString hostConnection;
    db::Session session;
    std::unique_ptr<db::Database> host;

    void hostExec(const QString& sql, const QList<QPair<QString, QVariant>>& params = {}) {
        db::Query q(*host);
        q.setText(sql);
        for (const auto& [name, value] : params) {
            if (value.typeId() == QMetaType::QString)
                q.param(name).setString(value.toString());
            else
                q.param(name).setFloat(value.toDouble());
        }
        q.exec();
    }

    // The server's clock belongs to its administrator.
    void setServerClockOffset(int seconds) {
        // Uses the sample's admin connection, not the host's. A failed QVERIFY returns only from
        // this helper.
        QSqlQuery q(QSqlDatabase::database(scratch->sampleAdminConnection(), false));
        QVERIFY(q.exec(QString("update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = %1").arg(seconds)));
    }

    QStringList sessionRows() {
        db::Query q(*host);
        q.setText("select name from kaldo.kaldo_session order by name");
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.field("name").asString();
        return names;
    }

private slots:
    void initTestCase() {
        FIN081_SCRATCH_OR_SKIP(scratch);
        const db::Login login = scratch->createSample();
        hostConnection = scratch->openHostConnection(login);
        host = std::make_unique<db::Database>("Host", session);
        host->attach(hostConnection);
    }

    // Clears hand-off rows and resets the clock before every test, so rows or an offset left by
    // one test never reach the next.
    void init() {
        hostExec("delete from kaldo.kaldo_session");
        setServerClockOffset(0);
    }

    void cleanupTestCase() {
        // The host Database is attached to a connection the scratch database opened, so it is
        // released first.
        host.reset();
        scratch.reset();
    }

    // Only names that begin with exactly "*BDE*", case included, are consumed: "x*BDE*LANGUAGE"
    // has the text inside it and "*bde*LANGUAGE" differs in case, so both remain along with OTHER.
    void handOffConsumesOnlyItsRows() {
        const QList<QPair<QString, double>> rows{{"*BDE*LANGUAGE", 2},
                                                 {"*BDE*USER NAME", 1},
                                                 {"OTHER", 3},
                                                 {"x*BDE*LANGUAGE", 4},
                                                 {"*bde*LANGUAGE", 5}};
        for (const auto& [name, order] : rows)
            hostExec("insert into kaldo.kaldo_session (name, c_value, n_value) values (:n, 'v', :o)",
                     {{"n", name}, {"o", order}});
        Plugin plugin;
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
        QCOMPARE(sessionRows(), QStringList({"*bde*LANGUAGE", "OTHER", "x*BDE*LANGUAGE"}));
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr); // again, on an empty hand-off
        plugin.libExit();
    }

    void unknownConnectionReachesTheHost() {
        Plugin plugin;
        // DBSync reports the bad connection by throwing a std::exception out of the entry point,
        // and its message names the connection.
        try {
            plugin.dbSync(nullptr, "no.such.connection", nullptr);
            QFAIL("DBSync accepted an unknown connection");
        } catch (const std::exception& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("no.such.connection"), e.what());
        }
        plugin.libExit();
    }

    void clockTolerance_data() {
        QTest::addColumn<int>("serverAheadSeconds");
        QTest::addColumn<bool>("opens");
        // The rows straddle three hours both ways. At 2h59, or 10740 s, the report opens. At
        // 3h00m01, or 10801 s, the warning box is shown instead.
        QTest::newRow("server 2h59 ahead") << (2 * 3600 + 59 * 60) << true;
        QTest::newRow("server 2h59 behind") << -(2 * 3600 + 59 * 60) << true;
        QTest::newRow("server 3h00m01 ahead") << (3 * 3600 + 1) << false;
        QTest::newRow("server 3h00m01 behind") << -(3 * 3600 + 1) << false;
    }

    void clockTolerance() {
        QFETCH(int, serverAheadSeconds);
        QFETCH(bool, opens);
        setServerClockOffset(serverAheadSeconds);
        Plugin plugin;
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
        QString shown;
        // Records the object name of the modal widget that appears. The warning box is answered
        // with Ok, and any other widget is simply closed.
        test::ModalAnswer answer([&](QWidget* w) {
            shown = w->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                QCOMPARE(box->text(),
                         QString("Data/hora do servidor é muito diferente do computador local."));
                QCOMPARE(box->icon(), QMessageBox::Warning);
                box->button(QMessageBox::Ok)->click();
            } else {
                w->close();
            }
        });
        // With 1 the report runs modally and the clock is checked. nonModalWindowsLiveUntilUnload
        // passes 0, and the call returns with the window still open.
        plugin.report(nullptr, 1);
        QCOMPARE(shown, opens ? QString("F_RelAcompanhamentoAdiantFornec") : QString("ClockWarning"));
        QVERIFY(reportWindows().isEmpty()); // destroyed before the call returned
        plugin.libExit();
    }

    void nonModalWindowsLiveUntilUnload() {
        // Five hours would fail the modal check, but the non-modal report opens anyway.
        setServerClockOffset(5 * 3600); // not checked without modal
        QList<QPointer<QWidget>> windows;
        {
            Plugin plugin;
            plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
            plugin.report(nullptr, 0);
            plugin.report(nullptr, 0);
            for (QWidget* w : reportWindows())
                windows << w;
            QCOMPARE(windows.size(), 2);
            QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
            windows[0]->close(); // only hides
            QVERIFY(!windows[0].isNull());
            // libExit leaves both windows alive, the hidden one too. They are destroyed only when
            // the Plugin goes out of scope and dlclose runs.
            plugin.libExit();
            QVERIFY(!windows[1].isNull());
        }
        QVERIFY(windows[0].isNull() && windows[1].isNull());
    }

    void fiftyCycles() {
        // Resident memory is reported, not asserted: leaks are LeakSanitizer's to find.
        auto residentKb = [] {
            QFile statm("/proc/self/statm");
            statm.open(QIODevice::ReadOnly);
            // The second field of statm is the resident size in pages. Multiplying by 4 gives KiB
            // for 4 KiB pages, so "900 500 …" gives 2000.
            return statm.readAll().split(' ').value(1).toLongLong() * 4;
        };
        qint64 afterWarmUp = 0;
        for (int i = 0; i < 50; ++i) {
            // Sampled at the eleventh cycle, so one-time allocations from the first loads do not
            // count.
            if (i == 10)
                afterWarmUp = residentKb();
            // DBSync consumes the hand-off row, so each cycle inserts it again.
            hostExec(
                "insert into kaldo.kaldo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
            Plugin plugin;
            plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
            test::ModalAnswer answer([](QWidget* w) { w->close(); });
            plugin.report(nullptr, 1);
            QVERIFY(answer.answered());
            plugin.libExit();
        }
        qInfo("resident memory: %lld KiB after 10 cycles, %lld KiB after 50", afterWarmUp, residentKb());
        QVERIFY(reportWindows().isEmpty());
        // After fifty load and unload cycles, the host's own connection is still open.
        QVERIFY(QSqlDatabase::database(hostConnection, false).isOpen());
    }
};

QTEST_MAIN(TestLibraryLifecycle)
#include "tst_library_lifecycle.moc"
