// The SMTP sender against a real SMTP server on loopback, and the mail
// settings as the parameter store gives them.

#include "Posta.h"

#include "Archivio.h"
#include "ServerSmtp.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using posta::ErroreInvio;
using test::ServerSmtp;

namespace {

// The sender of every test, with a display name that the From header must carry; no account is
// set, so nothing requires TLS unless a test adds one.
posta::Impostazioni impostazioni(int porta) {
    posta::Impostazioni i;
    i.server = QStringLiteral("127.0.0.1");
    i.porta = porta;
    i.indirizzo = QStringLiteral("amministrazione@tecnoforniture.it");
    i.descrizione = QStringLiteral("Amministrazione Tecnoforniture");
    return i;
}

// Only the recipient varies between tests; the attachment list stays empty.
posta::Messaggio messaggio(const QString &a = QStringLiteral("clienti@bianchi.it")) {
    return {a, QStringLiteral("Sollecito pagamento"), QStringLiteral("Gentile cliente"), {}};
}

// The error a send throws; fails the test when the message leaves.
ErroreInvio erroreDi(const posta::Impostazioni &i, const posta::Messaggio &m) {
    // The error is caught and returned by value. If the send succeeds instead, the test is failed
    // and a Server error with empty text is returned, so the caller's own checks still run and
    // report as well.
    try {
        posta::Invia(i, m);
    } catch (const ErroreInvio &e) {
        return e;
    }
    ADD_FAILURE() << "la mail è partita";
    return ErroreInvio(ErroreInvio::Tipo::Server, {});
}

} // namespace

TEST(Invia, MessageArrivesOnceWithHeadersBodyAndAttachment) {
    ServerSmtp server;
    QTemporaryDir cartella;
    const QString allegato = cartella.filePath(QStringLiteral("Estratto conto.pdf"));
    // The bytes include CR LF, an embedded NUL and non-ASCII bytes. Subtracting one from sizeof
    // drops only the terminating NUL and keeps the embedded one, which a length-less QByteArray
    // constructor would stop at.
    static const char dati[] = "%PDF-1.4\r\n\0\x01\xff binario";
    const QByteArray contenuto(dati, sizeof dati - 1);
    {
        QFile f(allegato);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    posta::Messaggio m;
    // Spaces around the recipient: both the envelope recipient and the To header must come back
    // trimmed.
    m.destinatario = QStringLiteral(" clienti@bianchi.it ");
    // Accented letters, punctuation and a length beyond one header line; the subject must arrive
    // exactly as given.
    m.oggetto = QStringLiteral("Scadenza del 31/01/2024: è già passata, pagherà entro venerdì? Un oggetto lungo più di una riga");
    // The body mixes a bare CR, CR LF and a bare LF, plus a line holding only a dot, which in SMTP
    // data would end the message unless escaped; the received text must still contain that line.
    m.corpo = QStringLiteral("Gentile cliente,\rla rata n. 2 di 1.220,50 € è scaduta.\r\n\r\nCordiali saluti\n.\nfine");
    m.allegati = {allegato};

    posta::Invia(impostazioni(server.porta()), m);

    const auto ricevute = server.ricevute();
    ASSERT_EQ(ricevute.size(), 1u);
    const auto &r = ricevute[0];
    EXPECT_EQ(r.mittente, QStringLiteral("amministrazione@tecnoforniture.it"));
    EXPECT_EQ(r.destinatari, QStringList{QStringLiteral("clienti@bianchi.it")});
    EXPECT_EQ(r.from, QStringLiteral("Amministrazione Tecnoforniture <amministrazione@tecnoforniture.it>"));
    EXPECT_EQ(r.to, QStringLiteral("clienti@bianchi.it"));
    EXPECT_EQ(r.oggetto, m.oggetto);
    // Every kind of line break arrives as one, a lone dot line included.
    EXPECT_EQ(r.testo, QStringLiteral("Gentile cliente,\nla rata n. 2 di 1.220,50 € è scaduta.\n\nCordiali saluti\n.\nfine"));
    ASSERT_EQ(r.allegati.size(), 1u);
    EXPECT_EQ(r.allegati[0].first, QStringLiteral("Estratto conto.pdf"));
    EXPECT_EQ(r.allegati[0].second, contenuto);
    // No account in the settings, so the server must see no login.
    EXPECT_FALSE(r.autenticato);
}

TEST(Invia, LogsInWithTheAccountOverTlsAndNeverShowsARefusedPassword) {
    // The server demands this account and password and offers STARTTLS; the apostrophe in the
    // password must not stop the login.
    ServerSmtp server({QStringLiteral("amministrazione"), QStringLiteral("Segreta'99"), {}, -1, ServerSmtp::Opzioni::Tls::StartTls});
    auto i = impostazioni(server.porta());
    i.account = QStringLiteral("amministrazione");
    i.password = QStringLiteral("Segreta'99");
    // The test server's own certificate is named as the authority, so verification of its TLS
    // certificate succeeds.
    i.certificatiCA = server.certificato();
    posta::Invia(i, messaggio());
    ASSERT_EQ(server.ricevute().size(), 1u);
    EXPECT_TRUE(server.ricevute()[0].autenticato);
    EXPECT_TRUE(server.ricevute()[0].cifrata);

    // A wrong password: the error is Autenticazione and names server, port and account, but never
    // the password, and no second message reaches the server.
    i.password = QStringLiteral("Sbagliata77");
    const ErroreInvio e = erroreDi(i, messaggio());
    EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Autenticazione);
    EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Il server SMTP \"127.0.0.1\" porta %1 ha rifiutato l'accesso con "
                                                    "l'account \"amministrazione\"").arg(server.porta())))
        << e.testo().toStdString();
    EXPECT_FALSE(e.testo().contains(QStringLiteral("Sbagliata77")));
    EXPECT_EQ(server.ricevute().size(), 1u);
}

// A password travels only over TLS to a server whose certificate is
// vouched for: a server that offers no encryption, one whose STARTTLS is
// refused (an attacker stripping it on the way), one whose certificate
// nobody trusts, get neither the password nor the message.
TEST(Invia, WithAnAccountTheMailLeavesOnlyOverVerifiedTls) {
    using Tls = ServerSmtp::Opzioni::Tls;
    // One case per way the server offers or withholds encryption, with the refusal text expected.
    struct Caso {
        const char *nome;
        Tls tls;
        bool certificato; // the test server's certificate named as the authority
        QString inizio;   // of the refusal; empty: the mail leaves
    };
    // Both prefixes end at the carriage return, so the detail appended after it is not pinned by
    // the checks.
    const QString senzaTls = QStringLiteral("Il server SMTP \"127.0.0.1\" porta %1 non ha concesso una connessione cifrata "
                                            "(TLS): la mail non è stata inviata, per non trasmettere in chiaro la password "
                                            "dell'account \"amministrazione\".\r");
    const QString nonRiuscita = QStringLiteral("Connessione sicura (TLS) con il server SMTP \"127.0.0.1\" porta %1 non riuscita:\r");
    // Only the first case delivers; the other three must fail before any login.
    const Caso casi[] = {
        {"STARTTLS con certificato riconosciuto", Tls::StartTls, true, {}},
        {"nessuna cifratura offerta", Tls::Nessuna, false, senzaTls},
        {"STARTTLS rifiutato con 454", Tls::Rifiutata, true, senzaTls},
        {"certificato non riconosciuto", Tls::StartTls, false, nonRiuscita},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A fresh server per case, so its login and delivery counts reflect that case alone.
        ServerSmtp server({QStringLiteral("amministrazione"), QStringLiteral("Segreta99"), {}, -1, c.tls});
        auto i = impostazioni(server.porta());
        i.account = QStringLiteral("amministrazione");
        i.password = QStringLiteral("Segreta99");
        if (c.certificato) i.certificatiCA = server.certificato();
        if (c.inizio.isEmpty()) {
            posta::Invia(i, messaggio());
            ASSERT_EQ(server.ricevute().size(), 1u);
            EXPECT_TRUE(server.ricevute()[0].cifrata);
            EXPECT_TRUE(server.ricevute()[0].autenticato);
            continue;
        }
        const ErroreInvio e = erroreDi(i, messaggio());
        EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Connessione);
        EXPECT_TRUE(e.testo().startsWith(c.inizio.arg(server.porta()))) << e.testo().toStdString();
        EXPECT_FALSE(e.testo().contains(QStringLiteral("Segreta99")));
        // Zero logins proves the password was never sent, whatever stage the refusal came at.
        EXPECT_EQ(server.accessi(), 0) << "the password reached the server";
        EXPECT_TRUE(server.ricevute().empty());
    }

    // Without an account the mail still leaves in clear where the server
    // offers no encryption; a missing file of authorities is refused first.
    ServerSmtp inChiaro;
    // With no account, a server offering no encryption still receives the mail, unencrypted.
    posta::Invia(impostazioni(inChiaro.porta()), messaggio());
    ASSERT_EQ(inChiaro.ricevute().size(), 1u);
    EXPECT_FALSE(inChiaro.ricevute()[0].cifrata);
    auto i = impostazioni(inChiaro.porta());
    // A CA file that does not exist is an Impostazioni error, raised even without an account, and
    // the delivery count staying at one shows the message was not sent.
    i.certificatiCA = QStringLiteral("/non/esiste/ca.pem");
    const ErroreInvio e = erroreDi(i, messaggio());
    EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Impostazioni);
    EXPECT_EQ(e.testo(), QStringLiteral("File dei certificati del server SMTP \"/non/esiste/ca.pem\" non trovato"));
    EXPECT_EQ(inChiaro.ricevute().size(), 1u);
}

TEST(Invia, ServerFailuresAreToldApartFromARefusedRecipient) {
    // The address listed is refused as a recipient; with the last option set to 2, the checks
    // below expect two deliveries and then a server failure.
    ServerSmtp server({{}, {}, {QStringLiteral("sconosciuto@bianchi.it")}, 2});
    const auto i = impostazioni(server.porta());

    // A recipient refused for good: that message alone stays behind.
    ErroreInvio e = erroreDi(i, messaggio(QStringLiteral("sconosciuto@bianchi.it")));
    // Destinatario marks a failure of this message only: the next two sends to the same server go
    // through.
    EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Destinatario);
    EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Il server SMTP ha rifiutato il destinatario \"sconosciuto@bianchi.it\"")))
        << e.testo().toStdString();
    posta::Invia(i, messaggio(QStringLiteral("primo@bianchi.it")));
    posta::Invia(i, messaggio(QStringLiteral("secondo@bianchi.it")));

    // The server stops serving: a failure of the server, not of the message.
    e = erroreDi(i, messaggio(QStringLiteral("terzo@bianchi.it")));
    // The third accepted message fails as a Server error, and its text names the recipient, server
    // and port.
    EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Server);
    EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Invio della mail a \"terzo@bianchi.it\" non riuscito (server SMTP \"127.0.0.1\" porta %1):\r")
                                         .arg(server.porta())))
        << e.testo().toStdString();

    const auto ricevute = server.ricevute();
    // Neither the refused message nor the failed one is counted among those received.
    ASSERT_EQ(ricevute.size(), 2u);
    EXPECT_EQ(ricevute[0].to, QStringLiteral("primo@bianchi.it"));
    EXPECT_EQ(ricevute[1].to, QStringLiteral("secondo@bianchi.it"));
}

TEST(Invia, ServerOutOfReachIsAConnectionFailureNamingIt) {
    // The port is taken from a server destroyed at the end of the block, so nothing listens there
    // when the send tries to connect.
    int porta = 0;
    {
        ServerSmtp spento;
        porta = spento.porta();
    }
    auto i = impostazioni(porta);
    i.account = QStringLiteral("amministrazione");
    // The account is set only to check that a connection failure's text never carries the
    // password.
    i.password = QStringLiteral("Segreta99");
    const ErroreInvio e = erroreDi(i, messaggio());
    EXPECT_EQ(e.tipo(), ErroreInvio::Tipo::Connessione);
    EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Impossibile collegarsi al server SMTP \"127.0.0.1\" porta %1:\r").arg(porta)))
        << e.testo().toStdString();
    EXPECT_FALSE(e.testo().contains(QStringLiteral("Segreta99")));
}

TEST(Invia, IncompleteSettingsOrABadAddressAreRefusedBeforeConnecting) {
    ServerSmtp server;
    struct Caso {
        const char *nome;
        // A plain function pointer is enough because none of the case lambdas captures anything.
        void (*cambia)(posta::Impostazioni &, posta::Messaggio &);
        ErroreInvio::Tipo tipo;
        QString testo;
    };
    // Each case breaks one thing: a server of only spaces counts as unset, a sender without a
    // domain is invalid, two recipients or a recipient carrying CR LF and a further header are
    // refused, and a missing attachment is a settings error rather than a recipient one.
    const Caso casi[] = {
        {"senza server", [](posta::Impostazioni &i, posta::Messaggio &) { i.server = QStringLiteral("  "); },
         ErroreInvio::Tipo::Impostazioni, QStringLiteral("Server SMTP per l'invio delle mail non impostato")},
        {"senza mittente", [](posta::Impostazioni &i, posta::Messaggio &) { i.indirizzo.clear(); },
         ErroreInvio::Tipo::Impostazioni, QStringLiteral("Indirizzo del mittente delle mail non impostato")},
        {"mittente non valido", [](posta::Impostazioni &i, posta::Messaggio &) { i.indirizzo = QStringLiteral("ufficio"); },
         ErroreInvio::Tipo::Impostazioni, QStringLiteral("Indirizzo del mittente \"ufficio\" non valido")},
        {"senza destinatario", [](posta::Impostazioni &, posta::Messaggio &m) { m.destinatario.clear(); },
         ErroreInvio::Tipo::Destinatario, QStringLiteral("Indirizzo del destinatario mancante")},
        {"due destinatari", [](posta::Impostazioni &, posta::Messaggio &m) { m.destinatario = QStringLiteral("a@b.it; c@d.it"); },
         ErroreInvio::Tipo::Destinatario, QStringLiteral("Indirizzo del destinatario \"a@b.it; c@d.it\" non valido")},
        {"intestazione iniettata",
         [](posta::Impostazioni &, posta::Messaggio &m) { m.destinatario = QStringLiteral("a@b.it>\r\nBcc: <c@d.it"); },
         ErroreInvio::Tipo::Destinatario, QStringLiteral("Indirizzo del destinatario \"a@b.it>\r\nBcc: <c@d.it\" non valido")},
        {"allegato mancante", [](posta::Impostazioni &, posta::Messaggio &m) { m.allegati = {QStringLiteral("/non/esiste.pdf")}; },
         ErroreInvio::Tipo::Impostazioni, QStringLiteral("Allegato \"/non/esiste.pdf\" non trovato")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto i = impostazioni(server.porta());
        auto m = messaggio();
        c.cambia(i, m);
        const ErroreInvio e = erroreDi(i, m);
        EXPECT_EQ(e.tipo(), c.tipo);
        EXPECT_EQ(e.testo(), c.testo);
    }
    // No case delivers anything to the server.
    EXPECT_TRUE(server.ricevute().empty());
}

TEST(ImpostazioniPosta, CompanyValuesOrTheUserOwnWhenTheCriterionIsPerUser) {
    test::ArchivioDitta archivio;
    const auto scrivi = [&](const char *nome, const QString &valore, const QVariant &utente) {
        // Each parameter row gets a fresh code from the CODICETABXCOUNTER generator; the user
        // column decides whose value it is.
        archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES (GEN_ID(CODICETABXCOUNTER,1),?,?,?)"),
                        {QString::fromLatin1(nome), valore, utente});
    };
    // Rows written with this value are the company's; those written with user 1 below belong to
    // that user.
    const QVariant ditta(QMetaType(QMetaType::Int));
    scrivi("SmtpSegnala", QStringLiteral("smtp.ditta.it"), ditta);
    scrivi("PortaSmtpSegnala", QStringLiteral("587"), ditta);
    scrivi("NomeAccountSegnala", QStringLiteral("ditta"), ditta);
    // The surrounding spaces must survive: the password is read exactly as stored.
    scrivi("PasswordSegnala", QStringLiteral(" chiave "), ditta);
    scrivi("IndirizzoSegnala", QStringLiteral("ufficio@ditta.it"), ditta);
    scrivi("DescrAccountSegnala", QStringLiteral("Ufficio"), ditta);
    scrivi("CertificatiCASegnala", QStringLiteral("/etc/ditta/ca.pem"), ditta);
    // User 1's own values for three of the settings, ignored while no per-user criterion is set.
    scrivi("SmtpSegnala", QStringLiteral("smtp.rossi.it"), 1);
    scrivi("NomeAccountSegnala", QStringLiteral("rossi"), 1);
    scrivi("IndirizzoSegnala", QStringLiteral("rossi@ditta.it"), 1);

    {
        test::Sessione s(archivio.cartella());
        // No criterion row yet: every field comes from the company rows.
        const auto i = posta::LeggiImpostazioni(*s.sessione);
        EXPECT_EQ(i.server, QStringLiteral("smtp.ditta.it"));
        EXPECT_EQ(i.porta, 587);
        EXPECT_EQ(i.account, QStringLiteral("ditta"));
        EXPECT_EQ(i.password, QStringLiteral(" chiave "));
        EXPECT_EQ(i.indirizzo, QStringLiteral("ufficio@ditta.it"));
        EXPECT_EQ(i.descrizione, QStringLiteral("Ufficio"));
        EXPECT_EQ(i.certificatiCA, QStringLiteral("/etc/ditta/ca.pem"));
    }

    // Criterion U switches the reading to the current user's rows.
    scrivi("CriteriParMail", QStringLiteral("U"), ditta);
    {
        test::Sessione s(archivio.cartella());
        const auto i = posta::LeggiImpostazioni(*s.sessione);
        EXPECT_EQ(i.server, QStringLiteral("smtp.rossi.it"));
        // The per-user reading takes nothing from the company: the missing port falls back to 25,
        // not 587, and the password and CA file are empty.
        EXPECT_EQ(i.porta, 25) << "the user has no port of his own";
        EXPECT_EQ(i.account, QStringLiteral("rossi"));
        EXPECT_EQ(i.password, QString());
        EXPECT_EQ(i.indirizzo, QStringLiteral("rossi@ditta.it"));
        EXPECT_EQ(i.certificatiCA, QString());
    }

    // The company port is made invalid and the criterion removed, so the company values are read
    // again and the port must be refused.
    archivio.esegui(QStringLiteral("UPDATE TABX SET TESTO='25a' WHERE NOME='PortaSmtpSegnala'"));
    archivio.esegui(QStringLiteral("DELETE FROM TABX WHERE NOME='CriteriParMail'"));
    test::Sessione s(archivio.cartella());
    try {
        posta::LeggiImpostazioni(*s.sessione);
        ADD_FAILURE() << "porta accettata";
    } catch (const Errore &e) {
        // The error quotes the raw stored text of the port.
        EXPECT_EQ(e.testo(), QStringLiteral("La porta del server SMTP indicata nei parametri (\"25a\") non è valida"));
    }
}
