#pragma once

#include <QString>

class TTabXForm;

// The printout and posting settings kept as company parameters.
struct TImpostazioniPersonali {
    int RighePerPag = 15;          // "IntScadSt_RighePerPag"
    int OffsetRighePerPag = 4;     // "IntScadSt_OffsetRighePerPag"
    bool RiportaData = false;      // "IntScadSt_RiportaData"
    bool DataOdierna = false;      // "IntScadSt_TipoData": "Odierna" or "Creazione"
    bool RiportaTotaleParz = false;
    bool RiportaTotale = false;
    int StdContabScad = 0;         // 0 "Standard 1", 1 "Standard 2"
    int TipoControlloContabScad = 0; // 0 paid flag, 1 issued flag
    bool AbilitaCodPersAlternativo = false;
    friend bool operator==(const TImpostazioniPersonali &, const TImpostazioniPersonali &) = default;
};

TImpostazioniPersonali CaricaImpostazioniPersonali(TTabXForm &sessione);
// Saves every setting in one transaction, all or none; false, with the
// server's text in 'errore', when the save failed and nothing was kept.
bool SalvaImpostazioniPersonali(TTabXForm &sessione, const TImpostazioniPersonali &impostazioni,
                                QString *errore = nullptr);
