#include "ComandiIntScad.h"

#include "IntScad.h"
#include "StampaIntScadFinestra.h"

void CollegaComandiIntScad(TIntScadForm &finestra) {
    // One line per command, as its work lands:
    finestra.ImpostaComando(ComandoIntScad::Stampa, [&finestra] {
        StampaIntScadFinestra(&finestra, finestra.DataModule(), finestra.Tipo(), finestra.Storico(), finestra.IDSelezionato());
    });
}
