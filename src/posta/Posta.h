#pragma once

#include "Errore.h"

#include <QString>
#include <QStringList>

class TTabXForm;

// Mail sending over SMTP, shared by every part of the suite that mails.
namespace posta {

// Where and as whom the mail leaves: the SMTP server, its port, the
// account and password (no authentication when the account is empty), the
// sender's address and the name shown with it, and the file of the
// certificates that vouch for the server (empty: the system's).
struct Impostazioni {
    QString server;
    int porta = 25;
    QString account;
    QString password;
    QString indirizzo;
    QString descrizione;
    QString certificatiCA;
};

// The mail settings of the company ("SmtpSegnala", "PortaSmtpSegnala",
// "NomeAccountSegnala", "PasswordSegnala", "IndirizzoSegnala",
// "DescrAccountSegnala", "CertificatiCASegnala"): company-wide, or the
// session user's own rows when "CriteriParMail" is "U". An empty port is
// 25; a port that is not a number from 1 to 65535 throws Errore.
Impostazioni LeggiImpostazioni(TTabXForm &sessione);

// One message: one recipient, subject, plain-text body (any line breaks),
// files attached by path.
struct Messaggio {
    QString destinatario;
    QString oggetto;
    QString corpo;
    QStringList allegati;
};

// A message that did not leave, with the Italian text to show and what went
// wrong: the settings, the server (out of reach, refused the account, broke
// off), or this recipient alone (refused by the server for good), after
// which the other messages can still be sent.
class ErroreInvio : public Errore {
public:
    enum class Tipo { Impostazioni, Connessione, Autenticazione, Destinatario, Server };
    ErroreInvio(Tipo tipo, const QString &testo) : Errore(testo), tipo_(tipo) {}
    Tipo tipo() const { return tipo_; }

private:
    Tipo tipo_;
};

// Sends the message; throws ErroreInvio when it did not leave. Port 465
// speaks TLS from the start; on any other port the connection moves to TLS
// through STARTTLS. With an account TLS is required: a server that does
// not offer it, or refuses it, gets nothing (neither the password nor the
// message) and the refusal says the encryption is missing; without an
// account TLS is used when the server offers it. The server's certificate
// is always verified. The password is never written in a message or log.
void Invia(const Impostazioni &impostazioni, const Messaggio &messaggio);

} // namespace posta
