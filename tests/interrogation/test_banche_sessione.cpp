// Our bank on the installments of an editing session, on a real company
// database: "Edita banche" (quick keys, lists, pending assignments undone
// by "Cancel") and "Proponi Ns. Banca" (summary and assignment from the
// master data).

#include "Avanzamento.h"
#include "BancheSessione.h"
#include "DMQuiralF.h"
#include "RateSessione.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;

class BancheSessione : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    void SetUp() override {
        // Banks 2, 5 and 6 are ours and for RiBa, 3 is ours without RiBa,
        // 7 is the customers' bank.
        for (const auto &[codice, descrizione, nostra, riba] :
             {std::tuple{2, "Banca Due", 1, 1}, std::tuple{3, "Banca Tre", 1, 0}, std::tuple{5, "Banca Cinque", 1, 1},
              std::tuple{6, "Banca Sei", 1, 1}, std::tuple{7, "Banca di Forlì", 0, 0}})
            archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, NSBANCA, EMISSIONERIBA) VALUES (?,?,?,?)"),
                            {codice, QString::fromUtf8(descrizione), nostra, riba});
        test::definizione(archivio, true, 1, QStringLiteral("Tutte"));
    }

    void rata(int codice, const QString &persona, const QVariantMap &altre = {}) {
        test::rataCompleta(archivio, true, codice, QDate(2024, 3, 1), persona, altre);
    }

    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s) { return test::ApriSessione(s, avanzamento); }

    QStringList nsBanche(const TSessioneEditaScad &s) {
        return test::colonna(archivio,
                             QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CODICENSBANCA, '-') FROM EDITASCA "
                                            "WHERE CODICESESSIONE=? ORDER BY CODICEINTERNO"),
                             {s.CodiceSessione()});
    }
};

// Credit notes count negative in the totals per bank: 100,00 and 50,00
// less a credit note of 30,00 is 120,00; a bank with only a credit note
// shows it below zero.
TEST_F(BancheSessione, EditaBancheTotalsCountCreditNotesNegative) {
    rata(21, QStringLiteral("C1"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("100.00")}});
    rata(22, QStringLiteral("C1"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("50.00")}});
    rata(23, QStringLiteral("C1"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("30.00")}, {QStringLiteral("TIPODOC"), 1}});
    rata(24, QStringLiteral("C2"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("12.00")},
                                    {QStringLiteral("TIPODOC"), 1},
                                    {QStringLiteral("CODICENSBANCA"), 6}});
    // The interrogation takes credit notes too.
    archivio.esegui(QStringLiteral("UPDATE INTSCAC SET SELEZIONE1=2 WHERE ID=1"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TEdBancDati dati(*sessione);
    EXPECT_EQ(dati.Totali(false), (std::vector<TotaleNsBanca>{{5, QStringLiteral("Banca Cinque"), Centesimi(12000)},
                                                              {6, QStringLiteral("Banca Sei"), Centesimi(-1200)}}));
}

// The quick keys take the first banks that are ours and for RiBa; the
// lists hide members (and, on request, what was issued); assignments stay
// pending until "Ok", and "Cancel" undoes all of them.
TEST_F(BancheSessione, EditaBancheKeepsAssignmentsPendingUntilOk) {
    rata(11, QStringLiteral("C1"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("100.00")}});
    rata(12, QStringLiteral("C1"), {{QStringLiteral("IMPORTORATA"), QStringLiteral("50.00")},
                                    {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1}});
    rata(13, QStringLiteral("C2"), {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 14}});
    rata(14, QStringLiteral("C2"), {{QStringLiteral("CODICEINTRAGGRUPP"), -13}, {QStringLiteral("IMPORTORATA"), QStringLiteral("7.00")}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TEdBancDati dati(*sessione);

    const auto rapide = dati.BancheRapide();
    ASSERT_EQ(rapide.size(), 3u); // F6 and F7 stay unbound
    EXPECT_EQ(rapide[0].codice, 2);
    EXPECT_EQ(rapide[2].descrizione, QStringLiteral("Banca Sei"));

    QList<qint64> codici;
    for (const auto &r : dati.Scadenze(false)) codici << r.codice;
    EXPECT_EQ(codici, (QList<qint64>{11, 12, 14}));
    codici.clear();
    for (const auto &r : dati.Scadenze(true)) codici << r.codice;
    EXPECT_EQ(codici, (QList<qint64>{11, 14}));
    EXPECT_EQ(dati.Totali(false), (std::vector<TotaleNsBanca>{{5, QStringLiteral("Banca Cinque"), Centesimi(15700)}}));
    EXPECT_EQ(dati.Totali(true), (std::vector<TotaleNsBanca>{{5, QStringLiteral("Banca Cinque"), Centesimi(10700)}}));

    EXPECT_FALSE(dati.Ok());
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna modifica da salvare")});

    const QStringList prima = nsBanche(*sessione);
    EXPECT_TRUE(dati.AssegnaBanca(11, 2));
    EXPECT_TRUE(dati.AssegnaBanca(12, 6));
    EXPECT_TRUE(dati.AssegnaBanca(14, std::nullopt));
    EXPECT_EQ(dati.Totali(false), (std::vector<TotaleNsBanca>{{2, QStringLiteral("Banca Due"), Centesimi(10000)},
                                                              {6, QStringLiteral("Banca Sei"), Centesimi(5000)}}));
    dati.Annulla();
    EXPECT_EQ(nsBanche(*sessione), prima);
    EXPECT_FALSE(sessione->Modificato);

    EXPECT_TRUE(dati.AssegnaBanca(11, 6));
    s.messaggi.svuota();
    EXPECT_TRUE(dati.Ok());
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(nsBanche(*sessione).first(), QStringLiteral("11:6"));
}

// F5's answer: empty clears, a non-number or an unknown bank is refused.
TEST_F(BancheSessione, TypedCodeIsAnExistingBankOrNothing) {
    rata(11, QStringLiteral("C1"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TEdBancDati dati(*sessione);
    const struct {
        const char *testo;
        std::optional<std::optional<qint64>> atteso;
        const char *avviso;
    } casi[] = {
        {"", std::optional<qint64>(), ""},
        {" 6 ", std::optional<qint64>(6), ""},
        {"6a", std::nullopt, "Inserire un codice valido"},
        {"99", std::nullopt, "Il codice inserito non corrisponde a nessuna banca"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        s.messaggi.svuota();
        const auto letto = dati.LeggiCodice(QString::fromUtf8(c.testo));
        ASSERT_EQ(letto.has_value(), c.atteso.has_value());
        if (letto) {
            EXPECT_EQ(letto->banca, *c.atteso);
        }
        EXPECT_EQ(s.messaggi.testi().join(QString()), QString::fromUtf8(c.avviso));
    }
}

// The proposal counts the rows and persons without our bank, lists those
// whose master has none, and gives every row of a person with one that
// bank, replacing a different bank of ours on its other rows.
TEST_F(BancheSessione, ProposalAssignsTheMasterBankToEveryRowOfThePerson) {
    rata(11, QStringLiteral("C1"), {{QStringLiteral("CODICENSBANCA"), QVariant()}});
    rata(12, QStringLiteral("C1"), {{QStringLiteral("CODICENSBANCA"), 2}});
    rata(13, QStringLiteral("C3"), {{QStringLiteral("CODICENSBANCA"), QVariant()}});
    rata(14, QStringLiteral("C3"), {{QStringLiteral("CODICENSBANCA"), QVariant()}});
    rata(15, QStringLiteral("C2"), {{QStringLiteral("CODICENSBANCA"), 3}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TProponiNsBancDati proposta(*sessione);
    EXPECT_EQ(proposta.Riepilogo(),
              (QStringList{"Scadenze sessione interrogazione: 5", "Scadenze senza Codice Ns. Banca: 3",
                           "Clienti coinvolti: 2", "Clienti con Codice Ns. Banca: 1", "Clienti senza Codice Ns. Banca: 1",
                           "- C3 Cliente C3 (2 scad.)", "", "Procedere con l'assegnazione Codice Ns. Banca?",
                           "(Verranno aggiornate solo le scadenze collegate a clienti con Codice Ns Banca valorizzato)"}));
    EXPECT_TRUE(proposta.PropostaPossibile());
    EXPECT_EQ(proposta.Assegna(), std::optional<int>(2));
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(nsBanche(*sessione), (QStringList{"11:5", "12:5", "13:-", "14:-", "15:3"}));

    // Only a person without a master bank is left: nothing to propose.
    TProponiNsBancDati seconda(*sessione);
    EXPECT_EQ(seconda.Riepilogo().mid(1, 4), (QStringList{"Scadenze senza Codice Ns. Banca: 2", "Clienti coinvolti: 1",
                                                          "Clienti con Codice Ns. Banca: 0",
                                                          "Clienti senza Codice Ns. Banca: 1"}));
    EXPECT_EQ(seconda.Riepilogo().last(), QStringLiteral("Nessuna assegnazione proposta"));
    EXPECT_FALSE(seconda.PropostaPossibile());
    // Every row with a bank of ours: the two counts and nothing else.
    TEdBancDati banche(*sessione);
    banche.AssegnaBanca(13, 6);
    banche.AssegnaBanca(14, 6);
    ASSERT_TRUE(banche.Ok());
    EXPECT_EQ(seconda.Riepilogo(), (QStringList{"Scadenze sessione interrogazione: 5", "Scadenze senza Codice Ns. Banca: 0",
                                                "", "Nessuna assegnazione proposta"}));
    EXPECT_FALSE(seconda.PropostaPossibile());
}

} // namespace
