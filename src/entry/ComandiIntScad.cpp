#include "ComandiIntScad.h"

#include "IntScad.h"

void CollegaComandiIntScad(TIntScadForm &finestra) {
    // One line per command, as its work lands:
    // finestra.ImpostaComando(ComandoIntScad::..., [&finestra] { ... });
    (void)finestra;
}
