#include "PostaBrivo.h"

#include "Messaggi.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

namespace brivo {

bool InviaPostaLavoro(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi) {
    const MailLavoro &m = lavoro.mail;
    if (m.applicativoDefault != 0) {
        // The desktop's mail program takes the address, subject and body;
        // it cannot be handed an attachment, so the user is told where the
        // PDF is.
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
    // The suite's SMTP sender is not part of this installation yet.
    messaggi.avviso(QStringLiteral("Invio mail non disponibile: il servizio di posta della suite non è installato.\r"
                                   "Il PDF è stato salvato in \"%1\"").arg(pdf));
    return false;
}

} // namespace brivo
