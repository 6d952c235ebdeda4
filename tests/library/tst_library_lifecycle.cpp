// The plug-in as the host sees it: loaded with dlopen, driven through its three entry points.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "fin081.h"
#include "support/Execute.h"
#include "support/ModalAnswer.h"
#include "support/Plugin.h"
#include "support/ReportWindowAnswer.h"
#include "support/ResourceCounts.h"
#include "support/TestBackend.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <dlfcn.h>

using namespace fin081;

namespace {
using test::Plugin;

// Qt's meta types whose description lies in the plug-in. Qt's registry outlives the plug-in,
// and the next load looks its types up there by name: a type the plug-in registered first
// is then read from where the plug-in was (a crash once it comes back at another address).
QStringList metaTypesInThePlugin() {
    QStringList names;
    const QFileInfo plugin(FIN081_LIBRARY);
    for (int id = QMetaType::User + 1;; ++id) { // the first custom id
        const QMetaType type(id);
        if (!type.isValid())
            break;
        Dl_info info{};
        // A description left by an earlier load is not read: it may no longer be mapped.
        if (dladdr(type.iface(), &info) && info.dli_fname && QFileInfo(info.dli_fname) == plugin)
            names << type.name();
    }
    return names;
}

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

    // The server's clock belongs to its administrator.
    void setServerClockOffset(int seconds) {
        scratch->sampleAdminExec(
            QString("update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = %1").arg(seconds));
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

    void init() {
        test::execute(*host, "delete from kaldo.kaldo_session");
        setServerClockOffset(0);
    }

    void cleanupTestCase() {
        host.reset();
        scratch.reset();
    }

    void handOffConsumesOnlyItsRows() {
        const QList<QPair<QString, double>> rows{{"*BDE*LANGUAGE", 2},
                                                 {"*BDE*USER NAME", 1},
                                                 {"OTHER", 3},
                                                 {"x*BDE*LANGUAGE", 4},
                                                 {"*bde*LANGUAGE", 5}};
        for (const auto& [name, order] : rows)
            test::execute(*host,
                          "insert into kaldo.kaldo_session (name, c_value, n_value) values (:n, 'v', :o)",
                          {{"n", name}, {"o", order}});
        Plugin plugin(FIN081_LIBRARY);
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
        QCOMPARE(sessionRows(), QStringList({"*bde*LANGUAGE", "OTHER", "x*BDE*LANGUAGE"}));
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr); // again, on an empty hand-off
        plugin.libExit();
    }

    void unknownConnectionReachesTheHost() {
        Plugin plugin(FIN081_LIBRARY);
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
        QTest::newRow("server 2h59 ahead") << (2 * 3600 + 59 * 60) << true;
        QTest::newRow("server 2h59 behind") << -(2 * 3600 + 59 * 60) << true;
        QTest::newRow("server 3h00m01 ahead") << (3 * 3600 + 1) << false;
        QTest::newRow("server 3h00m01 behind") << -(3 * 3600 + 1) << false;
    }

    void clockTolerance() {
        QFETCH(int, serverAheadSeconds);
        QFETCH(bool, opens);
        setServerClockOffset(serverAheadSeconds);
        Plugin plugin(FIN081_LIBRARY);
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
        QString shown;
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
        plugin.report(nullptr, 1);
        QCOMPARE(shown, opens ? QString("F_RelAcompanhamentoAdiantFornec") : QString("ClockWarning"));
        QVERIFY(reportWindows().isEmpty()); // destroyed before the call returned
        plugin.libExit();
    }

    void nonModalWindowsLiveUntilUnload() {
        setServerClockOffset(5 * 3600); // not checked without modal
        QList<QPointer<QWidget>> windows;
        {
            Plugin plugin(FIN081_LIBRARY);
            plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
            plugin.report(nullptr, 0);
            plugin.report(nullptr, 0);
            for (QWidget* w : reportWindows())
                windows << w;
            QCOMPARE(windows.size(), 2);
            QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
            windows[0]->close(); // only hides
            QVERIFY(!windows[0].isNull());
            plugin.libExit();
            QVERIFY(!windows[1].isNull());
        }
        QVERIFY(windows[0].isNull() && windows[1].isNull());
    }

    // A whole run (the window painted, the preview to its end) leaves Qt no meta type of the
    // plug-in's.
    void registersNoMetaTypeOfItsOwn() {
        Plugin plugin(FIN081_LIBRARY);
        plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
        test::ReportWindowAnswer answer(QDate(2024, 1, 1), QDate(2024, 3, 31), QDate(2024, 3, 31));
        plugin.report(nullptr, 1);
        QVERIFY(answer.answered());
        plugin.libExit();
        QCOMPARE(metaTypesInThePlugin(), QStringList());
    }

    // Load, DBSync, the report run to its last page, LibExit, unload, ten times: the host's
    // connection and the server are left as they were (sessions, statements, descriptors).
    // Resident memory over 200 cycles is measured by bench/plugin_cycles_bench.
    void cyclesLeaveNothingBehind() {
        const auto cycle = [this] {
            test::execute(
                *host,
                "insert into kaldo.kaldo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)");
            Plugin plugin(FIN081_LIBRARY);
            plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
            test::ReportWindowAnswer answer(QDate(2024, 1, 1), QDate(2024, 3, 31), QDate(2024, 3, 31));
            plugin.report(nullptr, 1);
            QVERIFY(answer.answered());
            QVERIFY2(QRegularExpression("^Página (\\d+) de \\1$").match(answer.previewStatus()).hasMatch(),
                     qPrintable(answer.previewStatus()));
            plugin.libExit();
        };
        cycle(); // Qt's plug-ins, fonts and the print system load once
        const test::ResourceCounts before = test::countResources(nullptr, *host);
        for (int i = 0; i < 10; ++i)
            cycle();
        QCOMPARE(test::countResources(nullptr, *host).toString(), before.toString());
        QVERIFY(reportWindows().isEmpty());
        QVERIFY(QSqlDatabase::database(hostConnection, false).isOpen());
    }
};

QTEST_MAIN(TestLibraryLifecycle)
#include "tst_library_lifecycle.moc"
