// quiral segnalazioni and quiral invia-segnalazioni run as an office script
// runs them: the reminders of an interrogation generated, then sent to an
// SMTP server on loopback, once.

#include "Archivio.h"
#include "Quiral.h"
#include "ServerSmtp.h"
#include "StampaQt.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::eseguiQuiral;
using test::ServerSmtp;

// The generating and sending commands are run in turn against one company folder, and the loopback
// SMTP server checks how many messages arrive and what they hold.
TEST(ComandoSegnalazioni, RemindersAreGeneratedThenSentOnceToEachCustomerWithAnAddress) {
    ServerSmtp server;
    ArchivioDitta archivio;
    // Seeds the rows the commands read: a contact line, the template with ID 7 that --profilo 7
    // names, and the interrogation titled Tutte that --titolo names.
    archivio.esegui(QStringLiteral("INSERT INTO LINCON (CODICE, DESCRIZIONE, COLORE) VALUES (2, 'SEGNALAZIONI', 0)"));
    // DESCRIZIONE becomes the mail subject and TESTO the body, where each tag is replaced by the
    // installment's value: for C1, <NUMERODOCUMENTO> gives 15 and <DATADOCUMENTO> gives
    // 15/01/2024.
    archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES "
                                   "(7, 'SOLL', 'Sollecito pagamento', 'Fattura <NUMERODOCUMENTO> del <DATADOCUMENTO>')"));
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE) VALUES (1, 'Tutte', 4)"));
    // Only C1 gets an address, so C3's contact is reported as not sent instead of reaching the
    // server.
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET EMAIL='conti@bianchi.it' WHERE CODICE='C1'"));
    // One installment per customer, giving the 2 installments that the generation question counts.
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("15"), QStringLiteral("FT"), QStringLiteral("C1"));
    archivio.scadenza(false, QDate(2024, 1, 16), QStringLiteral("16"), QStringLiteral("FT"), QStringLiteral("C3"));
    // The sender's server, port and from address are stored as named TABX rows, and GEN_ID gives
    // each row a new CODICE; the port is the loopback server's own, whatever it bound.
    for (const auto &[nome, valore] : {std::pair{"SmtpSegnala", QStringLiteral("127.0.0.1")},
                                       std::pair{"PortaSmtpSegnala", QString::number(server.porta())},
                                       std::pair{"IndirizzoSegnala", QStringLiteral("ufficio@rossi.it")}})
        archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER,1), ?, ?)"),
                        {QLatin1String(nome), valore});
    // The fixture's connection is closed before the commands open the company through
    // --installazione.
    archivio.chiudi();
    const QStringList installazione{QStringLiteral("--installazione"), archivio.cartella()};

    // Wrong usage, an unknown interrogation, then the question alone.
    EXPECT_EQ(eseguiQuiral(QStringList{QStringLiteral("segnalazioni"), QStringLiteral("--id"), QStringLiteral("1")} + installazione).codice, 2);
    // An unknown title fails with exit code 1 and one error line that names the title and the kind
    // of interrogation searched.
    const auto ignota = eseguiQuiral(QStringList{QStringLiteral("segnalazioni"), QStringLiteral("--titolo"), QStringLiteral("Nessuna"),
                                                 QStringLiteral("--profilo"), QStringLiteral("7"), QStringLiteral("--operazione"),
                                                 QStringLiteral("Solleciti")} +
                                     installazione);
    EXPECT_EQ(ignota.codice, 1);
    EXPECT_EQ(ignota.righeErrori(),
              QStringList{QStringLiteral("L'interrogazione con titolo \"Nessuna\" non esiste tra quelle delle scadenze clienti")});
    const QStringList genera{QStringLiteral("segnalazioni"), QStringLiteral("--titolo"), QStringLiteral("Tutte"), QStringLiteral("--profilo"),
                             QStringLiteral("7"), QStringLiteral("--operazione"), QStringLiteral("Solleciti di gennaio")};
    // Without --si the question is printed with the answer taken, No, and the exit code is still
    // 0.
    const auto domanda = eseguiQuiral(genera + installazione);
    EXPECT_EQ(domanda.codice, 0) << domanda.errori.toStdString();
    EXPECT_EQ(domanda.righe(),
              QStringList{QStringLiteral("Generare i contatti di segnalazione per le 2 scadenze visualizzate in anteprima? No")});

    // With --si the output is the question and then the ID of the new contact list, here 1.
    const auto fatto = eseguiQuiral(genera + installazione + QStringList{QStringLiteral("--si")});
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    ASSERT_EQ(fatto.righe().size(), 2);
    const QString lista = fatto.righe().last();
    EXPECT_EQ(lista, QStringLiteral("1"));

    // The sending command is fed the list ID that the generation printed.
    const QStringList invia = QStringList{QStringLiteral("invia-segnalazioni"), QStringLiteral("--lista"), lista} + installazione;
    const auto prima = eseguiQuiral(invia);
    EXPECT_EQ(prima.codice, 0) << prima.errori.toStdString();
    // There is one line per contact, as customer;address;outcome, and then a summary whose first
    // field is the number of messages sent in this run: 1 here, 0 on the repeat.
    EXPECT_EQ(prima.righe(), (QStringList{QStringLiteral("C1;conti@bianchi.it;inviata"),
                                          QStringLiteral("C3;;non inviata: il cliente non ha un indirizzo e-mail"),
                                          QStringLiteral("1;1")}));
    // Only C1's message reaches the server.
    ASSERT_EQ(server.ricevute().size(), 1u);
    EXPECT_EQ(server.ricevute()[0].oggetto, QStringLiteral("Sollecito pagamento"));
    EXPECT_EQ(server.ricevute()[0].testo, QStringLiteral("Fattura 15 del 15/01/2024"));

    const auto seconda = eseguiQuiral(invia);
    EXPECT_EQ(seconda.codice, 0);
    ASSERT_EQ(seconda.righe().size(), 3);
    // A contact already sent is reported as such, followed by a send date the test does not fix,
    // and it is not sent again.
    EXPECT_TRUE(seconda.righe()[0].startsWith(QStringLiteral("C1;conti@bianchi.it;già inviata il "))) << seconda.uscita.toStdString();
    EXPECT_EQ(seconda.righe()[2], QStringLiteral("0;1"));
    EXPECT_EQ(server.ricevute().size(), 1u) << "nothing sent twice";

    // A list ID with no list fails with exit code 1 and a warning on the error stream.
    const auto mancante = eseguiQuiral(QStringList{QStringLiteral("invia-segnalazioni"), QStringLiteral("--lista"), QStringLiteral("99")} +
                                       installazione);
    EXPECT_EQ(mancante.codice, 1);
    EXPECT_EQ(mancante.righeErrori(), QStringList{QStringLiteral("Attenzione: la lista contatti 99 non esiste")});
}

} // namespace
