#include "MostraFinestra.h"

#include "ChiediServerDialog.h"
#include "DMQuiralF.h"
#include "FinestraQuiral.h"
#include "Formati.h"
#include "GuardiaEventi.h"
#include "MessaggiFinestra.h"
#include "TabX.h"
#include "TraduzioniQt.h"

#include <DbError.h>

#include <QApplication>
#include <cstdio>
#include <exception>

QString CartellaInstallazione() {
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QCoreApplication::applicationDirPath();
}

SessioneFinestra::~SessioneFinestra() {
    dataModule.reset();
    sessione.reset();
    messaggi.reset();
}

namespace {
// A graphical application, with Qt's standard buttons in Italian ("Sì",
// "No", "Annulla") and a guarded event dispatch when its host has not seen
// to those.
bool applicazionePronta() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Il modulo richiede un'applicazione con interfaccia grafica\n");
        return false;
    }
    InstallaTraduzioneQt();
    // An error that escapes a handler of the module's windows is shown,
    // whatever host the module is loaded into.
    guardia::InstallaGuardiaEventi();
    return true;
}
} // namespace

TFinestraQuiral *MostraFinestra(int utente, int idFinestra, const CostruttoreFinestra &costruisci) {
    try {
        formati::impostaFormatiModulo();
        if (!applicazionePronta()) return nullptr;
        auto sessione = std::make_unique<SessioneFinestra>();
        auto *messaggi = new MessaggiFinestra();
        sessione->messaggi.reset(messaggi);
        sessione->sessione = std::make_unique<TTabXForm>(CartellaInstallazione(), *messaggi, &TChiediServerDialog::chiedi);
        if (!sessione->sessione->IBDatabaseUser.connected()) return nullptr;
        sessione->sessione->SetUserPerNum(utente);
        if (!sessione->sessione->ApriArchivio()) return nullptr; // everything is freed with 'sessione'
        sessione->dataModule = std::make_unique<TDataModuleQuiralF>(*sessione->sessione, *messaggi);

        TFinestraQuiral *finestra = costruisci(*sessione->dataModule);
        messaggi->setPadre(finestra);
        sessione->sessione->ScritturaHandleDiApertura(idFinestra, static_cast<qint64>(finestra->winId()));
        finestra->adottaSessione(std::move(sessione));
        finestra->show();
        return finestra;
    } catch (const db::DbError &e) {
        MessaggiFinestra().errore(e.messaggio());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Errore imprevisto nell'apertura della finestra\n");
    }
    return nullptr;
}
