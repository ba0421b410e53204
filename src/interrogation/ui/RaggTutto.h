#pragma once

#include "RaggruppaDati.h"

#include <QDialog>

class QPushButton;
class TAnteprimaRaggruppamento;
class TSessioneEditaScad;

// "Raggruppa tutte scadenze": one row per group the session allows (its
// start), of which the user picks the groups to make.
class TRaggTuttoForm : public QDialog {
    Q_OBJECT
public:
    TRaggTuttoForm(TSessioneEditaScad &sessione, QWidget *padre = nullptr);

    // Plans the groups under the notice with its progress; true when some
    // group was found (the preview then lists them).
    bool CaricaAnteprima(qint64 codiceSessione, int tipo);
    const TRaggTuttoDati &Dati() const { return dati_; }

    TAnteprimaRaggruppamento *GridAnteprima;
    QPushButton *ButtonSelezTutto;
    QPushButton *ButtonDeselezTutto;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    void ButtonOkClick();

private:
    TSessioneEditaScad &sessione_;
    TRaggTuttoDati dati_;
};
