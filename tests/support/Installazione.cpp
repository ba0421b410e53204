#include "Installazione.h"

#include "CreaArchivio.h"
#include "Messaggi.h"
#include "TabX.h"

#include <stdexcept>

namespace test {

Installazione::Installazione() {
    if (!dir_.isValid()) throw std::runtime_error("cartella temporanea non creata");
    cartella_ = dir_.path();
    OpzioniCreaArchivio o;
    o.cartella = cartella_;
    o.ditta = QStringLiteral("ROSSI SRL");
    MessaggiRegistrati m;
    archivio_ = CreaArchivio(o, m);
    if (archivio_.isEmpty()) throw std::runtime_error(m.testi().join(QLatin1Char('\n')).toStdString());
}

Installazione::~Installazione() = default;

void Installazione::rendiCorrente() const { qputenv("QUIRAL_INSTALLAZIONE", cartella_.toUtf8()); }

std::unique_ptr<TTabXForm> Installazione::sessione(Messaggi &messaggi, int utente) const {
    auto s = std::make_unique<TTabXForm>(cartella_, messaggi);
    s->SetUserPerNum(utente);
    return s;
}

} // namespace test
