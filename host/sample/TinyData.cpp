// The tiny fixture: a few hand-made rows, each with the case it exists for. Companies,
// commitments, indices and settlement types come from ReferenceData.cpp:
//   companies 1-3 permitted to the application login, 4 not; logos on 1 (PNG) and 2 (BMP);
//   commitments 10-13 active for finance, 20 inactive, 30 not for finance, 99 missing;
//   index 1 Real (national), 2 Dollar, 3 Euro; settlement type 3 is TIPO 'N' PAGAR 1;
//   occurrence 2 compensates an advance in every company.
// The tests' period is 2024-01-01 to 2024-03-31 with the base date 2024-03-31.
#include "host/sample/SampleData.h"

#include <vector>

namespace fin081::sample {

namespace {
struct TinyRow {
    const char* table;
    std::vector<V> values;
};

const V null = nullptr;

std::vector<TinyRow> tinyRows() {
    return {
        // A row the host keeps in its session table: not a hand-off row.
        // NAME, C_VALUE, N_VALUE
        {"KALDO.KALDO_SESSION", {"VERSAO_HOST", "7.12.3", 0}},

        // CODIGO_INDICE, DATA, VALOR: the latest quotation on or before a date applies.
        {"KALDO_FIN.COTACAO_INDICE", {1, "2000-01-01", 1.0}},
        {"KALDO_FIN.COTACAO_INDICE", {2, "2024-01-02", 4.9012}},
        {"KALDO_FIN.COTACAO_INDICE", {2, "2024-01-15", 4.953}},
        {"KALDO_FIN.COTACAO_INDICE", {2, "2024-02-01", 4.971}},
        {"KALDO_FIN.COTACAO_INDICE", {2, "2024-03-01", 4.9845}},
        {"KALDO_FIN.COTACAO_INDICE", {3, "2024-01-02", 5.381}},
        {"KALDO_FIN.COTACAO_INDICE", {3, "2024-02-01", 5.3655}},

        // CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CGC_MATRIZ, CIDADE, UF, ATIVO
        // 101 and 102: one network (same CGC_MATRIZ).
        {"KALDO_MAT.FORNECEDOR",
         {101, "Cooperativa Agroindustrial Vale do Iguaçu", "Coopervale", cnpj(11222333, 1),
          cnpj(11222333, 1), "Cascavel", "PR", 1}},
        {"KALDO_MAT.FORNECEDOR",
         {102, "Cooperativa Agroindustrial Vale do Iguaçu - Toledo", "Coopervale Toledo", cnpj(11222333, 2),
          cnpj(11222333, 1), "Toledo", "PR", 1}},
        {"KALDO_MAT.FORNECEDOR",
         {103, "Metalúrgica Campos Gerais Ltda.", "Metalcampos", cnpj(22333444, 1), cnpj(22333444, 1),
          "Ponta Grossa", "PR", 1}},
        {"KALDO_MAT.FORNECEDOR",
         {104, "Transportes Rodosserra Ltda.", "Rodosserra", cnpj(33444555, 1), cnpj(33444555, 1),
          "Caxias do Sul", "RS", 1}},
        // Foreign-currency titles.
        {"KALDO_MAT.FORNECEDOR",
         {105, "Atlântico Importação e Comércio Exterior Ltda.", "Atlântico Trading", cnpj(44555666, 1),
          cnpj(44555666, 1), "Itajaí", "SC", 1}},
        // A person: no company tax ids, so the network filter never matches it.
        {"KALDO_MAT.FORNECEDOR",
         {106, "João Carlos Ferreira", "João Ferreira Representações", null, null, "Maringá", "PR", 1}},
        // Travel advances.
        {"KALDO_MAT.FORNECEDOR",
         {107, "Horizonte Agência de Viagens e Turismo Ltda.", "Horizonte Turismo", cnpj(55666777, 1),
          cnpj(55666777, 1), "Curitiba", "PR", 1}},
        // No advances at all.
        {"KALDO_MAT.FORNECEDOR",
         {108, "Papelaria e Gráfica Central Ltda.", "Gráfica Central", cnpj(66777888, 1), cnpj(66777888, 1),
          "Londrina", "PR", 1}},
        // Advances only in company 4, which the login may not see.
        {"KALDO_MAT.FORNECEDOR",
         {109, "Construtora Alvorada S.A.", "Alvorada", cnpj(77888999, 1), cnpj(77888999, 1), "São Paulo",
          "SP", 1}},

        // SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO,
        // DATA_VENCIMENTO, DATA_BAIXA, VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO, ORIGEM,
        // SITUACAO_APROVACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_BAIXA, HISTORICO
        // Reimbursed by receivable 9001; also compensated 3000 on 2024-02-15 (transaction 8004).
        {"KALDO_FIN.TITULO_PAGAR",
         {1001, 1, 101, "AD-1001", "2024-01-05", "2024-01-10", "2024-01-10", 10000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento safra de soja"}},
        // Compensated by instalments of invoice 7001 (4000 + 3000 of 8000).
        {"KALDO_FIN.TITULO_PAGAR",
         {1002, 1, 103, "AD-1002", "2024-01-12", "2024-01-15", "2024-01-15", 8000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de estruturas metálicas"}},
        // Paid titles 1101 (2024-02-12) and 1102 (2024-04-05, after the base date) with it.
        {"KALDO_FIN.TITULO_PAGAR",
         {1003, 1, 104, "AD-1003", "2024-01-18", "2024-01-20", "2024-01-20", 6000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de fretes"}},
        // Compensated by occurrence 2 with the complement '01.02.2024'; company 2, network branch.
        {"KALDO_FIN.TITULO_PAGAR",
         {1004, 2, 102, "AD-1004", "2024-01-30", "2024-02-01", "2024-02-01", 5000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de insumos"}},
        // Compensated with one invoice (7002, 3200 > 3000: compensates the title's 3000).
        {"KALDO_FIN.TITULO_PAGAR",
         {1005, 1, 103, "AD-1005", "2024-02-01", "2024-02-05", "2024-02-05", 3000.0, 1, 0.0, "A", "A", 7002,
          1, "Adiantamento de peças"}},
        // Nothing compensates it: only the advance itself is listed. National with a null rate.
        {"KALDO_FIN.TITULO_PAGAR",
         {1006, 1, 101, "AD-1006", "2024-02-08", "2024-02-10", "2024-02-10", 7500.0, 1, null, "A", "A", null,
          1, "Adiantamento safra de milho"}},
        // Travel advance (ADIANTAMENTO_VIAGEM): never listed.
        {"KALDO_FIN.TITULO_PAGAR",
         {1007, 1, 107, "AD-1007", "2024-02-12", "2024-02-15", "2024-02-15", 1200.0, 1, 0.0, "A", "A", null,
          1, "Passagens e hospedagem"}},
        // Settlement type 3 (TIPO 'N', PAGAR 1) and still open: dropped when pending ones are asked for.
        {"KALDO_FIN.TITULO_PAGAR",
         {1008, 1, 104, "AD-1008", "2024-02-16", "2024-02-20", "2024-02-20", 4500.0, 1, 0.0, "A", "A", null,
          3, "Adiantamento de fretes a pagar"}},
        // Settlement type 3 but fully compensated by invoice 7003: listed among the compensated.
        {"KALDO_FIN.TITULO_PAGAR",
         {1009, 3, 104, "AD-1009", "2024-02-19", "2024-02-22", "2024-02-22", 2000.0, 1, 0.0, "A", "A", 7003,
          3, "Adiantamento de fretes a pagar"}},
        // Dollars with closing rate 0: converted by the index on the issue date (4.953).
        {"KALDO_FIN.TITULO_PAGAR",
         {1010, 1, 105, "IM-1010", "2024-01-16", "2024-01-18", "2024-01-18", 2000.0, 2, 0.0, "A", "A", null,
          1, "Adiantamento de importação"}},
        // Dollars with closing rate 5.10: the rate wins over the index.
        {"KALDO_FIN.TITULO_PAGAR",
         {1011, 2, 105, "IM-1011", "2024-02-01", "2024-02-02", "2024-02-02", 1000.0, 2, 5.1, "A", "A", null,
          1, "Adiantamento de importação"}},
        // Euros with a null closing rate: the plain conversion gives null.
        {"KALDO_FIN.TITULO_PAGAR",
         {1012, 3, 105, "IM-1012", "2024-02-20", "2024-02-21", "2024-02-21", 1500.0, 3, null, "A", "A", null,
          1, "Adiantamento de importação"}},
        // Approval refused: never listed.
        {"KALDO_FIN.TITULO_PAGAR",
         {1013, 1, 101, "AD-1013", "2024-02-26", "2024-03-01", "2024-03-01", 900.0, 1, 0.0, "A", "R", null, 1,
          "Adiantamento recusado"}},
        // Approval status null: never listed.
        {"KALDO_FIN.TITULO_PAGAR",
         {1014, 1, 103, "AD-1014", "2024-02-27", "2024-03-01", "2024-03-01", 650.0, 1, 0.0, "A", null, null,
          1, "Adiantamento sem aprovação"}},
        // Company 4: not permitted.
        {"KALDO_FIN.TITULO_PAGAR",
         {1015, 4, 109, "AD-1015", "2024-01-22", "2024-01-25", "2024-01-25", 15000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de obra"}},
        // Supplier without tax ids: out when the network filter is on with all suppliers.
        {"KALDO_FIN.TITULO_PAGAR",
         {1016, 3, 106, "AD-1016", "2024-03-04", "2024-03-05", "2024-03-05", 2500.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de comissões"}},
        // No cost lines: no commitment filter admits it.
        {"KALDO_FIN.TITULO_PAGAR",
         {1017, 1, 103, "AD-1017", "2024-03-06", "2024-03-08", "2024-03-08", 1800.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento sem rateio"}},
        // Cost line on the inactive commitment 20.
        {"KALDO_FIN.TITULO_PAGAR",
         {1018, 1, 104, "AD-1018", "2024-03-11", "2024-03-12", "2024-03-12", 3200.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de obra encerrada"}},
        // Cost line on commitment 99, missing from EMPENHO.
        {"KALDO_FIN.TITULO_PAGAR",
         {1019, 2, 101, "AD-1019", "2024-03-13", "2024-03-15", "2024-03-15", 2750.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento com rateio inválido"}},
        // Settled in December 2023, before the period.
        {"KALDO_FIN.TITULO_PAGAR",
         {1020, 1, 102, "AD-1020", "2023-12-18", "2023-12-20", "2023-12-20", 4000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento safra anterior"}},
        // Paid title 1103 with it; its advance record (4800) differs from its value (5000).
        {"KALDO_FIN.TITULO_PAGAR",
         {1021, 1, 103, "AD-1021", "2024-03-18", "2024-03-20", "2024-03-20", 5000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de chapas"}},
        // Compensated in full only by invoice 7005, entered after the base date.
        {"KALDO_FIN.TITULO_PAGAR",
         {1022, 1, 103, "AD-1022", "2024-03-22", "2024-03-25", "2024-03-25", 3000.0, 1, 0.0, "A", "A", null,
          1, "Adiantamento de perfis"}},
        // Ordinary payables that advances paid (ORIGEM 'N').
        {"KALDO_FIN.TITULO_PAGAR",
         {1101, 1, 104, "NF-88120", "2024-02-05", "2024-02-12", "2024-02-12", 2500.0, 1, 0.0, "N", "A", null,
          1, "Frete de fevereiro"}},
        {"KALDO_FIN.TITULO_PAGAR",
         {1102, 1, 104, "NF-88377", "2024-03-28", "2024-04-05", "2024-04-05", 1500.0, 1, 0.0, "N", "A", null,
          1, "Frete de março"}},
        {"KALDO_FIN.TITULO_PAGAR",
         {1103, 1, 103, "NF-45110", "2024-03-25", "2024-03-28", "2024-03-28", 1200.0, 1, 0.0, "N", "A", null,
          1, "Chapas de aço"}},

        // ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_CENTRO_CUSTO, VALOR
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {1, 1001, 10, 110, 6000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {2, 1001, 13, 120, 4000.0}}, // two lines: still one title
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {3, 1002, 10, 110, 8000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {4, 1003, 13, 120, 6000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {5, 1004, 10, 210, 5000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {6, 1005, 10, 110, 3000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {7, 1006, 10, 110, 7500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {8, 1007, 12, 130, 1200.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {9, 1008, 13, 120, 4500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {10, 1009, 13, 310, 2000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {11, 1010, 11, 140, 2000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {12, 1011, 11, 240, 1000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {13, 1012, 11, 340, 1500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {14, 1013, 10, 110, 900.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {15, 1014, 10, 110, 650.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {16, 1015, 10, 410, 15000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {17, 1016, 10, 310, 2500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {18, 1018, 20, 110, 3200.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {19, 1019, 99, 210, 2750.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {20, 1020, 10, 110, 4000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {21, 1021, 10, 110, 5000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {22, 1022, 10, 110, 3000.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {23, 1101, 13, 120, 2500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {24, 1102, 13, 120, 1500.0}},
        {"KALDO_FIN.CUSTO_TITULO_PAGAR", {25, 1103, 10, 110, 1200.0}},

        // ID_TRANSACAO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, TIPO_TRANSACAO, DATA, VALOR
        {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", {8001, 1101, "A", "2024-02-12", 2500.0}},
        {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", {8002, 1102, "A", "2024-04-05", 1500.0}},
        {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", {8003, 1103, "A", "2024-03-28", 1200.0}},
        // The only compensation: ValorCompensacaoAdiantamento(1001) is 3000 from 2024-02-15 on.
        {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", {8004, 1001, "C", "2024-02-15", 3000.0}},
        // A payment of an advance is no compensation.
        {"KALDO_FIN.TRANSACAO_TITULO_PAGAR", {8005, 1006, "P", "2024-02-10", 7500.0}},

        // ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_PAGAR, DATA_ADIANTAMENTO, VALOR_ADIANTAMENTO,
        // OBSERVACAO
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {501, 1001, "2024-01-10", 10000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {502, 1002, "2024-01-15", 8000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {503, 1003, "2024-01-20", 6000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {504, 1004, "2024-02-01", 5000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {505, 1005, "2024-02-05", 3000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {506, 1006, "2024-02-10", 7500.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {507, 1007, "2024-02-15", 1200.0, "Viagem à feira APAS"}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {508, 1008, "2024-02-20", 4500.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {509, 1009, "2024-02-22", 2000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {510, 1010, "2024-01-18", 2000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {511, 1011, "2024-02-02", 1000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {512, 1012, "2024-02-21", 1500.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {513, 1013, "2024-03-01", 900.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {514, 1014, "2024-03-01", 650.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {515, 1015, "2024-01-25", 15000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {516, 1016, "2024-03-05", 2500.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {517, 1017, "2024-03-08", 1800.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {518, 1018, "2024-03-12", 3200.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {519, 1019, "2024-03-15", 2750.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {520, 1020, "2023-12-20", 4000.0, null}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR",
         {521, 1021, "2024-03-20", 4800.0, "Valor negociado abaixo do título"}},
        {"KALDO_FIN.ADIANTAMENTO_FORNECEDOR", {522, 1022, "2024-03-25", 3000.0, null}},

        // ID_PAGAMENTO_ADIANTAMENTO, SEQUENCIAL_TITULO_ADIANTAMENTO, SEQUENCIAL_TITULO_PAGAR,
        // ID_TRANSACAO_TITULO_PAGAR, VALOR_PAGO
        {"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", {1, 1003, 1101, 8001, 2500.0}},
        {"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", {2, 1003, 1102, 8002, 1500.0}},
        {"KALDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", {3, 1021, 1103, 8003, 1200.0}},

        // ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, DATA_OCORRENCIA,
        // OBSERVACAO, COMPLEMENTO
        {"KALDO_FIN.HISTORICO_OCORRENCIA",
         {1, 1004, 2, "2024-02-01", "Compensação do adiantamento com o acerto comercial de fevereiro",
          "01.02.2024"}},
        // Another occurrence of the same title: not a compensation.
        {"KALDO_FIN.HISTORICO_OCORRENCIA",
         {2, 1004, 1, "2024-01-31", "Prorrogação solicitada pelo fornecedor", null}},

        // SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_EMISSAO,
        // DATA_VENCIMENTO, VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO
        // Reimburses advance record 501: received 1500 on 2024-02-20 and 2500 on 2024-03-20.
        {"KALDO_FIN.TITULO_RECEBER", {9001, 1, 101, "RS-9001", "2024-02-05", "2024-03-05", 4000.0, 1, 0.0}},
        // Reimburses advance record 510 in dollars (index on 2024-03-01: 4.9845).
        {"KALDO_FIN.TITULO_RECEBER", {9002, 1, 105, "RS-9002", "2024-03-01", "2024-03-30", 500.0, 2, 0.0}},

        // ID_BAIXA_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_BAIXA, VALOR_BAIXA
        {"KALDO_FIN.BAIXA_TITULO_RECEBER", {1, 9001, "2024-02-20", 1500.0}},
        {"KALDO_FIN.BAIXA_TITULO_RECEBER", {2, 9001, "2024-03-20", 2500.0}},
        {"KALDO_FIN.BAIXA_TITULO_RECEBER", {3, 9002, "2024-03-10", 500.0}},

        // ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER
        {"KALDO_FIN.ADIANTAMENTO_RESARCIMENTO", {1, 501, 9001}},
        {"KALDO_FIN.ADIANTAMENTO_RESARCIMENTO", {2, 510, 9002}},

        // SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE,
        // DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL
        {"KALDO_MAT.NOTA_ENTRADA", {7001, 1, 103, 4501, "1", "2024-02-08", "2024-02-10", 12000.0}},
        {"KALDO_MAT.NOTA_ENTRADA", {7002, 1, 103, 4620, "1", "2024-02-20", "2024-02-22", 3200.0}},
        {"KALDO_MAT.NOTA_ENTRADA", {7003, 3, 104, 3391, "1", "2024-02-26", "2024-02-27", 2350.0}},
        {"KALDO_MAT.NOTA_ENTRADA", {7004, 1, 105, 9120, "2", "2024-01-25", "2024-01-29", 2600.0}},
        {"KALDO_MAT.NOTA_ENTRADA", {7005, 1, 103, 4788, "1", "2024-04-08", "2024-04-10", 3000.0}},

        // ID_VENCIMENTO_NOTA, SEQUENCIAL_NOTA_ENTRADA, PARCELA, DATA_VENCIMENTO, VALOR_PARCELA,
        // SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO
        {"KALDO_MAT.VENCIMENTOS_NOTA", {1, 7001, 1, "2024-03-10", 4000.0, 1002, 4000.0}},
        {"KALDO_MAT.VENCIMENTOS_NOTA", {2, 7001, 2, "2024-04-10", 4000.0, 1002, 3000.0}},
        // Paid in cash, not against an advance.
        {"KALDO_MAT.VENCIMENTOS_NOTA", {3, 7001, 3, "2024-05-10", 4000.0, null, null}},
        {"KALDO_MAT.VENCIMENTOS_NOTA", {4, 7004, 1, "2024-02-28", 1300.0, 1010, 800.0}},
        {"KALDO_MAT.VENCIMENTOS_NOTA", {5, 7004, 2, "2024-03-28", 1300.0, null, null}},
        {"KALDO_MAT.VENCIMENTOS_NOTA", {6, 7005, 1, "2024-05-08", 1500.0, 1022, 1500.0}},
        {"KALDO_MAT.VENCIMENTOS_NOTA", {7, 7005, 2, "2024-06-08", 1500.0, 1022, 1500.0}},

        // ID_ADIANTAMENTO_VIAGEM, ID_ADIANTAMENTO_FORNECEDOR, NOME_VIAJANTE, DESTINO, DATA_SAIDA,
        // DATA_RETORNO
        {"KALDO_VEN.ADIANTAMENTO_VIAGEM",
         {1, 507, "Mariana Souza Lima", "São Paulo - feira APAS", "2024-05-12", "2024-05-16"}},

        // What a failed online posting left: GRAVA_INCONSISTENCIA records it.
        // ID_INCONSISTENCIA_PENDENTE, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
        {"KALDO_FIS.INCONSISTENCIA_PENDENTE",
         {1, 1, "2024-03-05", 1005, "Adiantamento", "AD-1005",
          "Conta contábil do fornecedor 103 não informada no plano de contas de 2024."}},
        // Longer than the 250 characters a grid shows.
        {"KALDO_FIS.INCONSISTENCIA_PENDENTE",
         {2, 1, "2024-03-05", 7002, "Nota de entrada", "4620",
          "Não foi encontrada regra de contabilização para a natureza de operação 1.556 (compra de material "
          "para uso e consumo) na empresa 1. Cadastre a regra em Contabilidade > Regras de integração > "
          "Notas de "
          "entrada, informando a conta de débito, a conta de crédito e o histórico padrão, e processe "
          "novamente a "
          "contabilização do período de março de 2024."}},
        {"KALDO_FIS.INCONSISTENCIA_PENDENTE",
         {3, 2, "2024-03-06", 1004, "Ocorrência", "AD-1004",
          "Histórico padrão 77 inexistente para a ocorrência de compensação."}},
    };
}
} // namespace

void writeTinyData(RowSink& sink) {
    for (const TinyRow& r : tinyRows()) {
        const Table& t = schema::table(QString::fromLatin1(r.table));
        if (r.values.size() != t.columns.size())
            throw Error(
                QStringLiteral("Tiny row of %1 has %2 values").arg(t.qualifiedName()).arg(r.values.size()));
        sink.row(t, r.values.data(), r.values.size());
    }
}

} // namespace fin081::sample
