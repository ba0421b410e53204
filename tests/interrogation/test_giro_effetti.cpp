// The remittance of bills to the bank on a real company database: the flag
// computed when a session opens, the one refusal for every condition, the
// entry through the journal writer with the installments marked, and the
// entry and the marks as one unit of work (a failure while marking leaves
// no entry, a refused entry leaves no mark); the history variant on the
// live installments.

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "GiroEffetti.h"
#include "RateGiro.h"
#include "SessioneEdita.h"
#include "Storicizza.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

const QString kFallitoSessione =
    QStringLiteral("Operazione fallita:\r\nErrore durante l'aggiornamento delle scadenze in editazione\r\n");
const QString kFallitoStorico = QStringLiteral("Operazione fallita:\r\nErrore durante l'aggiornamento delle scadenze\r\n");
const QString kEffettuato = QStringLiteral("Giro effetti a banca effettuato");
using test::kScadenza;
const QDate kDataGiro(2024, 4, 15);

// What the date dialog was asked, and its answer.
struct DialogoData {
    std::optional<QDate> risposta = kDataGiro;
    int volte = 0;
    qint64 effetti = 0;
    Centesimi totale;
    QDate proposta;
    ChiediDataGiro chiedi() {
        return [this](qint64 n, Centesimi t, const QDate &p) {
            ++volte;
            effetti = n;
            totale = t;
            proposta = p;
            return risposta;
        };
    }
};

class GiroEffetti : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    void SetUp() override { test::BolleGiro(archivio); }

    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s, qint64 id = 1, int tipo = 0, bool storico = false) {
        return test::ApriSessione(s, avanzamento, id, tipo, storico);
    }

    int registrazioni() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(); }
    // "code:PAGATO:ID_GIRO_EFFETTO_A_BANCA" of a table's rows, by code.
    QStringList stati(const QString &tabella, qint64 sessione = 0) {
        const QString sql = QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(PAGATO, 0) || ':' || "
                                           "COALESCE(ID_GIRO_EFFETTO_A_BANCA, 0) FROM %1 %2 ORDER BY CODICEINTERNO")
                                .arg(tabella, sessione ? QStringLiteral("WHERE CODICESESSIONE=?") : QString());
        return test::colonna(archivio, sql, sessione ? QVariantList{sessione} : QVariantList{});
    }
    static QStringList marcate(int codice, const QStringList &non = {QStringLiteral("4:0:604"), QStringLiteral("5:0:605")}) {
        QStringList l;
        for (int i = 1; i <= 3; ++i) l << QStringLiteral("%1:1:%2").arg(i).arg(codice);
        return l + non;
    }
    static const QStringList &intatte() {
        static const QStringList l{QStringLiteral("1:0:0"), QStringLiteral("2:0:0"), QStringLiteral("3:0:0"),
                                   QStringLiteral("4:0:604"), QStringLiteral("5:0:605")};
        return l;
    }
};

TEST(DomandaGiroEffetti, ReadsTheNumberAndTheTotalWithTwoBlanksBeforePer) {
    EXPECT_EQ(TGiroEffettiBanca::DomandaGiro(3, Centesimi(123450)),
              QStringLiteral("Procedo a girare 3 effetti  per un valore di 1.234,50 a banca?"));
    EXPECT_EQ(TGiroEffettiBanca::DomandaGiro(1, Centesimi(5)),
              QStringLiteral("Procedo a girare 1 effetti  per un valore di 0,05 a banca?"));
}

// Every failed condition gives the same warning and changes nothing; the
// flag of the opening follows the conditions it shares.
TEST_F(GiroEffetti, EachFailedConditionIsRefusedWithTheCompositeWarning) {
    struct Caso {
        const char *nome;
        const char *sql;
        bool flag; // the remittance flag of the opening
    };
    const Caso casi[] = {
        {"two due dates", "UPDATE SCADCLI SET DATASCADENZA='2024-04-30' WHERE CODICEINTERNO=2", true},
        {"one without our bank", "UPDATE SCADCLI SET CODICENSBANCA=NULL WHERE CODICEINTERNO=2", false},
        {"two banks of ours", "UPDATE SCADCLI SET CODICENSBANCA=6 WHERE CODICEINTERNO=2", false},
        {"one without payment type", "UPDATE SCADCLI SET TIPOPAGAMENTO=NULL WHERE CODICEINTERNO=2", false},
        {"one not RiBa", "UPDATE SCADCLI SET TIPOPAGAMENTO=2 WHERE CODICEINTERNO=2", false},
        {"bank without portfolio posting", "UPDATE BANCHE SET CRITERI_CONTAB_SCAD_RIBA=0 WHERE CODICE=5", false},
        {"bank without remittance causale", "UPDATE BANCHE SET CAUSALE_GIRO_EFFETTI_A_BANCA=NULL WHERE CODICE=5", true},
        {"causale missing from CAUSALI", "UPDATE BANCHE SET CAUSALE_GIRO_EFFETTI_A_BANCA=41 WHERE CODICE=5", true},
        {"one not posted", "UPDATE SCADCLI SET CONTABILIZZATO=0 WHERE CODICEINTERNO=2", true},
        {"one never posted (NULL)", "UPDATE SCADCLI SET CONTABILIZZATO=NULL WHERE CODICEINTERNO=3", true},
        {"one already paid", "UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=1", true},
    };
    const QStringList scadcliPrima = stati(QStringLiteral("SCADCLI"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        archivio.esegui(QString::fromUtf8(c.sql));
        {
            Sessione s(archivio.cartella());
            auto sessione = apri(s);
            EXPECT_EQ(sessione->GiroCassaEffetti, c.flag);
            const QStringList prima = stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione());
            DialogoData dialogo;
            EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
            EXPECT_EQ(dialogo.volte, 0);
            ASSERT_EQ(s.messaggi.voci().size(), 1u);
            EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Avviso);
            EXPECT_EQ(s.messaggi.voci()[0].testo, TGiroEffettiBanca::MessaggioRifiuto());
            EXPECT_EQ(stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione()), prima);
            EXPECT_FALSE(sessione->Modificato);
            s.messaggi.rispondi(false);
            EXPECT_TRUE(sessione->Chiudi());
        }
        EXPECT_EQ(registrazioni(), 0);
        // Back to the fixture for the next case.
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET DATASCADENZA=?, CODICENSBANCA=5, TIPOPAGAMENTO=1, "
                                       "CONTABILIZZATO=1, PAGATO=0 WHERE CODICEINTERNO<=3"),
                        {kScadenza});
        archivio.esegui(QStringLiteral("UPDATE BANCHE SET CRITERI_CONTAB_SCAD_RIBA=1, CAUSALE_GIRO_EFFETTI_A_BANCA=40"));
        EXPECT_EQ(stati(QStringLiteral("SCADCLI")), scadcliPrima);
    }
}

TEST_F(GiroEffetti, CompositeWarningListsEveryCauseOnItsOwnLine) {
    EXPECT_EQ(TGiroEffettiBanca::MessaggioRifiuto().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Operazione non consentita"), QString(),
                           QStringLiteral("Le scadenze presenti nella schermata \"edita scadenze\" devono risultare "
                                          "tutte abbinate alla stessa banca"),
                           QString(), QStringLiteral("- La banca unica presente non prevede giro in cassa effetti"),
                           QStringLiteral("- Selezionate scadenze con date diverse, giro possibile solo con tutte "
                                          "scadenze nella stessa data."),
                           QStringLiteral("- Selezionate scadenze che non sono contabilizzate con giro in cassa effetti"),
                           QStringLiteral("- Selezionate scadenze che risultano già segnate pagate."), QString()}));
}

TEST_F(GiroEffetti, SupplierSessionsHaveNoRemittance) {
    test::rataCompleta(archivio, false, 1, kScadenza, QStringLiteral("F1"), {{QStringLiteral("CONTABILIZZATO"), 1}});
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1, 1);
    EXPECT_FALSE(sessione->GiroCassaEffetti);
    EXPECT_FALSE(TGiroEffettiBanca(*sessione).CheckGiroCassaEffetti());
    DialogoData dialogo;
    EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
    EXPECT_EQ(dialogo.volte, 0);
    EXPECT_EQ(registrazioni(), 0);
}

// The entry of the bank's causale for the total, the considered rows marked
// with its code, the members left alone; the installments get the marks
// when the session is written back. A second remittance is refused.
TEST_F(GiroEffetti, WritesTheEntryAndMarksTheHeadsAndOrdinaryBillsOnly) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    EXPECT_TRUE(sessione->GiroCassaEffetti);
    const qint64 codiceSessione = sessione->CodiceSessione();
    TGiroEffettiBanca giro(*sessione);

    // "Cancel" in the date dialog: nothing happens.
    DialogoData annulla;
    annulla.risposta = std::nullopt;
    EXPECT_FALSE(giro.Esegui(annulla.chiedi()));
    EXPECT_EQ(annulla.volte, 1);
    EXPECT_TRUE(s.messaggi.voci().empty());
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), codiceSessione), intatte());

    DialogoData dialogo;
    ASSERT_TRUE(giro.Esegui(dialogo.chiedi())) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogo.effetti, 3);
    EXPECT_EQ(dialogo.totale, Centesimi(123450));
    EXPECT_EQ(dialogo.proposta, kScadenza);
    EXPECT_EQ(s.messaggi.testi(), QStringList{kEffettuato});
    EXPECT_EQ(s.messaggi.voci().back().tipo, Tipo::Informazione);
    // The marks are on the installments already: nothing to write back.
    EXPECT_FALSE(sessione->Modificato);

    const int codice = giro.CodiceRegistrazione();
    ASSERT_GT(codice, 0);
    EXPECT_EQ(test::righe(archivio, QStringLiteral("SELECT CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE, ESERCIZIO, "
                                                   "CAUSALE, IMPORTO, FLAGCLIFOR FROM PNOTA")),
              (std::vector<QStringList>{{QStringLiteral("CODICEINTERNO=%1").arg(codice),
                                         QStringLiteral("DATAREGISTRAZIONE=15/04/2024"), QStringLiteral("NREGISTRAZIONE=1"),
                                         QStringLiteral("ESERCIZIO=C"), QStringLiteral("CAUSALE=40"),
                                         QStringLiteral("IMPORTO=1234.50"), QStringLiteral("FLAGCLIFOR=<NULL>")}}));
    EXPECT_EQ(test::colonna(archivio,
                            QStringLiteral("SELECT CODICEREGISTRAZIONE || ';' || NRIGA || ';' || CONTO || ';' || "
                                           "DAREAVERE || ';' || IMPORTOTOTALE FROM PNOTAMOV ORDER BY NRIGA")),
              (QStringList{QStringLiteral("%1;1;05001000003;D;1234.50").arg(codice),
                           QStringLiteral("%1;2;04002000001;A;1234.50").arg(codice)}));
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), codiceSessione), marcate(codice));
    // The installments are marked in the same commit as the entry.
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), marcate(codice));

    s.messaggi.svuota();
    DialogoData ancora;
    EXPECT_FALSE(giro.Esegui(ancora.chiedi()));
    EXPECT_EQ(ancora.volte, 0);
    EXPECT_EQ(s.messaggi.testi(), QStringList{TGiroEffettiBanca::MessaggioRifiuto()});
    EXPECT_EQ(registrazioni(), 1);

    // No at closing keeps the marks: they belong to the entry.
    s.messaggi.svuota();
    s.messaggi.rispondi(false);
    ASSERT_TRUE(sessione->Chiudi());
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), marcate(codice));
}

// The program dies right after the remittance, its session never closed
// (its rows left behind, its locks gone with it): another user's session on
// the same bills finds them remitted, and nothing is remitted again.
TEST_F(GiroEffetti, AbandonedSessionLeavesTheBillsRemittedWithTheirEntry) {
    int codice = 0;
    {
        Sessione s(archivio.cartella());
        auto sessione = apri(s);
        TGiroEffettiBanca giro(*sessione);
        DialogoData dialogo;
        ASSERT_TRUE(giro.Esegui(dialogo.chiedi())) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        codice = giro.CodiceRegistrazione();
        // Given up as by a dead program: no write-back, no clearing.
    }
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), marcate(codice));
    Sessione altro(archivio.cartella(), 2);
    auto sessione = apri(altro);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione()), marcate(codice));
    DialogoData dialogo;
    EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
    EXPECT_EQ(dialogo.volte, 0);
    EXPECT_EQ(registrazioni(), 1);
}

// Another user holds one of the session's rows: marking fails, and the
// entry whose code was already drawn is not written. Once the row is free
// the remittance goes through.
TEST_F(GiroEffetti, FailureWhileMarkingLeavesNoEntry) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    const qint64 codiceSessione = sessione->CodiceSessione();
    {
        db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
        altro.start();
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET NOTE='mia' WHERE CODICESESSIONE=? AND CODICEINTERNO=3"),
                       {codiceSessione})
            .esegui(archivio.ditta(), altro);

        DialogoData dialogo;
        EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
        EXPECT_EQ(dialogo.volte, 1);
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Errore);
        EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(kFallitoSessione)) << s.messaggi.voci()[0].testo.toStdString();
        EXPECT_FALSE(sessione->Modificato);
        altro.rollback();
    }
    // Nothing pending on the main transaction either: its next commit
    // writes no mark.
    s.sessione->IBTransaction1.commitRetaining();
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTAMOV")).toInt(), 0);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), codiceSessione), intatte());

    s.messaggi.svuota();
    TGiroEffettiBanca giro(*sessione);
    DialogoData dialogo;
    ASSERT_TRUE(giro.Esegui(dialogo.chiedi())) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(registrazioni(), 1);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), codiceSessione), marcate(giro.CodiceRegistrazione()));
}

// An entry the writer refuses (the causale gives lines that do not
// balance) takes the marks made before it away with it.
TEST_F(GiroEffetti, RefusedEntryLeavesNoMark) {
    archivio.esegui(QStringLiteral("UPDATE CAUSALI SET CONTO2=NULL, DA2=NULL, TIPOIMPORTO2=NULL WHERE CODICE=40"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    DialogoData dialogo;
    EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(QStringLiteral("La registrazione non quadra")))
        << s.messaggi.voci()[0].testo.toStdString();
    s.sessione->IBTransaction1.commitRetaining();
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione()), intatte());
    EXPECT_FALSE(sessione->Modificato);
}

// Credit notes count negative: the entry is for what the bank collects,
// and a session that collects nothing or less is refused.
TEST_F(GiroEffetti, CreditNotesCountNegativeAndANonPositiveTotalIsRefused) {
    const struct {
        const char *modifica;
        qint64 totale; // signed, in cents
    } casi[] = {
        {"UPDATE SCADCLI SET TIPODOC=1 WHERE CODICEINTERNO=2", 40000 - 50025 + 33425},
        {"UPDATE SCADCLI SET TIPODOC=1 WHERE CODICEINTERNO IN (1, 2)", -40000 - 50025 + 33425},
        {"UPDATE SCADCLI SET TIPODOC=1, IMPORTORATA=834.50 WHERE CODICEINTERNO=1", 0},
    };
    // The interrogation takes credit notes too.
    archivio.esegui(QStringLiteral("UPDATE INTSCAC SET SELEZIONE1=2 WHERE ID=1"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.modifica);
        archivio.esegui(QStringLiteral("DELETE FROM PNOTAMOV"));
        archivio.esegui(QStringLiteral("DELETE FROM PNOTA"));
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET TIPODOC=0, PAGATO=0, ID_GIRO_EFFETTO_A_BANCA=NULL, "
                                       "IMPORTORATA=IIF(CODICEINTERNO=1, 400, IMPORTORATA) WHERE CODICEINTERNO<=3"));
        archivio.esegui(QString::fromUtf8(c.modifica));
        Sessione s(archivio.cartella());
        auto sessione = apri(s);
        DialogoData dialogo;
        const bool fatto = TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi());
        if (c.totale > 0) {
            ASSERT_TRUE(fatto) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(dialogo.totale, Centesimi(c.totale));
            EXPECT_EQ(archivio.valore(QStringLiteral("SELECT CAST(IMPORTO * 100 AS BIGINT) FROM PNOTA")).toLongLong(),
                      c.totale);
        } else {
            EXPECT_FALSE(fatto);
            EXPECT_EQ(dialogo.volte, 0);
            EXPECT_EQ(s.messaggi.testi(), QStringList{TGiroEffettiBanca::MessaggioTotaleNonPositivo(Centesimi(c.totale))});
            EXPECT_EQ(registrazioni(), 0);
        }
        s.messaggi.rispondi(false);
        EXPECT_TRUE(sessione->Chiudi());
    }
}

// The accounts are closed at the remittance's date: refused naming the
// closing, with no entry and no mark.
TEST_F(GiroEffetti, RemittanceInAClosedPeriodIsRefusedNamingTheClosing) {
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2024-04-15')"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s);
    DialogoData dialogo;
    EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(QStringLiteral("Impossibile registrare in data 15/04/2024: i conti "
                                                                     "sono chiusi al 15/04/2024")))
        << s.messaggi.voci()[0].testo.toStdString();
    s.sessione->IBTransaction1.commitRetaining();
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione()), intatte());
    EXPECT_FALSE(sessione->Modificato);
}

class GiroEffettiStorico : public GiroEffetti {
protected:
    qint64 storico = 0;
    void SetUp() override {
        GiroEffetti::SetUp();
            Sessione s(archivio.cartella());
        storico = storici::ScriviStoricizzazione(s.sessione->IBDatabase1, 0, 1, QStringLiteral("Marzo"));
    }
};

// On a snapshot the live installments are marked at once; the frozen rows
// and the session's modified flag stay as they are.
TEST_F(GiroEffettiStorico, MarksTheLiveInstallments) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s, storico, 0, true);
    EXPECT_TRUE(sessione->GiroCassaEffetti);
    TGiroEffettiBanca giro(*sessione);
    DialogoData dialogo;
    ASSERT_TRUE(giro.Esegui(dialogo.chiedi())) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogo.effetti, 3);
    EXPECT_EQ(dialogo.totale, Centesimi(123450));
    EXPECT_EQ(s.messaggi.testi(), QStringList{kEffettuato});
    EXPECT_EQ(registrazioni(), 1);
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), marcate(giro.CodiceRegistrazione()));
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), sessione->CodiceSessione()), intatte());
    EXPECT_FALSE(sessione->Modificato);

    // The live installments now differ from the snapshot: refused.
    s.messaggi.svuota();
    EXPECT_FALSE(giro.Esegui(dialogo.chiedi()));
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Operazione non consentita: rilevate differenze nelle scadenze tra la "
                                         "situazione storicizzata e la situazione attuale")});
    EXPECT_EQ(registrazioni(), 1);
}

TEST_F(GiroEffettiStorico, IsRefusedWhenTheLiveInstallmentsChanged) {
    struct Caso {
        const char *nome;
        const char *sql;
    };
    // Members count too: the comparison covers every frozen row.
    const Caso casi[] = {
        {"amount", "UPDATE SCADCLI SET IMPORTORATA=1 WHERE CODICEINTERNO=2"},
        {"member's bank", "UPDATE SCADCLI SET CODICENSBANCA=5 WHERE CODICEINTERNO=4"},
        {"paid meanwhile", "UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=3"},
        // Grouped after the snapshot: the head is live, the bill is not on
        // its own any more.
        {"grouped meanwhile", "UPDATE SCADCLI SET RAGGRUPPATO=1 WHERE CODICEINTERNO=1"},
        {"linked to a head meanwhile", "UPDATE SCADCLI SET CODICEINTRAGGRUPP=99 WHERE CODICEINTERNO=2"},
        {"deleted", "DELETE FROM SCADCLI WHERE CODICEINTERNO=1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        archivio.esegui(QString::fromUtf8(c.sql));
        {
            Sessione s(archivio.cartella());
            auto sessione = apri(s, storico, 0, true);
            DialogoData dialogo;
            EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
            EXPECT_EQ(dialogo.volte, 0);
            EXPECT_EQ(s.messaggi.testi(),
                      QStringList{QStringLiteral("Operazione non consentita: rilevate differenze nelle scadenze tra la "
                                                 "situazione storicizzata e la situazione attuale")});
            EXPECT_TRUE(sessione->Chiudi());
        }
        EXPECT_EQ(registrazioni(), 0);
        // Back to the snapshot's values for the next case.
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET IMPORTORATA=500.25 WHERE CODICEINTERNO=2"));
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICENSBANCA=NULL WHERE CODICEINTERNO=4"));
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=0 WHERE CODICEINTERNO=3"));
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET RAGGRUPPATO=0 WHERE CODICEINTERNO=1"));
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEINTRAGGRUPP=0 WHERE CODICEINTERNO=2"));
    }
}

// Another user's session holds a live installment: the update fails and
// no entry is left.
TEST_F(GiroEffettiStorico, LiveInstallmentHeldByAnotherUserLeavesNoEntry) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s, storico, 0, true);
    const QStringList prima = stati(QStringLiteral("SCADCLI"));
    {
        db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
        altro.start();
        db::Istruzione(QStringLiteral("UPDATE SCADCLI SET NOTE=NOTE WHERE CODICEINTERNO=2")).esegui(archivio.ditta(), altro);
        DialogoData dialogo;
        EXPECT_FALSE(TGiroEffettiBanca(*sessione).Esegui(dialogo.chiedi()));
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Errore);
        EXPECT_TRUE(s.messaggi.voci()[0].testo.startsWith(kFallitoStorico)) << s.messaggi.voci()[0].testo.toStdString();
        altro.rollback();
    }
    s.sessione->IBTransaction1.commitRetaining();
    EXPECT_EQ(registrazioni(), 0);
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), prima);
}

} // namespace
