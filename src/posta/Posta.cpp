/*
 * Sends one plain-text mail with attachments over SMTP through libcurl, with settings read from
 * the company parameter table. LeggiImpostazioni turns parameter rows into an Impostazioni; Invia
 * validates that and a Messaggio before any connection. It then builds the headers and a MIME body
 * and runs a single libcurl transfer. A failure becomes an ErroreInvio whose Tipo tells settings,
 * connection, login, recipient and server problems apart. libcurl's global setup runs once per
 * process, and each call frees its own handle, lists and MIME tree through unique_ptr deleters.
 */
#include "Posta.h"

#include "TabX.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace posta {

Impostazioni LeggiImpostazioni(TTabXForm &sessione) {
    // "CriteriParMail" is always read company-wide; only the value "U" makes the other parameters
    // come from the session user's own rows.
    const bool perUtente = sessione.ValoreTabX(QStringLiteral("CriteriParMail")) == QLatin1String("U");
    // Every value except the password is trimmed of surrounding spaces.
    const auto valore = [&](const char *nome) { return sessione.ValoreTabX(QString::fromLatin1(nome), perUtente).trimmed(); };
    Impostazioni i;
    i.server = valore("SmtpSegnala");
    const QString porta = valore("PortaSmtpSegnala");
    // An empty port keeps the default 25 from Impostazioni. Example: "587" is taken; "abc" fails
    // toInt and "0" is out of range, and both throw.
    if (!porta.isEmpty()) {
        bool ok = false;
        i.porta = porta.toInt(&ok);
        if (!ok || i.porta < 1 || i.porta > 65535)
            throw Errore(QStringLiteral("La porta del server SMTP indicata nei parametri (\"%1\") non è valida").arg(porta));
    }
    i.account = valore("NomeAccountSegnala");
    // The password as stored, spaces included.
    i.password = sessione.ValoreTabX(QStringLiteral("PasswordSegnala"), perUtente);
    i.indirizzo = valore("IndirizzoSegnala");
    i.descrizione = valore("DescrAccountSegnala");
    i.certificatiCA = valore("CertificatiCASegnala");
    return i;
}

namespace {

// curl_global_init must run before any handle is created and only once. call_once gives that even
// when several threads send mail.
void inizializzaCurl() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Deleters for unique_ptr, so every early throw in Invia still frees what libcurl allocated.
struct LiberaCurl {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct LiberaMime {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct LiberaLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// Printable ASCII only: control characters, tab, CR and LF count as not plain. A line break in a
// subject or name is therefore never written into a header raw; it travels inside base64.
bool soloAscii(const QString &testo) {
    for (QChar c : testo)
        if (c.unicode() > 0x7E || c.unicode() < 0x20) return false;
    return true;
}

// A header text as RFC 2047 encoded words when it is not plain ASCII, in
// pieces short enough for a header line and never splitting a character.
QByteArray testoIntestazione(const QString &testo) {
    // Plain text goes as it is. Otherwise 45 UTF-8 bytes per piece give 60 base64 characters, so
    // each encoded word is 72 characters. Pieces are joined by CRLF plus a space, which folds the
    // header. Example: "è" is 2 bytes, so 22 of them fill 44 bytes and the 23rd starts a new word.
    if (soloAscii(testo)) return testo.toLatin1();
    QByteArray risultato;
    QByteArray pezzo;
    const auto chiudi = [&] {
        if (pezzo.isEmpty()) return;
        if (!risultato.isEmpty()) risultato += "\r\n ";
        risultato += "=?UTF-8?B?" + pezzo.toBase64() + "?=";
        pezzo.clear();
    };
    for (int i = 0; i < testo.size(); ++i) {
        // A high surrogate and the low one after it are taken together, so a character outside the
        // BMP is never split between two encoded words.
        const int lunghezza = testo.at(i).isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
        const QByteArray carattere = testo.mid(i, lunghezza).toUtf8();
        if (pezzo.size() + carattere.size() > 45) chiudi();
        pezzo += carattere;
        i += lunghezza - 1;
    }
    chiudi();
    return risultato;
}

QByteArray indirizzoConNome(const QString &nome, const QString &indirizzo) {
    const QByteArray a = "<" + indirizzo.toUtf8() + ">";
    if (nome.isEmpty()) return a;
    if (soloAscii(nome)) {
        QString citato = nome;
        citato.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return "\"" + citato.toLatin1() + "\" " + a;
    }
    return testoIntestazione(nome) + " " + a;
}

// An address as SMTP takes it: one mailbox, no spaces, no angle brackets,
// no line breaks.
bool indirizzoValido(const QString &indirizzo) {
    // Exactly one '@' with at least one character on each side, and no whitespace or ()<>,;:"[]
    // anywhere. "x@y" passes (no dot is required); "a b@c" and "a@b@c" fail.
    static const QRegularExpression forma(QStringLiteral("^[^@\\s<>(),;:\"\\[\\]]+@[^@\\s<>(),;:\"\\[\\]]+$"));
    return forma.match(indirizzo).hasMatch();
}

// Turns any mix of line breaks into CRLF, as SMTP needs. CRLF is first collapsed to LF, otherwise
// it would become two breaks. Example: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
QByteArray righeCrLf(const QString &testo) {
    QString t = testo;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

// The three-digit reply the server gave to a command, as libcurl reports
// it ("RCPT failed: 550"); 0 when the text has none.
int rispostaServer(const QString &dettaglio, const QString &comando) {
    // Example: "RCPT failed: 550" with comando "RCPT" gives 550; "MAIL failed: 550" gives 0,
    // because the command differs.
    static const QRegularExpression forma(QStringLiteral("^(\\w+) failed: (\\d{3})"));
    const auto m = forma.match(dettaglio);
    if (!m.hasMatch() || m.captured(1).compare(comando, Qt::CaseInsensitive) != 0) return 0;
    return m.captured(2).toInt();
}

} // namespace

// Checks all the settings, the recipient and every attachment before opening a connection, so bad
// input fails without contacting the server.
void Invia(const Impostazioni &imp, const Messaggio &msg) {
    using Tipo = ErroreInvio::Tipo;
    const QString destinatario = msg.destinatario.trimmed();
    const QString mittente = imp.indirizzo.trimmed();
    if (imp.server.trimmed().isEmpty())
        throw ErroreInvio(Tipo::Impostazioni, QStringLiteral("Server SMTP per l'invio delle mail non impostato"));
    if (imp.porta < 1 || imp.porta > 65535)
        throw ErroreInvio(Tipo::Impostazioni, QStringLiteral("Porta del server SMTP non valida: %1").arg(imp.porta));
    if (!indirizzoValido(mittente))
        throw ErroreInvio(Tipo::Impostazioni,
                          mittente.isEmpty() ? QStringLiteral("Indirizzo del mittente delle mail non impostato")
                                             : QStringLiteral("Indirizzo del mittente \"%1\" non valido").arg(mittente));
    if (!indirizzoValido(destinatario))
        throw ErroreInvio(Tipo::Destinatario, destinatario.isEmpty()
                                                  ? QStringLiteral("Indirizzo del destinatario mancante")
                                                  : QStringLiteral("Indirizzo del destinatario \"%1\" non valido").arg(destinatario));
    const QString certificati = imp.certificatiCA.trimmed();
    if (!certificati.isEmpty() && !QFileInfo(certificati).isFile())
        throw ErroreInvio(Tipo::Impostazioni,
                          QStringLiteral("File dei certificati del server SMTP \"%1\" non trovato").arg(certificati));
    // A missing attachment counts as a settings problem, so it fails here with a clear name rather
    // than halfway through the transfer.
    for (const QString &allegato : msg.allegati)
        if (!QFileInfo(allegato).isFile())
            throw ErroreInvio(Tipo::Impostazioni, QStringLiteral("Allegato \"%1\" non trovato").arg(allegato));

    inizializzaCurl();
    std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
    if (!curl) throw ErroreInvio(Tipo::Server, QStringLiteral("Impossibile preparare l'invio della mail"));
    CURL *c = curl.get();

    // Port 465 speaks TLS from the first byte; any other port starts in
    // clear and moves to TLS through STARTTLS: required when a password is
    // to travel, taken when offered otherwise.
    const QString server = imp.server.trimmed();
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(imp.porta == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                                            server.contains(QLatin1Char(':')) ? QLatin1Char('[') + server + QLatin1Char(']') : server)
                               .arg(imp.porta)
                               .toUtf8();
    const QByteArray account = imp.account.toUtf8();
    const QByteArray fileCertificati = QFile::encodeName(certificati);
    const QByteArray password = imp.password.toUtf8();
    const QByteArray da = "<" + mittente.toUtf8() + ">";
    const QByteArray a = "<" + destinatario.toUtf8() + ">";
    // Zeroed so that an empty buffer means libcurl wrote no text, which the failure path checks
    // before falling back to curl_easy_strerror.
    char erroreCurl[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL makes libcurl fail with CURLE_USE_SSL_FAILED rather than log in without
    // encryption; CURLUSESSL_TRY goes on in clear when the server offers no STARTTLS.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(account.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file of certificates, libcurl verifies the server against its default CA bundle.
    if (!fileCertificati.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, fileCertificati.constData());
    // Keeps libcurl from using signals for its timeouts, which a multi-threaded program needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // 30 seconds to connect, 300 seconds for the whole transfer, attachments included; running out
    // of either maps to CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erroreCurl);
    if (!account.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, account.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, da.constData());
    // One recipient only; the envelope addresses are angle-bracketed as SMTP commands want.
    std::unique_ptr<curl_slist, LiberaLista> destinatari(curl_slist_append(nullptr, a.constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatari.get());

    // Headers of the message.
    const QByteArray dominio = mittente.section(QLatin1Char('@'), 1).toUtf8();
    const QList<QByteArray> intestazioni{
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + indirizzoConNome(imp.descrizione.trimmed(), mittente),
        "To: " + a,
        "Subject: " + testoIntestazione(msg.oggetto),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + dominio + ">",
        "MIME-Version: 1.0",
    };
    // After the first line, curl_slist_append returns the same head. reset on the same pointer
    // would free the list, so ownership is released first and then taken back. On failure the old
    // list stays owned and is freed.
    std::unique_ptr<curl_slist, LiberaLista> lista;
    for (const QByteArray &riga : intestazioni) {
        curl_slist *nuova = curl_slist_append(lista.get(), riga.constData());
        if (!nuova) throw ErroreInvio(Tipo::Server, QStringLiteral("Impossibile preparare l'invio della mail"));
        lista.release();
        lista.reset(nuova);
    }
    // For an SMTP URL with a MIME body, libcurl writes these lines as the mail headers.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());

    // Body: the text in UTF-8, quoted-printable; then each file, base64.
    std::unique_ptr<curl_mime, LiberaMime> mime(curl_mime_init(c));
    const QByteArray corpo = righeCrLf(msg.corpo);
    curl_mimepart *testo = curl_mime_addpart(mime.get());
    // The text part is quoted-printable UTF-8; each attachment is a base64 octet-stream part named
    // by its file name only, without the path.
    curl_mime_data(testo, corpo.constData(), static_cast<size_t>(corpo.size()));
    curl_mime_type(testo, "text/plain; charset=UTF-8");
    curl_mime_encoder(testo, "quoted-printable");
    std::vector<QByteArray> nomiFile;
    for (const QString &allegato : msg.allegati) {
        nomiFile.push_back(QFile::encodeName(allegato));
        const QByteArray nome = QFileInfo(allegato).fileName().toUtf8();
        curl_mimepart *parte = curl_mime_addpart(mime.get());
        // libcurl reads each file during the transfer; a file that cannot be read then ends it
        // with CURLE_READ_ERROR.
        curl_mime_filedata(parte, nomiFile.back().constData());
        curl_mime_filename(parte, nome.constData());
        curl_mime_type(parte, "application/octet-stream");
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Connection, STARTTLS, login, envelope and data all happen in this single call.
    const CURLcode esito = curl_easy_perform(c);
    if (esito == CURLE_OK) return;

    // What went wrong, in the user's words; libcurl's own text (never the
    // password) follows as the detail.
    QString dettaglio = QString::fromUtf8(erroreCurl).trimmed();
    if (dettaglio.isEmpty()) dettaglio = QString::fromUtf8(curl_easy_strerror(esito));
    // Removes any copy of the password from the detail before it goes into a message.
    if (!imp.password.isEmpty()) dettaglio.replace(imp.password, QStringLiteral("***"));
    // Example: "\"smtp.x.it\" porta 587", used in the messages to name the server.
    const QString luogo = QStringLiteral("\"%1\" porta %2").arg(server).arg(imp.porta);
    // Specific libcurl codes map to a Tipo; '\r' separates the sentence from libcurl's detail. The
    // remaining codes fall through to the reply check below.
    switch (esito) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        throw ErroreInvio(Tipo::Connessione,
                          QStringLiteral("Impossibile collegarsi al server SMTP %1:\r%2").arg(luogo, dettaglio));
    case CURLE_LOGIN_DENIED:
        throw ErroreInvio(Tipo::Autenticazione,
                          QStringLiteral("Il server SMTP %1 ha rifiutato l'accesso con l'account \"%2\":\r%3")
                              .arg(luogo, imp.account, dettaglio));
    case CURLE_USE_SSL_FAILED:
        // The server did not offer STARTTLS, or refused it: the password
        // would have travelled in clear, so nothing was sent.
        throw ErroreInvio(Tipo::Connessione,
                          QStringLiteral("Il server SMTP %1 non ha concesso una connessione cifrata (TLS): la mail non è "
                                         "stata inviata, per non trasmettere in chiaro la password dell'account \"%2\".\r"
                                         "Verificare nei parametri server e porta SMTP:\r%3")
                              .arg(luogo, imp.account, dettaglio));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        throw ErroreInvio(Tipo::Connessione,
                          QStringLiteral("Connessione sicura (TLS) con il server SMTP %1 non riuscita:\r%2").arg(luogo, dettaglio));
    case CURLE_READ_ERROR:
        throw ErroreInvio(Tipo::Impostazioni, QStringLiteral("Impossibile leggere un allegato della mail:\r%1").arg(dettaglio));
    default:
        break;
    }
    // A permanent 5xx refusal of RCPT is this recipient's alone, so the caller can go on with
    // other messages; a 4xx or any other failure is a server error.
    const int risposta = rispostaServer(dettaglio, QStringLiteral("RCPT"));
    if (risposta >= 500)
        throw ErroreInvio(Tipo::Destinatario,
                          QStringLiteral("Il server SMTP ha rifiutato il destinatario \"%1\":\r%2").arg(destinatario, dettaglio));
    throw ErroreInvio(Tipo::Server,
                      QStringLiteral("Invio della mail a \"%1\" non riuscito (server SMTP %2):\r%3").arg(destinatario, luogo, dettaglio));
}

} // namespace posta
