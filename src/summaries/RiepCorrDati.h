#pragma once

// The receipts summary of a line of type "CORR": its filter and checks,
// one row per day of the month (days without receipts with zeros) in the
// print tables ST_RIEPCORR_T / ST_RIEPCORR_R, and the mail's subject.

#include "RiepFTDati.h"
#include "Riepiloghi.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

namespace riepiloghi {

struct TRiepCorrFiltro {
    QString Linea;
    int Anno = 0;
    int Mese = 0;
};

// The checks in their order; throws EAvviso with the first failing one.
void ControllaFiltro(const TRiepCorrFiltro &filtro);

QString OggettoMailCorr(const QString &intestazione, const TRiepCorrFiltro &filtro);

std::vector<TTabellaStampa> TabelleStampaCorr();

class TRiepCorrStampa {
public:
    explicit TRiepCorrStampa(db::Connection &ditta) : ditta_(ditta) {}
    TTotaliDocumenti Popola(qint64 codiceSessione, const TRiepCorrFiltro &filtro, const TSlotRiepilogo &slot);

private:
    db::Connection &ditta_;
};

} // namespace riepiloghi
