#pragma once

// Readable GoogleTest messages for the values bound to statements.

#include "StampaQt.h"

#include <Valore.h>

#include <ostream>

namespace db {
inline void PrintTo(const Valore &v, std::ostream *os) {
    switch (v.tipo()) {
    case Valore::Tipo::Reale: *os << "reale "; break;
    case Valore::Tipo::Centesimi: *os << "centesimi "; break;
    case Valore::Tipo::Data: *os << "data "; break;
    case Valore::Tipo::DataOra: *os << "data e ora "; break;
    default: break;
    }
    *os << v.descrizione().toStdString();
}
} // namespace db
