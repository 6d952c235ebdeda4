#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <cstddef>

// Header only: the sample's SQLite extension defines these functions without linking the
// database layer.
namespace fin081::db {

// The host's server functions that the library calls, in the order of kHostFunctionNames.
enum class HostFunction {
    SetCompany,
    GetCompany,
    SetNlsParameters,
    ErrorMessage,
    RecordInconsistencies,
    ResetInconsistencies,
    IndexValue,
    OpenAmount,
    CompensatedAmount,
    ReimbursedAmount,
    ServerTime,
    User,
    DateFromText,
};

// The one list of their names, as the host writes them: schema, package and function; a name
// without a schema is a built-in of the server. Every backend derives its spelling from these
// (see its dialect), and the sample database defines them under that spelling.
inline constexpr std::array<QLatin1String, 13> kHostFunctionNames{
    QLatin1String("KALDO.PKG_KALDO.SET_EMPRESA"),
    QLatin1String("KALDO.PKG_KALDO.GET_EMPRESA"),
    QLatin1String("KALDO.SET_NLS_PARAMETERS"),
    QLatin1String("KALDO.PKG_ERRO.MENSAGEM_ERRO"),
    QLatin1String("KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
    QLatin1String("KALDO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
    QLatin1String("KALDO_FIN.VALOR_INDICE"),
    QLatin1String("KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"),
    QLatin1String("KALDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento"),
    QLatin1String("KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO"),
    QLatin1String("SYSDATE"),
    QLatin1String("USER"),
    QLatin1String("TO_DATE"),
};

constexpr QLatin1String hostFunctionName(HostFunction function) {
    return kHostFunctionNames[static_cast<std::size_t>(function)];
}

// The name as the sample database defines it: with its schema (the server's built-ins live in
// KALDO there) and in upper case, as the server's dictionary keeps names.
inline QString qualifiedFunctionName(const QString& hostName) {
    const QString name = hostName.toUpper();
    return name.contains(u'.') ? name : QStringLiteral("KALDO.") + name;
}

// The entry point of the sample's SQLite extension, which defines these functions (and the
// sample's own logon and role functions) on the connection that loads it.
inline constexpr char kSqliteFunctionsEntryPoint[] = "fin081_sample_functions_init";

} // namespace fin081::db
