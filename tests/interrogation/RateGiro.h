#pragma once

// For the tests of the remittance of bills to the bank: a customer session
// ready to be remitted.

#include "RateSessione.h"

namespace test {

inline const QDate kScadenza(2024, 3, 31);

// Our bank 5 takes its RiBa bills to the portfolio and remits them with
// causale 40 (bank debit, portfolio credit); our bank 6 likewise. Bills 1,
// 2 and 3 (3 a grouping head) are due on 31/03/2024 at bank 5, RiBa type,
// posted and unpaid, worth 1.234,50 in all; 4 and 5 are members of group 3
// and meet none of the conditions. Definitions 1 of both sides take every
// installment.
inline void BolleGiro(ArchivioDitta &archivio) {
    archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
    for (int banca : {5, 6})
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, NSBANCA, CRITERI_CONTAB_SCAD_RIBA, "
                                       "CAUSALE_GIRO_EFFETTI_A_BANCA) VALUES (?, 'Nostra banca', 1, 1, 40)"),
                        {banca});
    archivio.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, MOVIMENTACPARTITA, CONTO1, DA1, "
                                   "TIPOIMPORTO1, CONTO2, DA2, TIPOIMPORTO2) VALUES (40, 'Giro effetti', 0, "
                                   "'05001000003', 'D', 6, '04002000001', 'A', 3)"));
    const QVariantMap pronta{{QStringLiteral("CONTABILIZZATO"), 1}, {QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), QVariant()}};
    auto rata = [&](int codice, const char *importo, QVariantMap altre) {
        altre.insert(QStringLiteral("IMPORTORATA"), QLatin1String(importo));
        rataCompleta(archivio, true, codice, kScadenza, QStringLiteral("C1"), altre);
    };
    rata(1, "400.00", pronta);
    rata(2, "500.25", pronta);
    QVariantMap testa = pronta;
    testa.insert(QStringLiteral("CODICEINTRAGGRUPP"), 0);
    rata(3, "334.25", testa);
    const QVariantMap membro{{QStringLiteral("CODICEINTRAGGRUPP"), 3},
                             {QStringLiteral("RAGGRUPPATO"), 1},
                             {QStringLiteral("CODICENSBANCA"), QVariant()},
                             {QStringLiteral("TIPOPAGAMENTO"), 2},
                             {QStringLiteral("DATASCADENZA"), QDate(2024, 2, 29)}};
    rata(4, "100.00", membro);
    rata(5, "234.25", membro);
    definizione(archivio, true, 1, QStringLiteral("Tutte"));
    definizione(archivio, false, 1, QStringLiteral("Fornitori"));
}

} // namespace test
