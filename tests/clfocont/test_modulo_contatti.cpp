// The contact module's sending of a reminder list to a real SMTP server on
// loopback: each reminder received once with its text, nothing sent twice,
// customers without address skipped, a server failure stopping the run.

#include "ModuloContatti.h"

#include "Archivio.h"
#include "Avanzamento.h"
#include "ServerSmtp.h"
#include "StampaQt.h"

#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::ServerSmtp;

class ModuloContatti : public ::testing::Test {
protected:
    void SetUp() override {
        // C1 has a plain address, C2 an address with spaces around it, and C3 none.
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL='amministrazione@bianchi.it', RAGSOC='Bianchi S.p.A.' WHERE CODICE='C1'"));
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL=' conti@verdi.it ', RAGSOC='Verdi S.r.l.' WHERE CODICE='C2'"));
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL=NULL, RAGSOC='Neri' WHERE CODICE='C3'"));
        archivio.esegui(QStringLiteral("INSERT INTO CONTATT_LISTE (ID, TITOLO) VALUES (4, 'Solleciti')"));
        // Contacts 11, 12 and 13 go on list 4 in that order. The first text holds an acute accent
        // and a line break.
        contatto(11, QStringLiteral("C1"), QStringLiteral("Gentile cliente,\nla fattura 15 dell´anno è scaduta"));
        contatto(12, QStringLiteral("C3"), QStringLiteral("Senza indirizzo"));
        contatto(13, QStringLiteral("C2"), QStringLiteral("Fattura 16"));
    }
    void contatto(int codice, const QString &cliente, const QString &testo) {
        archivio.esegui(QStringLiteral("INSERT INTO CONTATT (CODICE, CLIFOR, CODICECLIFOR, RAGSOC, TITOLO, NOTE) "
                                       "VALUES (?, 'C', ?, (SELECT RAGSOC FROM CLIENTI WHERE CODICE=?), 'Sollecito pagamento', ?)"),
                        {codice, cliente, cliente, testo});
        // List entries get IDs 111 to 113, separate from the contact codes.
        archivio.esegui(QStringLiteral("INSERT INTO CONTATT_LISTE_DETT (ID, IDLISTA, CODICECONTATTO) VALUES (?, 4, ?)"),
                        {codice + 100, codice});
    }
    posta::Impostazioni impostazioni(const ServerSmtp &server) {
        posta::Impostazioni i;
        i.server = QStringLiteral("127.0.0.1");
        i.porta = server.porta();
        i.indirizzo = QStringLiteral("amministrazione@rossi.it");
        i.descrizione = QStringLiteral("Rossi S.r.l.");
        return i;
    }
    // One line per contact: code, state, reason.
    QStringList invia(const posta::Impostazioni &i, contatti::RiepilogoInvio *riepilogo = nullptr) {
        QStringList righe;
        Avanzamento nessuno;
        // Sends list 4 with the given settings. The callback runs once per contact, and the
        // summary is returned.
        const auto r = contatti::InviaLista(archivio.ditta(), 4, 1, i, [&](const contatti::EsitoInvio &e) {
            // Names for the outcome states by their position: sent, already sent, not sent.
            const char *stato[] = {"inviata", "gia", "non inviata"};
            // trimmed removes the trailing space left when the reason is empty, giving "11
            // inviata".
            righe << QStringLiteral("%1 %2 %3").arg(e.contatto.codice).arg(QLatin1String(stato[static_cast<int>(e.stato)]), e.motivo).trimmed();
        }, nessuno);
        // The summary is copied out only when asked for.
        if (riepilogo) *riepilogo = r;
        return righe;
    }

    ArchivioDitta archivio;
};

TEST_F(ModuloContatti, ListIsSentOnceWithItsTextsAndACustomerWithoutAddressIsSkipped) {
    ServerSmtp server;
    contatti::RiepilogoInvio r;
    // Contacts come in list order, and C3 is skipped for lack of an address.
    EXPECT_EQ(invia(impostazioni(server), &r),
              (QStringList{QStringLiteral("11 inviata"), QStringLiteral("12 non inviata il cliente non ha un indirizzo e-mail"),
                           QStringLiteral("13 inviata")}));
    EXPECT_EQ(r.inviate, 2);
    EXPECT_EQ(r.nonInviate, 1);
    EXPECT_FALSE(r.interruzione);
    const auto ricevute = server.ricevute();
    ASSERT_EQ(ricevute.size(), 2u);
    // C2's address arrives without its surrounding spaces.
    EXPECT_EQ(ricevute[0].to, QStringLiteral("amministrazione@bianchi.it"));
    EXPECT_EQ(ricevute[0].oggetto, QStringLiteral("Sollecito pagamento"));
    // The stored acute accent is sent as an apostrophe.
    EXPECT_EQ(ricevute[0].testo, QStringLiteral("Gentile cliente,\nla fattura 15 dell'anno è scaduta"));
    EXPECT_EQ(ricevute[1].to, QStringLiteral("conti@verdi.it"));
    EXPECT_EQ(ricevute[1].testo, QStringLiteral("Fattura 16"));
    // One record for each contact that was sent.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM CONTATT_INVII")).toInt(), 2);

    // Sending the list again sends nothing; a corrected text of a sent
    // contact is refused, of an unsent one taken.
    EXPECT_FALSE(contatti::CorreggiTesto(archivio.ditta(), 11, QStringLiteral("Altro")));
    // Contact 12 was not sent, so it takes the new text, stored with an acute accent.
    EXPECT_TRUE(contatti::CorreggiTesto(archivio.ditta(), 12, QStringLiteral("Corretto dall'ufficio")));
    const QStringList seconda = invia(impostazioni(server), &r);
    ASSERT_EQ(seconda.size(), 3);
    // A sent contact is reported with the time it left, and no second mail reaches the server.
    EXPECT_TRUE(seconda[0].startsWith(QStringLiteral("11 gia già inviata il "))) << seconda[0].toStdString();
    EXPECT_EQ(r.inviate, 0);
    // 11 and 13 count as already sent; 12 is tried again and still has no address.
    EXPECT_EQ(r.giaInviate, 2);
    EXPECT_EQ(server.ricevute().size(), 2u);
    const auto lista = contatti::LeggiLista(archivio.ditta(), 4);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_TRUE(lista[0].inviato);
    EXPECT_EQ(lista[1].testo, QStringLiteral("Corretto dall´ufficio"));
    EXPECT_FALSE(lista[1].inviato);
}

TEST_F(ModuloContatti, AServerFailureStopsTheRunAndLeavesTheRestUnsent) {
    // With these options the server refuses the first message, as the expected lines show.
    ServerSmtp server({{}, {}, {}, 0});
    contatti::RiepilogoInvio r;
    const QStringList righe = invia(impostazioni(server), &r);
    ASSERT_EQ(righe.size(), 3);
    EXPECT_TRUE(righe[0].startsWith(QStringLiteral("11 non inviata Invio della mail a \"amministrazione@bianchi.it\" non riuscito")))
        << righe[0].toStdString();
    // After the first failure the other contacts are not tried and are marked interrupted.
    EXPECT_EQ(righe[1], QStringLiteral("12 non inviata invio interrotto"));
    EXPECT_EQ(righe[2], QStringLiteral("13 non inviata invio interrotto"));
    ASSERT_TRUE(r.interruzione);
    EXPECT_EQ(r.nonInviate, 3);
    // No contact is recorded as sent, so the same list can be sent again.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM CONTATT_INVII")).toInt(), 0);

    // Once the server answers, the same list goes.
    ServerSmtp buono;
    EXPECT_EQ(invia(impostazioni(buono), &r).filter(QStringLiteral(" inviata")).size(), 3);
    // 11 and 13 go through; 12 still has no address.
    EXPECT_EQ(r.inviate, 2);
    EXPECT_EQ(buono.ricevute().size(), 2u);
}

TEST_F(ModuloContatti, AContactBeingSentByAnotherUserIsNotSentAgain) {
    ServerSmtp server;
    contatti::PreparaArchivio(archivio.ditta());
    // Another user's run holds contact 11 while its message leaves.
    auto altro = archivio.nuovaConnessione(archivio.percorsoDitta());
    // A no-wait transaction that stays open while this run sends.
    db::Transaction tr(*altro, db::kMascheraConcurrencyNoWait);
    tr.start();
    // An uncommitted record of contact 11 being sent.
    db::Statement q(*altro, tr, QStringLiteral("INSERT INTO CONTATT_INVII (CODICECONTATTO, DATAORA) VALUES (11, CURRENT_TIMESTAMP)"));
    q.execute();
    // The run finds 11 held by the other transaction and skips it, then goes on with 12 and 13.
    EXPECT_EQ(invia(impostazioni(server)),
              (QStringList{QStringLiteral("11 non inviata in invio da parte di un altro utente"),
                           QStringLiteral("12 non inviata il cliente non ha un indirizzo e-mail"), QStringLiteral("13 inviata")}));
    // Once committed, the other run's record makes contact 11 already sent.
    tr.commit();
    // The reported time is the one LeggiLista gives for 11, formatted as the report writes it.
    EXPECT_EQ(invia(impostazioni(server)).first(), QStringLiteral("11 gia già inviata il ") +
                                                        contatti::LeggiLista(archivio.ditta(), 4)[0].inviato->toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    // Only 13 reached the server: 11 was left to the other run, and the second pass sent nothing
    // new.
    ASSERT_EQ(server.ricevute().size(), 1u);
    EXPECT_EQ(server.ricevute()[0].to, QStringLiteral("conti@verdi.it"));
}

} // namespace
