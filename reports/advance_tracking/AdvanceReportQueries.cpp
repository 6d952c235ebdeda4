/*
 * Owns the three report queries (analytic, documents and synthetic), gives each its SQL and
 * fields, and binds report parameters into them. Every query's before-open hook switches its
 * ordering sections according to run_, which bind sets, so bind must come before any open. The
 * class also checks a period and a commitment code and looks up a supplier's name.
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
    // The hook reads run_ when the query opens, so the ordering follows the last bind.
    for (db::Query* query : {&Q_Relatorio, &Q_SubRelatorio, &Q_RelatorioSintetico})
        query->setBeforeOpen([this](db::Query& q) { applyOrdering(q); });
}

std::optional<Refusal> AdvanceReportQueries::checkPeriod(const QDate& from, const QDate& to) {
    // Equal dates are accepted. Only an end before the start is refused.
    if (to < from)
        return Refusal{QStringLiteral("A data inicial não pode ser maior que a final!")};
    return std::nullopt;
}

CommitmentCheck AdvanceReportQueries::checkCommitment(double code) {
    CommitmentCheck check;
    // Each call uses its own query and leaves the shared ones untouched.
    db::Query q(db::kDataBaseAlias);
    q.setLines({QStringLiteral("Select ativo, tipo_empenho_financeiro, codigo_grupo_empenho, descricao from "
                               "kaldo_ger.empenho "),
                QStringLiteral(" Where codigo_empenho = :codigo_empenho ")});
    q.param(QStringLiteral("codigo_empenho")).setFloat(code);
    q.open();
    // An unknown code is refused and returns with no description.
    if (q.isEmpty()) {
        check.refusal = Refusal{QStringLiteral("Empenho inexistente!!")};
        return check;
    }
    // The description is set even when the checks below refuse the code.
    check.description = q.field(QStringLiteral("descricao")).asString();
    // The active flag is checked before the financial type, so an inactive commitment gives only
    // the first refusal.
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
    // Booleans are passed as 1/0 and as "S"/"N".
    query.param(QStringLiteral("filtra_rede")).setFloat(p.network ? 1 : 0);
    query.param(QStringLiteral("pendente")).setString(p.pending ? QStringLiteral("S") : QStringLiteral("N"));
    query.param(QStringLiteral("compensado"))
        .setString(p.compensated ? QStringLiteral("S") : QStringLiteral("N"));
}

db::Query& AdvanceReportQueries::bind(const ReportParameters& parameters) {
    run_ = parameters;
    db::Query& target = main(run_.form);
    // Closing before binding makes the new parameters apply on the next open.
    target.close();
    bindCommon(target, run_);
    // The documents query gets the common parameters even for the synthetic form.
    Q_SubRelatorio.close();
    bindCommon(Q_SubRelatorio, run_);
    return target;
}

db::Query& AdvanceReportQueries::main(ReportForm form) {
    return form == ReportForm::Analytic ? Q_Relatorio : Q_RelatorioSintetico;
}

db::Query& AdvanceReportQueries::bindDocuments(double chave) {
    // Closed so that its next open runs with the new key.
    Q_SubRelatorio.close();
    Q_SubRelatorio.param(QStringLiteral("chave")).setFloat(chave);
    return Q_SubRelatorio;
}

void AdvanceReportQueries::close() {
    Q_Relatorio.close();
    Q_SubRelatorio.close();
    Q_RelatorioSintetico.close();
}

void AdvanceReportQueries::applyOrdering(db::Query& query) const {
    const bool numeric = run_.ordering == Ordering::Numeric;
    // Exactly one of the two ordering sections is enabled for each open.
    AlternaSecaoSQL(query, {QStringLiteral("ORDEM_NUMERICA")}, numeric);
    AlternaSecaoSQL(query, {QStringLiteral("ORDEM_ALFABETICA")}, !numeric);
}

} // namespace fin081::advance_tracking
