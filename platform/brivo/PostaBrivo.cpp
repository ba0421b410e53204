#include "PostaBrivo.h"

#include "Messaggi.h"
#include "Posta.h"
#include "TabX.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

namespace brivo {

namespace {

QString cartellaInstallazione() {
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QCoreApplication::applicationDirPath();
}

// The user whose mail settings apply: the one a summaries' request names,
// else the one the host runs for, else the first.
int utenteLavoro(const Lavoro &lavoro) {
    if (lavoro.utente > 0) return lavoro.utente;
    bool ok = false;
    const int utente = qEnvironmentVariable("QUIRAL_UTENTE").toInt(&ok);
    return ok && utente > 0 ? utente : 1;
}

bool conProgrammaPosta(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi) {
    const MailLavoro &m = lavoro.mail;
    // The desktop's mail program takes the address, subject and body; it
    // cannot be handed an attachment, so the user is told where the PDF is.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        messaggi.avviso(QStringLiteral("L'invio con il programma di posta predefinito richiede l'interfaccia grafica"));
        return false;
    }
    QUrl url(QStringLiteral("mailto:") + m.indirizzo);
    QUrlQuery q;
    if (!m.oggetto.isEmpty()) q.addQueryItem(QStringLiteral("subject"), m.oggetto);
    if (!m.corpo.isEmpty()) q.addQueryItem(QStringLiteral("body"), m.corpo);
    url.setQuery(q);
    if (!QDesktopServices::openUrl(url)) {
        messaggi.avviso(QStringLiteral("Nessun programma di posta predefinito configurato sul computer"));
        return false;
    }
    messaggi.informazione(QStringLiteral("Allegare al messaggio il file \"%1\"").arg(pdf));
    return true;
}

} // namespace

bool InviaPostaLavoro(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi) {
    const MailLavoro &m = lavoro.mail;
    if (m.applicativoDefault != 0) return conProgrammaPosta(lavoro, pdf, messaggi);
    if (m.indirizzo.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("Indirizzo del destinatario non indicato: la mail non è stata inviata.\r"
                                       "Il PDF è stato salvato in \"%1\"").arg(pdf));
        return false;
    }
    try {
        posta::Impostazioni impostazioni;
        if (m.impostazioniNelLavoro) {
            impostazioni.server = m.smtp;
            impostazioni.porta = m.porta;
            impostazioni.account = m.account;
            impostazioni.password = m.password;
            impostazioni.indirizzo = m.mittente;
            impostazioni.descrizione = m.nomeMittente;
        } else {
            // The company's settings (or the user's own, as the company
            // says), read from the user's company database.
            TTabXForm sessione(cartellaInstallazione(), messaggi);
            if (!sessione.IBDatabaseUser.connected()) return false;
            sessione.SetUserPerNum(utenteLavoro(lavoro));
            if (!sessione.ApriArchivio()) return false;
            impostazioni = posta::LeggiImpostazioni(sessione);
        }
        posta::Messaggio messaggio;
        messaggio.oggetto = m.oggetto.isEmpty() ? lavoro.titolo : m.oggetto;
        messaggio.corpo = m.corpo;
        messaggio.allegati << pdf;
        for (const QString &a : m.allegati)
            if (QFileInfo(a).absoluteFilePath() != QFileInfo(pdf).absoluteFilePath()) messaggio.allegati << a;
        // Several recipients are separated by ",": one message each.
        for (const QString &destinatario : m.indirizzo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (destinatario.trimmed().isEmpty()) continue;
            messaggio.destinatario = destinatario.trimmed();
            posta::Invia(impostazioni, messaggio);
        }
    } catch (const Errore &e) {
        // The sender's texts never carry the password.
        messaggi.errore(QStringLiteral("Invio mail non riuscito:\r") + e.testo());
        return false;
    }
    messaggi.informazione(QStringLiteral("Mail inviata a \"%1\"").arg(m.indirizzo.trimmed()));
    return true;
}

} // namespace brivo
