// The contact module's window on a list of reminders, on the offscreen
// platform: the contacts shown, a text corrected before it leaves, the
// list sent to an SMTP server on loopback with its summary.

#include "AnteprimaLista.h"

#include "Archivio.h"
#include "DMQuiralF.h"
#include "ServerSmtp.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::ServerSmtp;
using test::Sessione;

TEST(FinestraAnteprimaLista, ContactsAreShownCorrectedAndSentWithASummary) {
    ServerSmtp server;
    ArchivioDitta archivio;
    // C1 gets an address and C3 none, so one contact can be sent and one cannot.
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL='conti@bianchi.it', RAGSOC='Bianchi' WHERE CODICE='C1'"));
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL=NULL, RAGSOC='Neri' WHERE CODICE='C3'"));
    archivio.esegui(QStringLiteral("INSERT INTO CONTATT_LISTE (ID, TITOLO) VALUES (4, 'Solleciti')"));
    // Contacts 11 and 12 go on list 4, each with the text "Testo" and the customer's name copied
    // from CLIENTI.
    for (const auto &[codice, cliente] : {std::pair{11, "C1"}, std::pair{12, "C3"}}) {
        archivio.esegui(QStringLiteral("INSERT INTO CONTATT (CODICE, CLIFOR, CODICECLIFOR, RAGSOC, TITOLO, NOTE) "
                                       "VALUES (?, 'C', ?, (SELECT RAGSOC FROM CLIENTI WHERE CODICE=?), 'Sollecito', 'Testo')"),
                        {codice, QLatin1String(cliente), QLatin1String(cliente)});
        archivio.esegui(QStringLiteral("INSERT INTO CONTATT_LISTE_DETT (ID, IDLISTA, CODICECONTATTO) VALUES (?, 4, ?)"), {codice, codice});
    }
    // The company's SMTP server, its loopback port and the sender, stored in TABX with codes taken
    // from the counter.
    for (const auto &[nome, valore] : {std::pair{"SmtpSegnala", QStringLiteral("127.0.0.1")},
                                       std::pair{"PortaSmtpSegnala", QString::number(server.porta())},
                                       std::pair{"IndirizzoSegnala", QStringLiteral("ufficio@rossi.it")}})
        archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER,1), ?, ?)"),
                        {QLatin1String(nome), valore});

    Sessione s(archivio.cartella());
    // The form opens list 4 and reports through the session's recorded messages.
    TAnteprimaListaForm f(*s.sessione, s.messaggi, 4);
    ASSERT_TRUE(f.Carica());
    EXPECT_EQ(f.LabelLista->text(), QStringLiteral("Lista 4: Solleciti"));
    ASSERT_EQ(f.GridContatti->rowCount(), 2);
    // Column 2 shows the customer's address.
    EXPECT_EQ(f.GridContatti->item(0, 2)->text(), QStringLiteral("conti@bianchi.it"));
    EXPECT_EQ(f.MemoTesto->toPlainText(), QStringLiteral("Testo"));

    f.MemoTesto->setPlainText(QStringLiteral("Testo corretto dall'ufficio"));
    // Stores the edited text; the apostrophe is kept as an acute accent in the stored contact.
    f.ButtonMemorizzaTesto->click();
    EXPECT_EQ(f.Contatti()[0].testo, QStringLiteral("Testo corretto dall´ufficio"));

    f.ButtonInvia->click();
    // One summary message with the sent and unsent counts, then the reason for each unsent
    // contact, lines separated by carriage returns.
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Segnalazioni inviate: 1\rNon inviate: 1\r\rC3 Neri: il cliente non ha un indirizzo e-mail")});
    ASSERT_EQ(server.ricevute().size(), 1u);
    // The mail carries the apostrophe again, not the stored accent.
    EXPECT_EQ(server.ricevute()[0].testo, QStringLiteral("Testo corretto dall'ufficio"));
    // Column 5 of the sent row shows when it left.
    EXPECT_FALSE(f.GridContatti->item(0, 5)->text().isEmpty()) << "the sent one shows when";
    f.GridContatti->selectRow(0);
    // Selecting a sent row disables correcting its text.
    EXPECT_FALSE(f.ButtonMemorizzaTesto->isEnabled()) << "a sent text is not corrected";

    s.messaggi.svuota();
    TAnteprimaListaForm assente(*s.sessione, s.messaggi, 99);
    // An unknown list fails to load, with a warning naming it.
    EXPECT_FALSE(assente.Carica());
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Attenzione: la lista contatti 99 non esiste")});
}

} // namespace
