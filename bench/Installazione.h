#pragma once

// A company installation for the benchmarks: built in a temporary folder,
// with user 1's session open on its company database and the schedule's
// data module over it, as a window of the module has them.

#include "Comune.h"
#include "CreaArchivio.h"
#include "DMQuiralF.h"
#include "Messaggi.h"
#include "TabX.h"

#include <Connection.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

// A new installation (users and company databases, no demo data) built in
// the folder; throws when it fails, with the messages given.
inline void creaInstallazione(const QTemporaryDir &dir, MessaggiRegistrati &messaggi) {
    if (!dir.isValid()) throw std::runtime_error("cartella temporanea non disponibile");
    OpzioniCreaArchivio o;
    o.cartella = dir.path();
    if (CreaArchivio(o, messaggi).isEmpty()) throw std::runtime_error(testi(messaggi));
}

// User 1's session on the company database of the installation in
// 'cartella', open; throws when the database does not open, with the
// messages given.
inline std::unique_ptr<TTabXForm> apriSessione(const QString &cartella, MessaggiRegistrati &messaggi) {
    auto sessione = std::make_unique<TTabXForm>(cartella, messaggi);
    sessione->SetUserPerNum(1);
    if (!sessione->ApriArchivio()) {
        const std::string motivo = testi(messaggi);
        throw std::runtime_error("archivio della ditta non aperto" + (motivo.empty() ? std::string() : ": " + motivo));
    }
    return sessione;
}

// What a window of the module has on an installation: its messages, user
// 1's session and the schedule's data module over it.
struct Finestra {
    MessaggiRegistrati messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dm;

    explicit Finestra(const QString &cartella)
        : sessione(apriSessione(cartella, messaggi)),
          dm(std::make_unique<TDataModuleQuiralF>(*sessione, messaggi)) {}
};

// A new installation in a temporary folder, with user 1's session open on
// its company database and, unless told otherwise, the schedule's data
// module over it. The messages answer every question with 'risposta'.
// Throws when a step fails, with the messages given.
struct Installazione {
    enum class Modulo { Scadenze, Nessuno };

    QTemporaryDir dir;
    MessaggiRegistrati messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dm; // destroyed before the session

    explicit Installazione(Modulo modulo = Modulo::Scadenze, bool risposta = true) : messaggi(risposta) {
        creaInstallazione(dir, messaggi);
        sessione = apriSessione(dir.path(), messaggi);
        if (modulo == Modulo::Scadenze) dm = std::make_unique<TDataModuleQuiralF>(*sessione, messaggi);
    }

    db::Connection &connessione() const { return sessione->IBDatabase1; }
};

} // namespace bench
