#pragma once

// For the tests of the unpaid and paid-after-unpaid postings: a customer
// session of returned RiBa bills ready to post.

#include "RateSessione.h"
#include "SessioneContabile.h"

namespace test {

inline const QString kContoInsoluti = QStringLiteral("05001000001"); // the bank, CONTO1
inline const QString kContoSpese = QStringLiteral("20003000001");    // the charges, CONTO2

// Payment terms 1 are RiBa (MP12), 2 a bank transfer (MP05). Our bank 5
// posts unpaid bills with causale 50 (customer "D", CONTO1 the bank "A",
// CONTO2 the charges "A") and charges 4,50 a return. Customer C1 has
// account kCliente.
// Installments, all of C1 at bank 5 on payment terms 1, unpaid (PAGATO 2):
// 1 of 500,00 (invoice F1 of 10/01/2024, line FT); 2 paid (PAGATO 1);
// 3 a grouping head of members 4, 5, 6 (installments 1, 2, 3 of 100,00,
// 200,00 and 300,00). Definition 1 takes them all.
inline void RateInsoluto(ArchivioDitta &a) {
    PianoDeiConti(a);
    a.esegui(QStringLiteral("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP12' WHERE CODICE=1"));
    a.esegui(QStringLiteral("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP05' WHERE CODICE=2"));
    a.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, NSBANCA, CAUSALECONTABILEINSOLUTO, SPESEINSOLUTO) "
                            "VALUES (5, 'Nostra banca', 1, 50, 4.50)"));
    a.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
    a.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, DATADOCUMENTO, NUMERODOCUMENTO, CLIENTE, DACLIFOR, "
                            "DESCRIZIONEAGGIUNTIVA, CONTROLLOIMPORTI, CONTO1, DA1, CONTO2, DA2) VALUES (50, 'Insoluto', "
                            "1, 1, 1, 'D', 1, 1, ?, 'A', ?, 'A')"),
             {kContoInsoluti, kContoSpese});
    const QVariantMap insoluta{{QStringLiteral("PAGATO"), 2}, {QStringLiteral("ID_CONTABILIZZATO_INS"), QVariant()},
                               {QStringLiteral("ID_CONTABILIZZATO_PAGINS"), QVariant()}};
    auto rata = [&](int codice, const char *importo, QVariantMap altre) {
        altre.insert(QStringLiteral("IMPORTORATA"), QLatin1String(importo));
        for (auto it = insoluta.cbegin(); it != insoluta.cend(); ++it)
            if (!altre.contains(it.key())) altre.insert(it.key(), it.value());
        rataCompleta(a, true, codice, QDate(2024, 3, 31), QStringLiteral("C1"), altre);
    };
    rata(1, "500.00", {});
    rata(2, "250.00", {{QStringLiteral("PAGATO"), 1}});
    rata(3, "600.00", {{QStringLiteral("CODICEINTRAGGRUPP"), -4}, {QStringLiteral("LINEADOCUMENTO"), QStringLiteral("NO LINEA")}});
    const char *importi[] = {"100.00", "200.00", "300.00"};
    for (int i = 0; i < 3; ++i)
        rata(4 + i, importi[i],
             {{QStringLiteral("CODICEINTRAGGRUPP"), 3},
              {QStringLiteral("RAGGRUPPATO"), 1},
              {QStringLiteral("NUMERORATA"), i + 1},
              {QStringLiteral("DATASCADENZA"), QDate(2024, 2, 29)}});
    definizione(a, true, 1, QStringLiteral("Tutte"));
}

// The same installments paid after the return (PAGATO 3); customer payment
// causale 1 "INS" posts with causale 60, a customer causale with the bank
// on "D", copying the document and composing the description.
inline void RatePagateDopoInsoluto(ArchivioDitta &a) {
    RateInsoluto(a);
    a.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=3 WHERE PAGATO=2"));
    a.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, CLIENTE, DACLIFOR, CONTO1, DA1) "
                            "VALUES (60, 'Incasso insoluto', 1, 'A', ?, 'D')"),
             {kContoInsoluti});
    a.esegui(QStringLiteral("INSERT INTO CAUPAGC (ID, TITOLO, DESCRIZIONE, CAUSALECONTABILE, RIPDATANUM, "
                            "RIPDATANUMDESC) VALUES (1, 'INS', 'Pagamento insoluto', 60, 1, 1)"));
}

} // namespace test
