#include "connection/SharedRoutines.h"

#include "db/Error.h"
#include "db/Query.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fin081 {

namespace {

// Capitals for a to z only; accented letters stay as they are.
QString asciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}

QString codeAsText(const QVariant& code) {
    if (code.isNull() || !code.isValid())
        return {};
    if (code.typeId() == QMetaType::Double) {
        const double d = code.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    return code.toString();
}
} // namespace

QDateTime DataHoraServidor() {
    db::Query q(db::kDataBaseAlias);
    q.setText(q.dialect().serverTime);
    q.declareField(QStringLiteral("Data"), db::FieldType::DateTime);
    q.open();
    return q.field(QStringLiteral("Data")).asDateTime();
}

QVariant EmpresaPadrao() {
    db::Query q(db::kDataBaseAlias);
    q.setText(q.dialect().getCompany);
    q.declareField(QStringLiteral("EMPRESA"), db::FieldType::Integer);
    q.open();
    const db::Field f = q.field(QStringLiteral("EMPRESA"));
    return QVariant(f.isNull() ? 0 : static_cast<int>(f.asInteger()));
}

QString UsuarioBanco() {
    db::Query q(db::kDataBaseAlias);
    q.setText(q.dialect().databaseUser);
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

QImage LogotipoEmpresa() {
    try {
        db::Query q(db::kDataBaseAlias);
        q.setLines({QStringLiteral("SELECT LOGOTIPO FROM KALDO_FIS.EMPRESA"),
                    QStringLiteral(" WHERE CODIGO_EMPRESA = KALDO.PKG_KALDO.GET_EMPRESA")});
        q.open();
        if (q.isEmpty() || q.field(QStringLiteral("LOGOTIPO")).isNull())
            return {};
        return QImage::fromData(q.field(QStringLiteral("LOGOTIPO")).asBlob());
    } catch (...) {
        // The logo is decoration: a report prints without it.
        return {};
    }
}

QString NomeEmpresa(double codigo) {
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(db::kDataBaseAlias);
    q.setText(
        QStringLiteral("select RAZAO_SOCIAL NOME from KALDO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.param(QStringLiteral("empresa")).setFloat(codigo);
    q.open();
    return q.isEmpty() ? QString() : asciiUpper(q.field(QStringLiteral("NOME")).asString());
}

QVariant BuscaDescricao(const QString& tabela, const QString& campoDescricao, const QString& campoCodigo,
                        const QString& condicaoExtra, const QVariant& codigo) {
    // The host's database reads an empty text as NULL, which equals nothing: no row. Other
    // servers would compare '' with a numeric code and fail instead.
    const QString code = codeAsText(codigo);
    if (code.isEmpty())
        return {};
    db::Query q(db::kDataBaseAlias);
    QStringList lines{QStringLiteral("SELECT ") + campoDescricao + QStringLiteral(" FROM ") + tabela +
                      QStringLiteral(" WHERE ") + campoCodigo + QStringLiteral(" = :1")};
    if (!condicaoExtra.isEmpty())
        lines << QStringLiteral("AND (") + condicaoExtra + u')';
    q.setLines(lines);
    q.param(QStringLiteral("1")).setString(code);
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

namespace {
struct Marker {
    qsizetype at;
    int kind; // 0 opening, 1 closing
};

// The markers (opening, closing) in the text from left to right. Where two would share
// characters ("/*S(I)*/*S(F)*/") the one that starts first is the marker.
std::vector<Marker> markersOf(const QString& s, const QString* marker) {
    std::vector<Marker> found;
    for (qsizetype from = 0;;) {
        const qsizetype opening = s.indexOf(marker[0], from);
        const qsizetype closing = s.indexOf(marker[1], from);
        if (opening < 0 && closing < 0)
            return found;
        const int kind = opening < 0 || (closing >= 0 && closing < opening) ? 1 : 0;
        found.push_back({kind == 0 ? opening : closing, kind});
        from = found.back().at + marker[kind].size();
    }
}
} // namespace

// An active section stands between "/*NAME(I)*/" and "/*NAME(F)*/"; an inactive one lies in
// one comment from "/*NAME(R)" to "NAME(R)*/" with its colons doubled, so that its
// parameters are not parameters of the query.
void AlternaSecaoSQL(db::Query& query, const QStringList& nomes, bool habilita) {
    QString s = query.text();
    for (const QString& n : nomes) {
        const QString active[] = {QStringLiteral("/*") + n + QStringLiteral("(I)*/"),
                                  QStringLiteral("/*") + n + QStringLiteral("(F)*/")};
        const QString inactive[] = {QStringLiteral("/*") + n + QStringLiteral("(R)"),
                                    n + QStringLiteral("(R)*/")};
        const QString* from = habilita ? inactive : active;
        const QString* to = habilita ? active : inactive;
        for (;;) {
            const std::vector<Marker> markers = markersOf(s, from);
            const auto isOpen = [](const Marker& m) { return m.kind == 0; };
            const auto open = std::find_if(markers.cbegin(), markers.cend(), isOpen);
            const auto close = std::find_if_not(markers.cbegin(), markers.cend(), isOpen);
            // A closing marker before its opening one leaves the name alone.
            if (open == markers.cend() || close == markers.cend() || close < open)
                break;
            // The opening markers up to the first closing one, and that one, change.
            QString section;
            qsizetype at = open->at;
            for (auto m = open; m <= close; ++m) {
                section += QStringView(s).mid(at, m->at - at);
                section += to[m->kind];
                at = m->at + from[m->kind].size();
            }
            const qsizetype end = at;
            section = habilita ? SubstituiTexto(section, QStringLiteral("::"), QStringLiteral(":"))
                               : SubstituiTexto(section, QStringLiteral(":"), QStringLiteral("::"));
            // "/*NAME(R)*/" reads both as an opening and as a closing marker: a comment mark
            // touching a marker would come back as another statement.
            if (!habilita && section.contains(QStringLiteral("/*") + n + QStringLiteral("(R)*/")))
                throw Error(
                    QStringLiteral("The section %1 of the query cannot be switched off: a comment mark "
                                   "touches its markers")
                        .arg(n));
            s = s.left(open->at) + section + s.mid(end);
        }
    }
    // Writing the text back re-parses its parameters (bound values stay); an unchanged text
    // is left alone, as reports switch their sections before every open.
    if (s != query.text())
        query.setText(s);
}

QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& novo) {
    if (padrao.isEmpty())
        return texto;
    QString out;
    qsizetype from = 0;
    for (qsizetype at; (at = texto.indexOf(padrao, from, Qt::CaseSensitive)) >= 0;
         from = at + padrao.size()) {
        out.append(QStringView(texto).mid(from, at - from));
        out.append(novo);
    }
    out.append(QStringView(texto).mid(from));
    return out;
}

} // namespace fin081
