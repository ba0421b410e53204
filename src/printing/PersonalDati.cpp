/*
 * Loads and saves the printing and posting settings of TImpostazioniPersonali as TabX values under
 * fixed keys: numbers as decimal text, flags as "1" or "0", and the date choice as "Odierna" or
 * "Creazione". Loading falls back to the struct's defaults for a missing or unreadable number and
 * reads any flag other than exactly "1" as false. Saving writes all nine keys in one
 * SettaValoriTabX call and passes its failure text back through 'errore'.
 */
#include "PersonalDati.h"

#include "TabX.h"

namespace {
// The text is trimmed before parsing, so " 20 " gives 20; an empty or non-numeric text gives
// 'predefinito'.
int intero(const QString &testo, int predefinito) {
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    return ok ? v : predefinito;
}
QString flag(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

TImpostazioniPersonali CaricaImpostazioniPersonali(TTabXForm &s) {
    TImpostazioniPersonali i;
    i.RighePerPag = intero(s.ValoreTabX(QStringLiteral("IntScadSt_RighePerPag")), 15);
    i.OffsetRighePerPag = intero(s.ValoreTabX(QStringLiteral("IntScadSt_OffsetRighePerPag")), 4);
    i.RiportaData = s.ValoreTabX(QStringLiteral("IntScadSt_RiportaData")) == QLatin1String("1");
    // Only the exact text "Odierna" sets the flag; "Creazione", an empty value or anything else
    // leaves it false.
    i.DataOdierna = s.ValoreTabX(QStringLiteral("IntScadSt_TipoData")) == QLatin1String("Odierna");
    i.RiportaTotaleParz = s.ValoreTabX(QStringLiteral("IntScadSt_RiportaTotaleParz")) == QLatin1String("1");
    i.RiportaTotale = s.ValoreTabX(QStringLiteral("IntScadSt_RiportaTotale")) == QLatin1String("1");
    i.StdContabScad = intero(s.ValoreTabX(QStringLiteral("StdContabScad")), 0);
    i.TipoControlloContabScad = intero(s.ValoreTabX(QStringLiteral("TipoControlloContabScad")), 0);
    i.AbilitaCodPersAlternativo = s.ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");
    return i;
}

bool SalvaImpostazioniPersonali(TTabXForm &s, const TImpostazioniPersonali &i, QString *errore) {
    // The nine keys are the same ones CaricaImpostazioniPersonali reads, so a saved set reads back
    // equal.
    return s.SettaValoriTabX(
        {{QStringLiteral("IntScadSt_RighePerPag"), QString::number(i.RighePerPag)},
         {QStringLiteral("IntScadSt_OffsetRighePerPag"), QString::number(i.OffsetRighePerPag)},
         {QStringLiteral("IntScadSt_RiportaData"), flag(i.RiportaData)},
         {QStringLiteral("IntScadSt_TipoData"), i.DataOdierna ? QStringLiteral("Odierna") : QStringLiteral("Creazione")},
         {QStringLiteral("IntScadSt_RiportaTotaleParz"), flag(i.RiportaTotaleParz)},
         {QStringLiteral("IntScadSt_RiportaTotale"), flag(i.RiportaTotale)},
         {QStringLiteral("StdContabScad"), QString::number(i.StdContabScad)},
         {QStringLiteral("TipoControlloContabScad"), QString::number(i.TipoControlloContabScad)},
         {QStringLiteral("AbilitaCodPersAlternativo"), flag(i.AbilitaCodPersAlternativo)}},
        false, errore);
}
