/*
 * Loads, checks and stores the company's RiBa settings in the parameter store, one "RIBA_..." key
 * for each field of TParametriRiba. Loading cuts each text to the width the bank file gives it and
 * turns unreadable or out-of-range choices into their defaults. The composer of the file therefore
 * gets values already inside their ranges. Saving writes numbers as text and flags as "1" or "0",
 * the same form that loading reads back.
 */
#include "ParScadDati.h"

#include "TabX.h"

namespace {
// Reads a stored choice as an integer. An empty, blank or non-numeric text gives 'predefinito', so
// an empty "RIBA_PosCinRecord14" reads as 1.
int intero(const QString &testo, int predefinito) {
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    return ok ? v : predefinito;
}
QString flag(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

TParametriRiba CaricaParametriRiba(TTabXForm &s) {
    TParametriRiba p;
    p.CodFissoTestaRiba = s.ValoreTabX(QStringLiteral("RIBA_CodFissoTestaRiba")).left(2);
    p.CodiceSIACliente = s.ValoreTabX(QStringLiteral("RIBA_CodiceSIACliente")).left(5);
    const int cin = intero(s.ValoreTabX(QStringLiteral("RIBA_PosCinRecord14")), 1);
    // Any value other than 2 or 3 becomes mode 1, such as 0, 7 or text that is not a number.
    p.PosCinRecord14 = (cin == 2 || cin == 3) ? cin : 1;
    p.NomeSupporto = s.ValoreTabX(QStringLiteral("RIBA_NomeSupporto")).left(20);
    p.CodFissoCodaRiba = s.ValoreTabX(QStringLiteral("RIBA_CodFissoCodaRiba")).left(2);
    p.ProvinciaIntendenza = s.ValoreTabX(QStringLiteral("RIBA_ProvinciaIntendenza")).left(15);
    p.NumAutorizzIntendenza = s.ValoreTabX(QStringLiteral("RIBA_NumAutorizzIntendenza")).left(10);
    p.DataConcessIntendenza = s.ValoreTabX(QStringLiteral("RIBA_DataConcessIntendenza"));
    // Only the exact text "1" turns the flag on; " 1" or "true" read as off.
    p.ProvinciaSeparata = s.ValoreTabX(QStringLiteral("RIBA_ProvinciaSeparata")) == QLatin1String("1");
    p.DataEsportazionePos40 = s.ValoreTabX(QStringLiteral("RIBA_DataEsportazionePos40")) == QLatin1String("1");
    const int separatore = intero(s.ValoreTabX(QStringLiteral("RIBA_SeparatoreDecimali")), 0);
    // A choice outside 0 to 3, such as 5 or -1, falls back to 0.
    p.SeparatoreDecimali = separatore >= 0 && separatore <= 3 ? separatore : 0;
    p.SeparatoreSpecificato = s.ValoreTabX(QStringLiteral("RIBA_SeparatoreSpecificato")).left(1);
    return p;
}

std::optional<QString> ControllaParametriRiba(const TParametriRiba &p) {
    // With choice 3 and no character, the amount would be written with no separator at all. This
    // is the only combination refused before storing.
    if (p.SeparatoreDecimali == 3 && p.SeparatoreSpecificato.isEmpty())
        return QStringLiteral("Attenzione: E' necessario specificare un separatore decimale");
    return std::nullopt;
}

// Writes every field as it stands, even one longer than loading allows; the cut happens on the
// next load.
void SalvaParametriRiba(TTabXForm &s, const TParametriRiba &p) {
    s.SettaValoreTabX(QStringLiteral("RIBA_CodFissoTestaRiba"), p.CodFissoTestaRiba);
    s.SettaValoreTabX(QStringLiteral("RIBA_CodiceSIACliente"), p.CodiceSIACliente);
    s.SettaValoreTabX(QStringLiteral("RIBA_PosCinRecord14"), QString::number(p.PosCinRecord14));
    s.SettaValoreTabX(QStringLiteral("RIBA_NomeSupporto"), p.NomeSupporto);
    s.SettaValoreTabX(QStringLiteral("RIBA_CodFissoCodaRiba"), p.CodFissoCodaRiba);
    s.SettaValoreTabX(QStringLiteral("RIBA_ProvinciaIntendenza"), p.ProvinciaIntendenza);
    s.SettaValoreTabX(QStringLiteral("RIBA_NumAutorizzIntendenza"), p.NumAutorizzIntendenza);
    s.SettaValoreTabX(QStringLiteral("RIBA_DataConcessIntendenza"), p.DataConcessIntendenza);
    s.SettaValoreTabX(QStringLiteral("RIBA_ProvinciaSeparata"), flag(p.ProvinciaSeparata));
    s.SettaValoreTabX(QStringLiteral("RIBA_DataEsportazionePos40"), flag(p.DataEsportazionePos40));
    s.SettaValoreTabX(QStringLiteral("RIBA_SeparatoreDecimali"), QString::number(p.SeparatoreDecimali));
    s.SettaValoreTabX(QStringLiteral("RIBA_SeparatoreSpecificato"), p.SeparatoreSpecificato);
}
