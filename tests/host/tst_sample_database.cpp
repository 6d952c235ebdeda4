// The sample host database on each backend, through the library's own database layer.
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Error.h"
#include "db/HostFunctions.h"
#include "db/Query.h"
#include "db/Session.h"
#include "frame/InstallationSettings.h"
#include "host/sample/SampleData.h"
#include "support/TestBackend.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace fin081;
using db::FieldType;
using test::postgres;

namespace {
// Counts and fingerprints generated rows without a database.
class ProbeSink final : public sample::RowSink {
public:
    QHash<QString, qint64> rows;
    qint64 documents = 0; // rows that compensate or reimburse an advance
    qint64 advances = 0;
    QCryptographicHash hash{QCryptographicHash::Sha256};

    void row(const sample::Table& t, const sample::V* v, std::size_t n) override {
        const QString name = t.qualifiedName();
        ++rows[name];
        auto text = [&](const char* column) {
            const auto& value = v[t.columnIndex(QLatin1String(column))].value();
            return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
        };
        auto isNull = [&](const char* column) { return v[t.columnIndex(QLatin1String(column))].isNull(); };
        if (name == u"KALDO_FIN.TITULO_PAGAR") {
            advances += text("ORIGEM") == u"A";
            documents += !isNull("SEQUENCIAL_NOTA_ENTRADA");
        } else if (name == u"KALDO_MAT.VENCIMENTOS_NOTA") {
            documents += !isNull("SEQUENCIAL_TITULO_PAGAR");
        } else if (name == u"KALDO_FIN.TRANSACAO_TITULO_PAGAR") {
            documents += text("TIPO_TRANSACAO") == u"C";
        } else if (name == u"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO" ||
                   name == u"KALDO_FIN.HISTORICO_OCORRENCIA" ||
                   name == u"KALDO_FIN.ADIANTAMENTO_RESARCIMENTO") {
            ++documents;
        }
        // Salts differ on every run; everything else must not.
        if (name == u"KALDO.USUARIO" || name == u"KALDO.PAPEL")
            return;
        hash.addData(name.toUtf8());
        for (std::size_t i = 0; i < n; ++i)
            std::visit(
                [this](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, std::monostate>)
                        hash.addData(QByteArrayView("\\N"));
                    else if constexpr (std::is_same_v<T, QString>)
                        hash.addData(x.toUtf8());
                    else if constexpr (std::is_same_v<T, QDate>)
                        hash.addData(x.toString(Qt::ISODate).toUtf8());
                    else if constexpr (std::is_same_v<T, QByteArray>)
                        hash.addData(x);
                    else
                        hash.addData(QByteArray::number(x));
                },
                v[i].value());
    }
};
} // namespace

class TestSampleDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<db::Database> database; // the host's connection
    std::unique_ptr<db::Database> other;    // a second session of the same login
    db::Login login;
    QString hostConnection;
    QList<sample::RowCount> counts;

    const db::Dialect& dialect() const {
        return postgres() ? db::Dialect::postgresql() : db::Dialect::sqlite();
    }

    QVariant single(db::Database& db, const QString& sql, FieldType declared = FieldType::Unknown) {
        db::Query q(db);
        q.setText(sql);
        if (declared != FieldType::Unknown)
            q.declareField(QStringLiteral("V"), declared);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }

    QDateTime serverTime() {
        db::Query q(*database);
        q.setText(dialect().serverTime);
        q.declareField(QStringLiteral("Data"), FieldType::DateTime);
        q.open();
        return q.field(QStringLiteral("Data")).asDateTime();
    }

    QVariant company(db::Database& db) {
        db::Query q(db);
        q.setText(dialect().getCompany);
        q.open();
        return q.field(QStringLiteral("EMPRESA")).value();
    }

    void setCompany(db::Database& db, const QVariant& code) {
        db::Query q(db);
        q.setText(dialect().setCompany);
        if (code.isNull())
            q.param(QStringLiteral("empresa")).setNull(db::ParamType::Float);
        else
            q.param(QStringLiteral("empresa")).setFloat(code.toDouble());
        q.exec();
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        FIN081_SCRATCH_OR_SKIP(scratch);
        login = scratch->createSample();
        // Creating it again over an existing sample replaces it.
        const fin081::InstallationSettings settings = fin081::InstallationSettings::load();
        counts = sample::create(scratch->sampleTarget(), sample::Scale::Tiny,
                                {settings.userName, settings.password, settings.rolePassword});
        hostConnection = scratch->openHostConnection(login);
        session = std::make_unique<db::Session>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"), *session);
        database->attach(hostConnection);
        other = std::make_unique<db::Database>(QStringLiteral("Outra"), *session);
        other->attach(scratch->openHostConnection(login));
    }

    void cleanupTestCase() {
        other.reset();
        database.reset();
        session.reset();
        scratch.reset();
    }

    void tinyRowCounts_data() {
        QTest::addColumn<qint64>("rows");
        const std::pair<const char*, qint64> expected[] = {
            {"KALDO.KALDO_SESSION", 1},
            {"KALDO.CONFIG_KALDO", 1},
            {"KALDO.USUARIO", 2},
            {"KALDO.PAPEL", 1},
            {"KALDO.USUARIO_EMPRESA", 4},
            {"KALDO.RELOGIO_SERVIDOR", 1},
            {"KALDO.MENSAGEM_ERRO", 37},
            {"KALDO_FIN.INDICE", 3},
            {"KALDO_FIN.COTACAO_INDICE", 7},
            {"KALDO_FIN.TIPO_BAIXA", 4},
            {"KALDO_FIN.OCORRENCIA_PAGAR", 3},
            {"KALDO_FIN.PARAMETROS", 4},
            {"KALDO_FIN.TITULO_PAGAR", 25},
            {"KALDO_FIN.CUSTO_TITULO_PAGAR", 25},
            {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", 5},
            {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", 22},
            {"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", 3},
            {"KALDO_FIN.HISTORICO_OCORRENCIA", 2},
            {"KALDO_FIN.TITULO_RECEBER", 2},
            {"KALDO_FIN.BAIXA_TITULO_RECEBER", 3},
            {"KALDO_FIN.ADIANTAMENTO_RESARCIMENTO", 2},
            {"KALDO_MAT.FORNECEDOR", 9},
            {"KALDO_MAT.NOTA_ENTRADA", 5},
            {"KALDO_MAT.VENCIMENTOS_NOTA", 7},
            {"KALDO_FIS.EMPRESA", 4},
            {"KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO", 0},
            {"KALDO_FIS.INCONSISTENCIA_PENDENTE", 3},
            {"KALDO_GER.GRUPO_EMPENHO", 2},
            {"KALDO_GER.EMPENHO", 6},
            {"KALDO_VEN.ADIANTAMENTO_VIAGEM", 1},
        };
        for (const auto& [table, rows] : expected)
            QTest::newRow(table) << rows;
    }

    void tinyRowCounts() {
        QFETCH(qint64, rows);
        const QString table = QString::fromLatin1(QTest::currentDataTag());
        const auto it =
            std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.table == table; });
        QVERIFY2(it != counts.end(), "create() does not report the table");
        QCOMPARE(it->rows, rows);
        const QString count = QStringLiteral("select count(*) from ") + table;
        // The login reads every table but the password hashes, which PostgreSQL keeps from it.
        if (postgres() && (table == u"KALDO.USUARIO" || table == u"KALDO.PAPEL")) {
            try {
                single(*database, count);
                QFAIL("the login reads the password hashes");
            } catch (const Error& e) {
                QCOMPARE(e.kind(), Error::Kind::Database);
            }
        } else {
            QCOMPARE(single(*database, count).toLongLong(), rows);
        }
    }

    void everyTableIsCounted() { QCOMPARE(counts.size(), qsizetype(30)); }

    void serverFunctions_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<double>("key");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QVariant>("expected");
        const QString indice = QStringLiteral("KALDO_FIN.VALOR_INDICE");
        const QString aberto = QStringLiteral("KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO");
        const QString compensado = QStringLiteral("KALDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento");
        const QString ressarcido =
            QStringLiteral("KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO");
        const QVariant none;
        QTest::newRow("dollar before the first quotation") << indice << 2.0 << QDate(2023, 12, 29) << none;
        QTest::newRow("dollar between quotations") << indice << 2.0 << QDate(2024, 1, 10) << QVariant(4.9012);
        QTest::newRow("dollar on a quotation day") << indice << 2.0 << QDate(2024, 1, 15) << QVariant(4.953);
        QTest::newRow("dollar on a later day") << indice << 2.0 << QDate(2024, 2, 29) << QVariant(4.971);
        QTest::newRow("euro") << indice << 3.0 << QDate(2024, 3, 15) << QVariant(5.3655);
        QTest::newRow("real") << indice << 1.0 << QDate(2024, 1, 10) << QVariant(1.0);
        QTest::newRow("unknown index") << indice << 99.0 << QDate(2024, 1, 10) << none;
        QTest::newRow("open before any settlement")
            << aberto << 9001.0 << QDate(2024, 2, 1) << QVariant(4000.0);
        QTest::newRow("open after one settlement")
            << aberto << 9001.0 << QDate(2024, 2, 20) << QVariant(2500.0);
        QTest::newRow("open after all settlements")
            << aberto << 9001.0 << QDate(2024, 3, 31) << QVariant(0.0);
        QTest::newRow("open in dollars") << aberto << 9002.0 << QDate(2024, 3, 9) << QVariant(500.0);
        QTest::newRow("open of no title") << aberto << 9999.0 << QDate(2024, 3, 31) << none;
        QTest::newRow("compensated before its date") << compensado << 1001.0 << QDate(2024, 2, 14) << none;
        QTest::newRow("compensated on its date")
            << compensado << 1001.0 << QDate(2024, 2, 15) << QVariant(3000.0);
        QTest::newRow("a payment is no compensation") << compensado << 1006.0 << QDate(2024, 12, 31) << none;
        QTest::newRow("reimbursed before") << ressarcido << 501.0 << QDate(2024, 2, 19) << QVariant(0.0);
        QTest::newRow("reimbursed in part") << ressarcido << 501.0 << QDate(2024, 2, 20) << QVariant(1500.0);
        QTest::newRow("reimbursed in full") << ressarcido << 501.0 << QDate(2024, 3, 31) << QVariant(4000.0);
        QTest::newRow("reimbursed in dollars")
            << ressarcido << 510.0 << QDate(2024, 3, 31) << QVariant(500.0);
        QTest::newRow("never reimbursed") << ressarcido << 506.0 << QDate(2024, 3, 31) << QVariant(0.0);
    }

    void serverFunctions() {
        QFETCH(QString, function);
        QFETCH(double, key);
        QFETCH(QDate, date);
        QFETCH(QVariant, expected);
        db::Query q(*database);
        q.setText(QStringLiteral("select %1(:chave, :data_base) VALOR from dual").arg(function));
        q.param(QStringLiteral("chave")).setFloat(key);
        q.param(QStringLiteral("data_base")).setDate(date);
        q.open();
        const db::Field v = q.field(QStringLiteral("VALOR"));
        QCOMPARE(v.isNull(), expected.isNull());
        if (!expected.isNull()) {
            QCOMPARE(v.dataType(), FieldType::Float);
            QCOMPARE(v.asFloat(), expected.toDouble());
        }
    }

    // The sample defines every host function of the library's list, under the name its
    // dialect spells.
    void hostFunctionsAreDefined_data() {
        QTest::addColumn<QString>("name");
        for (const QLatin1String name : db::kHostFunctionNames)
            QTest::newRow(name.data()) << QString(name);
    }

    void hostFunctionsAreDefined() {
        QFETCH(QString, name);
        QString spelled = dialect().translate(name);
        spelled.remove(u'"').remove(QStringLiteral("()"));
        db::Query q(*database);
        if (postgres()) {
            q.setText(QStringLiteral("select count(*) n from pg_proc p join pg_namespace s on s.oid = "
                                     "p.pronamespace where s.nspname = :esquema and p.proname = :nome"));
            q.param(QStringLiteral("esquema")).setString(spelled.section(u'.', 0, 0));
            q.param(QStringLiteral("nome")).setString(spelled.section(u'.', 1));
        } else {
            q.setText(
                QStringLiteral("select count(*) n from pragma_function_list where name = lower(:nome)"));
            q.param(QStringLiteral("nome")).setString(spelled);
        }
        q.open();
        QVERIFY2(q.field(QStringLiteral("n")).asInteger() >= 1, qPrintable(spelled));
    }

    void permittedCompaniesFollowTheLogin() {
        db::Query q(*database);
        q.setText(
            QStringLiteral("select CODIGO_EMPRESA from KALDO.EMPRESAS_PERMITIDAS order by CODIGO_EMPRESA"));
        q.open();
        QList<qint64> codes;
        for (q.first(); !q.eof(); q.next())
            codes << q.field(0).asInteger();
        QCOMPARE(codes, QList<qint64>({1, 2, 3}));
        QCOMPARE(q.field(0).dataType(), FieldType::Integer);
    }

    void companyIsPerSession() {
        QVERIFY(company(*database).isNull());
        setCompany(*database, 3);
        QCOMPARE(company(*database).toLongLong(), 3);
        QVERIFY(company(*other).isNull());
        setCompany(*other, 2);
        QCOMPARE(company(*database).toLongLong(), 3);
        QCOMPARE(company(*other).toLongLong(), 2);
        setCompany(*database, QVariant());
        QVERIFY(company(*database).isNull());
    }

    void companyLogo_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<bool>("hasLogo");
        QTest::newRow("PNG") << 1 << true;
        QTest::newRow("BMP") << 2 << true;
        QTest::newRow("none") << 3 << false;
    }

    void companyLogo() {
        QFETCH(int, company);
        QFETCH(bool, hasLogo);
        setCompany(*database, company);
        db::Query q(*database);
        q.setLines({QStringLiteral("SELECT LOGOTIPO FROM KALDO_FIS.EMPRESA"),
                    QStringLiteral(" WHERE CODIGO_EMPRESA = KALDO.PKG_KALDO.GET_EMPRESA")});
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(0).dataType(), FieldType::Blob);
        QCOMPARE(q.field(0).isNull(), !hasLogo);
        if (hasLogo) {
            const QImage logo = QImage::fromData(q.field(0).asBlob());
            QCOMPARE(logo.size(), QSize(96, 48));
        }
        setCompany(*database, QVariant());
    }

    void roleNeedsItsPassword() {
        const QString rolePassword = fin081::InstallationSettings::load().rolePassword;
        const QString wrong = QStringLiteral("SENHAERRADA0123456789ABCDEFGH");
        db::Query q(*database);
        q.setText(dialect().enableRole);
        q.param(QStringLiteral("senha")).setString(wrong);
        try {
            q.exec();
            QFAIL("the role was enabled with a wrong password");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY2(e.message().contains(QLatin1String("ORA-01979")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(wrong));
        }
        q.param(QStringLiteral("senha")).setString(rolePassword);
        q.exec();
        if (postgres())
            QCOMPARE(
                single(*database, QStringLiteral("select cast(current_user as varchar(60)) as v")).toString(),
                QString("kaldo_user"));
    }

    // The role is the gate to the host's data: a session that skips it reads nothing, and
    // the same session reads once the role is enabled with its password.
    void readingTakesTheRole() {
        db::Session bareSession;
        db::Database bare(QStringLiteral("Bare"), bareSession);
        bare.attach(scratch->openHostConnection(login, false));
        const QString sql = QStringLiteral("select count(*) as v from KALDO_FIN.TITULO_PAGAR");
        for (const QString& refused :
             {sql, QStringLiteral("select count(*) as v from KALDO.KALDO_SESSION")}) {
            try {
                single(bare, refused);
                QFAIL(qPrintable("read without the role: " + refused));
            } catch (const Error& e) {
                QCOMPARE(e.kind(), Error::Kind::Database);
            }
        }
        db::Query q(bare);
        q.setText(dialect().enableRole);
        q.param(QStringLiteral("senha")).setString(fin081::InstallationSettings::load().rolePassword);
        q.exec();
        QVERIFY(single(bare, sql).toLongLong() > 0);
    }

    void logonChecksThePassword() {
        const QString wrong = QStringLiteral("NaoEhASenha42");
        db::Login wrongLogin = login;
        wrongLogin.password = wrong;
        try {
            db::openServerConnection(dialect(), QStringLiteral("test.wrong.logon"), wrongLogin);
            db::closeServerConnection(QStringLiteral("test.wrong.logon"));
            QFAIL("logged on with a wrong password");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY(!e.message().contains(wrong));
            QVERIFY2(e.message().contains(postgres() ? QLatin1String("password authentication failed")
                                                     : QLatin1String("ORA-01017")),
                     qPrintable(e.message()));
        }
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("test.wrong.logon")));
        const QVariant user = single(*database, dialect().databaseUser);
        QCOMPARE(user.toString().toUpper(), login.user.toUpper());
    }

    // SQLite loads the server's functions only from a file named in full; PostgreSQL's are the
    // server's own, whatever the setting says.
    void serverFunctionsOnlyFromAFullPath_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("sqliteFailure");
        QTest::newRow("not configured") << QString() << "are not configured";
        QTest::newRow("bare name") << "libfin081_sample_functions.so"
                                   << "are missing";
        QTest::newRow("relative path") << "./libfin081_sample_functions.so"
                                       << "are missing";
        QTest::newRow("no such file") << "/nonexistent/libfin081_sample_functions.so"
                                      << "are missing";
        QTest::newRow("not an extension") << "/etc/hostname"
                                          << "Cannot load the server functions";
    }

    void serverFunctionsOnlyFromAFullPath() {
        QFETCH(QString, library);
        QFETCH(QString, sqliteFailure);
        db::Login configured = login;
        configured.serverFunctions = library;
        const QString name = QStringLiteral("test.server.functions");
        try {
            db::openServerConnection(dialect(), name, configured);
            db::closeServerConnection(name);
            QVERIFY2(postgres(), "SQLite logged on without its server functions");
        } catch (const Error& e) {
            QVERIFY2(!postgres(), qPrintable(e.message()));
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY2(e.message().contains(sqliteFailure), qPrintable(e.message()));
        }
        QVERIFY(!QSqlDatabase::contains(name));
    }

    void serverClockFollowsItsOffset() {
        const QDateTime before = serverTime();
        QVERIFY(before.isValid());
        QVERIFY2(qAbs(before.secsTo(QDateTime::currentDateTime())) <= 2,
                 qPrintable(before.toString(Qt::ISODate)));
        QCOMPARE(before.time().msec(), 0);
        // The administrator's change; SQLite knows no privileges, and the sample was created
        // again after the scratch database's own administrator connection opened on it.
        const QString admin = postgres() ? scratch->adminConnection() : hostConnection;
        test::adminExec(admin,
                        QStringLiteral("update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = -86400"));
        const QDateTime moved = serverTime();
        test::adminExec(admin, QStringLiteral("update KALDO.RELOGIO_SERVIDOR set DESLOCAMENTO_SEGUNDOS = 0"));
        QVERIFY2(qAbs(moved.secsTo(before) - 86400) <= 2, qPrintable(moved.toString(Qt::ISODate)));
    }

    void nlsParametersRun() {
        database->execute(dialect().setNlsParameters);
        if (postgres())
            QCOMPARE(single(*database,
                            QStringLiteral("select cast(current_setting('datestyle') as varchar(20)) v"))
                         .toString(),
                     QString("ISO, DMY"));
    }

    void errorMessages_data() {
        QTest::addColumn<QVariant>("technical");
        QTest::addColumn<QString>("shown");
        const QString duplicate = QStringLiteral("Registro já cadastrado.");
        QTest::newRow("sqlite unique")
            << QVariant("UNIQUE constraint failed: EMPRESA.CODIGO_EMPRESA") << duplicate;
        QTest::newRow("postgres unique")
            << QVariant("ERROR:  duplicate key value violates unique constraint \"empresa_pkey\"")
            << duplicate;
        QTest::newRow("oracle unique")
            << QVariant("ORA-00001: unique constraint (KALDO.PK) violated") << duplicate;
        QTest::newRow("not null") << QVariant("NOT NULL constraint failed: EMPRESA.RAZAO_SOCIAL")
                                  << QStringLiteral("Há campos obrigatórios não preenchidos.");
        QTest::newRow("division") << QVariant("ERROR:  division by zero")
                                  << QStringLiteral(
                                         "Divisão por zero: não há valores para calcular o percentual.");
        QTest::newRow("no such table")
            << QVariant("no such table: KALDO_FIN.TITULO")
            << QStringLiteral("Tabela ou visão inexistente. Verifique a versão do banco de dados.");
        QTest::newRow("relation missing")
            << QVariant("ERROR:  relation \"kaldo_fin.titulo\" does not exist")
            << QStringLiteral("Objeto inexistente no banco de dados. Verifique a versão do banco de dados.");
        // The posting marker wins over any other pattern in the same text.
        QTest::newRow("posting") << QVariant("ORA-20001: CTB_ONLINE - NOT NULL constraint failed")
                                 << QStringLiteral("Não foi possível contabilizar o documento. Verifique as "
                                                   "inconsistências contábeis.");
        const QString fallback = QStringLiteral(
            "Ocorreu um erro no banco de dados. Copie as informações técnicas e contate o suporte.");
        QTest::newRow("unknown") << QVariant("algo que ninguém previu") << fallback;
        QTest::newRow("empty") << QVariant(QString("")) << fallback;
        QTest::newRow("null") << QVariant() << fallback;
    }

    void errorMessages() {
        QFETCH(QVariant, technical);
        QFETCH(QString, shown);
        db::Query q(*database);
        q.setText(dialect().errorMessage);
        if (technical.isNull())
            q.param(QStringLiteral("1")).setNull(db::ParamType::String);
        else
            q.param(QStringLiteral("1")).setString(technical.toString());
        q.open();
        QCOMPARE(q.field(QStringLiteral("mensagem")).asString(), shown);
        QCOMPARE(q.field(QStringLiteral("mensagem")).dataType(), FieldType::String);
    }

    void testErrorRaisesItsText() {
        const QString text = QStringLiteral("ORA-20001: CTB_ONLINE - lançamento sem contrapartida");
        db::Query q(*database);
        q.setText(postgres() ? QStringLiteral("select kaldo.pkg_erro__testa_erro(:1)")
                             : QStringLiteral("select \"KALDO.PKG_ERRO.TESTA_ERRO\"(:1)"));
        q.param(QStringLiteral("1")).setString(text);
        try {
            q.exec();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Database);
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        }
    }

    void sessionHandOff() {
        for (int i : {2, 1}) {
            db::Query insert(*database);
            insert.setText(QStringLiteral(
                "insert into kaldo.kaldo_session (name, c_value, n_value) values (:n, :c, :o)"));
            insert.param(QStringLiteral("n"))
                .setString(i == 1 ? QStringLiteral("*BDE*LANGUAGE") : QStringLiteral("*BDE*DEFAULT COMPANY"));
            insert.param(QStringLiteral("c")).setString(QString::number(i));
            insert.param(QStringLiteral("o")).setFloat(i);
            insert.exec();
        }
        db::Query q(*database);
        q.setText(dialect().sessionHandOffSelect);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QString("*BDE*LANGUAGE"));
        QCOMPARE(q.field(QStringLiteral("n_value")).dataType(), FieldType::Float);
        // Another session of the same login neither sees nor takes them, and its own are
        // not the first session's.
        db::Query others(*other);
        others.setText(dialect().sessionHandOffSelect);
        others.open();
        QCOMPARE(others.recordCount(), 0);
        others.close();
        other->execute(dialect().sessionHandOffDelete);
        db::Query insert(*other);
        insert.setText(QStringLiteral("insert into kaldo.kaldo_session (name, c_value, n_value) "
                                      "values ('*BDE*LANGUAGE', '3', 1)"));
        insert.exec();
        QCOMPARE(single(*other, QStringLiteral("select count(*) as n from kaldo.kaldo_session")).toInt(), 2);
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(QStringLiteral("c_value")).asString(), QString("1"));
        database->execute(dialect().sessionHandOffDelete);
        QCOMPARE(single(*database, QStringLiteral("select name from kaldo.kaldo_session")).toString(),
                 QString("VERSAO_HOST"));
        QCOMPARE(
            single(*other, QStringLiteral("select c_value from kaldo.kaldo_session where name like '*BDE*%'"))
                .toString(),
            QString("3"));
        other->execute(dialect().sessionHandOffDelete);
        QCOMPARE(single(*other, QStringLiteral("select count(*) as n from kaldo.kaldo_session")).toInt(), 1);
    }

    void fieldTypes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<FieldType>("type");
        QTest::newRow("key") << "KALDO_FIN.TITULO_PAGAR"
                             << "SEQUENCIAL_TITULO_PAGAR" << FieldType::Integer;
        QTest::newRow("amount") << "KALDO_FIN.TITULO_PAGAR"
                                << "VALOR" << FieldType::Float;
        QTest::newRow("rate") << "KALDO_FIN.TITULO_PAGAR"
                              << "VALOR_FECHAMENTO_CAMBIO" << FieldType::Float;
        QTest::newRow("date") << "KALDO_FIN.TITULO_PAGAR"
                              << "DATA_BAIXA" << FieldType::Date;
        QTest::newRow("text") << "KALDO_FIN.TITULO_PAGAR"
                              << "NUMERO_TITULO" << FieldType::String;
        QTest::newRow("number") << "KALDO.KALDO_SESSION"
                                << "N_VALUE" << FieldType::Float;
        QTest::newRow("memo") << "KALDO_FIS.INCONSISTENCIA_PENDENTE"
                              << "DESCRICAO_ERRO" << FieldType::Memo;
        QTest::newRow("blob") << "KALDO_FIS.EMPRESA"
                              << "LOGOTIPO" << FieldType::Blob;
        QTest::newRow("view") << "KALDO.EMPRESAS_PERMITIDAS"
                              << "CODIGO_EMPRESA" << FieldType::Integer;
        QTest::newRow("dual") << "dual"
                              << "dummy" << FieldType::String;
        QTest::newRow("quotation") << "KALDO_FIN.COTACAO_INDICE"
                                   << "VALOR" << FieldType::Float;
    }

    void fieldTypes() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(FieldType, type);
        db::Query q(*database);
        q.setText(QStringLiteral("select %1 from %2").arg(column, table));
        q.open();
        QCOMPARE(db::fieldTypeName(q.field(0).dataType()), db::fieldTypeName(type));
    }

    // Last: it consumes the pending inconsistencies.
    void inconsistenciesAreRecordedAndReset() {
        database->execute(dialect().recordInconsistencies);
        db::Query q(*database);
        q.setLines({QStringLiteral("select i.*,"),
                    QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                    QStringLiteral("  from kaldo_fis.inconsistencia_contabilizacao i"),
                    QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                    QStringLiteral(" ")});
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.field(QStringLiteral("DATA")).asDate(), QDate(2024, 3, 5));
        QCOMPARE(q.field(QStringLiteral("ESPECIE")).asString(), QString("Adiantamento"));
        QCOMPARE(q.field(QStringLiteral("USUARIO")).asString(), login.user.toUpper());
        QCOMPARE(q.field(QStringLiteral("DATA_REGISTRO")).dataType(), FieldType::DateTime);
        QVERIFY(
            qAbs(q.field(QStringLiteral("DATA_REGISTRO")).asDateTime().secsTo(QDateTime::currentDateTime())) <
            5);
        q.next();
        QVERIFY(q.field(QStringLiteral("DESCRICAO_ERRO")).asString().size() > 250);
        QCOMPARE(q.field(QStringLiteral("DESCRICAO")).asString().size(), 250);

        database->execute(dialect().resetInconsistencies);
        QCOMPARE(
            single(*database, QStringLiteral("select count(*) from KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                .toLongLong(),
            0);
        QCOMPARE(single(*database, QStringLiteral("select count(*) from KALDO_FIS.INCONSISTENCIA_PENDENTE"))
                     .toLongLong(),
                 0);
    }

    // Replacing takes only what the program made: a schema (PostgreSQL) or file (SQLite) by one of
    // the sample's names without its mark is left alone, and the sample with it.
    void replacesOnlyItsOwnSample() {
        const QString target = scratch->sampleTarget();
        QCOMPARE(sample::existing(target).kind, sample::Existing::Kind::Sample);
        QString foreign;
        const auto mark = [&](const QString& id) {
            if (postgres()) {
                scratch->adminExec(QStringLiteral("comment on schema kaldo_ven is '%1'").arg(id));
                return;
            }
            const QString name = QStringLiteral("test.mark");
            {
                QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                file.setDatabaseName(target.mid(7) + QStringLiteral("/KALDO_VEN.db"));
                QVERIFY(file.open());
                QVERIFY(file.exec(QStringLiteral("PRAGMA application_id = %1").arg(id)).lastError().type() ==
                        QSqlError::NoError);
            }
            QSqlDatabase::removeDatabase(name);
        };
        if (postgres()) {
            mark(QStringLiteral("someone else"));
            foreign = QStringLiteral("The schema kaldo_ven");
        } else {
            mark(QStringLiteral("7"));
            foreign = QStringLiteral("The file %1/KALDO_VEN.db").arg(target.mid(7));
        }
        const sample::Existing found = sample::existing(target);
        QCOMPARE(found.kind, sample::Existing::Kind::Foreign);
        QCOMPARE(found.foreign, foreign);
        const fin081::InstallationSettings settings = fin081::InstallationSettings::load();
        try {
            sample::create(target, sample::Scale::Tiny,
                           {settings.userName, settings.password, settings.rolePassword});
            QFAIL("replaced");
        } catch (const Error& e) {
            QCOMPARE(e.message(),
                     foreign +
                         " is not part of a sample database that 'fin081 sample' made: it is left as it is");
        }
        QCOMPARE(single(*database, QStringLiteral("select count(*) from KALDO_VEN.ADIANTAMENTO_VIAGEM"))
                     .toLongLong(),
                 1);
        mark(postgres() ? QStringLiteral("fin081 sample host database")
                        : QStringLiteral("1177565233") /* "F081" */);
        QCOMPARE(sample::existing(target).kind, sample::Existing::Kind::Sample);
    }

    void generatorIsDeterministic() {
        const sample::Credentials credentials{QStringLiteral("X"), QStringLiteral("y"), QStringLiteral("z")};
        ProbeSink first, second;
        sample::writeSampleData(first, sample::Scale::Demo, credentials);
        sample::writeSampleData(second, sample::Scale::Demo, credentials);
        QCOMPARE(first.hash.result(), second.hash.result());
        QVERIFY(first.advances >= 300);
    }

    void scalesHaveTheirVolume_data() {
        QTest::addColumn<sample::Scale>("scale");
        QTest::addColumn<int>("advances");
        QTest::addColumn<int>("documents");
        QTest::newRow("bench") << sample::Scale::Bench << 20000 << 100000;
        QTest::newRow("large, ten times bench") << sample::Scale::Large << 200000 << 1000000;
    }

    void scalesHaveTheirVolume() {
        QFETCH(sample::Scale, scale);
        QFETCH(int, advances);
        QFETCH(int, documents);
        if (postgres())
            QSKIP("the rows generated do not depend on the backend");
        ProbeSink probe;
        sample::writeSampleData(probe, scale, {QStringLiteral("X"), QString(), QString()});
        QVERIFY2(probe.advances >= advances, qPrintable(QString::number(probe.advances)));
        QVERIFY2(probe.documents >= documents, qPrintable(QString::number(probe.documents)));
    }

    void taxIdsHaveCheckDigits() {
        QCOMPARE(sample::cnpj(11222333, 1), QString("11.222.333/0001-81"));
        QCOMPARE(sample::cnpj(11444777, 1), QString("11.444.777/0001-61"));
    }
};

QTEST_GUILESS_MAIN(TestSampleDatabase)
#include "tst_sample_database.moc"
