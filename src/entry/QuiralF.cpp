// The seventeen entry points of the module library. Each takes the user
// number and the host's window identifier, opens its window modelessly
// and returns 0 whatever happened.

#include "MostraFinestra.h"

#include "ComandiIntScad.h"
#include "DMQuiralF.h"
#include "FrasiSegnalazScad.h"
#include "GenScad.h"
#include "IntScad.h"
#include "ParScad.h"
#include "Personal.h"
#include "RiepCorr.h"
#include "RiepFT.h"
#include "RiepScad.h"
#include "Scad.h"

#include <cstdint>
#include <type_traits>

// extern "C" keeps each exported name unmangled, so the host finds an entry point by exactly the
// name written below, and default visibility keeps it in the library's dynamic symbol table
// whatever default visibility the build uses.
#define QUIRAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// A window that works with the data module takes it; the others take the
// session context and the messages.
template <typename Finestra> std::int32_t mostra(std::int32_t utente, std::int32_t idFinestra) {
    // The builder runs only after MostraFinestra has opened the company database and built the
    // data module. The window it returns is shown, and takes ownership of the session, the data
    // module and the messages.
    MostraFinestra(utente, idFinestra, [](TDataModuleQuiralF &dm) -> TFinestraQuiral * {
        // The branches are chosen at compile time, and their order matters. An interrogation
        // window can also be built from the data module, so if the constructibility test came
        // first it would open without its printout, export, mail and posting commands.
        if constexpr (std::is_base_of_v<TIntScadForm, Finestra>) {
            auto *finestra = new Finestra(dm);
            // The commands are plugged in before the window is returned, so they are in place
            // before MostraFinestra shows it. Their handlers hold the window by reference and live
            // as long as it does.
            CollegaComandiIntScad(*finestra);
            return finestra;
        } else if constexpr (std::is_constructible_v<Finestra, TDataModuleQuiralF &>) {
            return new Finestra(dm);
        } else {
            // These references come from the session that MostraFinestra gives to the window right
            // after this returns. They stay valid for as long as the window holds that session.
            return new Finestra(dm.TabX(), dm.messaggi());
        }
    });
    // The window pointer MostraFinestra returns is dropped. The host gets 0 whether a window
    // opened or not, so a failure shows only through the messages or the standard error output.
    return 0;
}

} // namespace

// Each export is a one-line wrapper: its name is the symbol the host looks up, and its template
// argument picks the window class.
QUIRAL_EXPORT std::int32_t ShowScadCliFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TScadCliForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowScadForFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TScadForForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowScadCliOFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TScadCliOForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowScadForOFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TScadForOForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowIntScadCliFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TIntScadCliForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowIntScadForFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TIntScadForForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowStoScadCliFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TStoScadCliForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowStoScadForFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TStoScadForForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowPersonalFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TPersonalForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowParScadFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TParScadForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowGenScadFTFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TGenScadFTForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowGenScadFTCarFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TGenScadFTCarForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowFrasiSegnalazScadFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TFrasiSegnalazScadForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowRiepScadFormCliFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TRiepScadCliForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowRiepScadFormForFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TRiepScadForForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowRiepCorrFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TRiepCorrForm>(utente, idFinestra);
}
QUIRAL_EXPORT std::int32_t ShowRiepFTFormX(std::int32_t utente, std::int32_t idFinestra) {
    return mostra<TRiepFTForm>(utente, idFinestra);
}
