/*
 * Describes each table of the sample database once, as schema, name, columns, primary key and
 * indexes, and turns that description into CREATE TABLE and CREATE INDEX statements for SQLite or
 * PostgreSQL. tables() builds the list on first use and keeps it, and table() looks a table up by
 * its schema-qualified name for the code that writes rows. typeName maps each abstract column type
 * to the backend's type, and identifier lower-cases names for PostgreSQL only. Both statement
 * lists follow definition order, and index statements need their tables, so the output of
 * createTableStatements has to run first.
 */
#include "host/sample/Schema.h"

#include "db/Error.h"

namespace fin081::sample::schema {

namespace {
// The helpers fill a Column in the order name, type, then length and scale. integer, date,
// timestamp, clob and blob set only the name and the type.
Column integer(const char* name) {
    return {QString::fromLatin1(name), Type::Integer};
}
// The precision goes into the same field that varchar uses for its length. typeName reads it back
// as numeric(length,scale) for PostgreSQL.
Column number(const char* name, int precision, int scale) {
    return {QString::fromLatin1(name), Type::Number, precision, scale};
}
// Money columns become numeric(15,2) in PostgreSQL: up to 13 digits before the decimal point and 2
// after it.
Column amount(const char* name) {
    return number(name, 15, 2);
}
Column date(const char* name) {
    return {QString::fromLatin1(name), Type::Date};
}
Column timestamp(const char* name) {
    return {QString::fromLatin1(name), Type::Timestamp};
}
// length is the character limit, written as varchar(length) or VARCHAR(length).
Column varchar(const char* name, int length) {
    return {QString::fromLatin1(name), Type::Varchar, length};
}
Column clob(const char* name) {
    return {QString::fromLatin1(name), Type::Clob};
}
Column blob(const char* name) {
    return {QString::fromLatin1(name), Type::Blob};
}

// Each entry lists the schema, the table, the columns, the primary-key columns and the indexes,
// each index as a name plus columns. An empty key list, as in KALDO_SESSION, CONFIG_KALDO,
// RELOGIO_SERVIDOR and INCONSISTENCIA_CONTABILIZACAO, yields a table with no PRIMARY KEY clause.
// Names are in the upper case the host uses. No foreign keys are declared, and list order is the
// order in which tables and indexes are created.
std::vector<Table> defineTables() {
    return {
        // KALDO: the suite's own objects.
        {"KALDO",
         "KALDO_SESSION", // parameter hand-off from the host to its libraries
         {varchar("NAME", 60), varchar("C_VALUE", 2000), number("N_VALUE", 10, 0)},
         {},
         {{"IX_KALDO_SESSION_NAME", {"NAME"}}}},
        {"KALDO",
         "CONFIG_KALDO",
         {integer("MOEDA_NACIONAL"), varchar("NOME_SISTEMA", 30), varchar("VERSAO", 10)}},
        {"KALDO",
         "USUARIO", // logins of the embedded database: salted SHA-256 of the password
         {varchar("USUARIO", 30), varchar("NOME", 60), varchar("SAL", 32), varchar("HASH_SENHA", 64),
          integer("ATIVO")},
         {"USUARIO"}},
        {"KALDO", "PAPEL", {varchar("PAPEL", 30), varchar("SAL", 32), varchar("HASH_SENHA", 64)}, {"PAPEL"}},
        {"KALDO",
         "USUARIO_EMPRESA",
         {varchar("USUARIO", 30), integer("CODIGO_EMPRESA")},
         {"USUARIO", "CODIGO_EMPRESA"}},
        {"KALDO", "RELOGIO_SERVIDOR", {integer("DESLOCAMENTO_SEGUNDOS")}},
        {"KALDO",
         "MENSAGEM_ERRO", // technical text pattern -> message for the user
         {integer("ID_MENSAGEM_ERRO"), varchar("PADRAO", 200), varchar("MENSAGEM", 500),
          integer("PRIORIDADE")},
         {"ID_MENSAGEM_ERRO"}},

        // KALDO_FIN: payables, receivables and advances.
        {"KALDO_FIN",
         "INDICE",
         {integer("CODIGO_INDICE"), varchar("DESCRICAO", 40), varchar("SIGLA", 5)},
         {"CODIGO_INDICE"}},
        {"KALDO_FIN",
         "COTACAO_INDICE",
         {integer("CODIGO_INDICE"), date("DATA"), number("VALOR", 18, 8)},
         {"CODIGO_INDICE", "DATA"}},
        {"KALDO_FIN",
         "TIPO_BAIXA",
         {integer("CODIGO_TIPO_BAIXA"), varchar("DESCRICAO", 60), varchar("TIPO", 1), integer("PAGAR")},
         {"CODIGO_TIPO_BAIXA"}},
        {"KALDO_FIN",
         "OCORRENCIA_PAGAR",
         {integer("ID_OCORRENCIA_PAGAR"), varchar("DESCRICAO", 60)},
         {"ID_OCORRENCIA_PAGAR"}},
        {"KALDO_FIN",
         "PARAMETROS",
         {integer("CODIGO_EMPRESA"), integer("OCORRENCIA_ADIANTAMENTO"), integer("DIAS_CARENCIA")},
         {"CODIGO_EMPRESA"}},
        {"KALDO_FIN",
         "TITULO_PAGAR",
         {integer("SEQUENCIAL_TITULO_PAGAR"), integer("CODIGO_EMPRESA"), integer("CODIGO_FORNECEDOR"),
          varchar("NUMERO_TITULO", 20), date("DATA_EMISSAO"), date("DATA_VENCIMENTO"), date("DATA_BAIXA"),
          amount("VALOR"), integer("CODIGO_INDICE"), number("VALOR_FECHAMENTO_CAMBIO", 15, 6),
          varchar("ORIGEM", 1), varchar("SITUACAO_APROVACAO", 1), integer("SEQUENCIAL_NOTA_ENTRADA"),
          integer("CODIGO_TIPO_BAIXA"), varchar("HISTORICO", 200)},
         {"SEQUENCIAL_TITULO_PAGAR"},
         {{"IX_TITULO_PAGAR_FORNECEDOR", {"CODIGO_FORNECEDOR"}},
          {"IX_TITULO_PAGAR_EMPRESA_BAIXA", {"CODIGO_EMPRESA", "DATA_BAIXA"}},
          {"IX_TITULO_PAGAR_NOTA", {"SEQUENCIAL_NOTA_ENTRADA"}}}},
        {"KALDO_FIN",
         "CUSTO_TITULO_PAGAR", // cost allocation lines
         {integer("ID_CUSTO_TITULO_PAGAR"), integer("SEQUENCIAL_TITULO_PAGAR"), integer("CODIGO_EMPENHO"),
          integer("CODIGO_CENTRO_CUSTO"), amount("VALOR")},
         {"ID_CUSTO_TITULO_PAGAR"},
         {{"IX_CUSTO_TITULO_PAGAR_TITULO", {"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KALDO_FIN",
         "TRANSACAO_TITULO_PAGAR", // TIPO_TRANSACAO: P payment, A paid with an advance, C advance
                                   // compensation
         {integer("ID_TRANSACAO_TITULO_PAGAR"), integer("SEQUENCIAL_TITULO_PAGAR"),
          varchar("TIPO_TRANSACAO", 1), date("DATA"), amount("VALOR")},
         {"ID_TRANSACAO_TITULO_PAGAR"},
         {{"IX_TRANSACAO_TITULO_PAGAR_TIT", {"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KALDO_FIN",
         "ADIANTAMENTO_FORNECEDOR",
         {integer("ID_ADIANTAMENTO_FORNECEDOR"), integer("SEQUENCIAL_TITULO_PAGAR"),
          date("DATA_ADIANTAMENTO"), amount("VALOR_ADIANTAMENTO"), varchar("OBSERVACAO", 200)},
         {"ID_ADIANTAMENTO_FORNECEDOR"},
         {{"IX_ADIANTAMENTO_FORNEC_TITULO", {"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KALDO_FIN",
         "PAGAMENTO_TIT_COM_ADIANTAMENTO",
         {integer("ID_PAGAMENTO_ADIANTAMENTO"), integer("SEQUENCIAL_TITULO_ADIANTAMENTO"),
          integer("SEQUENCIAL_TITULO_PAGAR"), integer("ID_TRANSACAO_TITULO_PAGAR"), amount("VALOR_PAGO")},
         {"ID_PAGAMENTO_ADIANTAMENTO"},
         {{"IX_PAGAMENTO_ADIANT_ADIANT", {"SEQUENCIAL_TITULO_ADIANTAMENTO"}},
          {"IX_PAGAMENTO_ADIANT_TITULO", {"SEQUENCIAL_TITULO_PAGAR"}},
          {"IX_PAGAMENTO_ADIANT_TRANSACAO", {"ID_TRANSACAO_TITULO_PAGAR"}}}},
        {"KALDO_FIN",
         "HISTORICO_OCORRENCIA",
         {integer("ID_HISTORICO_OCORRENCIA"), integer("SEQUENCIAL_TITULO_PAGAR"),
          integer("ID_OCORRENCIA_PAGAR"), date("DATA_OCORRENCIA"), varchar("OBSERVACAO", 200),
          varchar("COMPLEMENTO", 60)},
         {"ID_HISTORICO_OCORRENCIA"},
         {{"IX_HISTORICO_OCORRENCIA_TIT", {"SEQUENCIAL_TITULO_PAGAR"}}}},
        {"KALDO_FIN",
         "TITULO_RECEBER",
         {integer("SEQUENCIAL_TITULO_RECEBER"), integer("CODIGO_EMPRESA"), integer("CODIGO_FORNECEDOR"),
          varchar("NUMERO_TITULO", 20), date("DATA_EMISSAO"), date("DATA_VENCIMENTO"), amount("VALOR"),
          integer("CODIGO_INDICE"), number("VALOR_FECHAMENTO_CAMBIO", 15, 6)},
         {"SEQUENCIAL_TITULO_RECEBER"}},
        {"KALDO_FIN",
         "BAIXA_TITULO_RECEBER", // settlements of receivables: what VALOR_ABERTO subtracts
         {integer("ID_BAIXA_TITULO_RECEBER"), integer("SEQUENCIAL_TITULO_RECEBER"), date("DATA_BAIXA"),
          amount("VALOR_BAIXA")},
         {"ID_BAIXA_TITULO_RECEBER"},
         {{"IX_BAIXA_TITULO_RECEBER_TIT", {"SEQUENCIAL_TITULO_RECEBER"}}}},
        {"KALDO_FIN",
         "ADIANTAMENTO_RESARCIMENTO",
         {integer("ID_ADIANTAMENTO_RESARCIMENTO"), integer("ID_ADIANTAMENTO_FORNECEDOR"),
          integer("SEQUENCIAL_TITULO_RECEBER")},
         {"ID_ADIANTAMENTO_RESARCIMENTO"},
         {{"IX_ADIANT_RESARC_ADIANTAMENTO", {"ID_ADIANTAMENTO_FORNECEDOR"}},
          {"IX_ADIANT_RESARC_TITULO", {"SEQUENCIAL_TITULO_RECEBER"}}}},

        // KALDO_MAT: suppliers and incoming invoices.
        {"KALDO_MAT",
         "FORNECEDOR",
         {integer("CODIGO_FORNECEDOR"), varchar("RAZAO_SOCIAL", 60), varchar("NOME_FANTASIA", 40),
          varchar("CGC", 18), varchar("CGC_MATRIZ", 18), varchar("CIDADE", 40), varchar("UF", 2),
          integer("ATIVO")},
         {"CODIGO_FORNECEDOR"},
         {{"IX_FORNECEDOR_CGC", {"CGC"}}, {"IX_FORNECEDOR_CGC_MATRIZ", {"CGC_MATRIZ"}}}},
        {"KALDO_MAT",
         "NOTA_ENTRADA",
         {integer("SEQUENCIAL_NOTA_ENTRADA"), integer("CODIGO_EMPRESA"), integer("CODIGO_FORNECEDOR"),
          integer("NOTA_ENTRADA"), varchar("SERIE", 3), date("DATA_EMISSAO"), date("DATA_ENTRADA"),
          amount("VALOR_TOTAL")},
         {"SEQUENCIAL_NOTA_ENTRADA"}},
        {"KALDO_MAT",
         "VENCIMENTOS_NOTA", // instalments of an invoice, settled against a payable title
         {integer("ID_VENCIMENTO_NOTA"), integer("SEQUENCIAL_NOTA_ENTRADA"), integer("PARCELA"),
          date("DATA_VENCIMENTO"), amount("VALOR_PARCELA"), integer("SEQUENCIAL_TITULO_PAGAR"),
          amount("VALOR_PAGO")},
         {"ID_VENCIMENTO_NOTA"},
         {{"IX_VENCIMENTOS_NOTA_TITULO", {"SEQUENCIAL_TITULO_PAGAR"}},
          {"IX_VENCIMENTOS_NOTA_NOTA", {"SEQUENCIAL_NOTA_ENTRADA"}}}},

        // KALDO_FIS: companies and accounting.
        {"KALDO_FIS",
         "EMPRESA",
         {integer("CODIGO_EMPRESA"), varchar("RAZAO_SOCIAL", 60), varchar("NOME_FANTASIA", 40),
          varchar("CGC", 18), varchar("CIDADE", 40), varchar("UF", 2), blob("LOGOTIPO")},
         {"CODIGO_EMPRESA"}},
        {"KALDO_FIS",
         "INCONSISTENCIA_CONTABILIZACAO", // recorded for the user after a failed online posting
         {integer("CODIGO_EMPRESA"), date("DATA"), integer("CHAVE"), varchar("ESPECIE", 30),
          varchar("DOCUMENTO", 30), clob("DESCRICAO_ERRO"), varchar("USUARIO", 30),
          timestamp("DATA_REGISTRO")},
         {},
         {{"IX_INCONSISTENCIA_CONTAB_DATA", {"DATA", "ESPECIE"}}}},
        {"KALDO_FIS",
         "INCONSISTENCIA_PENDENTE", // what the last failed posting found, until recorded or reset
         {integer("ID_INCONSISTENCIA_PENDENTE"), integer("CODIGO_EMPRESA"), date("DATA"), integer("CHAVE"),
          varchar("ESPECIE", 30), varchar("DOCUMENTO", 30), clob("DESCRICAO_ERRO")},
         {"ID_INCONSISTENCIA_PENDENTE"}},

        // KALDO_GER: commitments ("Conta Contábil").
        {"KALDO_GER",
         "GRUPO_EMPENHO",
         {integer("CODIGO_GRUPO_EMPENHO"), varchar("DESCRICAO", 60)},
         {"CODIGO_GRUPO_EMPENHO"}},
        {"KALDO_GER",
         "EMPENHO",
         {integer("CODIGO_EMPENHO"), varchar("DESCRICAO", 60), integer("ATIVO"),
          integer("TIPO_EMPENHO_FINANCEIRO"), integer("CODIGO_GRUPO_EMPENHO")},
         {"CODIGO_EMPENHO"}},

        // KALDO_VEN: travel advances, kept apart from supplier advances.
        {"KALDO_VEN",
         "ADIANTAMENTO_VIAGEM",
         {integer("ID_ADIANTAMENTO_VIAGEM"), integer("ID_ADIANTAMENTO_FORNECEDOR"),
          varchar("NOME_VIAJANTE", 60), varchar("DESTINO", 60), date("DATA_SAIDA"), date("DATA_RETORNO")},
         {"ID_ADIANTAMENTO_VIAGEM"},
         {{"IX_ADIANTAMENTO_VIAGEM_ADIANT", {"ID_ADIANTAMENTO_FORNECEDOR"}}}},
    };
}

// Gives the spelling of a name in generated SQL: unchanged for SQLite and lower case for
// PostgreSQL, so "KALDO_FIN" becomes "kaldo_fin" there.
QString identifier(const QString& name, Backend backend) {
    // PostgreSQL folds unquoted names to lower case; the host's upper-case spelling reaches them.
    return backend == Backend::Postgres ? name.toLower() : name;
}
} // namespace

// A linear search that ignores case, so "valor" and "VALOR" find the same column. It returns -1
// when the table has no such column, so callers must check the result before using it as a
// position.
int Table::columnIndex(const QString& column) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const std::vector<Table>& tables() {
    // A function-local static: defineTables runs once, on the first call, and every later call
    // returns the same vector. References handed out by table() therefore stay valid for the rest
    // of the program.
    static const std::vector<Table> all = defineTables();
    return all;
}

// Compares each table's qualifiedName with the argument, ignoring case, so a lower-case spelling
// of "KALDO.USUARIO" finds the same table. A name that is not in the list throws instead of
// returning a reference.
const Table& table(const QString& qualifiedName) {
    for (const Table& t : tables())
        if (t.qualifiedName().compare(qualifiedName, Qt::CaseInsensitive) == 0)
            return t;
    throw Error(QStringLiteral("No sample table %1").arg(qualifiedName));
}

// PostgreSQL gets the declared sizes, while SQLite keeps a size only for VARCHAR. For example,
// amount("VALOR") becomes numeric(15,2) in PostgreSQL and REAL in SQLite, and varchar("UF", 2)
// becomes varchar(2) or VARCHAR(2).
QString typeName(const Column& column, Backend backend) {
    const bool pg = backend == Backend::Postgres;
    switch (column.type) {
    case Type::Integer:
        return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case Type::Number:
        // REAL affinity keeps whole amounts floating in SQLite, so divisions never truncate.
        return pg ? QStringLiteral("numeric(%1,%2)").arg(column.length).arg(column.scale)
                  : QStringLiteral("REAL");
    case Type::Date:
        return pg ? QStringLiteral("date") : QStringLiteral("DATE");
    case Type::Timestamp:
        // timestamp(0) stores whole seconds in PostgreSQL.
        return pg ? QStringLiteral("timestamp(0)") : QStringLiteral("TIMESTAMP");
    case Type::Varchar:
        return (pg ? QStringLiteral("varchar(%1)") : QStringLiteral("VARCHAR(%1)")).arg(column.length);
    case Type::Clob:
        return pg ? QStringLiteral("text") : QStringLiteral("CLOB");
    case Type::Blob:
        return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    }
    // Reached only for a Type value outside the listed cases, which would leave the column with no
    // type name in its definition.
    return {};
}

// Builds one CREATE TABLE per table, in tables() order: the column definitions, then a PRIMARY KEY
// clause when the table has one. For KALDO_FIN.INDICE on PostgreSQL this gives "CREATE TABLE
// kaldo_fin.indice (codigo_indice integer, descricao varchar(40), sigla varchar(5), PRIMARY KEY
// (codigo_indice))".
QStringList createTableStatements(Backend backend) {
    QStringList out;
    for (const Table& t : tables()) {
        QStringList defs;
        for (const Column& c : t.columns)
            defs << identifier(c.name, backend) + u' ' + typeName(c, backend);
        // Tables with an empty key list get only their column definitions.
        if (!t.primaryKey.isEmpty()) {
            QStringList keys;
            for (const QString& k : t.primaryKey)
                keys << identifier(k, backend);
            // Key columns are listed in their declared order, so USUARIO_EMPRESA gets "PRIMARY KEY
            // (USUARIO, CODIGO_EMPRESA)" for SQLite.
            defs << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
        }
        out << QStringLiteral("CREATE TABLE %1.%2 (%3)")
                   .arg(identifier(t.schema, backend), identifier(t.name, backend),
                        defs.join(QStringLiteral(", ")));
    }
    return out;
}

// Builds one CREATE INDEX per declared index, in table order and then index order. Tables without
// indexes add nothing, and every statement needs its table to exist already.
QStringList createIndexStatements(Backend backend) {
    QStringList out;
    for (const Table& t : tables()) {
        for (const Index& ix : t.indexes) {
            // For IX_TITULO_PAGAR_FORNECEDOR this gives "CREATE INDEX
            // KALDO_FIN.IX_TITULO_PAGAR_FORNECEDOR ON TITULO_PAGAR (CODIGO_FORNECEDOR)" for SQLite
            // and "CREATE INDEX ix_titulo_pagar_fornecedor ON kaldo_fin.titulo_pagar
            // (codigo_fornecedor)" for PostgreSQL. Several columns are joined by a comma with no
            // space.
            QStringList cols;
            for (const QString& c : ix.columns)
                cols << identifier(c, backend);
            // SQLite names the index's schema, PostgreSQL puts it beside its table.
            out << (backend == Backend::Sqlite
                        ? QStringLiteral("CREATE INDEX %1.%2 ON %3 (%4)")
                              .arg(t.schema, ix.name, t.name, cols.join(u','))
                        : QStringLiteral("CREATE INDEX %1 ON %2.%3 (%4)")
                              .arg(identifier(ix.name, backend), identifier(t.schema, backend),
                                   identifier(t.name, backend), cols.join(u',')));
        }
    }
    return out;
}

} // namespace fin081::sample::schema
