#include "reports/advance_tracking/ReportQueries.h"

#include "db/Dialect.h"
#include "db/Query.h"

#include <QHash>
#include <initializer_list>
#include <utility>

namespace fin081::advance_tracking {

namespace {

// The three queries read the same six branches of advance movements, each with a few
// differences; every difference is decided here by the query the union is for.
enum class Kind { Relatorio, SubRelatorio, Sintetico };

// Replaces each {NAME} of the text by its value.
QString fill(QString text, std::initializer_list<std::pair<const char*, QString>> values) {
    for (const auto& [name, value] : values)
        text.replace(u'{' + QLatin1String(name) + u'}', value);
    return text;
}

// An amount of title T in the national currency (of the configuration's row, which TITULO
// carries as the advance title's MOEDA_NACIONAL). As the host's DECODE: two NULL index codes
// are equal, and a NULL closing rate is not 0, so it gives a NULL amount.
QString converted(const QString& amount, const QString& t) {
    return fill(QStringLiteral("CASE WHEN {T}.CODIGO_INDICE = TP.MOEDA_NACIONAL"
                               " OR ({T}.CODIGO_INDICE IS NULL AND TP.MOEDA_NACIONAL IS NULL) THEN {X}"
                               " ELSE {X} * CASE WHEN {T}.VALOR_FECHAMENTO_CAMBIO = 0"
                               " THEN KALDO_FIN.VALOR_INDICE({T}.CODIGO_INDICE, {T}.DATA_EMISSAO)"
                               " ELSE {T}.VALOR_FECHAMENTO_CAMBIO END END"),
                {{"T", t}, {"X", amount}});
}

// The advance itself in the main query: a NULL closing rate reads as 0 (the index applies)
// and a NULL national currency as 1.
QString convertedVariant(const QString& amount, const QString& t) {
    return fill(QStringLiteral("CASE WHEN {T}.CODIGO_INDICE = COALESCE(TP.MOEDA_NACIONAL, 1) THEN {X}"
                               " ELSE {X} * CASE WHEN COALESCE({T}.VALOR_FECHAMENTO_CAMBIO, 0) = 0"
                               " THEN KALDO_FIN.VALOR_INDICE({T}.CODIGO_INDICE, {T}.DATA_EMISSAO)"
                               " ELSE {T}.VALOR_FECHAMENTO_CAMBIO END END"),
                {{"T", t}, {"X", amount}});
}

// Form A: a cost line whose commitment, 0 when unknown, is the one asked for (any line for 0).
// Form B: a cost line on a known commitment, the one asked for unless 0.
enum class CommitmentForm { A, B };

QString commitmentFilter(CommitmentForm form) {
    if (form == CommitmentForm::A)
        return QStringLiteral(
            "EXISTS (SELECT 1 FROM KALDO_FIN.CUSTO_TITULO_PAGAR CT\n"
            "                WHERE CT.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n"
            "                  AND (:EMPENHO = 0 OR COALESCE((SELECT EM.CODIGO_EMPENHO FROM "
            "KALDO_GER.EMPENHO EM\n"
            "                                                  WHERE EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO), "
            "0)"
            " = :EMPENHO))");
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM KALDO_FIN.CUSTO_TITULO_PAGAR CT\n"
        "                 JOIN KALDO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO\n"
        "                WHERE CT.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n"
        "                  AND (:EMPENHO = 0 OR EM.CODIGO_EMPENHO = :EMPENHO))");
}

// The supplier's or company's name of a movement row (RAZAO_SOCIAL, RAZAO_EMPRESA). The title
// queries read them once a title, after grouping its movements (about six rows a title, 105 000
// on a large sample, each carrying both names through the grouping); their movement rows leave
// them empty.
QString nameColumn(Kind kind, const char* column) {
    return (kind == Kind::SubRelatorio ? QStringLiteral("TP.")
                                       : QStringLiteral("CAST(NULL AS VARCHAR(60)) ")) +
           QLatin1String(column);
}

const char* const kPeriod = "   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n";
const char* const kOneTitle = "   AND TP.SEQUENCIAL_TITULO_PAGAR = CAST(:CHAVE AS INTEGER)\n";

// One of a branch's own tables and what links it to the tables before it.
struct Joined {
    const char* table;
    const char* link;
};

const char* const kTravelAdvance =
    "EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR AV\n"
    "                     JOIN KALDO_VEN.ADIANTAMENTO_VIAGEM V"
    " ON V.ID_ADIANTAMENTO_FORNECEDOR = AV.ID_ADIANTAMENTO_FORNECEDOR\n"
    "                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)";

// The advance titles the branches read, each once: the title's columns that the branches use,
// with the configuration's national currency (and, where the movement rows carry them, the
// supplier's and company's names); the tests every branch makes, made once per title: company,
// permitted companies and network in the WHERE, and as flags whether a cost line of the title
// passes each commitment filter form and whether any of its advance records is a travel advance
// (branch 1 tests the travel advance of its own record instead). The documents query reads the
// one title asked for; the others, the titles of the period. Each branch drives its own joins
// from these rows, not from the payable titles again.
QString titleTable(Kind kind) {
    return QStringLiteral("TITULO AS (\n"
                          "SELECT TP.SEQUENCIAL_TITULO_PAGAR, TP.CODIGO_FORNECEDOR, TP.CODIGO_EMPRESA,"
                          " TP.NUMERO_TITULO, TP.DATA_BAIXA,\n"
                          "       TP.DATA_EMISSAO, TP.VALOR, TP.CODIGO_INDICE, TP.VALOR_FECHAMENTO_CAMBIO,"
                          " TP.SEQUENCIAL_NOTA_ENTRADA,\n"
                          "       C.MOEDA_NACIONAL,") +
           (kind == Kind::SubRelatorio ? QStringLiteral(" F.RAZAO_SOCIAL, E.RAZAO_SOCIAL RAZAO_EMPRESA,")
                                       : QString()) +
           QStringLiteral("\n"
                          "       CASE WHEN ") +
           commitmentFilter(CommitmentForm::A) +
           QStringLiteral(" THEN 1 ELSE 0 END EMPENHO_A,\n"
                          "       CASE WHEN ") +
           commitmentFilter(CommitmentForm::B) +
           QStringLiteral(" THEN 1 ELSE 0 END EMPENHO_B,\n"
                          "       CASE WHEN ") +
           QLatin1String(kTravelAdvance) +
           QStringLiteral(" THEN 1 ELSE 0 END VIAGEM\n"
                          "  FROM KALDO_FIN.TITULO_PAGAR TP\n"
                          "  JOIN KALDO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR\n") +
           (kind == Kind::SubRelatorio
                ? QStringLiteral("  JOIN KALDO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TP.CODIGO_EMPRESA\n")
                : QString()) +
           QStringLiteral(
               " CROSS JOIN KALDO.CONFIG_KALDO C\n"
               " WHERE TP.ORIGEM = 'A'\n"
               "   AND TP.SITUACAO_APROVACAO <> 'R'\n"
               "   AND (:CODIGO_EMPRESA = 0 OR TP.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
               "   AND TP.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KALDO.EMPRESAS_PERMITIDAS EP)\n"
               "   AND ((:FILTRA_REDE = 0 AND (:CODIGO_FORNECEDOR = 0 OR TP.CODIGO_FORNECEDOR = "
               ":CODIGO_FORNECEDOR))\n"
               "     OR (:FILTRA_REDE = 1 AND EXISTS (SELECT 1 FROM KALDO_MAT.FORNECEDOR S\n"
               "          WHERE S.CODIGO_FORNECEDOR = CASE WHEN :CODIGO_FORNECEDOR = 0"
               " THEN TP.CODIGO_FORNECEDOR ELSE :CODIGO_FORNECEDOR END\n"
               "            AND (F.CGC = S.CGC OR F.CGC_MATRIZ = S.CGC_MATRIZ))))\n") +
           (kind == Kind::SubRelatorio ? QLatin1String(kOneTitle) : QLatin1String(kPeriod)) +
           QStringLiteral(")\n");
}

// FROM and WHERE of a branch: its advance title as its row of TITULO, under the title's own
// alias, then the branch's tables in the order given, each by CROSS JOIN with its link in the
// WHERE, and the filters every branch applies read from the row's flags (and any outer joins
// after). SQLite keeps the left side of a CROSS JOIN outside its right side, so a branch reads
// title by title and each table by the key the one before gives, whatever the database's
// statistics; with JOIN ... ON it would, depending on them, scan a whole table of invoices or
// transactions and look its rows up in TITULO, for every title of a documents query. The other
// servers read them as the inner joins they are.
QString branchSource(std::initializer_list<Joined> tables, CommitmentForm form, bool anyRecordTravel,
                     const QString& outerJoins = {}) {
    QString out = QStringLiteral("  FROM TITULO TP\n");
    QString links;
    for (const Joined& t : tables) {
        out += QStringLiteral(" CROSS JOIN ") + QLatin1String(t.table) + u'\n';
        links += QLatin1String(t.link) + QStringLiteral("\n   AND ");
    }
    out += outerJoins + QStringLiteral(" WHERE ") + links +
           QStringLiteral("TP.%1 = 1%2\n")
               .arg(form == CommitmentForm::A ? QStringLiteral("EMPENHO_A") : QStringLiteral("EMPENHO_B"),
                    anyRecordTravel ? QStringLiteral(" AND TP.VIAGEM = 0") : QString());
    return out;
}

// The movement row of a branch: the columns after the title's, in their order.
struct Movement {
    QString tipo = QStringLiteral("'N'");
    QString valorAdiantamento;
    QString compensado = QStringLiteral("0");
    QString resarcido = QStringLiteral("0");
    QString doc;
    QString dataDoc;
    QString valorDoc;
};

QString movementSelect(const Movement& m, Kind kind) {
    return fill(
        QStringLiteral("SELECT {TIPO} TIPO, TP.CODIGO_FORNECEDOR, {FORNECEDOR}, TP.CODIGO_EMPRESA,\n"
                       "       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA,\n"
                       "       {VA} VALOR_ADIANTAMENTO,\n"
                       "       {COMP} COMPENSADO,\n"
                       "       {RES} RESARCIDO,\n"
                       "       {DOC} DOC, {DATA_DOC} DATA_DOC,\n"
                       "       {VALOR_DOC} VALOR_DOC,\n"
                       "       {EMPRESA}\n"),
        {{"TIPO", m.tipo},
         {"FORNECEDOR", nameColumn(kind, "RAZAO_SOCIAL")},
         {"EMPRESA", nameColumn(kind, "RAZAO_EMPRESA")},
         {"VA", m.valorAdiantamento},
         {"COMP", m.compensado},
         {"RES", m.resarcido},
         {"DOC", m.doc},
         {"DATA_DOC", m.dataDoc},
         {"VALOR_DOC", m.valorDoc}});
}

// The instalments settled against the advance title, 0 when none.
const char* const kInstalmentTotal = "COALESCE((SELECT SUM(VN.VALOR_PAGO) FROM KALDO_MAT.VENCIMENTOS_NOTA VN"
                                     " WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)";

// What compensated the advance title TP up to the base date.
const char* const kCompensation =
    "KALDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(TP.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE)";

// The sum over a sub-select's rows, all of the title TP, of the title's compensation (0 where
// none): the rows times the value, so that the server function runs once and not once a row;
// NULL without rows, as the sum.
QString compensationTimesRows() {
    return QStringLiteral("NULLIF(COUNT(*), 0) * COALESCE(") + QLatin1String(kCompensation) +
           QStringLiteral(", 0)");
}

// Branch 1: advance records reimbursed by a receivable title TR.
QString reimbursedTitles(Kind kind) {
    const QString national = QStringLiteral("(TR.CODIGO_INDICE = TP.MOEDA_NACIONAL"
                                            " OR (TR.CODIGO_INDICE IS NULL AND TP.MOEDA_NACIONAL IS NULL))");
    const QString rate = QStringLiteral("CASE WHEN TR.VALOR_FECHAMENTO_CAMBIO = 0"
                                        " THEN KALDO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, TR.DATA_EMISSAO)"
                                        " ELSE TR.VALOR_FECHAMENTO_CAMBIO END");
    const QString open =
        QStringLiteral("KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)");
    Movement m;
    m.tipo = QStringLiteral("'R'");
    m.valorAdiantamento = kind == Kind::Relatorio
                              ? converted(QStringLiteral("TP.VALOR"), QStringLiteral("TP"))
                              : converted(QStringLiteral("AF.VALOR_ADIANTAMENTO"), QStringLiteral("TP"));
    m.resarcido = fill(QStringLiteral("CASE WHEN {NATIONAL} THEN TR.VALOR - {OPEN}"
                                      " ELSE (TR.VALOR * {RATE}) - ({OPEN} * {RATE}) END"),
                       {{"NATIONAL", national}, {"OPEN", open}, {"RATE", rate}});
    m.doc = QStringLiteral("'TIT - ' || TR.NUMERO_TITULO");
    m.dataDoc = QStringLiteral("TR.DATA_EMISSAO");
    m.valorDoc = kind == Kind::Sintetico ? QStringLiteral("TR.VALOR")
                                         : converted(QStringLiteral("TR.VALOR"), QStringLiteral("TR"));
    return QStringLiteral("/* TITULOS RESARCIDOS */\n") + movementSelect(m, kind) +
           branchSource({{"KALDO_FIN.ADIANTAMENTO_FORNECEDOR AF",
                          "AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR"},
                         {"KALDO_FIN.ADIANTAMENTO_RESARCIMENTO AR",
                          "AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR"},
                         {"KALDO_FIN.TITULO_RECEBER TR",
                          "TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"}},
                        kind == Kind::SubRelatorio ? CommitmentForm::B : CommitmentForm::A, false) +
           QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KALDO_VEN.ADIANTAMENTO_VIAGEM V"
                          " WHERE V.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR)\n");
}

// Branch 2: invoice instalments settled against the title.
QString compensatedByInstalments(Kind kind) {
    const QString tp = QStringLiteral("TP");
    Movement m;
    m.valorAdiantamento = converted(QStringLiteral("TP.VALOR"), tp);
    m.compensado = kind == Kind::Sintetico ? QStringLiteral("VN.VALOR_PAGO")
                                           : converted(QStringLiteral("VN.VALOR_PAGO"), tp);
    m.doc = QStringLiteral("'NF - ' || NE.NOTA_ENTRADA");
    m.dataDoc = QStringLiteral("NE.DATA_ENTRADA");
    m.valorDoc = kind == Kind::Sintetico ? QStringLiteral("NE.VALOR_TOTAL")
                                         : converted(QStringLiteral("NE.VALOR_TOTAL"), tp);
    return QStringLiteral("/* COMPENSADOS */\n") + movementSelect(m, kind) +
           branchSource(
               {{"KALDO_MAT.VENCIMENTOS_NOTA VN", "VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR"},
                {"KALDO_MAT.NOTA_ENTRADA NE", "NE.SEQUENCIAL_NOTA_ENTRADA = VN.SEQUENCIAL_NOTA_ENTRADA"}},
               kind == Kind::SubRelatorio ? CommitmentForm::B : CommitmentForm::A, true);
}

// Branch 3: other payable titles (TPA) paid with the advance, grouped per paid title and
// transaction date, kept while the control total stays within the advance.
QString compensatedWithAdvance(Kind kind) {
    const QString rows =
        QStringLiteral("SELECT TP.CODIGO_FORNECEDOR, ") + nameColumn(kind, "RAZAO_SOCIAL") +
        QStringLiteral(", TP.CODIGO_EMPRESA, ") + nameColumn(kind, "RAZAO_EMPRESA") +
        QStringLiteral(
            ",\n"
            "       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA,\n"
            "       TPA.NUMERO_TITULO NUMERO_PAGO, TPA.DATA_BAIXA DATA_PAGO, TPA.VALOR VALOR_PAGO_TITULO,\n"
            "       TT.DATA DATA_DOC, AF.ID_ADIANTAMENTO_FORNECEDOR,\n"
            "       TP.CODIGO_INDICE, TP.VALOR_FECHAMENTO_CAMBIO, TP.DATA_EMISSAO, TP.MOEDA_NACIONAL,\n"
            "       ") +
        converted(QStringLiteral("COALESCE(AF.VALOR_ADIANTAMENTO, TP.VALOR)"), QStringLiteral("TP")) +
        QStringLiteral(" VALOR_ADIANTAMENTO,\n"
                       "       ") +
        QLatin1String(kInstalmentTotal) +
        QStringLiteral(
            " TOTAL_PARCELAS,\n"
            "       PA.VALOR_PAGO,\n"
            "       COALESCE(PA.VALOR_PAGO, 0) + KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO("
            "AF.ID_ADIANTAMENTO_FORNECEDOR, :DATA_BASE) CONTROLE\n") +
        branchSource(
            {{"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA",
              "PA.SEQUENCIAL_TITULO_ADIANTAMENTO = TP.SEQUENCIAL_TITULO_PAGAR"},
             {"KALDO_FIN.TITULO_PAGAR TPA", "TPA.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR"},
             {"KALDO_FIN.TRANSACAO_TITULO_PAGAR TT",
              "TT.ID_TRANSACAO_TITULO_PAGAR = PA.ID_TRANSACAO_TITULO_PAGAR"}},
            CommitmentForm::A, true,
            QStringLiteral("  LEFT JOIN KALDO_FIN.ADIANTAMENTO_FORNECEDOR AF"
                           " ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n")) +
        // The title queries' TITULO holds the period's titles; the documents query's holds the
        // one title asked for, which this branch, unlike the others, keeps to the period.
        (kind == Kind::SubRelatorio ? QLatin1String(kPeriod) : QLatin1String()) +
        QStringLiteral(
            "   AND NOT EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR AX\n"
            "                     JOIN KALDO_FIN.ADIANTAMENTO_RESARCIMENTO RX"
            " ON RX.ID_ADIANTAMENTO_FORNECEDOR = AX.ID_ADIANTAMENTO_FORNECEDOR\n"
            "                    WHERE AX.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)\n");
    return QStringLiteral("/* COMPENSADOS COM OUTRO TITULO DE ADIANTAMENTO */\n"
                          "SELECT 'N' TIPO, X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.CODIGO_EMPRESA, X.CHAVE, "
                          "X.NUMERO_TITULO,"
                          " X.DATA,\n"
                          "       X.VALOR_ADIANTAMENTO, SUM(X.VALOR_PAGO) COMPENSADO, 0 RESARCIDO,\n"
                          "       'TIT.AD ' || X.NUMERO_PAGO DOC, X.DATA_DOC, X.VALOR_PAGO_TITULO VALOR_DOC, "
                          "X.RAZAO_EMPRESA\n"
                          "  FROM (") +
           rows +
           QStringLiteral(
               "       ) X\n"
               " GROUP BY X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.CODIGO_EMPRESA, X.RAZAO_EMPRESA, X.CHAVE,"
               " X.NUMERO_TITULO, X.DATA,\n"
               "          X.NUMERO_PAGO, X.DATA_PAGO, X.VALOR_PAGO_TITULO, X.DATA_DOC, "
               "X.VALOR_ADIANTAMENTO,\n"
               "          X.ID_ADIANTAMENTO_FORNECEDOR, X.TOTAL_PARCELAS, X.CODIGO_INDICE,"
               " X.VALOR_FECHAMENTO_CAMBIO, X.DATA_EMISSAO, X.MOEDA_NACIONAL\n"
               "HAVING ROUND(X.TOTAL_PARCELAS + SUM(X.CONTROLE), 2) <= ROUND(X.VALOR_ADIANTAMENTO, 2)\n");
}

// Branch 4: occurrences of the company's advance-compensating kind; the document date is the
// complement's text without its dots.
QString compensatedByOccurrence(Kind kind) {
    const QString value = converted(QStringLiteral("TP.VALOR"), QStringLiteral("TP"));
    Movement m;
    m.valorAdiantamento = value;
    m.compensado = value + QStringLiteral("\n         - COALESCE(") + QLatin1String(kCompensation) +
                   QStringLiteral(", 0)\n         - ") + QLatin1String(kInstalmentTotal);
    m.doc = QStringLiteral("'OCR-' || COALESCE(SUBSTR(HO.OBSERVACAO, 1, 30), '')");
    m.dataDoc = QStringLiteral("TO_DATE(REPLACE(HO.COMPLEMENTO, '.', ''), 'DD/MM/YYYY')");
    m.valorDoc = QStringLiteral("NULL");
    return QStringLiteral("/* COMPENSADO COM OCORRENCIA */\n") + movementSelect(m, kind) +
           branchSource({{"KALDO_FIN.HISTORICO_OCORRENCIA HO",
                          "HO.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR"},
                         {"KALDO_FIN.PARAMETROS P", "P.CODIGO_EMPRESA = TP.CODIGO_EMPRESA AND "
                                                    "P.OCORRENCIA_ADIANTAMENTO = HO.ID_OCORRENCIA_PAGAR"}},
                        CommitmentForm::A, true);
}

// Branch 5: a title with its own invoice and no instalments: compensated by the smaller of
// the two values.
QString compensatedWithOneInvoice(Kind kind) {
    const QString tp = QStringLiteral("TP");
    const QString smaller =
        QStringLiteral("CASE WHEN NE.VALOR_TOTAL > TP.VALOR THEN TP.VALOR ELSE NE.VALOR_TOTAL END");
    Movement m;
    m.valorAdiantamento = converted(QStringLiteral("TP.VALOR"), tp);
    m.compensado = kind == Kind::Sintetico ? smaller : converted(QStringLiteral("(") + smaller + u')', tp);
    m.doc = QStringLiteral("'NF - ' || NE.NOTA_ENTRADA");
    m.dataDoc =
        kind == Kind::SubRelatorio ? QStringLiteral("NE.DATA_ENTRADA") : QStringLiteral("NE.DATA_EMISSAO");
    m.valorDoc = kind == Kind::Sintetico ? QStringLiteral("NE.VALOR_TOTAL")
                                         : converted(QStringLiteral("NE.VALOR_TOTAL"), tp);
    return QStringLiteral("/* COMPENSADOS COM UMA NOTA */\n") + movementSelect(m, kind) +
           branchSource(
               {{"KALDO_MAT.NOTA_ENTRADA NE", "NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA"}},
               kind == Kind::SubRelatorio ? CommitmentForm::B : CommitmentForm::A, true) +
           QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KALDO_MAT.VENCIMENTOS_NOTA VX"
                          " WHERE VX.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)\n");
}

// Branch 6: the advance itself, while what its records and instalments show as compensated
// differs from its value and it is either not compensated or also reimbursed.
QString advanceItselfRows(Kind kind) {
    const QString tp = QStringLiteral("TP");
    const QString value = kind == Kind::Relatorio ? convertedVariant(QStringLiteral("TP.VALOR"), tp)
                                                  : converted(QStringLiteral("TP.VALOR"), tp);
    // The keep test's value when the title has no advance-record total.
    const QString fallback = kind == Kind::Relatorio ? QStringLiteral("TP.VALOR") : value;
    // Computed once into ADIANTAMENTO_PROPRIO, whatever the server would rather inline.
    return QStringLiteral("SELECT /*+ MATERIALIZE */ TP.CODIGO_FORNECEDOR, ") +
           nameColumn(kind, "RAZAO_SOCIAL") + QStringLiteral(", TP.CODIGO_EMPRESA, ") +
           nameColumn(kind, "RAZAO_EMPRESA") +
           QStringLiteral(",\n"
                          "       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA,"
                          " TP.DATA_EMISSAO,\n"
                          "       ") +
           value + QStringLiteral(" VALOR_ADIANTAMENTO,\n       ") +
           (kind == Kind::Sintetico ? QStringLiteral("TP.VALOR") : value) +
           QStringLiteral(" VALOR_DOC,\n       ") +
           (kind == Kind::SubRelatorio ? QStringLiteral("'TIT - ' || TP.NUMERO_TITULO")
                                       : QStringLiteral("CAST(NULL AS VARCHAR(40))")) +
           QStringLiteral(" DOC,\n       ") + fallback +
           QStringLiteral(
               " VALOR_TESTE,\n"
               "       COALESCE((SELECT SUM(A1.VALOR_ADIANTAMENTO) FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR "
               "A1\n"
               "                  WHERE A1.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)"
               " TOTAL_ADIANTAMENTOS,\n"
               "       (SELECT COALESCE(SUM(V2.VALOR_PAGO), 0) + ") +
           compensationTimesRows() +
           QStringLiteral(
               "\n"
               "          FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A2\n"
               "          LEFT JOIN KALDO_MAT.VENCIMENTOS_NOTA V2"
               " ON V2.SEQUENCIAL_TITULO_PAGAR = A2.SEQUENCIAL_TITULO_PAGAR\n"
               "         WHERE A2.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) TOTAL_COMPENSADO,\n"
               "       (SELECT ") +
           compensationTimesRows() +
           QStringLiteral(
               "\n"
               "          FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A3\n"
               "         WHERE A3.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) COMPENSADO,\n"
               "       CASE WHEN EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A4\n"
               "                           JOIN KALDO_FIN.ADIANTAMENTO_RESARCIMENTO R4"
               " ON R4.ID_ADIANTAMENTO_FORNECEDOR = A4.ID_ADIANTAMENTO_FORNECEDOR\n"
               "                          WHERE A4.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)"
               " THEN 1 ELSE 0 END RESARCIDO_LINK\n") +
           branchSource({}, kind == Kind::SubRelatorio ? CommitmentForm::B : CommitmentForm::A, true);
}

// Branch 6 proper, over the rows above kept in ADIANTAMENTO_PROPRIO: each of their values is
// computed once, where a sub-select in its place would run its server function again for every
// test that names the value.
QString advanceItself() {
    return QStringLiteral(
        "SELECT 'N' TIPO, Y.CODIGO_FORNECEDOR, Y.RAZAO_SOCIAL, Y.CODIGO_EMPRESA, Y.CHAVE,"
        " Y.NUMERO_TITULO, Y.DATA,\n"
        "       Y.VALOR_ADIANTAMENTO, Y.COMPENSADO, 0 RESARCIDO, Y.DOC, Y.DATA_EMISSAO DATA_DOC,"
        " Y.VALOR_DOC, Y.RAZAO_EMPRESA\n"
        "  FROM ADIANTAMENTO_PROPRIO Y\n"
        " WHERE ROUND(CASE WHEN Y.TOTAL_ADIANTAMENTOS <> 0 THEN Y.TOTAL_ADIANTAMENTOS"
        " ELSE Y.VALOR_TESTE END, 2)\n"
        "       <> ROUND(COALESCE(Y.TOTAL_COMPENSADO, 0), 2)\n"
        "   AND (Y.COMPENSADO = 0 OR (Y.COMPENSADO > 0 AND Y.RESARCIDO_LINK = 1))\n");
}

// What the branches share, made once per statement: the title's tests and the rows of branch 6.
QString sharedTables(Kind kind) {
    return QStringLiteral("WITH ") + titleTable(kind) + QStringLiteral(",\nADIANTAMENTO_PROPRIO AS (\n") +
           advanceItselfRows(kind) + QStringLiteral(")\n");
}

// The six branches, duplicates kept; the union matches their columns by position.
QString movements(Kind kind) {
    return reimbursedTitles(kind) + QStringLiteral("UNION ALL\n") + compensatedByInstalments(kind) +
           QStringLiteral("UNION ALL\n") + compensatedWithAdvance(kind) + QStringLiteral("UNION ALL\n") +
           compensatedByOccurrence(kind) + QStringLiteral("UNION ALL\n") + compensatedWithOneInvoice(kind) +
           QStringLiteral("UNION ALL\n") + advanceItself();
}

// Pending, compensated (or both), as the host's exact arithmetic decides it: to the cent. With
// pending ones asked for, titles of a settlement type that is not to be paid again are left out.
QString statusFilter(const QString& r, const QString& compensated, const QString& reimbursed) {
    return fill(
        QStringLiteral(
            "((:PENDENTE = 'S' AND ROUND({R}.{TC} + {R}.{TR}, 2) < ROUND({R}.VALOR_ADIANTAMENTO, 2))\n"
            "     OR (:COMPENSADO = 'S' AND ROUND({R}.{TC} + {R}.{TR}, 2) >= ROUND({R}.VALOR_ADIANTAMENTO, "
            "2)))\n"
            "   AND NOT (:PENDENTE = 'S' AND EXISTS (SELECT 1 FROM KALDO_FIN.TITULO_PAGAR TX\n"
            "              JOIN KALDO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TX.CODIGO_TIPO_BAIXA\n"
            "             WHERE TX.SEQUENCIAL_TITULO_PAGAR = {R}.CHAVE AND TB.TIPO = 'N'"
            " AND COALESCE(TB.PAGAR, 0) = 1))\n"),
        {{"R", r}, {"TC", compensated}, {"TR", reimbursed}});
}

// One row per advance title and advance value, with what compensated and reimbursed it up to
// the base date, kept by the status filter; the supplier's and company's names joined once
// grouped.
QString titleRows(Kind kind) {
    return QStringLiteral(
               "SELECT G.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, G.CODIGO_EMPRESA, E.RAZAO_SOCIAL RAZAO_EMPRESA,"
               " G.CHAVE, G.NUMERO_TITULO, G.DATA,\n"
               "       G.VALOR_ADIANTAMENTO, G.T_COMPENSADO, G.T_RESARCIDO FROM (\n"
               "SELECT M.CODIGO_FORNECEDOR, M.CODIGO_EMPRESA, M.CHAVE, M.NUMERO_TITULO, M.DATA,"
               " M.VALOR_ADIANTAMENTO,\n"
               "       SUM(CASE WHEN M.DATA_DOC <= :DATA_BASE THEN COALESCE(M.COMPENSADO, 0) ELSE 0 END)"
               " T_COMPENSADO,\n"
               "       SUM(CASE WHEN M.DATA_DOC <= :DATA_BASE THEN COALESCE(M.RESARCIDO, 0) ELSE 0 END)"
               " T_RESARCIDO\n"
               "  FROM (\n") +
           movements(kind) +
           QStringLiteral("       ) M\n"
                          " GROUP BY M.CODIGO_FORNECEDOR, M.CODIGO_EMPRESA, M.CHAVE, M.NUMERO_TITULO, M.DATA,"
                          " M.VALOR_ADIANTAMENTO\n"
                          ") G\n"
                          "  JOIN KALDO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = G.CODIGO_FORNECEDOR\n"
                          "  JOIN KALDO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = G.CODIGO_EMPRESA\n"
                          " WHERE ") +
           statusFilter(QStringLiteral("G"), QStringLiteral("T_COMPENSADO"), QStringLiteral("T_RESARCIDO"));
}

// Header columns of a row R: the supplier as a caption and as a break key, and the supplier
// and company filters as the user chose them.
QString descricaoFornecedor(const QString& r) {
    return fill(QStringLiteral(
                    "{R}.CODIGO_FORNECEDOR || ' - ' || COALESCE({R}.RAZAO_SOCIAL, '') DESCRICAO_FORNECEDOR"),
                {{"R", r}});
}

QString quebraFornecedor(const QString& r) {
    return fill(
        QStringLiteral("COALESCE({R}.RAZAO_SOCIAL, '') || ' ' || {R}.CODIGO_FORNECEDOR QUEBRA_FORNECEDOR"),
        {{"R", r}});
}

QString filterHeaders(const QString& r, const QString& supplierSeparator) {
    return fill(
        QStringLiteral(
            "CASE WHEN :CODIGO_FORNECEDOR = 0 THEN '< TODOS >'"
            " ELSE {R}.CODIGO_FORNECEDOR || {SEP}COALESCE({R}.RAZAO_SOCIAL, '') END RAZAO_FORNECEDOR,\n"
            "       CASE WHEN :CODIGO_EMPRESA = 0 THEN '< TODAS >'"
            " ELSE '( ' || {R}.CODIGO_EMPRESA || ' ) - ' || COALESCE({R}.RAZAO_EMPRESA, '') END"
            " RAZAO_SOCIAL_EMPRESA"),
        {{"R", r}, {"SEP", supplierSeparator}});
}

const char* const kCommitmentHeader = "CASE WHEN :EMPENHO = 0 THEN '< TODAS >'"
                                      " ELSE '( ' || CAST(:EMPENHO AS INTEGER) || ' ) - ' || "
                                      "COALESCE((SELECT EH.DESCRICAO FROM KALDO_GER.EMPENHO EH"
                                      " WHERE EH.CODIGO_EMPENHO = :EMPENHO), '') END CONTA_CONTABIL";

QString orderKeys(const QString& r) {
    return fill(
        QStringLiteral(" ORDER BY /*ORDEM_NUMERICA(I)*/ {R}.CODIGO_FORNECEDOR, /*ORDEM_NUMERICA(F)*/\n"
                       "          /*ORDEM_ALFABETICA(I)*/ {R}.RAZAO_SOCIAL, /*ORDEM_ALFABETICA(F)*/\n"
                       "          {R}.CODIGO_EMPRESA, {R}.DATA, {R}.NUMERO_TITULO"),
        {{"R", r}});
}

void declare(db::Query& query, std::initializer_list<std::pair<const char*, db::FieldType>> fields) {
    for (const auto& [name, type] : fields)
        query.declareField(QLatin1String(name), type);
}

using db::FieldType;

void declareTitleColumns(db::Query& query) {
    declare(query, {{"DESCRICAO_FORNECEDOR", FieldType::String},
                    {"QUEBRA_FORNECEDOR", FieldType::String},
                    {"RAZAO_FORNECEDOR", FieldType::String},
                    {"RAZAO_SOCIAL_EMPRESA", FieldType::String},
                    {"DATA_INICIAL", FieldType::Date},
                    {"DATA_FINAL", FieldType::Date},
                    {"CODIGO_EMPRESA", FieldType::Float},
                    {"CODIGO_FORNECEDOR", FieldType::Float},
                    {"RAZAO_SOCIAL", FieldType::String},
                    {"CHAVE", FieldType::Float},
                    {"NUMERO_TITULO", FieldType::String},
                    {"DATA", FieldType::Date},
                    {"VALOR_ADIANTAMENTO", FieldType::Float},
                    {"T_COMPENSADO", FieldType::Float},
                    {"T_RESARCIDO", FieldType::Float}});
}
} // namespace

QString empresaSql() {
    return QStringLiteral(
        "/* PRG7879 */\n"
        "SELECT E.CODIGO_EMPRESA CODIGO, '( ' || E.CODIGO_EMPRESA || ' ) - ' || E.RAZAO_SOCIAL"
        " RAZAO_SOCIAL\n"
        "  FROM KALDO_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KALDO.EMPRESAS_PERMITIDAS EP)\n"
        "UNION ALL\n"
        "SELECT 0, '<Todas>' FROM DUAL\n"
        " ORDER BY 1");
}

QString relatorioSql() {
    return QStringLiteral("/* PRG7879 2 */\n") + sharedTables(Kind::Relatorio) + QStringLiteral("SELECT ") +
           descricaoFornecedor(QStringLiteral("K")) + QStringLiteral(",\n       ") +
           quebraFornecedor(QStringLiteral("K")) + QStringLiteral(",\n       ") +
           filterHeaders(QStringLiteral("K"), QStringLiteral("' - ' || ")) + QStringLiteral(",\n       ") +
           QLatin1String(kCommitmentHeader) +
           QStringLiteral(
               ",\n"
               "       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL, :DATA_BASE DATA_BASE,\n"
               "       K.CODIGO_EMPRESA, K.CODIGO_FORNECEDOR, K.RAZAO_SOCIAL, K.CHAVE, K.NUMERO_TITULO,"
               " K.DATA,\n"
               "       K.VALOR_ADIANTAMENTO, K.T_COMPENSADO, K.T_RESARCIDO,\n"
               "       SUM(K.T_COMPENSADO) OVER (PARTITION BY K.CODIGO_FORNECEDOR) TOTAL_COMPENSADO,\n"
               "       SUM(K.T_RESARCIDO) OVER (PARTITION BY K.CODIGO_FORNECEDOR) TOTAL_RESARCIDO\n"
               "  FROM (\n") +
           titleRows(Kind::Relatorio) + QStringLiteral(") K\n") + orderKeys(QStringLiteral("K")) +
           QStringLiteral(", K.CHAVE, K.VALOR_ADIANTAMENTO");
}

QString subRelatorioSql() {
    // Documents of one date enter the balance in a fixed order, so that every run agrees.
    const QString documentOrder = QStringLiteral("S.DATA_DOC, S.TIPO, S.DOC, S.COMPENSADO, S.RESARCIDO");
    return QStringLiteral("/* PRG7879 1 */\n") + sharedTables(Kind::SubRelatorio) +
           QStringLiteral(
               "SELECT S.TIPO, S.CODIGO_FORNECEDOR, S.RAZAO_SOCIAL, S.CODIGO_EMPRESA, S.CHAVE, "
               "S.NUMERO_TITULO,"
               " S.DATA,\n"
               "       S.VALOR_ADIANTAMENTO, S.COMPENSADO, S.RESARCIDO, S.DOC, S.DATA_DOC, S.VALOR_DOC,"
               " S.RAZAO_EMPRESA,\n"
               "       ") +
           descricaoFornecedor(QStringLiteral("S")) + QStringLiteral(",\n       ") +
           quebraFornecedor(QStringLiteral("S")) + QStringLiteral(",\n       ") +
           filterHeaders(QStringLiteral("S"), QStringLiteral("' - ' || ")) +
           QStringLiteral(
               ",\n"
               "       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL,\n"
               "       S.T_COMPENSADO, S.T_RESARCIDO, S.SALDO\n"
               "  FROM (\n"
               "SELECT M.*,\n"
               "       SUM(COALESCE(M.COMPENSADO, 0)) OVER (PARTITION BY M.CHAVE) T_COMPENSADO,\n"
               "       SUM(COALESCE(M.RESARCIDO, 0)) OVER (PARTITION BY M.CHAVE) T_RESARCIDO,\n"
               "       M.VALOR_ADIANTAMENTO - SUM(COALESCE(M.COMPENSADO, 0) + COALESCE(M.RESARCIDO, 0))\n"
               "         OVER (PARTITION BY M.CODIGO_FORNECEDOR, M.RAZAO_SOCIAL, M.CODIGO_EMPRESA,"
               " M.DATA, M.NUMERO_TITULO\n"
               "               ORDER BY M.DATA_DOC NULLS LAST, M.TIPO, M.DOC, M.COMPENSADO,"
               " M.RESARCIDO\n"
               "               ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) SALDO\n"
               "  FROM (\n") +
           movements(Kind::SubRelatorio) +
           QStringLiteral("       ) M\n"
                          "       ) S\n"
                          " WHERE ") +
           statusFilter(QStringLiteral("S"), QStringLiteral("T_COMPENSADO"), QStringLiteral("T_RESARCIDO")) +
           QStringLiteral("   AND S.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
                          "   AND S.DATA_DOC <= :DATA_BASE\n") +
           orderKeys(QStringLiteral("S")) + QStringLiteral(", S.SALDO DESC, ") + documentOrder;
}

QString relatorioSinteticoSql(const db::Dialect& dialect) {
    return QStringLiteral("/* PRG7879 3 */\n") + sharedTables(Kind::Sintetico) + QStringLiteral("SELECT ") +
           descricaoFornecedor(QStringLiteral("R")) + QStringLiteral(",\n       R.RAZAO_SOCIAL,\n       ") +
           quebraFornecedor(QStringLiteral("R")) + QStringLiteral(",\n       R.CODIGO_FORNECEDOR,\n       ") +
           filterHeaders(QStringLiteral("R"), QString()) + QStringLiteral(",\n       ") +
           QLatin1String(kCommitmentHeader) +
           QStringLiteral(",\n"
                          "       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL,\n"
                          "       R.VALOR_ADIANTAMENTO, R.COMPENSADO, R.RESARCIDO, R.SALDO,\n"
                          "       ") +
           dialect.divide(QStringLiteral("R.VALOR_ADIANTAMENTO"),
                          QStringLiteral("SUM(R.VALOR_ADIANTAMENTO) OVER ()")) +
           QStringLiteral(
               " * 100 PERCENTUAL\n"
               "  FROM (\n"
               "SELECT T.CODIGO_FORNECEDOR, T.RAZAO_SOCIAL, T.CODIGO_EMPRESA, T.RAZAO_EMPRESA,\n"
               "       SUM(T.VALOR_ADIANTAMENTO) VALOR_ADIANTAMENTO, SUM(T.T_COMPENSADO) COMPENSADO,"
               " SUM(T.T_RESARCIDO) RESARCIDO,\n"
               "       SUM(T.VALOR_ADIANTAMENTO) - SUM(T.T_COMPENSADO) - SUM(T.T_RESARCIDO) SALDO\n"
               "  FROM (\n") +
           titleRows(Kind::Sintetico) +
           QStringLiteral(
               ") T\n"
               " GROUP BY T.CODIGO_FORNECEDOR, T.RAZAO_SOCIAL, T.CODIGO_EMPRESA, T.RAZAO_EMPRESA\n"
               "       ) R\n"
               " ORDER BY /*ORDEM_NUMERICA(I)*/ R.CODIGO_FORNECEDOR /*ORDEM_NUMERICA(F)*/\n"
               "          /*ORDEM_ALFABETICA(I)*/ R.RAZAO_SOCIAL /*ORDEM_ALFABETICA(F)*/, R.CODIGO_EMPRESA");
}

void declareRelatorioFields(db::Query& query) {
    declareTitleColumns(query);
    declare(query, {{"CONTA_CONTABIL", FieldType::String},
                    {"DATA_BASE", FieldType::Date},
                    {"TOTAL_COMPENSADO", FieldType::Float},
                    {"TOTAL_RESARCIDO", FieldType::Float}});
}

void declareSubRelatorioFields(db::Query& query) {
    declareTitleColumns(query);
    declare(query, {{"TIPO", FieldType::String},
                    {"COMPENSADO", FieldType::Float},
                    {"RESARCIDO", FieldType::Float},
                    {"DOC", FieldType::String},
                    {"DATA_DOC", FieldType::Date},
                    {"VALOR_DOC", FieldType::Float},
                    {"RAZAO_EMPRESA", FieldType::String},
                    {"SALDO", FieldType::Float}});
}

void declareRelatorioSinteticoFields(db::Query& query) {
    declare(query, {{"DESCRICAO_FORNECEDOR", FieldType::String},
                    {"RAZAO_SOCIAL", FieldType::String},
                    {"QUEBRA_FORNECEDOR", FieldType::String},
                    {"CODIGO_FORNECEDOR", FieldType::Float},
                    {"RAZAO_FORNECEDOR", FieldType::String},
                    {"RAZAO_SOCIAL_EMPRESA", FieldType::String},
                    {"CONTA_CONTABIL", FieldType::String},
                    {"DATA_INICIAL", FieldType::Date},
                    {"DATA_FINAL", FieldType::Date},
                    {"VALOR_ADIANTAMENTO", FieldType::Float},
                    {"COMPENSADO", FieldType::Float},
                    {"RESARCIDO", FieldType::Float},
                    {"SALDO", FieldType::Float},
                    {"PERCENTUAL", FieldType::Float}});
}

} // namespace fin081::advance_tracking
