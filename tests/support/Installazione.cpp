/*
 * Builds an installation in a temporary folder through the archive builder, then hands out a
 * company connection attached on demand, a user's session object and the environment setting that
 * points other code at the folder. Both public constructors delegate to the private one, which
 * throws with the builder's recorded messages when it gets back an empty path.
 */
#include "Installazione.h"

#include "ArchivioTemporaneo.h"
#include "CreaArchivio.h"
#include "Messaggi.h"
#include "TabX.h"

#include <stdexcept>

namespace test {

Installazione::Installazione() : Installazione(false, QDate::currentDate()) {}

Installazione::Installazione(const QDate &oggi) : Installazione(true, oggi) {}

Installazione::Installazione(bool demo, const QDate &oggi) {
    if (!dir_.isValid()) throw std::runtime_error("cartella temporanea non creata");
    cartella_ = dir_.path();
    OpzioniCreaArchivio o;
    o.cartella = cartella_;
    // Only the non-demo build names a company; the demo build leaves that option as it is.
    if (!demo) o.ditta = QStringLiteral("ROSSI SRL");
    o.demo = demo;
    o.oggi = oggi;
    MessaggiRegistrati m;
    archivio_ = CreaArchivio(o, m);
    if (archivio_.isEmpty()) throw std::runtime_error(m.testi().join(QLatin1Char('\n')).toStdString());
}

Installazione::~Installazione() = default;

db::Connection &Installazione::ditta() {
    // Attaches only on first use or after chiudi, so repeated calls share one attachment.
    if (!ditta_.connected()) ditta_.attach(archivio_, utenteSysdba(), passwordSysdba());
    return ditta_;
}

void Installazione::chiudi() {
    if (ditta_.connected()) ditta_.detach();
}

void Installazione::rendiCorrente() const { qputenv("QUIRAL_INSTALLAZIONE", cartella_.toUtf8()); }

std::unique_ptr<TTabXForm> Installazione::sessione(Messaggi &messaggi, int utente) const {
    auto s = std::make_unique<TTabXForm>(cartella_, messaggi);
    s->SetUserPerNum(utente);
    return s;
}

} // namespace test
