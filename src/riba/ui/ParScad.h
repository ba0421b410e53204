/*
 * Declares the company's RiBa file settings window: its constructor builds and fills the widgets.
 * mostra and parametri move a TParametriRiba into and out of the public widgets, which the Ok and
 * Cancel slots act on.
 */
#pragma once

#include "FinestraQuiral.h"
#include "ParScadDati.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Parametri flussi scadenzario": the company's RiBa file settings.
class TParScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    TParScadForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre = nullptr);

    // Fills every widget from the parameters; the radio values must be ids of their groups.
    void mostra(const TParametriRiba &parametri);
    // Reads the widgets back, with defaults for groups that have no checked button.
    TParametriRiba parametri() const;

    QLineEdit *EditCodFissoTestaRiba;
    QLineEdit *EditCodiceSIACliente;
    // Ids 1 to 3, the stored CIN position.
    QButtonGroup *RadioPosCinRecord14;
    QLineEdit *EditNomeSupporto;
    QLineEdit *EditCodFissoCodaRiba;
    QLineEdit *EditProvinciaIntendenza;
    QLineEdit *EditNumAutorizzIntendenza;
    QLineEdit *EditDataConcessIntendenza;
    QCheckBox *CheckProvinciaSeparata;
    QCheckBox *CheckDataEsportazionePos40;
    // Ids 0 to 3, the stored separator choice.
    QButtonGroup *RadioSeparatoreDecimali;
    QLineEdit *EditSeparatoreSpecificato;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    // Checks, saves and closes; it stays open on a warning or a save error.
    void ButtonOkClick();
    void ButtonCancelClick();
};
