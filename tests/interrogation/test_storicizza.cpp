// History snapshots on a real company database: header and rows in one
// transaction, rows numbered in the interrogation's order, the shared
// generator of the two header tables, the title prompt's checks, and a
// failure half-way that leaves nothing.

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "RateSessione.h"
#include "Storicizza.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace interrogazioni;
using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

// A title prompt that answers from a list, then cancels; it keeps the
// texts it proposed.
struct Prompt {
    std::deque<QString> risposte;
    QStringList proposte;
    RichiestaTitolo richiesta() {
        return [this](const QString &testo) -> std::optional<QString> {
            proposte << testo;
            if (risposte.empty()) return std::nullopt;
            QString r = risposte.front();
            risposte.pop_front();
            return r;
        };
    }
};

struct AvanzamentoProva : Avanzamento {
    QStringList fasi;
    int aperte = 0;
    void inizio(const QString &testo) override {
        fasi << testo;
        ++aperte;
    }
    void fine() override { --aperte; }
};

class Storicizzazione : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    AvanzamentoProva avanzamento;

    int conta(const QString &tabella) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)).toInt();
    }
};

// Three installments, one merged into a group, ordered by document number:
// three rows numbered 1 to 3 in that order, the member included, every
// column as the installment had it, and the header a copy of the filter.
TEST_F(Storicizzazione, RigheNumerateNellOrdineConTuttiIValori) {
    test::rataCompleta(archivio, true, 7, QDate(2024, 3, 1), QStringLiteral("C1"), {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("30")}});
    test::rataCompleta(archivio, true, 5, QDate(2024, 3, 2), QStringLiteral("C2"),
                       {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("10")}, {QStringLiteral("RAGGRUPPATO"), 1},
                        {QStringLiteral("CODICEINTRAGGRUPP"), 7}});
    test::rataCompleta(archivio, true, 6, QDate(2024, 3, 3), QStringLiteral("C1"), {{QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("20")}});
    test::rataCompleta(archivio, false, 8, QDate(2024, 3, 3), QStringLiteral("F1"));
    test::definizione(archivio, true, 3, QStringLiteral("Per numero"),
                      {{QStringLiteral("ORDINAMENTO"), 3}, {QStringLiteral("TIPOREPORT"), 2},
                       {QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 1, 1)}, {QStringLiteral("CODICEBANCA"), 7},
                       {QStringLiteral("DATASTAMPA"), QDate(2024, 3, 31)}, {QStringLiteral("NOTECREDITODETR"), 1}});

    Sessione s(archivio.cartella());
    Prompt p{{QStringLiteral("Distinta di marzo")}, {}};
    const auto id = storici::Storicizza(*s.dm, 0, 3, p.richiesta(), avanzamento);
    ASSERT_TRUE(id) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.proposte, QStringList{QStringLiteral("Per numero")});
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Storicizzazione effettuata")});
    EXPECT_EQ(s.messaggi.voci().back().tipo, Tipo::Informazione);
    EXPECT_EQ(avanzamento.fasi, QStringList{QStringLiteral("Storicizzazione in corso")});
    EXPECT_EQ(avanzamento.aperte, 0);

    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || NRIGA FROM STOSCACLIR WHERE "
                                                     "CODICETESTATA=? ORDER BY NRIGA"),
                            {*id}),
              (QStringList{QStringLiteral("5:1"), QStringLiteral("6:2"), QStringLiteral("7:3")}));
    auto ordinate = [](std::vector<QStringList> righe) {
        for (QStringList &r : righe) r.sort();
        return righe;
    };
    EXPECT_EQ(ordinate(test::righe(archivio, QStringLiteral("SELECT * FROM STOSCACLIR ORDER BY NRIGA"), {},
                                   {QStringLiteral("CODICETESTATA"), QStringLiteral("NRIGA")})),
              ordinate(test::righe(archivio, QStringLiteral("SELECT * FROM SCADCLI ORDER BY NUMERODOCUMENTO"))));
    // The header: new ID and title, the rest as the definition's.
    auto intestazione = test::righe(archivio, QStringLiteral("SELECT * FROM STOSCACLIT WHERE ID=?"), {*id},
                                    {QStringLiteral("ID"), QStringLiteral("TITOLO")});
    auto definizione = test::righe(archivio, QStringLiteral("SELECT * FROM INTSCAC WHERE ID=3"), {},
                                   {QStringLiteral("ID"), QStringLiteral("TITOLO")});
    EXPECT_EQ(intestazione, definizione);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TITOLO FROM STOSCACLIT WHERE ID=?"), {*id}), QStringLiteral("Distinta di marzo"));

    // Frozen: a later payment does not reach the snapshot's rows.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1"));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT SUM(PAGATO) FROM STOSCACLIR")).toInt(), 0);
}

// Both header tables draw from one generator: a customer and then a
// supplier snapshot get consecutive IDs; the same title is allowed once per
// side.
TEST_F(Storicizzazione, IdConsecutiviTraClientiEFornitori) {
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 1), QStringLiteral("C1"));
    test::rataCompleta(archivio, false, 2, QDate(2024, 3, 1), QStringLiteral("F1"));
    test::definizione(archivio, true, 1, QStringLiteral("Clienti"));
    test::definizione(archivio, false, 1, QStringLiteral("Fornitori"));
    Sessione s(archivio.cartella());
    Prompt p{{QStringLiteral("Stesso titolo"), QStringLiteral("Stesso titolo")}, {}};
    const auto clienti = storici::Storicizza(*s.dm, 0, 1, p.richiesta(), avanzamento);
    const auto fornitori = storici::Storicizza(*s.dm, 1, 1, p.richiesta(), avanzamento);
    ASSERT_TRUE(clienti && fornitori) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*fornitori, *clienti + 1);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT CODICEINTERNO FROM STOSCAFORR WHERE CODICETESTATA=?"), {*fornitori}).toInt(), 2);
    EXPECT_EQ(conta(QStringLiteral("STOSCACLIR")), 1);
}

// The prompt's checks, each followed by the prompt again with the
// definition's own title proposed; cancelling writes nothing.
TEST_F(Storicizzazione, ControlliDelTitolo) {
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 1), QStringLiteral("C1"));
    test::definizione(archivio, true, 1, QStringLiteral("L´interrogazione"));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (100, 'Già usato')"));
    Sessione s(archivio.cartella());
    const QString quaranta(40, QLatin1Char('x'));
    Prompt p{{QStringLiteral("   "), QString(41, QLatin1Char('x')), QStringLiteral("Già usato"), quaranta}, {}};
    const auto id = storici::Storicizza(*s.dm, 0, 1, p.richiesta(), avanzamento);
    ASSERT_TRUE(id);
    EXPECT_EQ(s.messaggi.testi(), (QStringList{QStringLiteral("Attenzione: è necessario inserire un titolo"),
                                               QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)"),
                                               QStringLiteral("Attenzione: il titolo inserito è già stato usato"),
                                               QStringLiteral("Storicizzazione effettuata")}));
    EXPECT_EQ(p.proposte, QStringList(4, QStringLiteral("L'interrogazione")));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TITOLO FROM STOSCACLIT WHERE ID=?"), {*id}), quaranta);

    // A title typed with an apostrophe is stored as every title is (the
    // acute accent) and is then found as used.
    Prompt apostrofo{{QStringLiteral("Dell'anno"), QStringLiteral("Dell'anno")}, {}};
    s.messaggi.svuota();
    ASSERT_TRUE(storici::Storicizza(*s.dm, 0, 1, apostrofo.richiesta(), avanzamento));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOSCACLIT WHERE TITOLO='Dell´anno'")).toInt(), 1);
    EXPECT_FALSE(storici::Storicizza(*s.dm, 0, 1, apostrofo.richiesta(), avanzamento));
    EXPECT_EQ(s.messaggi.testi().last(), QStringLiteral("Attenzione: il titolo inserito è già stato usato"));

    const int intestazioni = conta(QStringLiteral("STOSCACLIT"));
    Prompt annulla{{}, {}};
    EXPECT_FALSE(storici::Storicizza(*s.dm, 0, 1, annulla.richiesta(), avanzamento));
    EXPECT_EQ(conta(QStringLiteral("STOSCACLIT")), intestazioni);
}

// Nothing selected, or nothing to freeze: a warning, and no prompt.
TEST_F(Storicizzazione, SenzaRigheNessunaRichiesta) {
    test::definizione(archivio, true, 1, QStringLiteral("Vuota"));
    Sessione s(archivio.cartella());
    Prompt p{{QStringLiteral("Titolo")}, {}};
    EXPECT_FALSE(storici::Storicizza(*s.dm, 0, std::nullopt, p.richiesta(), avanzamento));
    EXPECT_FALSE(storici::Storicizza(*s.dm, 0, 1, p.richiesta(), avanzamento));
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Nessuna interrogazione selezionata"),
                           QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente")}));
    EXPECT_TRUE(p.proposte.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("STOSCACLIT")), 0);
}

// The installments change while the title is asked, so that the
// interrogation no longer returns any: nothing is stored and no success is
// told.
TEST_F(Storicizzazione, InstallmentsGoneWhileTheTitleIsAskedLeaveNothingAndAreTold) {
    const char *const modifiche[] = {"DELETE FROM SCADCLI", "UPDATE SCADCLI SET DATASCADENZA='2025-01-10'"};
    for (const char *modifica : modifiche) {
        SCOPED_TRACE(modifica);
        archivio.esegui(QStringLiteral("DELETE FROM SCADCLI"));
        archivio.esegui(QStringLiteral("DELETE FROM INTSCAC"));
        for (int codice = 1; codice <= 2; ++codice)
            test::rataCompleta(archivio, true, codice, QDate(2024, 3, codice), QStringLiteral("C1"));
        test::definizione(archivio, true, 1, QStringLiteral("Marzo"),
                          {{QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 3, 1)},
                           {QStringLiteral("DATASCADENZAFINALE"), QDate(2024, 3, 31)}});
        Sessione s(archivio.cartella());
        const RichiestaTitolo chiedi = [&](const QString &) -> std::optional<QString> {
            archivio.esegui(QString::fromUtf8(modifica));
            return QStringLiteral("Marzo fotografato");
        };
        EXPECT_FALSE(storici::Storicizza(*s.dm, 0, 1, chiedi, avanzamento));
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Avviso);
        EXPECT_EQ(s.messaggi.voci()[0].testo,
                  QStringLiteral("Storicizzazione non effettuata: l'interrogazione corrente non restituisce più nessuna "
                                 "scadenza (le scadenze sono state modificate nel frattempo)"));
        EXPECT_EQ(avanzamento.aperte, 0);
        EXPECT_EQ(conta(QStringLiteral("STOSCACLIT")), 0);
        EXPECT_EQ(conta(QStringLiteral("STOSCACLIR")), 0);
    }
}

// The rows fail after the header is written: neither stays, and the
// error is told with its prefix.
TEST_F(Storicizzazione, FallimentoAMetaNonLasciaNulla) {
    for (int codice = 1; codice <= 4; ++codice)
        test::rataCompleta(archivio, true, codice, QDate(2024, 3, codice), QStringLiteral("C1"));
    test::definizione(archivio, true, 1, QStringLiteral("Tutte"));
    archivio.esegui(QStringLiteral("ALTER TABLE STOSCACLIR ADD CONSTRAINT STOSCACLIR_PROVA CHECK (NRIGA < 3)"));
    Sessione s(archivio.cartella());
    Prompt p{{QStringLiteral("Non riesce")}, {}};
    EXPECT_FALSE(storici::Storicizza(*s.dm, 0, 1, p.richiesta(), avanzamento));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(QStringLiteral("Errore interno durante la storicizzazione:\r\n")));
    EXPECT_EQ(avanzamento.aperte, 0);
    EXPECT_EQ(conta(QStringLiteral("STOSCACLIT")), 0);
    EXPECT_EQ(conta(QStringLiteral("STOSCACLIR")), 0);
}

} // namespace
