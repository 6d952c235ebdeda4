// SQLite: the sample host database as files, its server functions registered on each connection.
#include "db/Dialect.h"

namespace fin081::db {

namespace {
// Every parameter gets a bare "?", whatever its type or nullness.
QString sqliteMarker(ParamType, bool) {
    return QStringLiteral("?");
}

// Pairs each name with itself in double quotes, for example KALDO.SET_NLS_PARAMETERS with
// "KALDO.SET_NLS_PARAMETERS". Quoted, a dotted name reads as one identifier rather than as schema
// and object parts.
QList<QPair<QString, QString>> quotedNames(std::initializer_list<const char*> names) {
    QList<QPair<QString, QString>> out;
    for (const char* n : names)
        out.append({QLatin1String(n), QLatin1Char('"') + QLatin1String(n) + QLatin1Char('"')});
    return out;
}
} // namespace

// Built once on the first call and then shared by reference.
const Dialect& Dialect::sqlite() {
    static const Dialect d = [] {
        Dialect s;
        s.driverName = QStringLiteral("SQLITE");
        s.qtDriver = QStringLiteral("QSQLITE");
        // Engine::Sqlite makes openServerConnection treat the server name as a file path and log
        // on through "KALDO.LOGON".
        s.engine = Engine::Sqlite;
        // LIKE ignores case here; the prefix must match exactly.
        s.sessionHandOffSelect = QStringLiteral(
            "select * from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*' order by n_value");
        s.sessionHandOffDelete =
            QStringLiteral("delete from kaldo.kaldo_session where substr(name, 1, 5) = '*BDE*'");
        // Each call quotes the full dotted name, so it reaches the function registered under
        // exactly that name.
        s.enableRole = QStringLiteral("select \"KALDO.SET_ROLE\"('KALDO_USER', :senha)");
        s.setNlsParameters = QStringLiteral("select \"KALDO.SET_NLS_PARAMETERS\"()");
        s.setCompany = QStringLiteral("select \"KALDO.PKG_KALDO.SET_EMPRESA\"(:empresa)");
        s.getCompany = QStringLiteral("select \"KALDO.PKG_KALDO.GET_EMPRESA\"() EMPRESA from dual");
        s.serverTime = QStringLiteral("select \"KALDO.SYSDATE\"() \"Data\" from dual");
        s.databaseUser = QStringLiteral("select \"KALDO.USER\"() \"USER\" from dual");
        s.errorMessage = QStringLiteral("select \"KALDO.PKG_ERRO.MENSAGEM_ERRO\"(:1) mensagem from dual");
        s.recordInconsistencies =
            QStringLiteral("select \"KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()");
        s.resetInconsistencies =
            QStringLiteral("select \"KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"();"
                           " delete from KALDO_FIS.INCONSISTENCIA_CONTABILIZACAO");
        s.functions = quotedNames({
            "KALDO.PKG_KALDO.SET_EMPRESA",
            "KALDO.PKG_KALDO.GET_EMPRESA",
            "KALDO.SET_NLS_PARAMETERS",
            "KALDO.PKG_ERRO.MENSAGEM_ERRO",
            "KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
            "KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
            "KALDO_FIN.VALOR_INDICE",
            "KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO",
            "KALDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO",
            "KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO",
        });
        // SYSDATE does not map to a quoted copy of itself, so it is appended after the quotedNames
        // list with its own target.
        s.functions.append({QStringLiteral("SYSDATE"), QStringLiteral("\"KALDO.SYSDATE\"")});
        s.parameterMarker = &sqliteMarker;
        return s;
    }();
    return d;
}

} // namespace fin081::db
