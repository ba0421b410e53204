#include "PersonalDati.h"

#include "TabX.h"

namespace {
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
    i.DataOdierna = s.ValoreTabX(QStringLiteral("IntScadSt_TipoData")) == QLatin1String("Odierna");
    i.RiportaTotaleParz = s.ValoreTabX(QStringLiteral("IntScadSt_RiportaTotaleParz")) == QLatin1String("1");
    i.RiportaTotale = s.ValoreTabX(QStringLiteral("IntScadSt_RiportaTotale")) == QLatin1String("1");
    i.StdContabScad = intero(s.ValoreTabX(QStringLiteral("StdContabScad")), 0);
    i.TipoControlloContabScad = intero(s.ValoreTabX(QStringLiteral("TipoControlloContabScad")), 0);
    i.AbilitaCodPersAlternativo = s.ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");
    return i;
}

void SalvaImpostazioniPersonali(TTabXForm &s, const TImpostazioniPersonali &i) {
    s.SettaValoreTabX(QStringLiteral("IntScadSt_RighePerPag"), QString::number(i.RighePerPag));
    s.SettaValoreTabX(QStringLiteral("IntScadSt_OffsetRighePerPag"), QString::number(i.OffsetRighePerPag));
    s.SettaValoreTabX(QStringLiteral("IntScadSt_RiportaData"), flag(i.RiportaData));
    s.SettaValoreTabX(QStringLiteral("IntScadSt_TipoData"), i.DataOdierna ? QStringLiteral("Odierna") : QStringLiteral("Creazione"));
    s.SettaValoreTabX(QStringLiteral("IntScadSt_RiportaTotaleParz"), flag(i.RiportaTotaleParz));
    s.SettaValoreTabX(QStringLiteral("IntScadSt_RiportaTotale"), flag(i.RiportaTotale));
    s.SettaValoreTabX(QStringLiteral("StdContabScad"), QString::number(i.StdContabScad));
    s.SettaValoreTabX(QStringLiteral("TipoControlloContabScad"), QString::number(i.TipoControlloContabScad));
    s.SettaValoreTabX(QStringLiteral("AbilitaCodPersAlternativo"), flag(i.AbilitaCodPersAlternativo));
}
