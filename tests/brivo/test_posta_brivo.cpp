// The engine's mail action: the job's PDF written and sent through the
// shared SMTP sender to a server on loopback (Debian's aiosmtpd), with the
// company's mail settings read from the user's company database or with
// those a summaries' request carries; a job without an address and a
// server out of reach say so, never with the password.

#include "Archivio.h"
#include "Layout.h"
#include "LavoroBrivo.h"
#include "Messaggi.h"
#include "MotoreBrivo.h"
#include "PostaBrivo.h"
#include "ServerSmtp.h"
#include "StampaRavo.h"
#include "TabX.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivo;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class PostaBrivo : public ::testing::Test {
protected:
    // A fresh company archive for each test, holding the company database the engine reads the
    // mail settings from.
    test::ArchivioDitta archivio;
    MessaggiRegistrati messaggi;

    void SetUp() override {
        QString errore;
        ASSERT_TRUE(InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        // Points the engine at this archive's installation and clears QUIRAL_UTENTE, so no user is
        // set.
        qputenv("QUIRAL_INSTALLAZIONE", QFile::encodeName(archivio.cartella()));
        qunsetenv("QUIRAL_UTENTE");
    }
    // Removes the variable so that later tests start without it.
    void TearDown() override { qunsetenv("QUIRAL_INSTALLAZIONE"); }

    // The company's mail settings, company-wide.
    void impostazioni(int porta, const QString &password = {}, const QString &certificati = {}) {
        // The session ends when this method returns, after the values are written to TabX.
        test::Sessione s(archivio.cartella());
        s.sessione->SettaValoreTabX(u("SmtpSegnala"), u("127.0.0.1"));
        s.sessione->SettaValoreTabX(u("PortaSmtpSegnala"), QString::number(porta));
        // An account name is stored only together with a password.
        s.sessione->SettaValoreTabX(u("NomeAccountSegnala"), password.isEmpty() ? QString() : u("amministrazione"));
        s.sessione->SettaValoreTabX(u("PasswordSegnala"), password);
        s.sessione->SettaValoreTabX(u("IndirizzoSegnala"), u("amministrazione@rossi.it"));
        s.sessione->SettaValoreTabX(u("DescrAccountSegnala"), u("Rossi Srl"));
        s.sessione->SettaValoreTabX(u("CertificatiCASegnala"), certificati);
    }

    // A small printout asking the engine to mail it, as the module writes it.
    Lavoro lavoro(const QString &indirizzo) const {
        TStRavoStampa s;
        s.Parametri.Report = archivio.percorso(u("Report/ScadenzeTotali.LST"));
        s.Parametri.DirectoryTemp = archivio.cartellaTemporanea();
        s.Parametri.TitoloStampa = u("Totali marzo");
        s.Parametri.Mail.Indirizzo = indirizzo;
        s.Parametri.Mail.Oggetto = u("Scadenze di marzo");
        s.Parametri.Mail.Corpo = u("In allegato i totali.");
        // Asks the engine to mail the PDF instead of showing or exporting it.
        s.Azione = kAzioneInvioMail;
        s.Costanti.AggiungiTesto(u("TITOLO"), 40, u("Totali marzo"));
        s.Campi.Aggiungi(u("DATASCADENZA"), tipidato::kData);
        s.Campi.Aggiungi(u("IMPORTO"), tipidato::kReale);
        s.AggiungiTestata();
        s.AggiungiRiga();
        s.ValoreRiga(u("DATASCADENZA"))->setData(QDate(2024, 3, 5));
        s.ValoreRiga(u("IMPORTO"))->setImporto(Centesimi(123450));
        QString errore;
        // Read back the way the engine receives the module's XML.
        const auto l = LeggiLavoroXML(s.ScriviXML().join(u("\r\n")).toLatin1(), errore);
        EXPECT_TRUE(l) << errore.toStdString();
        return l ? *l : Lavoro{};
    }
};

} // namespace

TEST_F(PostaBrivo, MailsTheJobsPdfWithTheCompanysSettings) {
    // A server that requires this account and password over STARTTLS.
    test::ServerSmtp server({u("amministrazione"), u("Segreta99"), {}, -1, test::ServerSmtp::Opzioni::Tls::StartTls});
    // The server's own certificate is stored as the company's CA certificates.
    impostazioni(server.porta(), u("Segreta99"), server.certificato());
    const Lavoro l = lavoro(u("cliente@bianchi.it"));
    // InviaPostaLavoro is the mail sender. On failure the recorded messages are printed.
    EXPECT_EQ(EseguiLavoro(l, {&messaggi, &InviaPostaLavoro}), kFatto) << messaggi.testi().join(u("\n")).toStdString();
    EXPECT_EQ(messaggi.testi(), QStringList{u("Mail inviata a \"cliente@bianchi.it\"")});

    const auto ricevute = server.ricevute();
    ASSERT_EQ(ricevute.size(), 1u);
    const auto &r = ricevute[0];
    // The message arrived over an encrypted, authenticated session.
    EXPECT_TRUE(r.autenticato);
    EXPECT_TRUE(r.cifrata);
    EXPECT_EQ(r.destinatari, QStringList{u("cliente@bianchi.it")});
    EXPECT_EQ(r.mittente, u("amministrazione@rossi.it"));
    EXPECT_EQ(r.oggetto, u("Scadenze di marzo"));
    EXPECT_TRUE(r.testo.contains(u("In allegato i totali."))) << r.testo.toStdString();
    ASSERT_EQ(r.allegati.size(), 1u);
    // The attachment is named after the print title, with .pdf added.
    EXPECT_EQ(r.allegati[0].first, u("Totali marzo.pdf"));
    EXPECT_TRUE(r.allegati[0].second.startsWith("%PDF"));
    QFile pdf(FilePdfPosta(l));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The attachment matches, byte for byte, the PDF at FilePdfPosta, so the file stays there
    // after sending.
    EXPECT_EQ(r.allegati[0].second, pdf.readAll());
}

TEST_F(PostaBrivo, UsesTheSettingsASummariesRequestCarries) {
    // No company settings are written in this test, so the server, port and sender can only come
    // from the job.
    test::ServerSmtp server;
    Lavoro l = lavoro(u("cliente@bianchi.it"));
    l.mail.impostazioniNelLavoro = true;
    l.mail.smtp = u("127.0.0.1");
    l.mail.porta = server.porta();
    l.mail.mittente = u("riepiloghi@rossi.it");
    l.mail.nomeMittente = u("Riepiloghi");
    EXPECT_EQ(EseguiLavoro(l, {&messaggi, &InviaPostaLavoro}), kFatto) << messaggi.testi().join(u("\n")).toStdString();
    ASSERT_EQ(server.ricevute().size(), 1u);
    // The sender is the job's address, not a company address.
    EXPECT_EQ(server.ricevute()[0].mittente, u("riepiloghi@rossi.it"));
    EXPECT_EQ(server.ricevute()[0].allegati.size(), 1u);
}

TEST_F(PostaBrivo, WithoutAnAddressOrAServerItSaysSoAndKeepsThePdf) {
    int porta = 0;
    {
        // Started and stopped at once, leaving a port where no server listens.
        test::ServerSmtp spento;
        porta = spento.porta();
    }
    impostazioni(porta, u("Segreta99"));

    Lavoro l = lavoro(QString());
    l.mail.oggetto = u("Totali");
    // A job with no recipient fails with a warning, and its PDF is kept.
    EXPECT_EQ(EseguiLavoro(l, {&messaggi, &InviaPostaLavoro}), kFallito);
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_TRUE(messaggi.voci()[0].testo.startsWith(u("Indirizzo del destinatario non indicato")));
    EXPECT_TRUE(QFile::exists(FilePdfPosta(l)));

    messaggi.svuota();
    // With a recipient, the connection fails, and the message is an error rather than a warning.
    EXPECT_EQ(EseguiLavoro(lavoro(u("cliente@bianchi.it")), {&messaggi, &InviaPostaLavoro}), kFallito);
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    // The message nests the recipient's failure under the general one, with carriage returns
    // between the lines, and names the server and port.
    EXPECT_TRUE(messaggi.voci()[0].testo.startsWith(
        u("Invio mail non riuscito:\rMail non inviata a \"cliente@bianchi.it\":\r"
          "Impossibile collegarsi al server SMTP \"127.0.0.1\" porta %1").arg(porta)))
        << messaggi.voci()[0].testo.toStdString();
    // The stored password never appears in the message.
    EXPECT_FALSE(messaggi.voci()[0].testo.contains(u("Segreta99")));
}
