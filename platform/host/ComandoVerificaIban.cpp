#include "Comandi.h"

#include "Argomenti.h"

#include <cstdio>

int ComandoVerificaIban(const QStringList &) {
    stampaRiga(stderr, QStringLiteral("Comando non ancora disponibile"));
    return 2;
}
