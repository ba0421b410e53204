// "Espor&ta" without windows, over a real company database: the refusals
// before anything is held, the whole export in an editing session of its
// own written back with its marks, a snapshot never marked, and a failure
// between the file and the marks leaving no installment marked.

#include "ArchivioRiba.h"
#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "EsportazioneRiba.h"
#include "Sessione.h"
#include "SessioneEdita.h"
#include "StampaQt.h"
#include "Storicizza.h"
#include "TabX.h"

#include <Connection.h>
#include <Istruzione.h>
#include <Transaction.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

class AvanzamentoMuto : public Avanzamento {
public:
    void inizio(const QString &) override {}
    void posizione(int) override {}
    void fine() override {}
};

// The command line's answers, with a hook run just before the file is
// written (while the session holds its rows).
class InterlocutoreProva : public InterlocutoreRibaTesto {
public:
    using InterlocutoreRibaTesto::InterlocutoreRibaTesto;
    std::function<void(const LottoRiba &)> primaDelFile;
    EsitoEsportazioneRiba Esporta(const LottoRiba &lotto) override {
        if (primaDelFile) primaDelFile(lotto);
        return InterlocutoreRibaTesto::Esporta(lotto);
    }
};

class EsportazioneRiba : public ::testing::Test {
protected:
    test::ArchivioDitta archivio;
    QTemporaryDir cartella;
    std::unique_ptr<test::Sessione> s;
    AvanzamentoMuto avanzamento;

    void SetUp() override {
        test::preparaDittaRiba(archivio);
        test::scadenzaRiba(archivio, 10, QStringLiteral("C1"), QDate(2024, 2, 29), QStringLiteral("1234.56"));
        test::scadenzaRiba(archivio, 11, QStringLiteral("C2"), QDate(2024, 3, 31), QStringLiteral("100.00"));
        // Another bank's bill, outside the interrogation.
        test::scadenzaRiba(archivio, 12, QStringLiteral("C2"), QDate(2024, 3, 31), QStringLiteral("7.00"),
                           QStringLiteral("03069"), 8);
        definizione(1, 7);
        definizione(2, {});
        definizione(3, 99);
        s = std::make_unique<test::Sessione>(archivio.cartella());
    }

    void definizione(int id, const QVariant &nsBanca) {
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, CODICENSBANCA) VALUES (?, ?, ?)"),
                        {id, QStringLiteral("Riba %1").arg(id), nsBanca});
    }

    QString file() const { return cartella.filePath(QStringLiteral("RIBA.TXT")); }

    EsitoEsportazioneRiba esporta(std::optional<qint64> id, bool storico = false, bool segna = true,
                                  std::function<void(const LottoRiba &)> primaDelFile = {}) {
        InterlocutoreProva i(*s->dm, s->messaggi, file(), segna, true);
        i.primaDelFile = std::move(primaDelFile);
        return EsportaRiba(*s->dm, 0, storico, id, i, avanzamento);
    }

    QString emesse() {
        return archivio.testo(QStringLiteral("SELECT LIST(CODICEINTERNO || ':' || EMESSARICHIESTAPAGAMENTO, ' ') FROM "
                                             "(SELECT * FROM SCADCLI ORDER BY CODICEINTERNO)"));
    }
    // Nothing is left held: no work row, the interrogation and the
    // installments free for another user.
    void nullaTrattenuto() {
        EXPECT_EQ(archivio.testo(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")), QStringLiteral("0"));
        test::Sessione altra(archivio.cartella());
        EXPECT_TRUE(altra.dm->CheckLockIntScaC(QStringLiteral("1"), true));
        EXPECT_EQ(altra.esegui(QStringLiteral("UPDATE SCADCLI SET NOTE=NOTE")), 3);
    }
};

TEST_F(EsportazioneRiba, RefusesBeforeHoldingAnything) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, CODICENSBANCA, DATASCADENZAINIZIALE) "
                                   "VALUES (4, 'Vuota', 7, '2030-01-01')"));
    const struct {
        std::optional<qint64> id;
        QString messaggio;
    } casi[] = {
        {std::nullopt, QStringLiteral("Nessuna interrogazione selezionata")},
        {2, QStringLiteral("Attenzione: non è possibile effettuare l'esportazione senza indicare il codice ns. banca")},
        {3, QStringLiteral("Attenzione: ns. banca non codificata")},
        {4, QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente")},
        {42, QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata "
                            "eliminata")},
    };
    for (const auto &c : casi) {
        s->messaggi.svuota();
        const auto esito = esporta(c.id);
        EXPECT_FALSE(esito.scritto) << c.messaggio.toStdString();
        EXPECT_EQ(s->messaggi.testi(), QStringList{c.messaggio});
    }
    EXPECT_FALSE(QFile::exists(file()));
    nullaTrattenuto();
}

TEST_F(EsportazioneRiba, RefusesAnInterrogationAnotherUserHolds) {
    test::Sessione altra(archivio.cartella());
    ASSERT_TRUE(altra.dm->CheckLockIntScaC(QStringLiteral("1"), true));
    EXPECT_FALSE(esporta(1).scritto);
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da "
                                                              "parte di un altro utente o è stata eliminata")});
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(EsportazioneRiba, WritesTheFileAndWritesTheMarksBack) {
    const auto esito = esporta(1);
    EXPECT_TRUE(esito.scritto);
    EXPECT_TRUE(esito.segnate);
    EXPECT_TRUE(esito.aggiornate);
    EXPECT_EQ(esito.ricevute, 2);
    EXPECT_EQ(esito.totale, Centesimi(133456));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 2 + 2 * 7);
    EXPECT_EQ(emesse(), QStringLiteral("10:1 11:1 12:0"));
    nullaTrattenuto();
}

TEST_F(EsportazioneRiba, SnapshotIsExportedButNeverMarked) {
    const qint64 id = storici::ScriviStoricizzazione(s->sessione->IBDatabase1, 0, 1, QStringLiteral("Gennaio"));
    const auto esito = esporta(id, true);
    EXPECT_TRUE(esito.scritto);
    EXPECT_FALSE(esito.segnate);
    EXPECT_EQ(esito.ricevute, 2);
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));
    nullaTrattenuto();
}

TEST_F(EsportazioneRiba, FailureBetweenFileAndMarksLeavesNothingMarked) {
    // Another attachment holds a work row of the session when the marks
    // are set: the file is in place, the marks fail, nothing is written
    // back.
    test::Sessione altra(archivio.cartella());
    db::Transaction tr(altra.sessione->IBDatabase1, db::kMascheraConcurrencyNoWait);
    const auto esito = esporta(1, false, true, [&](const LottoRiba &lotto) {
        tr.start();
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET NOTE=NOTE WHERE CODICESESSIONE=? AND CODICEINTERNO=11"),
                       {lotto.codiceSessione})
            .esegui(altra.sessione->IBDatabase1, tr);
    });
    tr.rollback();
    EXPECT_TRUE(esito.scritto);
    EXPECT_FALSE(esito.segnate);
    EXPECT_TRUE(QFile::exists(file()));
    ASSERT_FALSE(s->messaggi.testi().isEmpty());
    EXPECT_TRUE(s->messaggi.testi().first().startsWith(
        QStringLiteral("Errore interno durante il settaggio di \"emessa richiesta pagamento\":")));
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0 12:0"));
    // The row held kept the session's rows from being cleared: they are
    // nobody's now, and the next clearing takes them.
    EXPECT_EQ(PulisciSessioniAbbandonate(s->sessione->IBDatabase1), 1);
    nullaTrattenuto();
}

} // namespace
