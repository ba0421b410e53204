#pragma once

// For the tests of the payment postings: a chart of accounts, an accounting
// causale of collections and payment causali with and without charges, and
// paid installments of customers C1 and C2 ready to post.

#include "RateSessione.h"

namespace test {

inline const QString kContoBanca = QStringLiteral("05001000001");
inline const QString kContoC1 = QStringLiteral("04001000001");
inline const QString kContoC2 = QStringLiteral("04001000002");
inline const QString kContoSpese = QStringLiteral("20003000001");
inline const QString kContoF1 = QStringLiteral("06001000001");

// Accounts of the chart; C1, C2 and F1 with their accounts, C3 without.
// Causale 50 "Incasso" has one predefined account, the bank on "D"; 51
// "Pagamento" the bank on "A". Payment causali of customers: 1 plain (the
// document and a description copied), 2 charges of 2.00 on "D", 3 charges
// of 2.00 on "A", 4 charges of 0 on "D"; of suppliers: 1 with causale 51.
// Definition 1 of both sides takes every installment, credit notes too.
inline void CausaliPagamento(ArchivioDitta &a) {
    for (const QString &conto : {kContoBanca, kContoC1, kContoC2, kContoSpese, kContoF1})
        a.esegui(QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES (?, ?, 3)"),
                 {conto, QStringLiteral("Conto ") + conto});
    a.esegui(QStringLiteral("UPDATE CLIENTI SET CONTO=? WHERE CODICE='C1'"), {kContoC1});
    a.esegui(QStringLiteral("UPDATE CLIENTI SET CONTO=? WHERE CODICE='C2'"), {kContoC2});
    a.esegui(QStringLiteral("UPDATE FORNITO SET CONTO=? WHERE CODICE='F1'"), {kContoF1});
    a.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, MOVIMENTACPARTITA, CONTO1, DA1, TIPOIMPORTO1) "
                            "VALUES (50, 'Incasso', 0, ?, 'D', 6)"),
             {kContoBanca});
    a.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, MOVIMENTACPARTITA, CONTO1, DA1, TIPOIMPORTO1) "
                            "VALUES (51, 'Pagamento', 0, ?, 'A', 6)"),
             {kContoBanca});
    auto causale = [&a](const QString &tabella, int id, int contabile, const QVariant &segno, const QVariant &conto,
                        const QVariant &importo) {
        a.esegui(QStringLiteral("INSERT INTO %1 (ID, TITOLO, DESCRIZIONE, CAUSALECONTABILE, SPESEAGGIUNTIVEDA, "
                                "CONTOSPESEAGGIUNTIVE, IMPORTOSPESEAGGIUNTIVE, RIPDATANUM, RIPDATANUMDESC) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1)")
                     .arg(tabella),
                 {id, QStringLiteral("Titolo %1").arg(id), QStringLiteral("Causale %1").arg(id), contabile, segno, conto,
                  importo});
    };
    causale(QStringLiteral("CAUPAGC"), 1, 50, QVariant(), QVariant(), QVariant());
    causale(QStringLiteral("CAUPAGC"), 2, 50, QStringLiteral("D"), kContoSpese, QStringLiteral("2.00"));
    causale(QStringLiteral("CAUPAGC"), 3, 50, QStringLiteral("A"), kContoSpese, QStringLiteral("2.00"));
    causale(QStringLiteral("CAUPAGC"), 4, 50, QStringLiteral("D"), kContoSpese, QStringLiteral("0.00"));
    causale(QStringLiteral("CAUPAGF"), 1, 51, QVariant(), QVariant(), QVariant());
    const QVariantMap tutte{{QStringLiteral("SELEZIONE1"), 2}}; // invoices and credit notes
    definizione(a, true, 1, QStringLiteral("Tutte"), tutte);
    definizione(a, false, 1, QStringLiteral("Fornitori"), tutte);
}

// A paid installment not yet posted, due on 'scadenza', for 'importo'
// ("100.00"), of invoice 'numero'.
inline void rataPagata(ArchivioDitta &a, int codice, const QDate &scadenza, const char *importo,
                       const QString &persona = QStringLiteral("C1"), QVariantMap altre = {}) {
    altre.insert(QStringLiteral("PAGATO"), altre.value(QStringLiteral("PAGATO"), 1));
    altre.insert(QStringLiteral("IMPORTORATA"), QLatin1String(importo));
    if (!altre.contains(QStringLiteral("NUMERODOCUMENTO"))) altre.insert(QStringLiteral("NUMERODOCUMENTO"), QString::number(codice));
    if (!altre.contains(QStringLiteral("NOTE"))) altre.insert(QStringLiteral("NOTE"), QVariant());
    altre.insert(QStringLiteral("ID_CONTABILIZZATO"), QVariant());
    rataCompleta(a, persona.startsWith(QLatin1Char('C')), codice, scadenza, persona, altre);
}

} // namespace test
