/*
 * Opens a user's session on an installation folder and builds the data module on it, throwing with
 * the recorded messages when the company database does not open; the destructor drops the data
 * module before the session it was built on.
 */
#include "Sessione.h"

#include "DMQuiralF.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <stdexcept>

namespace test {

Sessione::Sessione(const QString &cartella, int utente) {
    sessione = std::make_unique<TTabXForm>(cartella, messaggi);
    sessione->SetUserPerNum(utente);
    if (!sessione->ApriArchivio()) throw std::runtime_error(messaggi.testi().join(QLatin1Char('\n')).toStdString());
    dm = std::make_unique<TDataModuleQuiralF>(*sessione, messaggi);
}

Sessione::~Sessione() {
    dm.reset();
    sessione.reset();
}

int Sessione::esegui(const QString &sql, const QVariantList &valori) {
    db::Transaction tr(sessione->IBDatabase1, db::kMascheraConcurrencyNoWait);
    db::Statement q(sessione->IBDatabase1, tr, sql);
    // Values bind to the ? parameters by position, starting at 0.
    for (int i = 0; i < valori.size(); ++i) q.set(i, valori[i]);
    q.execute();
    const int righe = q.rowsAffected();
    tr.commit();
    return righe;
}

} // namespace test
