#pragma once

#include "RiepBase.h"

// "Riepilogo corrispettivi": the daily receipts of a line of type "CORR"
// over a month.
class TRiepCorrForm : public TRiepBaseForm {
    Q_OBJECT
public:
    TRiepCorrForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre = nullptr);

    riepiloghi::TRiepCorrFiltro Filtro() const;

protected:
    riepiloghi::TMessaggio stampa(riepiloghi::TController &controller, int modalita) override;
};
