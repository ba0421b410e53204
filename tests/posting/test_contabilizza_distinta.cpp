// The two session commands that post payments, on a real company database:
// "&Contab.tutto il pag." with its refusals and the session left to be
// written back, and "Contabilizza Distinta" on a snapshot: the locks, the
// question that sets the rows paid in the three places, and every entry
// marked in the session, in the live table and in every snapshot.

#include "Avanzamento.h"
#include "ContPagSessione.h"
#include "DMQuiralF.h"
#include "RatePagamenti.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

const QDate kGennaio(2024, 1, 31);

class ContabilizzaDistinta : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    // Installments 1 (paid) and 2 (unpaid) of C1 and C2; snapshot 1 holds
    // both as unpaid, snapshot 2 holds installment 1 too.
    void SetUp() override {
        test::CausaliPagamento(archivio);
        test::rataPagata(archivio, 1, kGennaio, "100.00");
        test::rataPagata(archivio, 2, kGennaio, "40.00", QStringLiteral("C2"), {{QStringLiteral("PAGATO"), 0}});
        for (int id : {1, 2}) {
            archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (?, ?)"),
                            {id, QStringLiteral("Distinta %1").arg(id)});
            archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIR (CODICETESTATA, CODICEINTERNO, NRIGA, DATADOCUMENTO, "
                                           "NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, "
                                           "CODICEPAGAMENTO, IMPORTORATA, TIPODOC, PAGATO, TIPOPAGAMENTO) "
                                           "SELECT ?, CODICEINTERNO, CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, "
                                           "LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, CODICEPAGAMENTO, "
                                           "IMPORTORATA, TIPODOC, 0, TIPOPAGAMENTO FROM SCADCLI WHERE CODICEINTERNO<=?"),
                            {id, id == 1 ? 2 : 1});
        }
    }

    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s, bool storico, qint64 id = 1) {
        auto sessione = std::make_unique<TSessioneEditaScad>(*s.dm, 0, storico);
        if (!storico) s.messaggi.rispondi(true); // the opening's question
        if (!sessione->Apri(id, avanzamento))
            throw std::runtime_error(s.messaggi.testi().join(QLatin1Char('\n')).toStdString());
        s.messaggi.svuota();
        return sessione;
    }

    // "code:PAGATO:CONTABILIZZATO:ID_CONTABILIZZATO" of a table's rows.
    QStringList stati(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {}) {
        return test::colonna(archivio,
                             QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(PAGATO, 0) || ':' || "
                                            "COALESCE(CONTABILIZZATO, 0) || ':' || COALESCE(ID_CONTABILIZZATO, 0) "
                                            "FROM %1 %2 ORDER BY CODICEINTERNO")
                                 .arg(tabella, dove),
                             valori);
    }

    // What the window does: posts with causale 1, one entry per installment.
    static MostraContPag contabilizza(std::vector<int> &scritte, std::vector<qint64> &anteprima) {
        return [&scritte, &anteprima](TContPagDati &dati) {
            for (const RigaAnteprima &r : dati.TabAnteprima) anteprima.push_back(r.CodiceInterno);
            dati.UnicaRegistrazione = false;
            Avanzamento a;
            dati.Contabilizza(QStringLiteral("1"), a);
            scritte = dati.Registrazioni();
        };
    }
};

// Another user changes a bill's amount between the preview and the posting:
// that bill is read again under the lock its entry takes, and the run stops
// there, naming its document, with the bills before it posted and nothing of
// it written.
TEST_F(ContabilizzaDistinta, BillChangedAfterThePreviewStopsTheRunAtItsDocument) {
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=2"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s, true);
    s.messaggi.rispondi(true);
    std::vector<int> scritte;
    std::vector<qint64> anteprima;
    const MostraContPag posta = contabilizza(scritte, anteprima);
    EXPECT_FALSE(::ContabilizzaDistinta(*sessione, [&](TContPagDati &dati) {
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET IMPORTORATA=45 WHERE CODICEINTERNO=2"));
        posta(dati);
    }));
    EXPECT_EQ(anteprima, (std::vector<qint64>{1, 2}));
    ASSERT_EQ(scritte.size(), 1u);
    ASSERT_EQ(s.messaggi.voci().size(), 2u) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.messaggi.voci()[1].tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci()[1].testo.endsWith(QStringLiteral("documento n° 2 del 10/01/2024: la scadenza con "
                                                                    "codice interno 2 è in uso o è stata modificata "
                                                                    "da un altro utente")))
        << s.messaggi.voci()[1].testo.toStdString();
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")),
              (QStringList{QStringLiteral("1:1:1:%1").arg(scritte[0]), QStringLiteral("2:1:0:0")}));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(), 1);
}

TEST_F(ContabilizzaDistinta, QuestionSetsThePaidStateThenEveryEntryIsMarkedInTheThreePlaces) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s, true);
    const qint64 codice = sessione->CodiceSessione();

    // No: nothing changes, nothing is posted, nothing stays locked.
    s.messaggi.rispondi(false);
    std::vector<int> scritte;
    std::vector<qint64> anteprima;
    EXPECT_FALSE(::ContabilizzaDistinta(*sessione, contabilizza(scritte, anteprima)));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Domanda);
    EXPECT_EQ(s.messaggi.voci()[0].testo,
              QStringLiteral("Nella distinta sono state trovate 1 o più scadenze non pagate.\r\nProcedo a settare "
                             "pagate tali scadenze?\r\n(Operazione necessaria per procedere alla contabilizzazione)"));
    EXPECT_TRUE(anteprima.empty());
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), (QStringList{QStringLiteral("1:1:0:0"), QStringLiteral("2:0:0:0")}));

    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    ASSERT_TRUE(::ContabilizzaDistinta(*sessione, contabilizza(scritte, anteprima)))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(anteprima, (std::vector<qint64>{1, 2}));
    ASSERT_EQ(scritte.size(), 2u);
    const QStringList attese{QStringLiteral("1:1:1:%1").arg(scritte[0]), QStringLiteral("2:1:1:%1").arg(scritte[1])};
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")), attese);
    EXPECT_EQ(stati(QStringLiteral("EDITASCA"), QStringLiteral("WHERE CODICESESSIONE=?"), {codice}), attese);
    EXPECT_EQ(stati(QStringLiteral("STOSCACLIR"), QStringLiteral("WHERE CODICETESTATA=1")), attese);
    // The other snapshot gets the mark, not the paid state.
    EXPECT_EQ(stati(QStringLiteral("STOSCACLIR"), QStringLiteral("WHERE CODICETESTATA=2")),
              QStringList{QStringLiteral("1:0:1:%1").arg(scritte[0])});

    // Nothing left to post; the locks were released.
    s.messaggi.svuota();
    anteprima.clear();
    EXPECT_FALSE(::ContabilizzaDistinta(*sessione, contabilizza(scritte, anteprima)));
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Non è stata individuata nessuna scadenza contabilizzabile nella distinta "
                                         "corrente")});
    EXPECT_TRUE(s.dm->CheckLockStoScaC(QStringLiteral("1"), true));
    s.dm->CheckLockStoScaC(QStringLiteral("1"), false);
}

TEST_F(ContabilizzaDistinta, SnapshotHeldByAnotherUserIsRefused) {
    Sessione s(archivio.cartella());
    auto sessione = apri(s, true);
    Sessione altro(archivio.cartella(), 2);
    ASSERT_TRUE(altro.dm->CheckLockStoScaC(QStringLiteral("1"), true));
    std::vector<int> scritte;
    std::vector<qint64> anteprima;
    EXPECT_FALSE(::ContabilizzaDistinta(*sessione, contabilizza(scritte, anteprima)));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da parte "
                                                             "di un altro utente o è stata eliminata")});
    EXPECT_TRUE(anteprima.empty());
}

// "&Contab.tutto il pag.": a snapshot whose installments changed is
// refused; in an ordinary session the posted marks are left to the
// write-back, which closing does without asking.
TEST_F(ContabilizzaDistinta, PostingAllPaidChecksTheSnapshotAndLeavesTheSessionToBeWrittenBack) {
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET IMPORTORATA=41 WHERE CODICEINTERNO=2"));
    {
        Sessione s(archivio.cartella());
        auto sessione = apri(s, true);
        std::vector<int> scritte;
        std::vector<qint64> anteprima;
        EXPECT_FALSE(ContabTuttoIlPag(*sessione, contabilizza(scritte, anteprima)));
        EXPECT_EQ(s.messaggi.testi(),
                  QStringList{QStringLiteral("Operazione non consentita: rilevate differenze nelle scadenze tra la "
                                             "situazione storicizzata e la situazione attuale")});
        EXPECT_TRUE(anteprima.empty());
    }
    Sessione s(archivio.cartella());
    auto sessione = apri(s, false);
    std::vector<int> scritte;
    std::vector<qint64> anteprima;
    ASSERT_TRUE(ContabTuttoIlPag(*sessione, contabilizza(scritte, anteprima)))
        << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(anteprima, std::vector<qint64>{1});
    ASSERT_EQ(scritte.size(), 1u);
    // The marks reached the installments with the entry: closing has
    // nothing to ask.
    EXPECT_FALSE(sessione->Modificato);
    s.messaggi.svuota();
    ASSERT_TRUE(sessione->Chiudi());
    for (const auto &voce : s.messaggi.voci()) EXPECT_NE(voce.tipo, Tipo::Domanda);
    EXPECT_EQ(stati(QStringLiteral("SCADCLI")),
              (QStringList{QStringLiteral("1:1:1:%1").arg(scritte[0]), QStringLiteral("2:0:0:0")}));
    s.messaggi.svuota();
    auto seconda = apri(s, false);
    EXPECT_FALSE(ContabTuttoIlPag(*seconda, contabilizza(scritte, anteprima)));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Non è stata individuata nessuna scadenza contabilizzabile "
                                                             "nella sessione di editazione corrente")});
}

} // namespace
