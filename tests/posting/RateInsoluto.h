#pragma once

// For the tests of the unpaid and paid-after-unpaid postings: a customer
// session of returned RiBa bills ready to post, the fixture of the
// postings' tests and, for the window tests, the fixture of the dialogs
// and the session page.

#include "Avanzamento.h"
#include "MarcaContabilizzazione.h"
#include "RateSessione.h"
#include "Sessione.h"
#include "SessioneContabile.h"
#include "SessioneEdita.h"

#include <gtest/gtest.h>

#include <memory>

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

// The fixture of the postings' tests: the company database, whose
// installments the suite sets, and the customer session of definition 1,
// opened by apri() as the interrogation window opens it.
class SessioneInsoluto : public ::testing::Test {
protected:
    // 'posting' names the mark marche() reads.
    explicit SessioneInsoluto(TipoContabilizzazione posting) : posting_(posting) {}

    ArchivioDitta archivio;
    Avanzamento avanzamento;
    std::unique_ptr<Sessione> s;
    std::unique_ptr<TSessioneEditaScad> sessione;

    void apri() {
        s = std::make_unique<Sessione>(archivio.cartella());
        sessione = std::make_unique<TSessioneEditaScad>(*s->dm, 0, false);
        s->messaggi.rispondi(true);
        ASSERT_TRUE(sessione->Apri(1, avanzamento)) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
        s->messaggi.svuota();
    }
    void TearDown() override {
        sessione.reset();
        s.reset();
    }

    // "code:flag:identifier" of the session's rows for the posting's mark
    // (0 and -1 where NULL).
    QStringList marche() {
        const auto [flag, id] = ColonneMarca(posting_);
        return colonna(archivio,
                       QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(%1, 0) || ':' || COALESCE(%2, -1) "
                                      "FROM EDITASCA WHERE CODICESESSIONE=? ORDER BY CODICEINTERNO")
                           .arg(flag, id),
                       {sessione->CodiceSessione()});
    }
    // The same marks on the live installments of the session.
    QStringList marcheVive() {
        const auto [flag, id] = ColonneMarca(posting_);
        return colonna(archivio,
                       QStringLiteral("SELECT A.CODICEINTERNO || ':' || COALESCE(A.%1, 0) || ':' || COALESCE(A.%2, -1) "
                                      "FROM SCADCLI A JOIN EDITASCA E ON E.CODICEINTERNO=A.CODICEINTERNO "
                                      "WHERE E.CODICESESSIONE=? ORDER BY A.CODICEINTERNO")
                           .arg(flag, id),
                       {sessione->CodiceSessione()});
    }
    // The lines of an entry, "conto;side;amount".
    QStringList movimenti(int codice) {
        return colonna(archivio,
                       QStringLiteral("SELECT CONTO || ';' || DAREAVERE || ';' || IMPORTOTOTALE FROM PNOTAMOV "
                                      "WHERE CODICEREGISTRAZIONE=? ORDER BY NRIGA"),
                       {codice});
    }
    int registrazioni() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(); }

private:
    TipoContabilizzazione posting_;
};

} // namespace test

#ifdef QT_WIDGETS_LIB

#include "ComandiIntScad.h"
#include "EditaScadEdit1.h"
#include "IntScad.h"
#include "PaginaSessione.h"
#include "RavoQuery.h"

#include <QApplication>
#include <QPushButton>

namespace test {

// The fixture of the window tests: the company database with the
// installments 'Rate' sets; the windows left open are deleted after each
// test.
template <void (*Rate)(ArchivioDitta &)>
class FinestraInsoluto : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    void SetUp() override { Rate(archivio); }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The interrogation window 'f', shown with the session page's commands
    // and the session of definition 1 open; 'pulsante' is the command, enabled.
    void apriPagina(Sessione &s, TIntScadForm &f, ComandoSessione comando, QPushButton *&pulsante) {
        CollegaComandiIntScad(f);
        f.show();
        s.messaggi.rispondi(true);
        ASSERT_TRUE(f.PaginaSessione->EditaScadenze(1)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        s.messaggi.svuota();
        pulsante = f.PaginaSessione->EditaScadEdit1Frame->Pulsante(comando);
        ASSERT_TRUE(pulsante->isEnabled());
    }
    // The grid's row of an installment.
    static int rigaDi(TIntScadForm &f, qint64 codice) {
        return f.QueryEditaScad->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(codice)});
    }
};

} // namespace test

#endif
