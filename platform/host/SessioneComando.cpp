/*
 * Builds the session a batch command works in from its options. It checks the user number and the
 * installation, then opens the session context, the company archive and the data module, in that
 * order. Each step can stop construction, which leaves the data module unset, and that is all
 * aperta() reports. The destructor frees the data module before the session it was built on.
 */
#include "SessioneComando.h"

#include "Argomenti.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "TabX.h"

#include <DbError.h>

#include <QDir>
#include <QFileInfo>

QString InstallazionePredefinita() {
    // This is the same variable ModuloHost sets, so a module started by the host and a command see
    // the same installation.
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QDir::homePath() + QStringLiteral("/.local/share/quiral/demo");
}

QStringList SessioneComando::opzioniComuni() { return {QStringLiteral("installazione"), QStringLiteral("utente")}; }

SessioneComando::SessioneComando(const Argomenti &a, bool risposteSi) : messaggi_(risposteSi) {
    formati::impostaFormatiModulo();
    const QString installazione = QDir(a.valore(QStringLiteral("installazione"), InstallazionePredefinita())).absolutePath();
    bool ok = false;
    const int utente = a.valore(QStringLiteral("utente"), QStringLiteral("1")).toInt(&ok);
    // Text that is not a number, such as "abc", and values of 0 or below, stop the session here.
    if (!ok || utente <= 0) {
        messaggi_.avviso(QStringLiteral("Numero utente non valido: \"%1\"").arg(a.valore(QStringLiteral("utente"))));
        return;
    }
    if (!QFileInfo::exists(installazione + QStringLiteral("/user/user.fdb"))) {
        messaggi_.avviso(QStringLiteral("Installazione non trovata in \"%1\"").arg(installazione));
        return;
    }
    try {
        sessione_ = std::make_unique<TTabXForm>(installazione, messaggi_);
        // A failure at this point or at ApriArchivio returns silently, with dm_ still empty.
        if (!sessione_->IBDatabaseUser.connected()) return;
        sessione_->SetUserPerNum(utente);
        if (!sessione_->ApriArchivio()) return;
        dm_ = std::make_unique<TDataModuleQuiralF>(*sessione_, messaggi_);
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        // The session context may have been built before the error. It is kept, but aperta() is
        // false.
        dm_.reset();
    }
}

SessioneComando::~SessioneComando() {
    // The data module is built over *sessione_, so it is freed first.
    dm_.reset();
    sessione_.reset();
}

bool SessioneComando::aperta() const { return dm_ != nullptr; }
