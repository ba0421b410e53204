#include "Comandi.h"

#include "Argomenti.h"

#include <cstdio>

int ComandoGeneraScadenze(const QStringList &) {
    stampaRiga(stderr, QStringLiteral("Comando non ancora disponibile"));
    return 2;
}
