#pragma once

#include "RiepBase.h"

class QLineEdit;
class QListWidget;

// "Riepilogo fatture": the invoices of a line of type "FT" for some days
// of a month, by document type.
class TRiepFTForm : public TRiepBaseForm {
    Q_OBJECT
public:
    TRiepFTForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre = nullptr);

    QLineEdit *EditGiornoInizio;
    QLineEdit *EditGiornoFine;
    QListWidget *CheckListTipiDoc;

    riepiloghi::TRiepFTFiltro Filtro() const;

public slots:
    void ComboLineaChange();
    void ComboMeseChange();

protected:
    riepiloghi::TMessaggio stampa(riepiloghi::TController &controller, int modalita) override;
};
