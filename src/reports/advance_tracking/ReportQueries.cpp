#include "reports/advance_tracking/ReportQueries.h"

#include "db/Dialect.h"
#include "db/Query.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

// The texts are templates of SQL as the server receives it, with named slots ({NAME}) for what
// differs between the queries or repeats in them. The finished texts, per backend, are checked
// in beside this file (sql/), and tst_advance_report_sql compares them with these.
namespace fin081::advance_tracking {

namespace {

// A template written from the line after its opening: R"sql( and a line break, then the text.
QString sql(const char* text) {
    QString out = QString::fromUtf8(text);
    if (out.startsWith(u'\n'))
        out.remove(0, 1);
    return out;
}

// One line of SQL written over several for reading: each line trimmed, joined by one space.
QString oneLine(const char* text) {
    QStringList words;
    for (const QString& line : sql(text).split(u'\n'))
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            words << trimmed;
    return words.join(u' ');
}

// Replaces each {NAME} of the text by its value. A slot alone on its line stands for whole
// lines: an empty value removes the line, a value's own final line break is the line's.
QString fill(const QString& text, std::initializer_list<std::pair<const char*, QString>> values) {
    QString out = text;
    for (const auto& [name, value] : values) {
        const QString slot = u'{' + QLatin1String(name) + u'}';
        const QString lines = value.isEmpty() || value.endsWith(u'\n') ? value : value + u'\n';
        for (qsizetype at = out.indexOf(slot); at >= 0; at = out.indexOf(slot, at)) {
            const qsizetype end = at + slot.size();
            const bool alone = (at == 0 || out[at - 1] == u'\n') && end < out.size() && out[end] == u'\n';
            out.replace(at, slot.size() + (alone ? 1 : 0), alone ? lines : value);
            at += (alone ? lines : value).size();
        }
    }
    return out;
}

// The three queries read the same six branches of advance movements; what sets one query's
// branches apart is decided here, once per query.
struct Shape {
    bool main = false;      // Q_Relatorio
    bool documents = false; // Q_SubRelatorio: TITULO holds the one title :CHAVE
    bool synthetic = false; // Q_RelatorioSintetico: documents' amounts as stored
    // The supplier's and company's names of a movement row. The title queries read them once
    // a title, after grouping its movements (about six rows a title, 105 000 on a large sample,
    // each carrying both names through the grouping); their movement rows leave them empty.
    QString supplierName;
    QString companyName;
    // The commitment filter's form that branches 1, 2, 5 and 6 apply (3 and 4 apply form A).
    QString commitmentFlag;
    // The documents queries: the condition that keeps TITULO to the titles read.
    QString titles;
};

enum class Kind { Relatorio, SubRelatorio, Sintetico };

Shape shapeOf(Kind kind) {
    Shape s;
    s.main = kind == Kind::Relatorio;
    s.documents = kind == Kind::SubRelatorio;
    s.synthetic = kind == Kind::Sintetico;
    s.supplierName = s.documents ? QStringLiteral("TP.RAZAO_SOCIAL")
                                 : QStringLiteral("CAST(NULL AS VARCHAR(60)) RAZAO_SOCIAL");
    s.companyName = s.documents ? QStringLiteral("TP.RAZAO_EMPRESA")
                                : QStringLiteral("CAST(NULL AS VARCHAR(60)) RAZAO_EMPRESA");
    s.commitmentFlag = s.documents ? QStringLiteral("EMPENHO_B") : QStringLiteral("EMPENHO_A");
    return s;
}

// An amount of title T in the national currency (of the configuration's row, which TITULO
// carries as the advance title's MOEDA_NACIONAL). As the host's DECODE: two NULL index codes
// are equal, and a NULL closing rate is not 0, so it gives a NULL amount.
QString converted(const QString& amount, const QString& t) {
    return fill(oneLine(R"sql(
        CASE WHEN {T}.CODIGO_INDICE = TP.MOEDA_NACIONAL
                  OR ({T}.CODIGO_INDICE IS NULL AND TP.MOEDA_NACIONAL IS NULL) THEN {X}
             ELSE {X} * CASE WHEN {T}.VALOR_FECHAMENTO_CAMBIO = 0
                             THEN KALDO_FIN.VALOR_INDICE({T}.CODIGO_INDICE, {T}.DATA_EMISSAO)
                             ELSE {T}.VALOR_FECHAMENTO_CAMBIO END END
    )sql"),
                {{"T", t}, {"X", amount}});
}

// The advance itself in the main query: a NULL closing rate reads as 0 (the index applies)
// and a NULL national currency as 1.
QString convertedVariant(const QString& amount, const QString& t) {
    return fill(oneLine(R"sql(
        CASE WHEN {T}.CODIGO_INDICE = COALESCE(TP.MOEDA_NACIONAL, 1) THEN {X}
             ELSE {X} * CASE WHEN COALESCE({T}.VALOR_FECHAMENTO_CAMBIO, 0) = 0
                             THEN KALDO_FIN.VALOR_INDICE({T}.CODIGO_INDICE, {T}.DATA_EMISSAO)
                             ELSE {T}.VALOR_FECHAMENTO_CAMBIO END END
    )sql"),
                {{"T", t}, {"X", amount}});
}

// What the instalments settled against the advance title TP, 0 when none.
const char* const kInstalmentTotal = "COALESCE((SELECT SUM(VN.VALOR_PAGO) FROM KALDO_MAT.VENCIMENTOS_NOTA VN"
                                     " WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)";

// What compensated the advance title TP up to the base date.
const char* const kCompensation =
    "KALDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(TP.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE)";

// The advance titles the branches read, each once: the title's columns that the branches use,
// with the configuration's national currency (and, where the movement rows carry them, the
// supplier's and company's names); the tests every branch makes, made once per title: company,
// permitted companies and network in the WHERE, and as flags whether a cost line of the title
// passes each commitment filter form and whether any of its advance records is a travel advance
// (branch 1 tests the travel advance of its own record instead). The documents query reads the
// one title asked for; the others, the titles of the period. Each branch drives its own joins
// from these rows, not from the payable titles again.
// Form A (EMPENHO_A): a cost line whose commitment, 0 when unknown, is the one asked for (any
// line for 0). Form B (EMPENHO_B): a cost line on a known commitment, the one asked for unless 0.
const char* const kTitleTable = R"sql(
TITULO AS (
SELECT TP.SEQUENCIAL_TITULO_PAGAR, TP.CODIGO_FORNECEDOR, TP.CODIGO_EMPRESA, TP.NUMERO_TITULO, TP.DATA_BAIXA,
       TP.DATA_EMISSAO, TP.VALOR, TP.CODIGO_INDICE, TP.VALOR_FECHAMENTO_CAMBIO, TP.SEQUENCIAL_NOTA_ENTRADA,
       C.MOEDA_NACIONAL,{NAMES}
       CASE WHEN EXISTS (SELECT 1 FROM KALDO_FIN.CUSTO_TITULO_PAGAR CT
                WHERE CT.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                  AND (:EMPENHO = 0 OR COALESCE((SELECT EM.CODIGO_EMPENHO FROM KALDO_GER.EMPENHO EM
                                                  WHERE EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO), 0) = :EMPENHO)) THEN 1 ELSE 0 END EMPENHO_A,
       CASE WHEN EXISTS (SELECT 1 FROM KALDO_FIN.CUSTO_TITULO_PAGAR CT
                 JOIN KALDO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO
                WHERE CT.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                  AND (:EMPENHO = 0 OR EM.CODIGO_EMPENHO = :EMPENHO)) THEN 1 ELSE 0 END EMPENHO_B,
       CASE WHEN EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR AV
                     JOIN KALDO_VEN.ADIANTAMENTO_VIAGEM V ON V.ID_ADIANTAMENTO_FORNECEDOR = AV.ID_ADIANTAMENTO_FORNECEDOR
                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) THEN 1 ELSE 0 END VIAGEM
  FROM KALDO_FIN.TITULO_PAGAR TP
  JOIN KALDO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR
{COMPANY}
 CROSS JOIN KALDO.CONFIG_KALDO C
 WHERE TP.ORIGEM = 'A'
   AND TP.SITUACAO_APROVACAO <> 'R'
   AND (:CODIGO_EMPRESA = 0 OR TP.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND TP.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KALDO.EMPRESAS_PERMITIDAS EP)
   AND ((:FILTRA_REDE = 0 AND (:CODIGO_FORNECEDOR = 0 OR TP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR))
     OR (:FILTRA_REDE = 1 AND EXISTS (SELECT 1 FROM KALDO_MAT.FORNECEDOR S
          WHERE S.CODIGO_FORNECEDOR = CASE WHEN :CODIGO_FORNECEDOR = 0 THEN TP.CODIGO_FORNECEDOR ELSE :CODIGO_FORNECEDOR END
            AND (F.CGC = S.CGC OR F.CGC_MATRIZ = S.CGC_MATRIZ))))
{TITLES}
)
)sql";

const char* const kPeriod = "   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL";
const char* const kOneTitle = "   AND TP.SEQUENCIAL_TITULO_PAGAR = CAST(:CHAVE AS INTEGER)";

QString titleTable(const Shape& s) {
    return fill(
        sql(kTitleTable),
        {{"NAMES",
          s.documents ? QStringLiteral(" F.RAZAO_SOCIAL, E.RAZAO_SOCIAL RAZAO_EMPRESA,") : QString()},
         {"COMPANY",
          s.documents ? QStringLiteral("  JOIN KALDO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TP.CODIGO_EMPRESA")
                      : QString()},
         {"TITLES", s.documents ? s.titles : QLatin1String(kPeriod)}});
}

// How every branch reads (the FROM and WHERE of each below): its advance title as its row of
// TITULO, under the title's own alias, then the branch's tables in the order written, each by
// CROSS JOIN with its link in the WHERE, and the filters every branch applies read from the
// row's flags (outer joins after the cross joins). SQLite keeps the left side of a CROSS JOIN
// outside its right side, so a branch reads title by title and each table by the key the one
// before gives, whatever the database's statistics; with JOIN ... ON it would, depending on
// them, scan a whole table of invoices or transactions and look its rows up in TITULO, for
// every title of a documents query. The other servers read them as the inner joins they are.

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

QString movementSelect(const Movement& m, const Shape& s) {
    return fill(sql(R"sql(
SELECT {TIPO} TIPO, TP.CODIGO_FORNECEDOR, {FORNECEDOR}, TP.CODIGO_EMPRESA,
       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA,
       {VA} VALOR_ADIANTAMENTO,
       {COMP} COMPENSADO,
       {RES} RESARCIDO,
       {DOC} DOC, {DATA_DOC} DATA_DOC,
       {VALOR_DOC} VALOR_DOC,
       {EMPRESA}
)sql"),
                {{"TIPO", m.tipo},
                 {"FORNECEDOR", s.supplierName},
                 {"EMPRESA", s.companyName},
                 {"VA", m.valorAdiantamento},
                 {"COMP", m.compensado},
                 {"RES", m.resarcido},
                 {"DOC", m.doc},
                 {"DATA_DOC", m.dataDoc},
                 {"VALOR_DOC", m.valorDoc}});
}

// A document's amount: in the national currency, or as stored in the synthetic form.
QString documentAmount(const Shape& s, const QString& amount, const QString& t) {
    return s.synthetic ? amount : converted(amount, t);
}

// Branch 1: advance records reimbursed by a receivable title TR (its record not a travel advance).
QString reimbursedTitles(const Shape& s) {
    Movement m;
    m.tipo = QStringLiteral("'R'");
    // The main query counts the title's value, the others the advance record's.
    m.valorAdiantamento = converted(
        s.main ? QStringLiteral("TP.VALOR") : QStringLiteral("AF.VALOR_ADIANTAMENTO"), QStringLiteral("TP"));
    m.resarcido = fill(oneLine(R"sql(
        CASE WHEN (TR.CODIGO_INDICE = TP.MOEDA_NACIONAL
                   OR (TR.CODIGO_INDICE IS NULL AND TP.MOEDA_NACIONAL IS NULL)) THEN TR.VALOR - {OPEN}
             ELSE (TR.VALOR * {RATE}) - ({OPEN} * {RATE}) END
    )sql"),
                       {{"OPEN", QStringLiteral("KALDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                                "TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)")},
                        {"RATE", oneLine(R"sql(
                             CASE WHEN TR.VALOR_FECHAMENTO_CAMBIO = 0
                                  THEN KALDO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, TR.DATA_EMISSAO)
                                  ELSE TR.VALOR_FECHAMENTO_CAMBIO END
                         )sql")}});
    m.doc = QStringLiteral("'TIT - ' || TR.NUMERO_TITULO");
    m.dataDoc = QStringLiteral("TR.DATA_EMISSAO");
    m.valorDoc = documentAmount(s, QStringLiteral("TR.VALOR"), QStringLiteral("TR"));
    return fill(sql(R"sql(
/* TITULOS RESARCIDOS */
{SELECT}
  FROM TITULO TP
 CROSS JOIN KALDO_FIN.ADIANTAMENTO_FORNECEDOR AF
 CROSS JOIN KALDO_FIN.ADIANTAMENTO_RESARCIMENTO AR
 CROSS JOIN KALDO_FIN.TITULO_RECEBER TR
 WHERE AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
   AND AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR
   AND TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER
   AND TP.{EMPENHO} = 1
   AND NOT EXISTS (SELECT 1 FROM KALDO_VEN.ADIANTAMENTO_VIAGEM V WHERE V.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR)
)sql"),
                {{"SELECT", movementSelect(m, s)}, {"EMPENHO", s.commitmentFlag}});
}

// Branch 2: invoice instalments settled against the title.
QString compensatedByInstalments(const Shape& s) {
    const QString tp = QStringLiteral("TP");
    Movement m;
    m.valorAdiantamento = converted(QStringLiteral("TP.VALOR"), tp);
    m.compensado = documentAmount(s, QStringLiteral("VN.VALOR_PAGO"), tp);
    m.doc = QStringLiteral("'NF - ' || NE.NOTA_ENTRADA");
    m.dataDoc = QStringLiteral("NE.DATA_ENTRADA");
    m.valorDoc = documentAmount(s, QStringLiteral("NE.VALOR_TOTAL"), tp);
    return fill(sql(R"sql(
/* COMPENSADOS */
{SELECT}
  FROM TITULO TP
 CROSS JOIN KALDO_MAT.VENCIMENTOS_NOTA VN
 CROSS JOIN KALDO_MAT.NOTA_ENTRADA NE
 WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
   AND NE.SEQUENCIAL_NOTA_ENTRADA = VN.SEQUENCIAL_NOTA_ENTRADA
   AND TP.{EMPENHO} = 1 AND TP.VIAGEM = 0
)sql"),
                {{"SELECT", movementSelect(m, s)}, {"EMPENHO", s.commitmentFlag}});
}

// Branch 3: other payable titles (TPA) paid with the advance, grouped per paid title and
// transaction date, kept while the control total stays within the advance. The title queries'
// TITULO holds the period's titles; the documents query's holds the one title asked for, which
// this branch, unlike the others, keeps to the period.
QString compensatedWithAdvance(const Shape& s) {
    return fill(
        sql(R"sql(
/* COMPENSADOS COM OUTRO TITULO DE ADIANTAMENTO */
SELECT 'N' TIPO, X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.CODIGO_EMPRESA, X.CHAVE, X.NUMERO_TITULO, X.DATA,
       X.VALOR_ADIANTAMENTO, SUM(X.VALOR_PAGO) COMPENSADO, 0 RESARCIDO,
       'TIT.AD ' || X.NUMERO_PAGO DOC, X.DATA_DOC, X.VALOR_PAGO_TITULO VALOR_DOC, X.RAZAO_EMPRESA
  FROM (SELECT TP.CODIGO_FORNECEDOR, {FORNECEDOR}, TP.CODIGO_EMPRESA, {EMPRESA},
       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA,
       TPA.NUMERO_TITULO NUMERO_PAGO, TPA.DATA_BAIXA DATA_PAGO, TPA.VALOR VALOR_PAGO_TITULO,
       TT.DATA DATA_DOC, AF.ID_ADIANTAMENTO_FORNECEDOR,
       TP.CODIGO_INDICE, TP.VALOR_FECHAMENTO_CAMBIO, TP.DATA_EMISSAO, TP.MOEDA_NACIONAL,
       {VA} VALOR_ADIANTAMENTO,
       {PARCELAS} TOTAL_PARCELAS,
       PA.VALOR_PAGO,
       COALESCE(PA.VALOR_PAGO, 0) + KALDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR, :DATA_BASE) CONTROLE
  FROM TITULO TP
 CROSS JOIN KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA
 CROSS JOIN KALDO_FIN.TITULO_PAGAR TPA
 CROSS JOIN KALDO_FIN.TRANSACAO_TITULO_PAGAR TT
  LEFT JOIN KALDO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
 WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = TP.SEQUENCIAL_TITULO_PAGAR
   AND TPA.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR
   AND TT.ID_TRANSACAO_TITULO_PAGAR = PA.ID_TRANSACAO_TITULO_PAGAR
   AND TP.EMPENHO_A = 1 AND TP.VIAGEM = 0
{PERIOD}
   AND NOT EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR AX
                     JOIN KALDO_FIN.ADIANTAMENTO_RESARCIMENTO RX ON RX.ID_ADIANTAMENTO_FORNECEDOR = AX.ID_ADIANTAMENTO_FORNECEDOR
                    WHERE AX.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
       ) X
 GROUP BY X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL, X.CODIGO_EMPRESA, X.RAZAO_EMPRESA, X.CHAVE, X.NUMERO_TITULO, X.DATA,
          X.NUMERO_PAGO, X.DATA_PAGO, X.VALOR_PAGO_TITULO, X.DATA_DOC, X.VALOR_ADIANTAMENTO,
          X.ID_ADIANTAMENTO_FORNECEDOR, X.TOTAL_PARCELAS, X.CODIGO_INDICE, X.VALOR_FECHAMENTO_CAMBIO, X.DATA_EMISSAO, X.MOEDA_NACIONAL
HAVING ROUND(X.TOTAL_PARCELAS + SUM(X.CONTROLE), 2) <= ROUND(X.VALOR_ADIANTAMENTO, 2)
)sql"),
        {{"FORNECEDOR", s.supplierName},
         {"EMPRESA", s.companyName},
         {"VA", converted(QStringLiteral("COALESCE(AF.VALOR_ADIANTAMENTO, TP.VALOR)"), QStringLiteral("TP"))},
         {"PARCELAS", QLatin1String(kInstalmentTotal)},
         {"PERIOD", s.documents ? QLatin1String(kPeriod) : QString()}});
}

// Branch 4: occurrences of the company's advance-compensating kind; the document date is the
// complement's text without its dots.
QString compensatedByOccurrence(const Shape& s) {
    const QString value = converted(QStringLiteral("TP.VALOR"), QStringLiteral("TP"));
    Movement m;
    m.valorAdiantamento = value;
    m.compensado = fill(sql(R"sql(
{VALUE}
         - COALESCE({COMPENSATION}, 0)
         - {PARCELAS})sql"),
                        {{"VALUE", value},
                         {"COMPENSATION", QLatin1String(kCompensation)},
                         {"PARCELAS", QLatin1String(kInstalmentTotal)}});
    m.doc = QStringLiteral("'OCR-' || COALESCE(SUBSTR(HO.OBSERVACAO, 1, 30), '')");
    m.dataDoc = QStringLiteral("TO_DATE(REPLACE(HO.COMPLEMENTO, '.', ''), 'DD/MM/YYYY')");
    m.valorDoc = QStringLiteral("NULL");
    return fill(sql(R"sql(
/* COMPENSADO COM OCORRENCIA */
{SELECT}
  FROM TITULO TP
 CROSS JOIN KALDO_FIN.HISTORICO_OCORRENCIA HO
 CROSS JOIN KALDO_FIN.PARAMETROS P
 WHERE HO.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
   AND P.CODIGO_EMPRESA = TP.CODIGO_EMPRESA AND P.OCORRENCIA_ADIANTAMENTO = HO.ID_OCORRENCIA_PAGAR
   AND TP.EMPENHO_A = 1 AND TP.VIAGEM = 0
)sql"),
                {{"SELECT", movementSelect(m, s)}});
}

// Branch 5: a title with its own invoice and no instalments: compensated by the smaller of
// the two values. The documents query dates it by the invoice's entry, the others by its issue.
QString compensatedWithOneInvoice(const Shape& s) {
    const QString tp = QStringLiteral("TP");
    const QString smaller =
        QStringLiteral("CASE WHEN NE.VALOR_TOTAL > TP.VALOR THEN TP.VALOR ELSE NE.VALOR_TOTAL END");
    Movement m;
    m.valorAdiantamento = converted(QStringLiteral("TP.VALOR"), tp);
    m.compensado = s.synthetic ? smaller : converted(u'(' + smaller + u')', tp);
    m.doc = QStringLiteral("'NF - ' || NE.NOTA_ENTRADA");
    m.dataDoc = s.documents ? QStringLiteral("NE.DATA_ENTRADA") : QStringLiteral("NE.DATA_EMISSAO");
    m.valorDoc = documentAmount(s, QStringLiteral("NE.VALOR_TOTAL"), tp);
    return fill(sql(R"sql(
/* COMPENSADOS COM UMA NOTA */
{SELECT}
  FROM TITULO TP
 CROSS JOIN KALDO_MAT.NOTA_ENTRADA NE
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA
   AND TP.{EMPENHO} = 1 AND TP.VIAGEM = 0
   AND NOT EXISTS (SELECT 1 FROM KALDO_MAT.VENCIMENTOS_NOTA VX WHERE VX.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
)sql"),
                {{"SELECT", movementSelect(m, s)}, {"EMPENHO", s.commitmentFlag}});
}

// Branch 6: the advance itself, while what its records and instalments show as compensated
// differs from its value and it is either not compensated or also reimbursed. Its rows are
// computed once into ADIANTAMENTO_PROPRIO (the MATERIALIZE hint), whatever the server would
// rather inline: a sub-select in their place would run its server function again for every
// test that names a value. In the compensation sub-selects, the sum of the title's
// compensation over the title's rows (0 where none) is the rows times the value, so that the
// server function runs once and not once a row; NULL without rows, as the sum.
QString advanceItselfRows(const Shape& s) {
    const QString tp = QStringLiteral("TP");
    // The main query reads a NULL closing rate as 0 and tests the value as stored when the
    // title has no advance-record total.
    const QString value =
        s.main ? convertedVariant(QStringLiteral("TP.VALOR"), tp) : converted(QStringLiteral("TP.VALOR"), tp);
    return fill(sql(R"sql(
SELECT /*+ MATERIALIZE */ TP.CODIGO_FORNECEDOR, {FORNECEDOR}, TP.CODIGO_EMPRESA, {EMPRESA},
       TP.SEQUENCIAL_TITULO_PAGAR CHAVE, TP.NUMERO_TITULO, TP.DATA_BAIXA DATA, TP.DATA_EMISSAO,
       {VALUE} VALOR_ADIANTAMENTO,
       {VALOR_DOC} VALOR_DOC,
       {DOC} DOC,
       {VALOR_TESTE} VALOR_TESTE,
       COALESCE((SELECT SUM(A1.VALOR_ADIANTAMENTO) FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A1
                  WHERE A1.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0) TOTAL_ADIANTAMENTOS,
       (SELECT COALESCE(SUM(V2.VALOR_PAGO), 0) + NULLIF(COUNT(*), 0) * COALESCE({COMPENSATION}, 0)
          FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A2
          LEFT JOIN KALDO_MAT.VENCIMENTOS_NOTA V2 ON V2.SEQUENCIAL_TITULO_PAGAR = A2.SEQUENCIAL_TITULO_PAGAR
         WHERE A2.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) TOTAL_COMPENSADO,
       (SELECT NULLIF(COUNT(*), 0) * COALESCE({COMPENSATION}, 0)
          FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A3
         WHERE A3.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) COMPENSADO,
       CASE WHEN EXISTS (SELECT 1 FROM KALDO_FIN.ADIANTAMENTO_FORNECEDOR A4
                           JOIN KALDO_FIN.ADIANTAMENTO_RESARCIMENTO R4 ON R4.ID_ADIANTAMENTO_FORNECEDOR = A4.ID_ADIANTAMENTO_FORNECEDOR
                          WHERE A4.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) THEN 1 ELSE 0 END RESARCIDO_LINK
  FROM TITULO TP
 WHERE TP.{EMPENHO} = 1 AND TP.VIAGEM = 0
)sql"),
                {{"FORNECEDOR", s.supplierName},
                 {"EMPRESA", s.companyName},
                 {"VALUE", value},
                 {"VALOR_DOC", s.synthetic ? QStringLiteral("TP.VALOR") : value},
                 {"DOC", s.documents ? QStringLiteral("'TIT - ' || TP.NUMERO_TITULO")
                                     : QStringLiteral("CAST(NULL AS VARCHAR(40))")},
                 {"VALOR_TESTE", s.main ? QStringLiteral("TP.VALOR") : value},
                 {"COMPENSATION", QLatin1String(kCompensation)},
                 {"EMPENHO", s.commitmentFlag}});
}

// Branch 6 proper, over the rows above.
const char* const kAdvanceItself = R"sql(
SELECT 'N' TIPO, Y.CODIGO_FORNECEDOR, Y.RAZAO_SOCIAL, Y.CODIGO_EMPRESA, Y.CHAVE, Y.NUMERO_TITULO, Y.DATA,
       Y.VALOR_ADIANTAMENTO, Y.COMPENSADO, 0 RESARCIDO, Y.DOC, Y.DATA_EMISSAO DATA_DOC, Y.VALOR_DOC, Y.RAZAO_EMPRESA
  FROM ADIANTAMENTO_PROPRIO Y
 WHERE ROUND(CASE WHEN Y.TOTAL_ADIANTAMENTOS <> 0 THEN Y.TOTAL_ADIANTAMENTOS ELSE Y.VALOR_TESTE END, 2)
       <> ROUND(COALESCE(Y.TOTAL_COMPENSADO, 0), 2)
   AND (Y.COMPENSADO = 0 OR (Y.COMPENSADO > 0 AND Y.RESARCIDO_LINK = 1))
)sql";

// What the branches share, made once per statement: the title's tests and the rows of branch 6.
QString sharedTables(const Shape& s) {
    return fill(sql(R"sql(
WITH {TITULO},
ADIANTAMENTO_PROPRIO AS (
{ADIANTAMENTO_PROPRIO})
)sql"),
                {{"TITULO", titleTable(s)}, {"ADIANTAMENTO_PROPRIO", advanceItselfRows(s)}});
}

// The six branches, duplicates kept; the union matches their columns by position.
QString movements(const Shape& s) {
    return fill(sql(R"sql(
{BRANCH_1}
UNION ALL
{BRANCH_2}
UNION ALL
{BRANCH_3}
UNION ALL
{BRANCH_4}
UNION ALL
{BRANCH_5}
UNION ALL
{BRANCH_6}
)sql"),
                {{"BRANCH_1", reimbursedTitles(s)},
                 {"BRANCH_2", compensatedByInstalments(s)},
                 {"BRANCH_3", compensatedWithAdvance(s)},
                 {"BRANCH_4", compensatedByOccurrence(s)},
                 {"BRANCH_5", compensatedWithOneInvoice(s)},
                 {"BRANCH_6", sql(kAdvanceItself)}});
}

// Pending, compensated (or both), as the host's exact arithmetic decides it: to the cent. With
// pending ones asked for, titles of a settlement type that is not to be paid again are left out.
QString statusFilter(const QString& r) {
    return fill(sql(R"sql(
((:PENDENTE = 'S' AND ROUND({R}.T_COMPENSADO + {R}.T_RESARCIDO, 2) < ROUND({R}.VALOR_ADIANTAMENTO, 2))
     OR (:COMPENSADO = 'S' AND ROUND({R}.T_COMPENSADO + {R}.T_RESARCIDO, 2) >= ROUND({R}.VALOR_ADIANTAMENTO, 2)))
   AND NOT (:PENDENTE = 'S' AND EXISTS (SELECT 1 FROM KALDO_FIN.TITULO_PAGAR TX
              JOIN KALDO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TX.CODIGO_TIPO_BAIXA
             WHERE TX.SEQUENCIAL_TITULO_PAGAR = {R}.CHAVE AND TB.TIPO = 'N' AND COALESCE(TB.PAGAR, 0) = 1)))sql"),
                {{"R", r}});
}

// One row per advance title and advance value, with what compensated and reimbursed it up to
// the base date, kept by the status filter; the supplier's and company's names joined once
// grouped.
QString titleRows(const Shape& s) {
    return fill(sql(R"sql(
SELECT G.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, G.CODIGO_EMPRESA, E.RAZAO_SOCIAL RAZAO_EMPRESA, G.CHAVE, G.NUMERO_TITULO, G.DATA,
       G.VALOR_ADIANTAMENTO, G.T_COMPENSADO, G.T_RESARCIDO FROM (
SELECT M.CODIGO_FORNECEDOR, M.CODIGO_EMPRESA, M.CHAVE, M.NUMERO_TITULO, M.DATA, M.VALOR_ADIANTAMENTO,
       SUM(CASE WHEN M.DATA_DOC <= :DATA_BASE THEN COALESCE(M.COMPENSADO, 0) ELSE 0 END) T_COMPENSADO,
       SUM(CASE WHEN M.DATA_DOC <= :DATA_BASE THEN COALESCE(M.RESARCIDO, 0) ELSE 0 END) T_RESARCIDO
  FROM (
{MOVEMENTS}
       ) M
 GROUP BY M.CODIGO_FORNECEDOR, M.CODIGO_EMPRESA, M.CHAVE, M.NUMERO_TITULO, M.DATA, M.VALOR_ADIANTAMENTO
) G
  JOIN KALDO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = G.CODIGO_FORNECEDOR
  JOIN KALDO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = G.CODIGO_EMPRESA
 WHERE {STATUS}
)sql"),
                {{"MOVEMENTS", movements(s)}, {"STATUS", statusFilter(QStringLiteral("G"))}});
}

// Header columns of a row R: the supplier as a caption and as a break key, the supplier and
// company filters as the user chose them (the synthetic query writes the supplier's code and
// name without a separator), the commitment filter.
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
    return fill(sql(R"sql(
CASE WHEN :CODIGO_FORNECEDOR = 0 THEN '< TODOS >' ELSE {R}.CODIGO_FORNECEDOR || {SEP}COALESCE({R}.RAZAO_SOCIAL, '') END RAZAO_FORNECEDOR,
       CASE WHEN :CODIGO_EMPRESA = 0 THEN '< TODAS >' ELSE '( ' || {R}.CODIGO_EMPRESA || ' ) - ' || COALESCE({R}.RAZAO_EMPRESA, '') END RAZAO_SOCIAL_EMPRESA)sql"),
                {{"R", r}, {"SEP", supplierSeparator}});
}

const char* const kCommitmentHeader = R"sql(
CASE WHEN :EMPENHO = 0 THEN '< TODAS >' ELSE '( ' || CAST(:EMPENHO AS INTEGER) || ' ) - ' || COALESCE((SELECT EH.DESCRICAO FROM KALDO_GER.EMPENHO EH WHERE EH.CODIGO_EMPENHO = :EMPENHO), '') END CONTA_CONTABIL)sql";

// The ORDER BY of the detailed queries; the ordering choice switches its sections on and off.
QString orderKeys(const QString& r) {
    return fill(sql(R"sql(
 ORDER BY /*ORDEM_NUMERICA(I)*/ {R}.CODIGO_FORNECEDOR, /*ORDEM_NUMERICA(F)*/
          /*ORDEM_ALFABETICA(I)*/ {R}.RAZAO_SOCIAL, /*ORDEM_ALFABETICA(F)*/
          {R}.CODIGO_EMPRESA, {R}.DATA, {R}.NUMERO_TITULO)sql"),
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
    return sql(R"sql(
/* PRG7879 */
SELECT E.CODIGO_EMPRESA CODIGO, '( ' || E.CODIGO_EMPRESA || ' ) - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL
  FROM KALDO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KALDO.EMPRESAS_PERMITIDAS EP)
UNION ALL
SELECT 0, '<Todas>' FROM DUAL
 ORDER BY 1)sql");
}

QString relatorioSql() {
    const Shape s = shapeOf(Kind::Relatorio);
    return fill(sql(R"sql(
/* PRG7879 2 */
{WITH}
SELECT {DESCRICAO},
       {QUEBRA},
       {FILTROS},
       {EMPENHO},
       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL, :DATA_BASE DATA_BASE,
       K.CODIGO_EMPRESA, K.CODIGO_FORNECEDOR, K.RAZAO_SOCIAL, K.CHAVE, K.NUMERO_TITULO, K.DATA,
       K.VALOR_ADIANTAMENTO, K.T_COMPENSADO, K.T_RESARCIDO,
       SUM(K.T_COMPENSADO) OVER (PARTITION BY K.CODIGO_FORNECEDOR) TOTAL_COMPENSADO,
       SUM(K.T_RESARCIDO) OVER (PARTITION BY K.CODIGO_FORNECEDOR) TOTAL_RESARCIDO
  FROM (
{TITULOS}) K
{ORDER_BY}, K.CHAVE, K.VALOR_ADIANTAMENTO)sql"),
                {{"WITH", sharedTables(s)},
                 {"DESCRICAO", descricaoFornecedor(QStringLiteral("K"))},
                 {"QUEBRA", quebraFornecedor(QStringLiteral("K"))},
                 {"FILTROS", filterHeaders(QStringLiteral("K"), QStringLiteral("' - ' || "))},
                 {"EMPENHO", sql(kCommitmentHeader)},
                 {"TITULOS", titleRows(s)},
                 {"ORDER_BY", orderKeys(QStringLiteral("K"))}});
}

namespace {

// The documents of the titles TITLES keeps, each title's running balance apart (TITLE_KEY
// opens its partition when there are several).
QString documentsSql(const QString& titles, const QString& titleKey) {
    Shape s = shapeOf(Kind::SubRelatorio);
    s.titles = titles;
    // Documents of one date enter the balance in a fixed order, so that every run agrees.
    return fill(sql(R"sql(
/* PRG7879 1 */
{WITH}
SELECT S.TIPO, S.CODIGO_FORNECEDOR, S.RAZAO_SOCIAL, S.CODIGO_EMPRESA, S.CHAVE, S.NUMERO_TITULO, S.DATA,
       S.VALOR_ADIANTAMENTO, S.COMPENSADO, S.RESARCIDO, S.DOC, S.DATA_DOC, S.VALOR_DOC, S.RAZAO_EMPRESA,
       {DESCRICAO},
       {QUEBRA},
       {FILTROS},
       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL,
       S.T_COMPENSADO, S.T_RESARCIDO, S.SALDO
  FROM (
SELECT M.*,
       SUM(COALESCE(M.COMPENSADO, 0)) OVER (PARTITION BY M.CHAVE) T_COMPENSADO,
       SUM(COALESCE(M.RESARCIDO, 0)) OVER (PARTITION BY M.CHAVE) T_RESARCIDO,
       M.VALOR_ADIANTAMENTO - SUM(COALESCE(M.COMPENSADO, 0) + COALESCE(M.RESARCIDO, 0))
         OVER (PARTITION BY {TITLE_KEY}M.CODIGO_FORNECEDOR, M.RAZAO_SOCIAL, M.CODIGO_EMPRESA, M.DATA, M.NUMERO_TITULO
               ORDER BY M.DATA_DOC NULLS LAST, M.TIPO, M.DOC, M.COMPENSADO, M.RESARCIDO
               ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) SALDO
  FROM (
{MOVEMENTS}
       ) M
       ) S
 WHERE {STATUS}
   AND S.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND S.DATA_DOC <= :DATA_BASE
{ORDER_BY}, S.SALDO DESC, S.DATA_DOC, S.TIPO, S.DOC, S.COMPENSADO, S.RESARCIDO)sql"),
                {{"WITH", sharedTables(s)},
                 {"DESCRICAO", descricaoFornecedor(QStringLiteral("S"))},
                 {"QUEBRA", quebraFornecedor(QStringLiteral("S"))},
                 {"FILTROS", filterHeaders(QStringLiteral("S"), QStringLiteral("' - ' || "))},
                 {"MOVEMENTS", movements(s)},
                 {"STATUS", statusFilter(QStringLiteral("S"))},
                 {"ORDER_BY", orderKeys(QStringLiteral("S"))},
                 {"TITLE_KEY", titleKey}});
}

} // namespace

QString subRelatorioSql() {
    return documentsSql(QLatin1String(kOneTitle), QString());
}

QString subRelatorioLoteSql(const db::Dialect& dialect) {
    if (!dialect.keyList)
        return {};
    return documentsSql(
        QStringLiteral("   AND ") +
            dialect.keyList(QStringLiteral("TP.SEQUENCIAL_TITULO_PAGAR"), QStringLiteral(":CHAVES")),
        QStringLiteral("M.CHAVE, "));
}

QString relatorioSinteticoSql(const db::Dialect& dialect) {
    const Shape s = shapeOf(Kind::Sintetico);
    return fill(sql(R"sql(
/* PRG7879 3 */
{WITH}
SELECT {DESCRICAO},
       R.RAZAO_SOCIAL,
       {QUEBRA},
       R.CODIGO_FORNECEDOR,
       {FILTROS},
       {EMPENHO},
       :DATA_INICIAL DATA_INICIAL, :DATA_FINAL DATA_FINAL,
       R.VALOR_ADIANTAMENTO, R.COMPENSADO, R.RESARCIDO, R.SALDO,
       {PERCENTUAL} * 100 PERCENTUAL
  FROM (
SELECT T.CODIGO_FORNECEDOR, T.RAZAO_SOCIAL, T.CODIGO_EMPRESA, T.RAZAO_EMPRESA,
       SUM(T.VALOR_ADIANTAMENTO) VALOR_ADIANTAMENTO, SUM(T.T_COMPENSADO) COMPENSADO, SUM(T.T_RESARCIDO) RESARCIDO,
       SUM(T.VALOR_ADIANTAMENTO) - SUM(T.T_COMPENSADO) - SUM(T.T_RESARCIDO) SALDO
  FROM (
{TITULOS}) T
 GROUP BY T.CODIGO_FORNECEDOR, T.RAZAO_SOCIAL, T.CODIGO_EMPRESA, T.RAZAO_EMPRESA
       ) R
 ORDER BY /*ORDEM_NUMERICA(I)*/ R.CODIGO_FORNECEDOR /*ORDEM_NUMERICA(F)*/
          /*ORDEM_ALFABETICA(I)*/ R.RAZAO_SOCIAL /*ORDEM_ALFABETICA(F)*/, R.CODIGO_EMPRESA)sql"),
                {{"WITH", sharedTables(s)},
                 {"DESCRICAO", descricaoFornecedor(QStringLiteral("R"))},
                 {"QUEBRA", quebraFornecedor(QStringLiteral("R"))},
                 {"FILTROS", filterHeaders(QStringLiteral("R"), QString())},
                 {"EMPENHO", sql(kCommitmentHeader)},
                 // A division that refuses a zero divisor, as the dialect writes it.
                 {"PERCENTUAL", dialect.divide(QStringLiteral("R.VALOR_ADIANTAMENTO"),
                                               QStringLiteral("SUM(R.VALOR_ADIANTAMENTO) OVER ()"))},
                 {"TITULOS", titleRows(s)}});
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
