/*
 * Sets up the report's four queries (the three public ones and a batch documents query whose text
 * depends on the dialect), each reapplying the ordering of the last bound run as it opens. bind()
 * stores the run's parameters and rebinds the queries; openDocuments() then serves one title's
 * documents, either by opening Q_SubRelatorio on its key or, when the batch query has text, from
 * held_, a map of rounded title keys to rows that readAhead() fills for up to kReadAheadTitles
 * distinct titles at once. Each held entry is handed out once and the whole map is dropped when it
 * grows old, on a new bind or on close(). The static checks and lookups open their own queries.
 */
#include "reports/advance_tracking/AdvanceReportQueries.h"

#include "connection/SharedRoutines.h"
#include "reports/advance_tracking/ReportQueries.h"

namespace fin081::advance_tracking {

AdvanceReportQueries::AdvanceReportQueries() {
    Q_Relatorio.setText(relatorioSql());
    declareRelatorioFields(Q_Relatorio);
    Q_SubRelatorio.setText(subRelatorioSql());
    declareSubRelatorioFields(Q_SubRelatorio);
    // Its percentage is written as the database divides.
    Q_RelatorioSintetico.setText(relatorioSinteticoSql(Q_RelatorioSintetico.dialect()));
    declareRelatorioSinteticoFields(Q_RelatorioSintetico);
    documentsAhead_.setText(subRelatorioLoteSql(documentsAhead_.dialect()));
    declareSubRelatorioFields(documentsAhead_);
    for (db::Query* query : {&Q_Relatorio, &Q_SubRelatorio, &Q_RelatorioSintetico, &documentsAhead_})
        query->setBeforeOpen([this](db::Query& q) { applyOrdering(q); });
}

std::optional<Refusal> AdvanceReportQueries::checkPeriod(const QDate& from, const QDate& to) {
    if (to < from)
        return Refusal{QStringLiteral("A data inicial não pode ser maior que a final!")};
    return std::nullopt;
}

CommitmentCheck AdvanceReportQueries::checkCommitment(double code) {
    CommitmentCheck check;
    db::Query q(db::kDataBaseAlias);
    q.setLines({QStringLiteral("Select ativo, tipo_empenho_financeiro, codigo_grupo_empenho, descricao from "
                               "kaldo_ger.empenho "),
                QStringLiteral(" Where codigo_empenho = :codigo_empenho ")});
    q.param(QStringLiteral("codigo_empenho")).setFloat(code);
    q.open();
    // An unknown code refuses with an empty description.
    if (q.isEmpty()) {
        check.refusal = Refusal{QStringLiteral("Empenho inexistente!!")};
        return check;
    }
    check.description = q.field(QStringLiteral("descricao")).asString();
    // The description is kept even when refused; inactivity is tested first, so an inactive
    // commitment reports that even if it is also not for finance.
    if (q.field(QStringLiteral("ativo")).asInteger() == 0)
        check.refusal = Refusal{QStringLiteral("Empenho Desativado!!")};
    else if (q.field(QStringLiteral("tipo_empenho_financeiro")).asInteger() == 0)
        check.refusal = Refusal{QStringLiteral("Empenho não ativado para Financeiro!!")};
    return check;
}

QString AdvanceReportQueries::supplierName(double code) {
    return BuscaDescricao(QStringLiteral("KALDO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                          QStringLiteral("CODIGO_FORNECEDOR"), QString(), code)
        .toString();
}

void AdvanceReportQueries::bindCommon(db::Query& query, const ReportParameters& p) {
    query.param(QStringLiteral("codigo_empresa")).setFloat(p.company);
    query.param(QStringLiteral("codigo_fornecedor")).setFloat(p.supplier);
    query.param(QStringLiteral("empenho")).setFloat(p.commitment);
    query.param(QStringLiteral("data_inicial")).setDate(p.from);
    query.param(QStringLiteral("data_final")).setDate(p.to);
    query.param(QStringLiteral("data_base")).setDate(p.base);
    // The flags reach the SQL as 1/0 and 'S'/'N', the forms its conditions compare against.
    query.param(QStringLiteral("filtra_rede")).setFloat(p.network ? 1 : 0);
    query.param(QStringLiteral("pendente")).setString(p.pending ? QStringLiteral("S") : QStringLiteral("N"));
    query.param(QStringLiteral("compensado"))
        .setString(p.compensated ? QStringLiteral("S") : QStringLiteral("N"));
}

db::Query& AdvanceReportQueries::bind(const ReportParameters& parameters) {
    run_ = parameters;
    db::Query& target = main(run_.form);
    // Closed before binding, so the new values take effect when the layout opens it.
    target.close();
    bindCommon(target, run_);
    Q_SubRelatorio.close();
    bindCommon(Q_SubRelatorio, run_);
    // Dropping the held rows keeps documents read for an earlier run from being handed out in this
    // one.
    held_.clear();
    if (readsAhead())
        bindCommon(documentsAhead_, run_);
    return target;
}

db::Query& AdvanceReportQueries::main(ReportForm form) {
    return form == ReportForm::Analytic ? Q_Relatorio : Q_RelatorioSintetico;
}

db::Query& AdvanceReportQueries::bindDocuments(double chave) {
    Q_SubRelatorio.close();
    Q_SubRelatorio.param(QStringLiteral("chave")).setFloat(chave);
    return Q_SubRelatorio;
}

db::Query& AdvanceReportQueries::openDocuments(int titleRow) {
    db::Query& titles = Q_Relatorio;
    const int keyColumn = titles.fieldIndex(QStringLiteral("CHAVE"));
    const double chave = titles.valueAt(titleRow, keyColumn).toDouble();
    if (!readsAhead()) {
        bindDocuments(chave).open();
        return Q_SubRelatorio;
    }
    Q_SubRelatorio.close();
    // Rows held longer than kReadAheadAge (1000 ms) are dropped and read again.
    if (std::chrono::steady_clock::now() - heldSince_ > kReadAheadAge)
        held_.clear();
    // Keys are rounded, so 1234.0000001 and 1234 meet the same entry.
    const qint64 key = qRound64(chave);
    auto held = held_.find(key);
    // On a miss, readAhead starts at this row, whose key is the first it holds, with an empty list
    // when the title has no documents.
    if (held == held_.end()) {
        readAhead(titleRow, keyColumn);
        held = held_.find(key);
    }
    // The entry is erased once taken, so asking for the same title again reads it anew.
    std::vector<QVariantList> rows = std::move(held->second);
    held_.erase(held); // used once
    Q_SubRelatorio.openRows(heldColumns_, std::move(rows));
    return Q_SubRelatorio;
}

void AdvanceReportQueries::readAhead(int row, int keyColumn) {
    held_.clear(); // a failed read leaves nothing that passes for a title's documents
    std::unordered_map<qint64, std::vector<QVariantList>> ahead;
    QStringList keys;
    // Stops at kReadAheadTitles distinct keys or at the first row past the end; rows keyed 7, 7, 9
    // give the list "7,9" and two entries.
    for (int r = row; keys.size() < kReadAheadTitles; ++r) {
        const QVariant value = Q_Relatorio.valueAt(r, keyColumn);
        if (!value.isValid())
            break;
        const qint64 key = qRound64(value.toDouble());
        if (ahead.try_emplace(key).second) // a title without documents is held with none
            keys << QString::number(key);
    }
    documentsAhead_.close();
    documentsAhead_.param(QStringLiteral("chaves")).setString(keys.join(u','));
    // Time is taken before the statement runs, so the age counts the read itself.
    const auto readAt = std::chrono::steady_clock::now();
    documentsAhead_.open();
    heldColumns_ = documentsAhead_.columns();
    const int documentKey = documentsAhead_.fieldIndex(QStringLiteral("CHAVE"));
    for (QVariantList& values : documentsAhead_.takeRows())
        ahead[qRound64(values[documentKey].toDouble())].push_back(std::move(values));
    // The map is replaced only once every row is read.
    held_ = std::move(ahead);
    heldSince_ = readAt;
}

void AdvanceReportQueries::close() {
    held_.clear();
    documentsAhead_.close();
    Q_Relatorio.close();
    Q_SubRelatorio.close();
    Q_RelatorioSintetico.close();
}

void AdvanceReportQueries::applyOrdering(db::Query& query) const {
    const bool numeric = run_.ordering == Ordering::Numeric;
    // Exactly one of the two ORDER BY sections is switched on.
    AlternaSecaoSQL(query, {QStringLiteral("ORDEM_NUMERICA")}, numeric);
    AlternaSecaoSQL(query, {QStringLiteral("ORDEM_ALFABETICA")}, !numeric);
}

} // namespace fin081::advance_tracking
