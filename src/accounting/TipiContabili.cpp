/*
 * Converts the module's enumerations to and from their stored numbers and texts. Account natures
 * and printout headings each come from one table of pairs, scanned linearly in both directions, so
 * encoding and decoding stay consistent. Unknown input maps to a fallback: -1, Qualsiasi, Nessuna
 * or an empty text.
 */
#include "TipiContabili.h"

#include <utility>

// Enumerators count from 0 but stored levels count from 1: Conto (1) gives 2.
int TipoContoToInt(TTipoConto tipo) {
    switch (tipo) {
    case TTipoConto::Mastro: return 1;
    case TTipoConto::Conto: return 2;
    case TTipoConto::Sottoconto: return 3;
    case TTipoConto::Qualsiasi: break;
    }
    // Reached for Qualsiasi and for any value outside the enumeration.
    return -1;
}

TTipoConto IntToTipoConto(int tipo) {
    switch (tipo) {
    case 1: return TTipoConto::Mastro;
    case 2: return TTipoConto::Conto;
    case 3: return TTipoConto::Sottoconto;
    default: return TTipoConto::Qualsiasi;
    }
}

namespace {

// Codes are compared exactly, without trimming or case folding: "pa" or "PA " gives an empty
// label.
const std::pair<const char *, const char *> kNature[] = {
    {"CO", "CO - Conto d'ordine"},
    {"EC", "EC - Economico Costo"},
    {"ER", "ER - Economico Ricavo"},
    {"PA", "PA - Patrimoniale Attivo"},
    {"PP", "PP - Patrimoniale Passivo"},
};

const std::pair<TTipoIntestazioneStampa, const char *> kIntestazioni[] = {
    {TTipoIntestazioneStampa::RegistriIva, "REGISTRI IVA"},
    {TTipoIntestazioneStampa::Bilanci, "BILANCI"},
    {TTipoIntestazioneStampa::LibroGiornale, "LIBRO GIORNALE"},
    {TTipoIntestazioneStampa::LiquidazioneIva, "LIQUIDAZIONE IVA"},
    {TTipoIntestazioneStampa::Partitari, "PARTITARI"},
    {TTipoIntestazioneStampa::IvaAnnuale, "IVAANNUALE"},
};

} // namespace

QString DecodificaNatConto(const QString &codice) {
    for (const auto &[c, etichetta] : kNature)
        if (codice == QLatin1String(c)) return QString::fromUtf8(etichetta);
    return {};
}

// Only the whole label matches: "PA - Patrimoniale Attivo" gives "PA", "Patrimoniale Attivo" gives
// nothing.
QString CodificaNatConto(const QString &etichetta) {
    for (const auto &[c, e] : kNature)
        if (etichetta == QString::fromUtf8(e)) return QLatin1String(c);
    return {};
}

QString TipoLiqIvaToStr(TTipoLiqIva tipo) {
    switch (tipo) {
    case TTipoLiqIva::Mensile: return QStringLiteral("M");
    case TTipoLiqIva::Trimestrale: return QStringLiteral("T");
    case TTipoLiqIva::Nessuna: break;
    }
    return {};
}

TTipoLiqIva StrToTipoLiqIva(const QString &testo) {
    // Lowercase "m" or any other text falls through to Nessuna.
    if (testo == QLatin1String("M")) return TTipoLiqIva::Mensile;
    if (testo == QLatin1String("T")) return TTipoLiqIva::Trimestrale;
    return TTipoLiqIva::Nessuna;
}

QString TipoIntestazioneStampaToStr(TTipoIntestazioneStampa tipo) {
    // Nessuna has no pair in the table, so it gives an empty text.
    for (const auto &[t, testo] : kIntestazioni)
        if (t == tipo) return QLatin1String(testo);
    return {};
}

TTipoIntestazioneStampa StrToTipoIntestazioneStampa(const QString &testo) {
    // "IVAANNUALE", written without a space, gives IvaAnnuale; "IVA ANNUALE" gives Nessuna.
    for (const auto &[t, s] : kIntestazioni)
        if (testo == QLatin1String(s)) return t;
    return TTipoIntestazioneStampa::Nessuna;
}
