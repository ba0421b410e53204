#include "PostaBrivo.h"

#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "Posta.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <QCryptographicHash>
#include <QDateTime>

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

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

// Who got which mail, in the company database: one row per mail (its
// subject and text, as a fingerprint) and recipient, written when the
// server has taken the message. The row is inserted before sending in a
// transaction that stays open until the server answers: another run
// sending the same mail to the same recipient at that moment is refused
// at once, and never sends it twice.
class RegistroInvii {
public:
    RegistroInvii(db::Connection &ditta, const QString &oggetto, const QString &corpo)
        : ditta_(ditta), oggetto_(oggetto.left(254)) {
        impronta_ = QString::fromLatin1(
            QCryptographicHash::hash((oggetto + QLatin1Char('\n') + corpo).toUtf8(), QCryptographicHash::Sha256).toHex());
        creaTabella();
    }

    class Invio {
    public:
        // Takes the recipient: Errore when another run is sending it now.
        Invio(RegistroInvii &r, const QString &destinatario)
            : r_(r), destinatario_(destinatario.toLower().left(254)), tr_(r.ditta_, db::kMascheraConcurrencyNoWait) {
            try {
                if (const auto q = r_.inviataIl(destinatario_)) {
                    quando_ = *q;
                    return;
                }
                tr_.start();
                db::Statement s(r_.ditta_, tr_,
                                QStringLiteral("INSERT INTO RIEPILOGHIINVIATI (IMPRONTA, DESTINATARIO, OGGETTO, DATAINVIO) "
                                               "VALUES (?, ?, ?, CURRENT_TIMESTAMP)"));
                s.set(0, r_.impronta_).set(1, destinatario_).set(2, r_.oggetto_);
                s.execute();
            } catch (const db::DbError &e) {
                if (tr_.active()) tr_.rollback();
                if (const auto q = r_.inviataIl(destinatario_)) {
                    quando_ = *q;
                    return;
                }
                if (e.conflittoDiLock() || e.contieneCodice(335544665L /* unique key */))
                    throw Errore(QStringLiteral("la stessa mail è in invio da parte di un altro utente"));
                throw Errore(QStringLiteral("impossibile registrare l'invio della mail:\r%1").arg(e.messaggio()));
            }
        }
        bool giaInviata() const { return quando_.isValid(); }
        QDateTime quando() const { return quando_; }
        // The server took the message: the row stays.
        void inviata() {
            try {
                tr_.commit();
            } catch (const db::DbError &e) {
                throw Errore(QStringLiteral("mail inviata, ma non registrata: %1").arg(e.messaggio()));
            }
        }

    private:
        RegistroInvii &r_;
        QString destinatario_;
        db::Transaction tr_; // rolled back unless the mail left
        QDateTime quando_;
    };

private:
    void creaTabella() {
        if (db::esisteTabella(ditta_, QStringLiteral("RIEPILOGHIINVIATI"))) return;
        try {
            db::Transaction tr(ditta_);
            tr.start();
            db::Statement(ditta_, tr,
                          QStringLiteral("CREATE TABLE RIEPILOGHIINVIATI (\n"
                                         "  IMPRONTA VARCHAR(64) NOT NULL,\n"
                                         "  DESTINATARIO VARCHAR(254) NOT NULL,\n"
                                         "  OGGETTO VARCHAR(254),\n"
                                         "  DATAINVIO TIMESTAMP,\n"
                                         "  CONSTRAINT RIEPILOGHIINVIATI_PK PRIMARY KEY (IMPRONTA, DESTINATARIO)\n)"))
                .execute();
            tr.commit();
        } catch (const db::DbError &) {
            // Another user may have just created it.
            if (!db::esisteTabella(ditta_, QStringLiteral("RIEPILOGHIINVIATI"))) throw;
        }
    }

    // When the mail went to the recipient, read now; nothing when it did not.
    std::optional<QDateTime> inviataIl(const QString &destinatario) {
        db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
        tr.start();
        db::Statement q(ditta_, tr,
                        QStringLiteral("SELECT DATAINVIO FROM RIEPILOGHIINVIATI WHERE IMPRONTA=? AND DESTINATARIO=?"));
        q.set(0, impronta_).set(1, destinatario);
        q.execute();
        std::optional<QDateTime> r;
        if (q.fetch()) r = q.dataOra(0);
        q.close();
        tr.commit();
        return r;
    }

    db::Connection &ditta_;
    QString impronta_, oggetto_;
};

} // namespace

bool InviaPostaLavoro(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi) {
    const MailLavoro &m = lavoro.mail;
    if (m.applicativoDefault != 0) return conProgrammaPosta(lavoro, pdf, messaggi);
    if (m.indirizzo.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("Indirizzo del destinatario non indicato: la mail non è stata inviata.\r"
                                       "Il PDF è stato salvato in \"%1\"").arg(pdf));
        return false;
    }
    posta::Impostazioni impostazioni;
    posta::Messaggio messaggio;
    // The company's database: its mail settings (or the user's own, as the
    // company says) and the record of who got which mail.
    std::unique_ptr<TTabXForm> sessione;
    try {
        if (!m.impostazioniNelLavoro || m.unaVoltaPerDestinatario) {
            sessione = std::make_unique<TTabXForm>(cartellaInstallazione(), messaggi);
            if (!sessione->IBDatabaseUser.connected()) return false;
            sessione->SetUserPerNum(utenteLavoro(lavoro));
            if (!sessione->ApriArchivio()) return false;
        }
        if (m.impostazioniNelLavoro) {
            impostazioni.server = m.smtp;
            impostazioni.porta = m.porta;
            impostazioni.account = m.account;
            impostazioni.password = m.password;
            impostazioni.indirizzo = m.mittente;
            impostazioni.descrizione = m.nomeMittente;
            impostazioni.certificatiCA = m.certificatiCA;
        } else {
            impostazioni = posta::LeggiImpostazioni(*sessione);
        }
    } catch (const Errore &e) {
        messaggi.errore(QStringLiteral("Invio mail non riuscito:\r") + e.testo());
        return false;
    }
    messaggio.oggetto = m.oggetto.isEmpty() ? lavoro.titolo : m.oggetto;
    messaggio.corpo = m.corpo;
    messaggio.allegati << pdf;
    for (const QString &a : m.allegati)
        if (QFileInfo(a).absoluteFilePath() != QFileInfo(pdf).absoluteFilePath()) messaggio.allegati << a;

    // Several recipients are separated by ",": one message each, and one
    // result each. A recipient the server refuses does not stop the others;
    // a failure of the server or of the settings stops the rest.
    std::optional<RegistroInvii> registro;
    if (m.unaVoltaPerDestinatario) registro.emplace(sessione->IBDatabase1, messaggio.oggetto, messaggio.corpo);
    QStringList esiti;
    bool tutte = true;
    QString fermo;
    for (const QString &voce : m.indirizzo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString destinatario = voce.trimmed();
        if (destinatario.isEmpty()) continue;
        if (!fermo.isEmpty()) {
            esiti << QStringLiteral("Mail non inviata a \"%1\"").arg(destinatario);
            continue;
        }
        messaggio.destinatario = destinatario;
        try {
            std::optional<RegistroInvii::Invio> invio;
            if (registro) {
                invio.emplace(*registro, destinatario);
                if (invio->giaInviata()) {
                    esiti << QStringLiteral("Mail già inviata a \"%1\" il %2")
                                 .arg(destinatario, formati::data(invio->quando().date()) + QLatin1Char(' ') +
                                                       invio->quando().time().toString(QStringLiteral("hh:mm")));
                    continue;
                }
            }
            posta::Invia(impostazioni, messaggio);
            if (invio) invio->inviata();
            esiti << QStringLiteral("Mail inviata a \"%1\"").arg(destinatario);
        } catch (const posta::ErroreInvio &e) {
            // The sender's texts never carry the password.
            tutte = false;
            esiti << QStringLiteral("Mail non inviata a \"%1\":\r%2").arg(destinatario, e.testo());
            if (e.tipo() != posta::ErroreInvio::Tipo::Destinatario) fermo = e.testo();
        } catch (const Errore &e) {
            tutte = false;
            esiti << QStringLiteral("Mail non inviata a \"%1\":\r%2").arg(destinatario, e.testo());
        }
    }
    if (!tutte) {
        messaggi.errore(QStringLiteral("Invio mail non riuscito:\r") + esiti.join(QLatin1Char('\r')));
        return false;
    }
    messaggi.informazione(esiti.join(QLatin1Char('\r')));
    return true;
}

} // namespace brivo
