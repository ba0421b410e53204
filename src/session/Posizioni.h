#pragma once

#include <optional>

namespace db {
class Connection;
}

// The module's project code: its window placements and grid layouts are
// stored under it.
constexpr int kCodiceProgettoQuiral = 520;

// A window's stored placement in STOPOS1, under project, situation and user.
struct Posizione {
    int x = 0, y = 0, larghezza = 0, altezza = 0;
    friend bool operator==(const Posizione &, const Posizione &) = default;
};

// The stored placement, when there is one.
std::optional<Posizione> LeggiPosizione(db::Connection &ditta, int utente, int situazione, int progetto);
// Writes the placement only when there is no row or it differs; true when
// it wrote. Database errors propagate.
bool SalvaPosizione(db::Connection &ditta, int utente, int situazione, int progetto, const Posizione &posizione);
