/*
 * Provides the receipts summary window. It adds no fields of its own, so the constructor calls
 * completa() at once, and stampa passes the line, month and year as a filter to the controller's
 * receipts summary.
 */
#include "RiepCorr.h"

#include <QComboBox>
#include <QSpinBox>

TRiepCorrForm::TRiepCorrForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre)
    : TRiepBaseForm(sessione, messaggi, QStringLiteral("Riepilogo corrispettivi"), QStringLiteral("CORR"), padre) {
    completa();
}

riepiloghi::TRiepCorrFiltro TRiepCorrForm::Filtro() const {
    riepiloghi::TRiepCorrFiltro f;
    f.Linea = ComboLinea->currentText();
    f.Anno = SpinAnno->value();
    f.Mese = ComboMese->currentIndex() + 1;
    return f;
}

riepiloghi::TMessaggio TRiepCorrForm::stampa(riepiloghi::TController &controller, int modalita) {
    return controller.RiepilogoCorrispettivi(Filtro(), modalita);
}
