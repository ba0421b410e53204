// The status marks of an editing session on a real company database: the
// marks on every row (and their history variants against the live
// installments), the single marks with their state checks, the RiBa check
// of the payment terms, and the redirect from a member to its head.

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "MarcheSessione.h"
#include "RateSessione.h"
#include "SessioneEdita.h"
#include "Storicizza.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Marca = TMarcheSessione::Marca;

class MarcheSessione : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    void SetUp() override {
        // Terms 1 are RiBa bills; terms 2 carry the method in lower case.
        archivio.esegui(QStringLiteral("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP12' WHERE CODICE=1"));
        archivio.esegui(QStringLiteral("UPDATE PAGAMENT SET MODALITAPAGAMENTO='mp12' WHERE CODICE=2"));
        test::definizione(archivio, true, 1, QStringLiteral("Tutte"));
        test::definizione(archivio, false, 1, QStringLiteral("Tutte"));
    }

    void rata(int codice, const QVariantMap &altre = {}, bool clienti = true) {
        test::rataCompleta(archivio, clienti, codice, QDate(2024, 3, 1), clienti ? QStringLiteral("C1") : QStringLiteral("F1"),
                           altre);
    }

    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s, int tipo = 0, bool storico = false, qint64 id = 1) {
        return test::ApriSessione(s, avanzamento, id, tipo, storico);
    }

    QString stato(const TSessioneEditaScad &s, int codice, const char *colonna = "PAGATO") {
        return archivio.testo(QStringLiteral("SELECT %1 FROM EDITASCA WHERE CODICESESSIONE=? AND CODICEINTERNO=?")
                                  .arg(QLatin1String(colonna)),
                              {s.CodiceSessione(), codice});
    }
};

// "S&egna tutto Pagato" turns any row paid, an unpaid one included, but
// leaves members of a group; "Segna tutto Em.&Rich." reaches the members
// too. Both ask first and mark the session modified.
TEST_F(MarcheSessione, MarkOnAllRowsPaysEveryRowButMembersAndRequestsEveryRow) {
    rata(11, {{QStringLiteral("PAGATO"), 2}});
    rata(12, {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 13}});
    rata(13, {{QStringLiteral("CODICEINTRAGGRUPP"), -12}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TMarcheSessione marche(*sessione);

    s.messaggi.rispondi(false);
    EXPECT_FALSE(marche.SegnaTuttoPagato());
    EXPECT_EQ(stato(*sessione, 11), QStringLiteral("2"));
    EXPECT_FALSE(sessione->Modificato);

    s.messaggi.rispondi(true);
    EXPECT_TRUE(marche.SegnaTuttoPagato());
    EXPECT_EQ(stato(*sessione, 11), QStringLiteral("1"));
    EXPECT_EQ(stato(*sessione, 12), QStringLiteral("0"));
    EXPECT_EQ(stato(*sessione, 13), QStringLiteral("1"));
    EXPECT_TRUE(sessione->Modificato);

    s.messaggi.rispondi(true);
    EXPECT_TRUE(marche.SegnaTuttoRichiesta());
    for (int codice : {11, 12, 13}) EXPECT_EQ(stato(*sessione, codice, "EMESSARICHIESTAPAGAMENTO"), QStringLiteral("1"));
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Settare Pagato per tutte le scadenze della sessione corrente?"),
                           QStringLiteral("Settare Pagato per tutte le scadenze della sessione corrente?"),
                           QStringLiteral("Settaggio effettuato"),
                           QStringLiteral("Settare Emessa richiesta pagamento per tutte le scadenze della sessione corrente?"),
                           QStringLiteral("Settaggio effettuato")}));
    // The live installments wait for the write-back.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT PAGATO FROM SCADCLI WHERE CODICEINTERNO=11")), QStringLiteral("2"));
}

// Each single mark on an ordinary row: the state it accepts, the refusals
// in their order, and the RiBa check of the payment terms (exact "MP12").
TEST_F(MarcheSessione, SingleMarksCheckTheStateAndTheRibaTerms) {
    const struct Caso {
        int codice;
        Marca marca;
        QVariantMap riga;
        QString avviso; // empty: accepted
        QString nuovo;  // PAGATO afterwards
    } casi[] = {
        {21, Marca::Pagata, {}, {}, QStringLiteral("1")},
        {22, Marca::Pagata, {{QStringLiteral("PAGATO"), 1}}, QStringLiteral("La scadenza selezionata risulta già pagata"), QStringLiteral("1")},
        {23, Marca::Pagata, {{QStringLiteral("PAGATO"), 2}}, QStringLiteral("La scadenza selezionata risulta insoluta"), QStringLiteral("2")},
        {24, Marca::Pagata, {{QStringLiteral("PAGATO"), 3}}, QStringLiteral("Per la scadenza selezionata risulta già pagato l'insoluto"), QStringLiteral("3")},
        {25, Marca::Pagata, {{QStringLiteral("CONTABILIZZATO"), 1}}, QStringLiteral("La scadenza selezionata è già contabilizzata"), QStringLiteral("0")},
        {26, Marca::Insoluto, {{QStringLiteral("PAGATO"), 1}}, {}, QStringLiteral("2")},
        {27, Marca::Insoluto, {{QStringLiteral("PAGATO"), 2}}, QStringLiteral("La scadenza selezionata risulta già insoluta"), QStringLiteral("2")},
        {28, Marca::Insoluto, {{QStringLiteral("CODICEPAGAMENTO"), QVariant()}}, QStringLiteral("La scadenza selezionata non ha un pagamento assegnato"), QStringLiteral("0")},
        {29, Marca::Insoluto, {{QStringLiteral("CODICEPAGAMENTO"), 99}}, QStringLiteral("La scadenza selezionata ha il pagamento \"99\" che non risulta codificato"), QStringLiteral("0")},
        {30, Marca::Insoluto, {{QStringLiteral("CODICEPAGAMENTO"), 2}}, QStringLiteral("La scadenza selezionata ha il pagamento \"2\" che non è di tipo Riba (MP12)"), QStringLiteral("0")},
        {31, Marca::PagInsoluto, {}, {}, QStringLiteral("3")},
        {32, Marca::PagInsoluto, {{QStringLiteral("PAGATO"), 3}}, QStringLiteral("Per la scadenza selezionata risulta già pagato l'insoluto"), QStringLiteral("3")},
        {33, Marca::PagInsoluto, {{QStringLiteral("CODICEPAGAMENTO"), 3}}, QStringLiteral("La scadenza selezionata ha il pagamento \"3\" che non è di tipo Riba (MP12)"), QStringLiteral("0")},
    };
    for (const Caso &c : casi) rata(c.codice, c.riga);
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TMarcheSessione marche(*sessione);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        s.messaggi.svuota();
        s.messaggi.rispondi(true);
        const auto esito = marche.Segna(c.marca, c.codice);
        EXPECT_EQ(esito.scritto, c.avviso.isEmpty());
        if (c.avviso.isEmpty()) {
            EXPECT_EQ(esito.posizione, std::optional<qint64>(c.codice));
            EXPECT_EQ(s.messaggi.voci().size(), 1u); // the confirmation only
        } else {
            EXPECT_EQ(s.messaggi.testi(), QStringList{c.avviso});
        }
        EXPECT_EQ(stato(*sessione, c.codice), c.nuovo);
    }
    s.messaggi.svuota();
    EXPECT_FALSE(marche.Segna(Marca::Pagata, std::nullopt).scritto);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessuna scadenza selezionata")});
}

// A member is marked through its head, which takes its members with it in
// one statement; a row that merely keeps the head's code without being a
// member is left alone, and a member whose head the session lacks cannot
// be marked at all.
TEST_F(MarcheSessione, MemberIsRedirectedToItsHeadWhichMarksAllItsMembers) {
    rata(40, {{QStringLiteral("CODICEINTRAGGRUPP"), -41}});
    rata(41, {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 40}});
    rata(42, {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 40}});
    rata(43, {{QStringLiteral("RAGGRUPPATO"), 0}, {QStringLiteral("CODICEINTRAGGRUPP"), 40}});
    rata(44, {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 4040}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    TMarcheSessione marche(*sessione);

    int ricercheAnnullate = 0;
    s.messaggi.rispondi(true);
    s.messaggi.rispondi(true);
    const auto esito = marche.Segna(Marca::Insoluto, 41, [&] { ++ricercheAnnullate; });
    EXPECT_TRUE(esito.scritto);
    EXPECT_EQ(esito.posizione, std::optional<qint64>(40));
    EXPECT_EQ(ricercheAnnullate, 1);
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Scadenza raggruppata: impossibile assegnare insoluto alla singola scadenza. "
                                          "Mi posiziono sulla scadenza capogruppo?"),
                           QStringLiteral("Scadenza capogruppo: assegnare lo stato di insoluto alla scadenza corrente ed "
                                          "anche alle singole scadenze raggruppate?")}));
    for (int codice : {40, 41, 42}) EXPECT_EQ(stato(*sessione, codice), QStringLiteral("2")) << codice;
    EXPECT_EQ(stato(*sessione, 43), QStringLiteral("0"));

    // Declining the redirect changes nothing and moves nothing.
    s.messaggi.svuota();
    s.messaggi.rispondi(false);
    const auto rifiutato = marche.Segna(Marca::PagInsoluto, 42);
    EXPECT_FALSE(rifiutato.scritto);
    EXPECT_FALSE(rifiutato.posizione);

    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    EXPECT_FALSE(marche.Segna(Marca::Pagata, 44).scritto);
    EXPECT_EQ(s.messaggi.testi().value(1),
              QStringLiteral("Attenzione: la scadenza raggruppata \"4040\" di riferimento non è stata trovata in questa "
                             "interrogazione"));
    EXPECT_EQ(stato(*sessione, 44), QStringLiteral("0"));
}

// Suppliers have no unpaid bills: those two marks do nothing there.
TEST_F(MarcheSessione, SupplierSessionOffersOnlyThePaidMark) {
    rata(51, {}, false);
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    TMarcheSessione marche(*sessione);
    EXPECT_FALSE(marche.Segna(Marca::Insoluto, 51).scritto);
    EXPECT_FALSE(marche.Segna(Marca::PagInsoluto, 51).scritto);
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
    s.messaggi.rispondi(true);
    EXPECT_TRUE(marche.Segna(Marca::Pagata, 51).scritto);
    EXPECT_EQ(stato(*sessione, 51), QStringLiteral("1"));
}

// In history mode the marks on every row write the live installments,
// once the snapshot is found to match them; the snapshot keeps its old
// state, so the same mark a second time finds a difference and is refused.
TEST_F(MarcheSessione, HistoryMarkWritesLiveRowsOnlyWhileTheyMatchTheSnapshot) {
    rata(61);
    rata(62, {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 63}});
    rata(63, {{QStringLiteral("CODICEINTRAGGRUPP"), -62}});
    rata(64); // not in the snapshot
    Sessione s(archivio.cartella());
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET DATASCADENZA='2024-04-01' WHERE CODICEINTERNO=64"));
    test::definizione(archivio, true, 2, QStringLiteral("Marzo"), {{QStringLiteral("DATASCADENZAFINALE"), QDate(2024, 3, 31)}});
    const qint64 id = storici::ScriviStoricizzazione(s.sessione->IBDatabase1, 0, 2, QStringLiteral("Marzo"));
    auto storica = apri(s, 0, true, id);
    TMarcheSessione marche(*storica);

    s.messaggi.rispondi(true);
    EXPECT_TRUE(marche.SegnaTuttoPagato());
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || PAGATO FROM SCADCLI ORDER BY 1")),
              (QStringList{QStringLiteral("61:1"), QStringLiteral("62:0"), QStringLiteral("63:1"), QStringLiteral("64:0")}));
    EXPECT_EQ(stato(*storica, 61), QStringLiteral("0"));
    EXPECT_FALSE(storica->Modificato);

    s.messaggi.svuota();
    EXPECT_FALSE(marche.SegnaTuttoPagato());
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Operazione non consentita: rilevate differenze nelle "
                                                             "scadenze tra la situazione storicizzata e la situazione attuale")});
    // The payment request compares its own column only.
    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    EXPECT_TRUE(marche.SegnaTuttoRichiesta());
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT EMESSARICHIESTAPAGAMENTO FROM SCADCLI ORDER BY CODICEINTERNO")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}));
    s.messaggi.svuota();
    EXPECT_FALSE(marche.SegnaTuttoRichiesta());
    EXPECT_EQ(s.messaggi.voci().size(), 1u); // refused before the question
}

} // namespace
