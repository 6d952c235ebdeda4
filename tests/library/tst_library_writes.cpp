// What the plug-in writes in the host's database over a whole report session as a user runs
// it: load, DBSync, the report window with both forms previewed to their last page, printed
// to a PDF file from the preview and from the window, LibExit, unload. Every table of the
// host's schemas is compared before and after: only the hand-off rows, consumed, may change.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "support/Execute.h"
#include "support/Pdf.h"
#include "support/Plugin.h"
#include "support/PrintDialogAnswer.h"
#include "support/TestBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace fin081;

namespace {

// Per table "schema.table": its row count and a digest of its rows in a fixed order.
QMap<QString, QString> tableDigests(const QString& connection) {
    db::Session session;
    db::Database admin(QStringLiteral("Digest"), session);
    admin.attach(connection);
    QStringList tables;
    auto read = [&](const QString& sql) {
        db::Query q(admin);
        q.setText(sql);
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.field(0).asString();
        return values;
    };
    if (test::postgres()) {
        tables = read("select table_schema || '.' || table_name from information_schema.tables "
                      "where table_schema like 'kaldo%' and table_type = 'BASE TABLE'");
    } else {
        for (const QString& schema : read("select name from pragma_database_list where name <> 'temp'"))
            tables += read(QStringLiteral("select '%1.' || name from %1.sqlite_master where type = 'table'")
                               .arg(schema));
    }
    QMap<QString, QString> digests;
    for (const QString& table : std::as_const(tables)) {
        db::Query rows(admin);
        rows.setText("select * from " + table);
        rows.open();
        QStringList lines;
        for (rows.first(); !rows.eof(); rows.next()) {
            QStringList values;
            for (int c = 0; c < rows.fieldCount(); ++c)
                values << (rows.field(c).isNull() ? QStringLiteral("<null>")
                                                  : rows.field(c).value().toString());
            lines << values.join(u'|');
        }
        lines.sort();
        digests[table.toLower()] =
            QStringLiteral("%1 rows, %2")
                .arg(lines.size())
                .arg(
                    QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    return digests;
}

template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("%s has no %s", qPrintable(w->objectName()), name);
    return c;
}

// Plays a user through the report window: every modal window that comes up is answered by
// the next step that knows it, one step at a time from the event loop.
class User {
public:
    struct Step {
        QString window; // object name or class of the modal window it acts on
        std::function<bool(QWidget*)> ready;
        std::function<void(QWidget*)> act;
    };
    explicit User(QList<Step> steps)
        : steps_(std::move(steps)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    int done() const { return done_; }
    QStringList unexpected;

private:
    static bool is(const QWidget* w, const QString& window) {
        return w->objectName() == window || w->inherits(window.toLatin1().constData());
    }
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || busy_)
            return;
        if (done_ == steps_.size() || !is(w, steps_[done_].window)) {
            // Anything else (an error box above all) is noted and closed.
            if (w->objectName() != QLatin1String("F_RelAcompanhamentoAdiantFornec")) {
                QStringList texts;
                for (const QLabel* label : w->findChildren<QLabel*>())
                    texts << label->text();
                unexpected << w->objectName() + ": " + texts.join(' ');
                w->close();
            }
            return;
        }
        const Step& step = steps_[done_];
        if (step.ready && !step.ready(w))
            return;
        ++done_;
        busy_ = true;
        // Acting may open a nested modal loop: leave this slot first.
        QTimer::singleShot(0, w, [this, w, act = step.act] {
            busy_ = false;
            act(w);
        });
    }

    QList<Step> steps_;
    int done_ = 0;
    bool busy_ = false;
    QTimer timer_;
};

bool pageShown(QWidget* preview, const QString& page) {
    return child<QLineEdit>(preview, "NumEdit1")->text() == page;
}

void click(QWidget* w, const char* button) {
    QTest::mouseClick(child<QAbstractButton>(w, button), Qt::LeftButton);
}

} // namespace

class TestLibraryWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    QString hostConnection;
    db::Session session;
    std::unique_ptr<db::Database> host;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        const db::Login login = scratch->createSample();
        hostConnection = scratch->openHostConnection(login);
        host = std::make_unique<db::Database>("Host", session);
        host->attach(hostConnection);
    }

    void cleanupTestCase() {
        host.reset();
        scratch.reset();
    }

    void wholeSessionLeavesTheTablesAsTheyWere() {
        const QMap<QString, QString> before = tableDigests(scratch->sampleAdminConnection());
        QVERIFY2(before.size() > 25, qPrintable(QStringList(before.keys()).join(" ")));
        // The host hands its parameters over; the library consumes them.
        test::execute(*host, "insert into kaldo.kaldo_session (name, c_value, n_value) "
                             "values ('*BDE*LANGUAGE', '1', 1)");
        test::execute(*host, "insert into kaldo.kaldo_session (name, c_value, n_value) "
                             "values ('*BDE*DEFAULT COMPANY', '1', 2)");

        const QString fromPreview = dir.filePath("analytic.pdf");
        const QString fromWindow = dir.filePath("synthetic.pdf");
        auto fill = [](QWidget* w, const char* form) {
            child<QComboBox>(w, "DBLookupComboBox1")->setCurrentIndex(0); // every company
            child<QLineEdit>(w, "cxDateEdit1")->setText("01/01/2024");
            child<QLineEdit>(w, "cxDateEdit2")->setText("31/03/2024");
            child<QLineEdit>(w, "cxDateEdit3")->setText("31/03/2024");
            child<QCheckBox>(w, "cxCheckBox1")->setChecked(true);
            child<QCheckBox>(w, "cxCheckBox2")->setChecked(true);
            child<QRadioButton>(w, form)->setChecked(true);
        };
        const QString window = "F_RelAcompanhamentoAdiantFornec";
        const QString preview = "F_Preview";
        const QString printDialog = "QPrintDialog";
        User user({
            {window, nullptr, [&](QWidget* w) { fill(w, "cxRadioButton1"), click(w, "B_Visualiza"); }},
            {preview, [](QWidget* w) { return pageShown(w, "1"); },
             [](QWidget* w) { click(w, "SpeedButton6"); }},
            {preview, [](QWidget* w) { return !pageShown(w, "1"); },
             [](QWidget* w) { click(w, "B_Imprime"); }},
            {printDialog, nullptr, [&](QWidget* w) { test::printToFile(w, fromPreview); }},
            {preview, nullptr, [](QWidget* w) { click(w, "B_Sair"); }},
            {window, nullptr, [&](QWidget* w) { fill(w, "cxRadioButton2"), click(w, "B_Visualiza"); }},
            {preview, [](QWidget* w) { return pageShown(w, "1"); }, [](QWidget* w) { click(w, "B_Sair"); }},
            {window, nullptr, [](QWidget* w) { click(w, "B_Imprime"); }},
            {printDialog, nullptr, [&](QWidget* w) { test::printToFile(w, fromWindow); }},
            {window, nullptr, [](QWidget* w) { click(w, "B_Sair"); }},
        });

        {
            test::Plugin plugin(FIN081_LIBRARY);
            plugin.dbSync(nullptr, hostConnection.toUtf8().constData(), nullptr);
            plugin.report(nullptr, 1);
            plugin.libExit();
        }

        QVERIFY2(user.unexpected.isEmpty(), qPrintable(user.unexpected.join('\n')));
        QCOMPARE(user.done(), 10);
        const QString analytic = test::pdfText(fromPreview);
        QVERIFY2(analytic.contains("Total:") && analytic.contains("TOTAL"), qPrintable(analytic));
        const QString synthetic = test::pdfText(fromWindow);
        QVERIFY2(synthetic.contains("100,00 %"), qPrintable(synthetic));

        // Consumed, the hand-off rows leave every table as it was before them.
        const QMap<QString, QString> after = tableDigests(scratch->sampleAdminConnection());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
        QCOMPARE(after.size(), before.size());
    }
};

QTEST_MAIN(TestLibraryWrites)
#include "tst_library_writes.moc"
