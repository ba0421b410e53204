#pragma once

#include <QString>
#include <optional>

class TTabXForm;

// The company's RiBa settings, as stored in the parameter store.
struct TParametriRiba {
    QString CodFissoTestaRiba;     // "RIBA_CodFissoTestaRiba", at most 2
    QString CodiceSIACliente;      // at most 5
    int PosCinRecord14 = 1;        // 1, 2, 3
    QString NomeSupporto;          // at most 20
    QString CodFissoCodaRiba;      // at most 2
    QString ProvinciaIntendenza;   // at most 15
    QString NumAutorizzIntendenza; // at most 10
    QString DataConcessIntendenza; // the date field's text
    bool ProvinciaSeparata = false;
    bool DataEsportazionePos40 = false;
    int SeparatoreDecimali = 0;    // 0 to 3
    QString SeparatoreSpecificato; // 1 character, for choice 3
    friend bool operator==(const TParametriRiba &, const TParametriRiba &) = default;
};

TParametriRiba CaricaParametriRiba(TTabXForm &sessione);
// The check of "Ok": the warning to show, or nothing when the values can be stored.
std::optional<QString> ControllaParametriRiba(const TParametriRiba &parametri);
void SalvaParametriRiba(TTabXForm &sessione, const TParametriRiba &parametri);
