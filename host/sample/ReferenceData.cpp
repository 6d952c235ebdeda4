// Rows every scale shares. The codes here are the ones the tiny fixture and the generator use.
#include "host/sample/SampleData.h"

namespace fin081::sample {

namespace {
// Pairs a text to look for in a technical error with the message the user reads instead.
// writeReferenceData numbers the entries of kErrorMessages from 1 in array order, so inserting an
// entry shifts the id of every later one. The "*" entry has priority 9999, above every other
// entry, so under lowest-first order it is the last candidate.
struct ErrorMessage {
    const char* pattern; // occurs in the technical text; "*" is the fallback
    const char* message;
    int priority; // lowest first
};

// Typical technical texts of SQLite, PostgreSQL and Oracle, and what the user reads instead.
const ErrorMessage kErrorMessages[] = {
    {"CTB_ONLINE", "Não foi possível contabilizar o documento. Verifique as inconsistências contábeis.", 1},
    {"ORA-01017", "Usuário ou senha inválidos.", 5},
    {"password authentication failed", "Usuário ou senha inválidos.", 5},
    {"ORA-01979", "Senha de acesso do sistema inválida. Contate o administrador.", 5},
    {"UNIQUE constraint failed", "Registro já cadastrado.", 10},
    {"duplicate key value violates unique constraint", "Registro já cadastrado.", 10},
    {"ORA-00001", "Registro já cadastrado.", 10},
    {"NOT NULL constraint failed", "Há campos obrigatórios não preenchidos.", 10},
    {"violates not-null constraint", "Há campos obrigatórios não preenchidos.", 10},
    {"ORA-01400", "Há campos obrigatórios não preenchidos.", 10},
    {"FOREIGN KEY constraint failed",
     "O registro está relacionado a outros registros e não pode ser alterado.", 10},
    {"violates foreign key constraint",
     "O registro está relacionado a outros registros e não pode ser alterado.", 10},
    {"ORA-02292", "O registro está relacionado a outros registros e não pode ser alterado.", 10},
    {"division by zero", "Divisão por zero: não há valores para calcular o percentual.", 10},
    {"ORA-01476", "Divisão por zero: não há valores para calcular o percentual.", 10},
    // A pattern the host knows but has no text for: its message function answers NULL.
    {"ORA-01013", nullptr, 10},
    {"no such table", "Tabela ou visão inexistente. Verifique a versão do banco de dados.", 20},
    {"ORA-00942", "Tabela ou visão inexistente. Verifique a versão do banco de dados.", 20},
    {"no such column", "Coluna inexistente. Verifique a versão do banco de dados.", 20},
    {"no such function", "Função inexistente. Verifique a versão do banco de dados.", 20},
    {"does not exist", "Objeto inexistente no banco de dados. Verifique a versão do banco de dados.", 30},
    {"permission denied", "Usuário sem permissão para esta operação.", 20},
    {"ORA-01031", "Usuário sem permissão para esta operação.", 20},
    {"database is locked", "Registro em uso por outro usuário. Tente novamente.", 20},
    {"deadlock detected", "Registro em uso por outro usuário. Tente novamente.", 20},
    {"ORA-00060", "Registro em uso por outro usuário. Tente novamente.", 20},
    {"invalid input syntax for type date", "Data inválida.", 20},
    {"date/time field value out of range", "Data inválida.", 20},
    {"ORA-01843", "Data inválida.", 20},
    {"ORA-01858", "Data inválida.", 20},
    {"value too long", "Valor maior que o tamanho do campo.", 20},
    {"ORA-12899", "Valor maior que o tamanho do campo.", 20},
    {"numeric field overflow", "Valor numérico fora do limite do campo.", 20},
    {"server closed the connection",
     "A conexão com o banco de dados foi perdida. Entre novamente no sistema.", 20},
    {"ORA-03113", "A conexão com o banco de dados foi perdida. Entre novamente no sistema.", 20},
    {"syntax error", "Erro de sintaxe no comando enviado ao banco de dados.", 40},
    {"*", "Ocorreu um erro no banco de dados. Copie as informações técnicas e contate o suporte.", 9999},
};

// Writes the login rows: the application login taken from credentials, a disabled audit login, the
// role KALDO_USER, and the companies each login may see. Each password gets its own salt from
// newSalt, and that salt is stored beside the hash so a check can hash salt + password again.
void writeUsers(RowSink& out, const Credentials& credentials) {
    // Refused before any user row reaches the sink, although writeReferenceData has already
    // written its configuration and clock rows by then.
    if (credentials.user.isEmpty())
        throw Error(QStringLiteral("The sample database needs a login name"));
    // Stored in upper case, and the same spelling keys the USUARIO_EMPRESA rows below, so a login
    // given as "demo" is written as "DEMO" in both tables.
    const QString login = credentials.user.toUpper();
    const QString salt = newSalt();
    out.row(schema::table("KALDO.USUARIO"),
            {login, "Usuário da aplicação", salt, passwordHash(salt, credentials.password), 1});
    // A disabled login that sees only the holding: the permitted companies depend on the user.
    const QString auditSalt = newSalt();
    // The audit password is hashed from a value of newSalt that nothing keeps, so no row or
    // setting holds it. ATIVO 0 marks this login as disabled, while the application login above
    // has 1.
    out.row(schema::table("KALDO.USUARIO"),
            {"AUDITORIA", "Auditoria externa", auditSalt, passwordHash(auditSalt, newSalt()), 0});
    // The role row follows the same salt-and-hash scheme, using the role password from
    // credentials.
    const QString roleSalt = newSalt();
    out.row(schema::table("KALDO.PAPEL"),
            {"KALDO_USER", roleSalt, passwordHash(roleSalt, credentials.rolePassword)});

    const Table& permitted = schema::table("KALDO.USUARIO_EMPRESA");
    // The application login sees companies 1, 2 and 3. AUDITORIA sees only company 4, the one the
    // application login is not given.
    for (int company : {1, 2, 3})
        out.row(permitted, {login, company});
    out.row(permitted, {"AUDITORIA", 4});
}
} // namespace

// Only writeUsers uses credentials. Every other value is fixed, so two runs differ only in salts
// and hashes. Tables are written one after another; no foreign keys are declared, so the order
// across tables, such as PARAMETROS before OCORRENCIA_PAGAR, is not checked.
void writeReferenceData(RowSink& out, const Credentials& credentials) {
    // MOEDA_NACIONAL 1 is the code of the INDICE row "Real" written below.
    out.row(schema::table("KALDO.CONFIG_KALDO"), {1, "Kaldo", "7.12"});
    // The single row gives DESLOCAMENTO_SEGUNDOS a value of 0.
    out.row(schema::table("KALDO.RELOGIO_SERVIDOR"), {0});
    writeUsers(out, credentials);
    const Table& messages = schema::table("KALDO.MENSAGEM_ERRO");
    // Pre-incremented in the loop, so the first pattern gets id 1 and the "*" fallback gets the
    // highest id.
    int id = 0;
    // A null message pointer is passed as V(nullptr) rather than as a V built from a null char
    // pointer, so the ORA-01013 row gets no MENSAGEM value.
    for (const ErrorMessage& m : kErrorMessages)
        out.row(messages, {++id, m.pattern, m.message ? V(m.message) : V(nullptr), m.priority});

    // Companies of the group. 1 to 3 are permitted to the application login, 4 is not;
    // 1 has a PNG logo, 2 a BMP logo, 3 and 4 none.
    const Table& company = schema::table("KALDO_FIS.EMPRESA");
    out.row(company, {1, "Araucária Alimentos S.A.", "Araucária Alimentos", cnpj(76543210, 1), "Curitiba",
                      "PR", logoPng()});
    out.row(company, {2, "Araucária Distribuidora Ltda.", "Araucária Distribuidora", cnpj(76543210, 2),
                      "Londrina", "PR", logoBmp()});
    out.row(company, {3, "Transportadora Araucária Ltda.", "Araucária Transportes", cnpj(81234567, 1),
                      "Cascavel", "PR", nullptr});
    out.row(company, {4, "Araucária Participações S.A.", "Araucária Holding", cnpj(90123456, 1), "São Paulo",
                      "SP", nullptr});

    // The occurrence that compensates an advance: 2 in every company.
    const Table& parameters = schema::table("KALDO_FIN.PARAMETROS");
    // Columns are CODIGO_EMPRESA, OCORRENCIA_ADIANTAMENTO and DIAS_CARENCIA. Occurrence 2 is the
    // OCORRENCIA_PAGAR row "Compensação de adiantamento" written below, and every company gets 5.
    for (int c : {1, 2, 3, 4})
        out.row(parameters, {c, 2, 5});

    const Table& index = schema::table("KALDO_FIN.INDICE");
    out.row(index, {1, "Real", "R$"});
    out.row(index, {2, "Dólar comercial", "US$"});
    out.row(index, {3, "Euro", "EUR"});

    // TIPO: N normal, A rebate, R renegotiation. PAGAR 1: still to be paid, so not pending.
    const Table& settlement = schema::table("KALDO_FIN.TIPO_BAIXA");
    out.row(settlement, {1, "Pagamento", "N", 0});
    out.row(settlement, {2, "Abatimento", "A", 0});
    // This is the only settlement type with PAGAR 1. All others have 0.
    out.row(settlement, {3, "Adiantamento a pagar", "N", 1});
    out.row(settlement, {4, "Renegociação", "R", 0});

    const Table& occurrence = schema::table("KALDO_FIN.OCORRENCIA_PAGAR");
    out.row(occurrence, {1, "Prorrogação de vencimento"});
    out.row(occurrence, {2, "Compensação de adiantamento"});
    out.row(occurrence, {3, "Envio a cartório"});

    const Table& group = schema::table("KALDO_GER.GRUPO_EMPENHO");
    out.row(group, {1, "Ativo circulante"});
    out.row(group, {2, "Despesas operacionais"});

    // Active and for finance: 10, 11, 12, 13. Inactive: 20. Not for finance: 30.
    const Table& commitment = schema::table("KALDO_GER.EMPENHO");
    // The last three values are ATIVO, TIPO_EMPENHO_FINANCEIRO and CODIGO_GRUPO_EMPENHO. Codes 10
    // to 13 and 20 belong to group 1, and 30 belongs to group 2.
    out.row(commitment, {10, "Adiantamentos a fornecedores nacionais", 1, 1, 1});
    out.row(commitment, {11, "Adiantamentos de importação", 1, 1, 1});
    out.row(commitment, {12, "Adiantamentos de viagem", 1, 1, 1});
    out.row(commitment, {13, "Adiantamentos de fretes", 1, 1, 1});
    out.row(commitment, {20, "Adiantamentos de obras (encerrado)", 0, 1, 1});
    out.row(commitment, {30, "Provisão de férias", 1, 0, 2});
}

// Reference rows go first for every scale. Tiny then adds the hand-made fixture, while Demo, Bench
// and Large add generated rows and pass the scale on.
void writeSampleData(RowSink& sink, Scale scale, const Credentials& credentials) {
    writeReferenceData(sink, credentials);
    if (scale == Scale::Tiny)
        writeTinyData(sink);
    else
        writeGeneratedData(sink, scale);
}

} // namespace fin081::sample
