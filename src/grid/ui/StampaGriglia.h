#pragma once

#include "AspettoGriglia.h"
#include "StampaRavo.h"

#include <vector>

class TRavoQuery;

// The printout of a list grid: its rows as they stand (searched, sorted),
// its visible columns in display order with their titles and widths, as a
// job for the print engine's grid layout (Report/Griglia.LST), previewed.
struct StampaGriglia {
    QString cartellaInstallazione; // "BinDir", with its trailing "/"
    QString titolo;                // the window's title
    QString ditta;
};

// Reads every row of the query (the grid shows them as they are fetched).
TStRavoStampa LavoroStampaGriglia(TRavoQuery &query, const std::vector<griglia::ColonnaGriglia> &colonne,
                                  const StampaGriglia &stampa);
