// The company module's entry point for the search dialogs: one request in,
// the chosen key out. The contract is in the module's DMQuiralF_Ricerche.h.

#include "ChiediServerDialog.h"
#include "Formati.h"
#include "MessaggiFinestra.h"
#include "RavoRicerche.h"
#include "RichiestaRavo.h"
#include "TabX.h"

#include <DbError.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// The folder that plays the suite's program folder, as the module finds it.
QString cartellaInstallazione() {
    // The environment variable, when set, overrides the executable's folder.
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QCoreApplication::applicationDirPath();
}

QString cerca(std::int32_t utente, const char *testo) {
    // Messages are parented to the window active at the time of the call.
    MessaggiFinestra messaggi(QApplication::activeWindow());
    QString errore;
    // On a parse failure, errore holds the reason; it is shown and an empty key is returned.
    std::optional<RichiestaRavo> richiesta = LeggiRichiesta(QByteArray(testo), errore);
    if (!richiesta) {
        messaggi.avviso(QStringLiteral("Attenzione: richiesta di ricerca non valida:\r\n") + errore);
        return {};
    }
    // The user's session, as every window of the suite opens it.
    TTabXForm sessione(cartellaInstallazione(), messaggi, &TChiediServerDialog::chiedi);
    // Each failure in this sequence returns an empty key without a message here. The user is set
    // before the archive is opened.
    if (!sessione.IBDatabaseUser.connected()) return {};
    sessione.SetUserPerNum(utente);
    if (!sessione.ApriArchivio()) return {};
    // VerificaRichiesta also rewrites the table and column names to the database's spelling, which
    // the dialog then uses.
    if (!VerificaRichiesta(sessione.IBDatabase1, *richiesta, errore)) {
        messaggi.avviso(errore);
        return {};
    }
    TRavoRicercheForm dialogo(sessione, *richiesta, messaggi, QApplication::activeWindow());
    if (!dialogo.apri()) return {};
    if (dialogo.exec() != QDialog::Accepted) return {};
    // Empty when the confirmed dialog had no valid row.
    return dialogo.risultato();
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t ShowRavoRicercheFormY(std::int32_t utente, std::int32_t,
                                                                                    const char *richiesta, char *risultato,
                                                                                    std::int32_t dimensione) {
    // The buffer is emptied first, so a writable buffer holds an empty string after any early
    // return.
    if (risultato && dimensione > 0) risultato[0] = '\0';
    // -1 marks unusable arguments.
    if (!richiesta || !risultato || dimensione <= 0) return -1;
    try {
        formati::impostaFormatiModulo();
        // Without a graphical application the result is 0, not -1, after a line on stderr.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            std::fprintf(stderr, "Le ricerche richiedono un'applicazione con interfaccia grafica\n");
            return 0;
        }
        const QByteArray chiave = cerca(utente, richiesta).toUtf8();
        // The key and its terminator must fit: with dimensione 10, a 9-byte key is copied and a
        // 10-byte key gives -1. The length counts UTF-8 bytes.
        if (chiave.size() >= dimensione) return -1;
        std::memcpy(risultato, chiave.constData(), static_cast<size_t>(chiave.size()));
        risultato[chiave.size()] = '\0';
        return static_cast<std::int32_t>(chiave.size());
    } catch (const db::DbError &e) {
        MessaggiFinestra().errore(e.messaggio());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Errore imprevisto nella ricerca\n");
    }
    return 0;
}
