// PostgreSQL: schemas as on the host, packages flattened to schema.package__function.
#include "db/Dialect.h"

namespace fin081::db {

namespace {
// Numbers and dates carry their bound type. A text is left for the server to read in its
// context, as the host's server converts "12" where a number is compared; only a NULL text
// needs a type, since nothing else tells the server one.
QString postgresMarker(ParamType type, bool isNull) {
    // Maps a bound type to the text that stands for one parameter. Each branch keeps the driver's
    // single "?" and only wraps it in a cast, so parameters still bind by position. For example,
    // an Integer becomes "CAST(? AS bigint)", and the server reads the bound value as a bigint
    // whatever text form it arrives in.
    switch (type) {
    case ParamType::Float:
        return QStringLiteral("CAST(? AS numeric)");
    case ParamType::Integer:
        return QStringLiteral("CAST(? AS bigint)");
    case ParamType::String:
        // A non-null text stays a bare "?", so the server types it from the place where it is
        // used. A NULL text gets "CAST(? AS varchar)".
        return isNull ? QStringLiteral("CAST(? AS varchar)") : QStringLiteral("?");
    case ParamType::Date:
        return QStringLiteral("CAST(? AS date)");
    case ParamType::DateTime:
        return QStringLiteral("CAST(? AS timestamp)");
    case ParamType::Unknown:
        break;
    }
    // Unknown ends up here and gets a bare marker with no type.
    return QStringLiteral("?");
}
} // namespace

// The dialect is built once, on the first call, as a function-local static. Every caller then
// shares that same object by reference.
const Dialect& Dialect::postgresql() {
    static const Dialect d = [] {
        Dialect p;
        p.driverName = QStringLiteral("POSTGRESQL");
        p.qtDriver = QStringLiteral("QPSQL");
        p.engine = Engine::QtSql;
        p.sessionHandOffSelect =
            QStringLiteral("select * from kaldo.kaldo_session where name like '*BDE*%' order by n_value");
        p.sessionHandOffDelete = QStringLiteral("delete from kaldo.kaldo_session where name like '*BDE*%'");
        // Named placeholders such as :senha and :empresa are left in these texts for whoever runs
        // the statement to bind.
        p.enableRole = QStringLiteral("select kaldo.set_role('KALDO_USER', :senha)");
        p.setNlsParameters = QStringLiteral("select kaldo.set_nls_parameters()");
        p.setCompany = QStringLiteral("select kaldo.pkg_kaldo__set_empresa(:empresa)");
        p.getCompany = QStringLiteral("select kaldo.pkg_kaldo__get_empresa() as \"EMPRESA\"");
        p.serverTime = QStringLiteral("select kaldo.sysdate() as \"Data\"");
        p.databaseUser = QStringLiteral("select CAST(session_user AS varchar(30)) as \"USER\"");
        p.errorMessage = QStringLiteral("select kaldo.pkg_erro__mensagem_erro(:1) as mensagem");
        p.recordInconsistencies =
            QStringLiteral("select kaldo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
        // Two statements in one text. When it runs with no bound values, QtSqlConnection splits it
        // and runs each statement separately, so a failure of the delete is reported as well as
        // one of the select.
        p.resetInconsistencies =
            QStringLiteral("select kaldo_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
                           " delete from kaldo_fis.inconsistencia_contabilizacao");
        // Host names, in capitals with their dots, mapped to PostgreSQL functions. The package
        // joins the function name after a double underscore, so KALDO.PKG_KALDO.SET_EMPRESA
        // becomes kaldo.pkg_kaldo__set_empresa, while KALDO_FIN.VALOR_INDICE has no package and
        // only loses its case.
        p.functions = {
            {QStringLiteral("KALDO.PKG_KALDO.SET_EMPRESA"), QStringLiteral("kaldo.pkg_kaldo__set_empresa")},
            {QStringLiteral("KALDO.PKG_KALDO.GET_EMPRESA"), QStringLiteral("kaldo.pkg_kaldo__get_empresa")},
            {QStringLiteral("KALDO.SET_NLS_PARAMETERS"), QStringLiteral("kaldo.set_nls_parameters")},
            {QStringLiteral("KALDO.PKG_ERRO.MENSAGEM_ERRO"), QStringLiteral("kaldo.pkg_erro__mensagem_erro")},
            {QStringLiteral("KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
             QStringLiteral("kaldo_fis.pkg_inconsistencia_contabil__grava_inconsistencia")},
            {QStringLiteral("KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
             QStringLiteral("kaldo_fis.pkg_inconsistencia_contabil__zera_inconsistencia")},
            {QStringLiteral("KALDO_FIN.VALOR_INDICE"), QStringLiteral("kaldo_fin.valor_indice")},
            {QStringLiteral("KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"),
             QStringLiteral("kaldo_fin.pkg_titulo_receber__valor_aberto")},
            {QStringLiteral("KALDO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO"),
             QStringLiteral("kaldo_fin.pkg_titulo_pagar__valorcompensacaoadiantamento")},
            {QStringLiteral("KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"),
             QStringLiteral("kaldo_fin.pkg_adiantamento_fornecedor__valor_ressarcimento")},
            {QStringLiteral("SYSDATE"), QStringLiteral("kaldo.sysdate")},
        };
        // Each parameter's marker comes from postgresMarker, chosen by its type and by whether its
        // value is null.
        p.parameterMarker = &postgresMarker;
        return p;
    }();
    return d;
}

} // namespace fin081::db
