// The contact module's entry point: the list of reminders the module has
// prepared, shown for the user to look at, correct and send.

#include "AnteprimaLista.h"
#include "ChiediServerDialog.h"
#include "Formati.h"
#include "MessaggiFinestra.h"
#include "TabX.h"

#include <DbError.h>

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

// The folder that plays the suite's program folder, as the module finds it.
QString cartellaInstallazione() {
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QCoreApplication::applicationDirPath();
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t AnteprimaListaSel(std::int32_t utente, std::int32_t idLista) {
    try {
        formati::impostaFormatiModulo();
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            std::fprintf(stderr, "Il modulo contatti richiede un'applicazione con interfaccia grafica\n");
            return 0;
        }
        MessaggiFinestra messaggi(QApplication::activeWindow());
        TTabXForm sessione(cartellaInstallazione(), messaggi, &TChiediServerDialog::chiedi);
        if (!sessione.IBDatabaseUser.connected()) return 0;
        sessione.SetUserPerNum(utente);
        if (!sessione.ApriArchivio()) return 0;
        TAnteprimaListaForm finestra(sessione, messaggi, idLista, QApplication::activeWindow());
        messaggi.setPadre(&finestra);
        if (!finestra.Carica()) return 0;
        finestra.exec();
    } catch (const db::DbError &e) {
        MessaggiFinestra().errore(e.messaggio());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Errore imprevisto nel modulo contatti\n");
    }
    return 0;
}
