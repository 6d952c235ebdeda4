// Generated sample data for demonstrations and benchmarks: realistic names and every kind of
// advance movement, from a fixed seed. Only the raw output of std::mt19937 is used (its
// sequence is fixed by the standard), with explicit arithmetic on it, so a scale gives the
// same rows on every platform and backend. Random draws are sequenced by statements or by
// braced lists, never by the unspecified order of function arguments.
#include "host/sample/SampleData.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace fin081::sample {

namespace {
// Sizes of one scale. Advances settle on first plus 0..days-1 days, so the window holds days
// dates.
struct ScaleParameters {
    int suppliers;
    int advances;
    QDate first; // first settlement date
    int days;    // settlement dates spread over this many days
};

// Bench and Large share the same start and window length; Large only multiplies the counts by ten.
// Every other scale gets 60 suppliers and 400 advances over 366 days.
ScaleParameters parametersOf(Scale scale) {
    if (scale == Scale::Bench)
        return {1500, 22000, QDate(2023, 1, 1), 730};
    // Ten times the bench sample over the same two years: ten times the suppliers, each with
    // as many titles as there.
    if (scale == Scale::Large)
        return {15000, 220000, QDate(2023, 1, 1), 730};
    return {60, 400, QDate(2024, 1, 1), 366};
}

// Each scale's seed is fixed, so repeated runs give identical rows. Scales other than Bench and
// Large share the default seed.
quint32 seedOf(Scale scale) {
    switch (scale) {
    case Scale::Bench:
        return 20240229u;
    case Scale::Large:
        return 20261215u;
    default:
        return 19700101u;
    }
}

// Maps raw engine output to ranges by plain modulo, with no library distribution involved. between
// is inclusive at both ends: between(0, 99) is next() % 100.
class Random {
public:
    explicit Random(quint32 seed)
        : engine_(seed) {}
    quint32 next() { return static_cast<quint32>(engine_()); }
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<quint32>(hi - lo + 1)); }
    qint64 between64(qint64 lo, qint64 hi) {
        // Two 32-bit draws are joined into one 64-bit value before it is reduced to [lo, hi].
        const quint64 wide = (quint64(next()) << 32) | next();
        return lo + static_cast<qint64>(wide % quint64(hi - lo + 1));
    }
    // True when the draw's remainder modulo 100 is below p. percent(12) is true for remainders
    // 0..11, so 12 in 100.
    bool percent(int p) { return static_cast<int>(next() % 100) < p; }
    // N comes from the array's type, so entries can be added to the tables below without changing
    // any count.
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) { return items[next() % N]; }

private:
    std::mt19937 engine_;
};

const char* const kActivities[] = {
    "Agropecuária",
    "Comercial",
    "Distribuidora",
    "Transportes",
    "Metalúrgica",
    "Embalagens",
    "Cooperativa Agroindustrial",
    "Madeireira",
    "Construtora",
    "Laticínios",
    "Frigorífico",
    "Cerealista",
    "Serralheria",
    "Gráfica",
    "Engenharia",
    "Tecnologia",
    "Química",
    "Armazéns Gerais",
    "Fertilizantes",
    "Autopeças",
    "Rações",
    "Sementes",
    "Logística",
    "Usinagem",
    "Plásticos",
};
const char* const kCores[] = {
    "Oliveira",       "Santos",          "Pereira",        "Almeida",
    "Ferreira",       "Rodrigues",       "Souza",          "Lima",
    "Carvalho",       "Gomes",           "Ribeiro",        "Martins",
    "Rocha",          "Barbosa",         "Teixeira",       "Vale do Iguaçu",
    "Serra Gaúcha",   "Campos Gerais",   "Santa Rita",     "São Jorge",
    "Nova Esperança", "Três Fronteiras", "Bela Vista",     "Rio Doce",
    "Ouro Verde",     "Planalto",        "Horizonte",      "Aliança",
    "Progresso",      "Pioneira",        "Irmãos Zanella", "Irmãos Bortolini",
    "Guaíra",         "Paranapanema",    "Tibagi",         "Itaipu",
};
// The empty qualifier appears three times, so 3 of 8 draws add no qualifier.
const char* const kQualifiers[] = {"",        "",        "",          " do Brasil",
                                   " do Sul", " Paraná", " e Filhos", " Industrial"};
// "Ltda." is listed three times, so 3 of 7 draws end with it.
const char* const kSuffixes[] = {"Ltda.", "Ltda.", "Ltda.", "S.A.", "Eireli", "Ltda. - EPP", "ME"};
const char* const kFirstNames[] = {"José",      "Maria",    "Antônio", "Ana",     "Carlos",
                                   "Francisca", "Paulo",    "Juliana", "Marcos",  "Adriana",
                                   "Luiz",      "Fernanda", "Sérgio",  "Patrícia"};
const char* const kLastNames[] = {"da Silva", "dos Santos", "Oliveira", "Souza",      "Pereira",
                                  "Costa",    "Ferreira",   "Alves",    "Nascimento", "Zanella"};
// The city name and its two-letter state code, written together into supplier rows.
struct City {
    const char* name;
    const char* uf;
};
const City kCities[] = {
    {"Curitiba", "PR"},       {"Londrina", "PR"},     {"Maringá", "PR"},      {"Cascavel", "PR"},
    {"Ponta Grossa", "PR"},   {"Toledo", "PR"},       {"Joinville", "SC"},    {"Blumenau", "SC"},
    {"Chapecó", "SC"},        {"Itajaí", "SC"},       {"Porto Alegre", "RS"}, {"Caxias do Sul", "RS"},
    {"Passo Fundo", "RS"},    {"São Paulo", "SP"},    {"Campinas", "SP"},     {"Ribeirão Preto", "SP"},
    {"Belo Horizonte", "MG"}, {"Uberlândia", "MG"},   {"Goiânia", "GO"},      {"Rio Verde", "GO"},
    {"Cuiabá", "MT"},         {"Rondonópolis", "MT"}, {"Campo Grande", "MS"}, {"Dourados", "MS"},
};
const char* const kAdvanceTexts[] = {"Adiantamento de safra",      "Adiantamento de insumos",
                                     "Adiantamento de fretes",     "Adiantamento de manutenção",
                                     "Adiantamento de embalagens", "Adiantamento de serviços",
                                     "Adiantamento de peças",      "Adiantamento de obra"};
const char* const kOccurrenceTexts[] = {
    "Compensação do adiantamento conforme acerto comercial",
    "Compensação com bonificação concedida pelo fornecedor",
    "Compensação autorizada pela diretoria financeira",
    "Compensação de saldo de adiantamento com devolução de mercadorias",
};
const char* const kDestinations[] = {"São Paulo - feira APAS", "Chapecó - visita técnica",
                                     "Brasília - reunião MAPA", "Porto Alegre - Expointer",
                                     "Cascavel - Show Rural"};

struct Supplier {
    int code;
};

// Streams every sample table into the sink from one Random. Each table has its own id counter, and
// every row takes the counter's next value, starting at 1. The order of draws decides every later
// value, so inserting or reordering a draw changes all the rows after it.
class Generator {
public:
    Generator(RowSink& sink, Scale scale)
        : out_(sink)
        , p_(parametersOf(scale))
        , rnd_(seedOf(scale))
        , titulo_(schema::table("KALDO_FIN.TITULO_PAGAR"))
        , custo_(schema::table("KALDO_FIN.CUSTO_TITULO_PAGAR"))
        , transacao_(schema::table("KALDO_FIN.TRANSACAO_TITULO_PAGAR"))
        , adiantamento_(schema::table("KALDO_FIN.ADIANTAMENTO_FORNECEDOR"))
        , pagamento_(schema::table("KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO"))
        , historico_(schema::table("KALDO_FIN.HISTORICO_OCORRENCIA"))
        , receber_(schema::table("KALDO_FIN.TITULO_RECEBER"))
        , baixaReceber_(schema::table("KALDO_FIN.BAIXA_TITULO_RECEBER"))
        , resarcimento_(schema::table("KALDO_FIN.ADIANTAMENTO_RESARCIMENTO"))
        , nota_(schema::table("KALDO_MAT.NOTA_ENTRADA"))
        , vencimento_(schema::table("KALDO_MAT.VENCIMENTOS_NOTA"))
        , viagem_(schema::table("KALDO_VEN.ADIANTAMENTO_VIAGEM")) {}

    // Suppliers must exist before the first advance, because pickSupplier takes a modulo of
    // suppliers_.size().
    void run() {
        quotations();
        suppliers();
        for (int i = 0; i < p_.advances; ++i)
            advance();
    }

private:
    // index is the quotation index of the title's currency. 1 is the constant 1.0 series; 2 and 3
    // are the random walks written by quotations().
    struct Title {
        int seq;
        int company;
        int supplier;
        QDate settled;
        qint64 cents; // in the title's currency
        int index;
    };

    // Whole cents become a decimal amount: 123456 gives 1234.56.
    static double money(qint64 cents) { return static_cast<double>(cents) / 100.0; }

    // Business-day quotations as a random walk in ten-thousandths.
    void quotations() {
        // Index 1 gets a single quote of 1.0. Indexes 2 and 3 get one row per weekday, from 60
        // days before the settlement window to 240 days after it.
        const Table& t = schema::table("KALDO_FIN.COTACAO_INDICE");
        out_.row(t, {1, "2000-01-01", 1.0});
        // The quotes are in ten-thousandths, so 49000 is 4.9. Each step moves by at most 300 (or
        // 320) and is clamped to the stated bounds.
        qint64 dollar = 49000, euro = 53500;
        for (QDate d = p_.first.addDays(-60); d <= p_.first.addDays(p_.days + 240); d = d.addDays(1)) {
            // Saturdays (6) and Sundays (7) are skipped, so their quotes stay unwritten.
            if (d.dayOfWeek() > 5)
                continue;
            dollar = std::clamp<qint64>(dollar + rnd_.between(-300, 300), 42000, 58000);
            euro = std::clamp<qint64>(euro + rnd_.between(-320, 320), 46000, 63000);
            out_.row(t, {2, d, static_cast<double>(dollar) / 10000.0});
            out_.row(t, {3, d, static_cast<double>(euro) / 10000.0});
        }
    }

    // A company name and its trade name ("Laticínios Santa Rita", without the legal suffix).
    std::pair<QString, QString> uniqueName() {
        // Draws again until the full name has at most 50 characters and has not been used before.
        // The trade name is cut to 40 characters.
        for (;;) {
            QString fantasy = QString::fromUtf8(rnd_.pick(kActivities));
            fantasy += u' ' + QString::fromUtf8(rnd_.pick(kCores));
            QString name = fantasy + QString::fromUtf8(rnd_.pick(kQualifiers));
            name += u' ' + QString::fromUtf8(rnd_.pick(kSuffixes));
            if (name.size() <= 50 && names_.insert(name).second)
                return {name, fantasy.left(40)};
        }
    }

    QString personName() {
        QString name = QString::fromUtf8(rnd_.pick(kFirstNames));
        name += u' ' + QString::fromUtf8(rnd_.pick(kLastNames));
        return name;
    }

    void suppliers() {
        const Table& t = schema::table("KALDO_MAT.FORNECEDOR");
        struct HeadOffice {
            QString name;
            QString fantasy;
            qint64 base;
            int branches;
        };
        std::vector<HeadOffice> heads;
        for (int i = 0; i < p_.suppliers; ++i) {
            const int code = 1001 + i;
            const City& city = rnd_.pick(kCities);
            // Kind 0..2 (3%) is a person. Kind 3..22 (20%) is a branch once some head office
            // exists, so the first supplier is always a head office or a person. The rest are new
            // head offices.
            const int kind = rnd_.between(0, 99);
            if (kind < 3) {
                // A person: no company tax ids.
                const QString name = personName();
                // A person has null in both CNPJ columns.
                out_.row(t, {code, name, name + QStringLiteral(" Representações"), nullptr, nullptr,
                             QString::fromUtf8(city.name), city.uf, 1});
            } else if (kind < 23 && !heads.empty()) {
                // A branch in the network of an earlier head office.
                HeadOffice& head = heads[rnd_.next() % heads.size()];
                // The head office itself counts as branch 1, so its first branch gets cnpj(base,
                // 2) and points to the head's cnpj(base, 1).
                ++head.branches;
                const QString name =
                    (head.name + QStringLiteral(" - ") + QString::fromUtf8(city.name)).left(60);
                out_.row(t, {code, name, head.fantasy, cnpj(head.base, head.branches), cnpj(head.base, 1),
                             QString::fromUtf8(city.name), city.uf, 1});
            } else {
                // Bases step by 3571 and vary by at most 3000, so two head offices never share a
                // base. For i = 100 the base falls between 10,357,100 and 10,360,100. With 15000
                // suppliers it still has eight digits.
                const qint64 base = 10000000 + qint64(i) * 3571 + rnd_.between(0, 3000);
                const auto [name, fantasy] = uniqueName();
                heads.push_back({name, fantasy, base, 1});
                // The last value is 1 for 97% of head offices and always 1 for persons and
                // branches.
                out_.row(t, {code, name, fantasy, cnpj(base, 1), cnpj(base, 1), QString::fromUtf8(city.name),
                             city.uf, rnd_.percent(97) ? 1 : 0});
            }
            suppliers_.push_back({code});
        }
    }

    // Half the titles go to a tenth of the suppliers, as in real ledgers.
    int pickSupplier() {
        // top is at least 1. With 60 suppliers, half the draws come from the first six codes
        // (1001..1006) and the other half from all 60.
        const std::size_t n = suppliers_.size();
        const std::size_t top = std::max<std::size_t>(1, n / 10);
        return suppliers_[rnd_.percent(50) ? rnd_.next() % top : rnd_.next() % n].code;
    }

    int pickCompany() {
        const int r = rnd_.between(0, 99);
        // Company 1 takes 45% of titles, 2 takes 30%, 3 takes 20% and 4 takes 5%.
        return r < 45 ? 1 : r < 75 ? 2 : r < 95 ? 3 : 4;
    }

    qint64 pickValueCents(int index) {
        const int r = rnd_.between(0, 99);
        // Half the values fall between 500.00 and 10,000.00, 35% up to 60,000.00 and 15% up to
        // 300,000.00. Foreign-currency amounts are then divided by five, so 50,000.00 becomes
        // 10,000.00.
        qint64 cents = r < 50   ? rnd_.between64(500'00, 10'000'00)
                       : r < 85 ? rnd_.between64(10'000'00, 60'000'00)
                                : rnd_.between64(60'000'00, 300'000'00);
        if (index != 1)
            cents /= 5;
        return cents;
    }

    // Splits an amount into n parts of whole cents that add up to it.
    static std::vector<qint64> split(qint64 cents, int n) {
        // n must be at least 1. The last part takes the remainder: 1000 cents in 3 parts gives
        // 333, 333 and 334.
        std::vector<qint64> parts(n, cents / n);
        parts.back() += cents - (cents / n) * n;
        return parts;
    }

    void costLines(int seq, qint64 cents, int commitment) {
        // In 12% of cases the amount is split across two cost lines. The first gets 30–70% under
        // the given commitment, the rest goes under commitment 13, and both still add up to cents.
        // The fourth value is always 110..190 in steps of 10.
        if (rnd_.percent(12)) {
            const qint64 first = cents * rnd_.between(30, 70) / 100;
            out_.row(custo_, {++costId_, seq, commitment, rnd_.between(1, 9) * 10 + 100, money(first)});
            out_.row(custo_, {++costId_, seq, 13, rnd_.between(1, 9) * 10 + 100, money(cents - first)});
        } else {
            out_.row(custo_, {++costId_, seq, commitment, rnd_.between(1, 9) * 10 + 100, money(cents)});
        }
    }

    int invoice(const Title& t, QDate entered, qint64 totalCents) {
        const int seq = ++invoiceSeq_;
        // The invoice number 1000 + 3·seq + 0..2 rises with seq and cannot repeat, since 3·seq + 2
        // < 3·(seq + 1). The issue date is 0..4 days before entry.
        out_.row(nota_, {seq, t.company, t.supplier, 1000 + seq * 3 + rnd_.between(0, 2),
                         rnd_.percent(90) ? "1" : "2", entered.addDays(-rnd_.between(0, 4)), entered,
                         money(totalCents)});
        return seq;
    }

    void compensation(const Title& t, int percentLo, int percentHi) {
        // A "C" transaction 5..150 days after settlement, for a drawn percentage of the title's
        // amount.
        out_.row(transacao_, {++transactionId_, t.seq, "C", t.settled.addDays(rnd_.between(5, 150)),
                              money(t.cents * rnd_.between(percentLo, percentHi) / 100)});
    }

    void reimbursed(const Title& t, int advanceId) {
        // One or two receivables (two in 25% of cases) share 20–100% of the title. Each is linked
        // to the advance by a reimbursement row. Advances of this kind always have an advance
        // record, so advanceId is never 0 here.
        const int count = rnd_.percent(25) ? 2 : 1;
        for (qint64 part : split(t.cents * rnd_.between(20, 100) / 100, count)) {
            const int seq = ++receivableSeq_;
            const QDate issued = t.settled.addDays(rnd_.between(10, 90));
            // The receivable is numbered like RS-000042 and falls due 30 days after issue. Base
            // currency gets rate 0.0. Other currencies get 0.0 or 5.0000..5.3000, half and half.
            out_.row(
                receber_,
                {seq, t.company, t.supplier, QStringLiteral("RS-%1").arg(seq, 6, 10, QLatin1Char('0')),
                 issued, issued.addDays(30), money(part), t.index,
                 t.index == 1 ? V(0.0) : V(rnd_.percent(50) ? 0.0 : 5.0 + rnd_.between(0, 3000) / 10000.0)});
            out_.row(resarcimento_, {++reimbursementId_, advanceId, seq});
            // Most are received in full, some only in part.
            const qint64 received = rnd_.percent(80) ? part : part * rnd_.between(10, 90) / 100;
            // One to three settlements split the received amount. Each comes 5..40 days after the
            // previous one.
            const int settlements = rnd_.between(1, 3);
            QDate when = issued;
            for (qint64 s : split(received, settlements)) {
                when = when.addDays(rnd_.between(5, 40));
                out_.row(baixaReceber_, {++receivableSettlementId_, seq, when, money(s)});
            }
        }
        if (rnd_.percent(25))
            compensation(t, 5, 40);
    }

    void instalments(const Title& t) {
        // Two invoices in 35% of cases. 45% compensate the whole title, the rest 30–95% of it,
        // split evenly across the invoices.
        const int invoices = rnd_.percent(35) ? 2 : 1;
        const qint64 compensated = rnd_.percent(45) ? t.cents : t.cents * rnd_.between(30, 95) / 100;
        for (qint64 share : split(compensated, invoices)) {
            const int count = rnd_.between(2, 16);
            const QDate entered = t.settled.addDays(rnd_.between(5, 90));
            // Some instalments of the invoice are paid in cash, not against the advance.
            const int cash = rnd_.percent(20) ? rnd_.between(1, 2) : 0;
            const std::vector<qint64> parts = split(share, count);
            const qint64 cashPart = parts.front();
            const int seq = invoice(t, entered, share + cash * cashPart);
            for (int i = 0; i < count + cash; ++i) {
                const bool againstAdvance = i < count;
                const qint64 amount = againstAdvance ? parts[i] : cashPart;
                // Instalment i + 1 falls due i + 1 months after the invoice was entered.
                out_.row(vencimento_,
                         {++instalmentId_, seq, i + 1, entered.addMonths(i + 1), money(amount),
                          againstAdvance ? V(t.seq) : V(), againstAdvance ? V(money(amount)) : V()});
            }
        }
    }

    void payments(const Title& t) {
        // One to eight payment titles share 40–100% of the advance. They take numbers from
        // titleSeq_, the same counter as advances, so both kinds interleave in one numbering. Each
        // payment is 3..25 days after the previous one.
        const int count = rnd_.between(1, 8);
        QDate when = t.settled;
        for (qint64 part : split(t.cents * rnd_.between(40, 100) / 100, count)) {
            when = when.addDays(rnd_.between(3, 25));
            const int paid = ++titleSeq_;
            out_.row(titulo_, {paid, t.company, t.supplier, QStringLiteral("NF-%1").arg(40000 + paid),
                               when.addDays(-7), when, when, money(part), t.index, 0.0, "N", "A", nullptr, 1,
                               QStringLiteral("Fornecimento pago com adiantamento")});
            costLines(paid, part, rnd_.percent(50) ? 10 : 13);
            const int transaction = ++transactionId_;
            // The "A" transaction is written first so the link row can reference its id together
            // with the advance and the paid title.
            out_.row(transacao_, {transaction, paid, "A", when, money(part)});
            out_.row(pagamento_, {++paymentId_, t.seq, paid, transaction, money(part)});
        }
    }

    void occurrences(const Title& t) {
        // One to three type-2 history rows, each 10..120 days after settlement, with its date
        // repeated as dd.MM.yyyy text. In 40% of cases a type-1 extension follows with a null last
        // column, and in 10% a 5–30% compensation.
        const int count = rnd_.between(1, 3);
        for (int i = 0; i < count; ++i) {
            const QDate when = t.settled.addDays(rnd_.between(10, 120));
            out_.row(historico_,
                     {++occurrenceId_, t.seq, 2, when, QString::fromUtf8(rnd_.pick(kOccurrenceTexts)),
                      when.toString(QStringLiteral("dd.MM.yyyy"))});
        }
        if (rnd_.percent(40))
            out_.row(historico_, {++occurrenceId_, t.seq, 1, t.settled.addDays(rnd_.between(1, 30)),
                                  "Prorrogação solicitada pelo fornecedor", nullptr});
        if (rnd_.percent(10))
            compensation(t, 5, 30);
    }

    void travel(int advanceId, QDate settled) {
        // Departure is 3..30 days after settlement; return is 1..6 days after departure.
        const QDate leaves = settled.addDays(rnd_.between(3, 30));
        const QString traveller = personName();
        out_.row(viagem_, {++travelId_, advanceId, traveller, QString::fromUtf8(rnd_.pick(kDestinations)),
                           leaves, leaves.addDays(rnd_.between(1, 6))});
    }

    void advance() {
        Title t;
        t.seq = ++titleSeq_;
        t.company = pickCompany();
        t.supplier = pickSupplier();
        // Settlement falls on one of the p_.days dates of the window, from p_.first onwards.
        t.settled = p_.first.addDays(rnd_.between(0, p_.days - 1));
        const int currency = rnd_.between(0, 99);
        // 88% of titles are in index 1, 8% in index 2 and 4% in index 3.
        t.index = currency < 88 ? 1 : currency < 96 ? 2 : 3;
        t.cents = pickValueCents(t.index);
        const QDate issued = t.settled.addDays(-rnd_.between(0, 5));

        V rate = 0.0;
        // Base currency gets null in 10% of cases, otherwise 0.0. Foreign titles keep 0.0 in 45%
        // of cases, get 4.8 (index 2) or 5.2 plus 0..0.5 in another 45%, and null in 10%.
        if (t.index == 1)
            rate = rnd_.percent(10) ? V() : V(0.0);
        else if (const int r = rnd_.between(0, 99); r >= 45)
            rate = r < 90 ? V((t.index == 2 ? 4.8 : 5.2) + rnd_.between(0, 5000) / 10000.0) : V();

        const int approval = rnd_.between(0, 99);
        // Status is A in 94% of titles, P in 3%, R in 2% and null in 1%. Settlement types are 1,
        // 3, 2 and 4 in 90%, 5%, 3% and 2% of titles.
        const V status = approval < 94 ? V("A") : approval < 97 ? V("P") : approval < 99 ? V("R") : V();
        const int settlement = rnd_.between(0, 99);
        const int settlementType = settlement < 90 ? 1 : settlement < 95 ? 3 : settlement < 98 ? 2 : 4;

        enum Kind { Reimbursed, Instalments, Payments, Occurrence, SingleInvoice, Open, Travel };
        const int k = rnd_.between(0, 99);
        // The kinds take 12%, 28%, 15%, 10%, 15%, 15% and 5% of titles, in the order listed.
        const Kind kind = k < 12   ? Reimbursed
                          : k < 40 ? Instalments
                          : k < 55 ? Payments
                          : k < 65 ? Occurrence
                          : k < 80 ? SingleInvoice
                          : k < 95 ? Open
                                   : Travel;

        V invoiceSeq;
        // The single invoice is written before the title so the title row can carry its number;
        // its total is 80–130% of the title. Every other kind writes a null there.
        if (kind == SingleInvoice) {
            const QDate entered = t.settled.addDays(rnd_.between(5, 60));
            const qint64 total = t.cents * rnd_.between(80, 130) / 100;
            invoiceSeq = invoice(t, entered, total);
        }

        // The title number is AD-000123 for base currency and IM-000123 otherwise.
        out_.row(titulo_, {t.seq, t.company, t.supplier,
                           QStringLiteral("%1-%2")
                               .arg(QLatin1String(t.index == 1 ? "AD" : "IM"))
                               .arg(t.seq, 6, 10, QLatin1Char('0')),
                           issued, t.settled, t.settled, money(t.cents), t.index, rate, "A", status,
                           invoiceSeq, settlementType, QString::fromUtf8(rnd_.pick(kAdvanceTexts))});

        // 97% of titles get cost lines. Travel uses commitment 12 and foreign currency uses 11.
        // Only base-currency titles run the lambda and consume its draw: 70% get 10, 20% get 13,
        // 5% get 20, 3% get 99 and 2% get 30.
        if (!rnd_.percent(3)) {
            const int commitment =
                kind == Travel ? 12
                : t.index != 1 ? 11
                               : [this] {
                                     const int r = rnd_.between(0, 99);
                                     return r < 70 ? 10 : r < 90 ? 13 : r < 95 ? 20 : r < 98 ? 99 : 30;
                                 }();
            costLines(t.seq, t.cents, commitment);
        }

        // Most advances have one advance record; a few record less than the title.
        int advanceId = 0;
        // Reimbursed and Travel always get an advance record, because their later rows reference
        // advanceId. The || skips the percent draw for them. Other kinds get one in 96% of cases,
        // and 6% of those record only 90–99% of the title.
        if (kind == Reimbursed || kind == Travel || rnd_.percent(96)) {
            advanceId = ++advanceId_;
            const qint64 recorded = rnd_.percent(6) ? t.cents * rnd_.between(90, 99) / 100 : t.cents;
            out_.row(adiantamento_, {advanceId, t.seq, t.settled, money(recorded), nullptr});
        }

        // SingleInvoice has already written its invoice above. Open titles get a 10–60%
        // compensation in a quarter of cases.
        switch (kind) {
        case Reimbursed:
            reimbursed(t, advanceId);
            break;
        case Instalments:
            instalments(t);
            break;
        case Payments:
            payments(t);
            break;
        case Occurrence:
            occurrences(t);
            break;
        case SingleInvoice:
            break;
        case Open:
            if (rnd_.percent(25))
                compensation(t, 10, 60);
            break;
        case Travel:
            travel(advanceId, t.settled);
            break;
        }
    }

    RowSink& out_;
    const ScaleParameters p_;
    Random rnd_;
    const Table& titulo_;
    const Table& custo_;
    const Table& transacao_;
    const Table& adiantamento_;
    const Table& pagamento_;
    const Table& historico_;
    const Table& receber_;
    const Table& baixaReceber_;
    const Table& resarcimento_;
    const Table& nota_;
    const Table& vencimento_;
    const Table& viagem_;
    std::vector<Supplier> suppliers_;
    // Every full company name used so far, so uniqueName never repeats one.
    std::set<QString> names_;
    // Each id counter starts at 0 and is pre-incremented, so every table's first row gets id 1.
    int titleSeq_ = 0, costId_ = 0, transactionId_ = 0, advanceId_ = 0, paymentId_ = 0, occurrenceId_ = 0;
    int receivableSeq_ = 0, receivableSettlementId_ = 0, reimbursementId_ = 0, invoiceSeq_ = 0;
    int instalmentId_ = 0, travelId_ = 0;
};
} // namespace

// A new Generator per call restarts the seed and all counters, so the same scale yields the same
// rows.
void writeGeneratedData(RowSink& sink, Scale scale) {
    Generator(sink, scale).run();
}

} // namespace fin081::sample
