#pragma once

#include "FinestraQuiral.h"
#include "RiepController.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QPushButton;
class QSpinBox;

// What the invoice and receipts summary windows share: the line, month
// and year fields, the buttons and the "Edit report" box, the default
// period, the settings dialog and the outcome shown as a message.
class TRiepBaseForm : public TFinestraQuiral {
    Q_OBJECT
public:
    QComboBox *ComboLinea;
    QComboBox *ComboMese;
    QSpinBox *SpinAnno;
    QPushButton *ButtonAnteprima;
    QPushButton *ButtonStampa;
    QPushButton *ButtonMail;
    QPushButton *ButtonImpostazioni;
    QPushButton *ButtonChiudi;
    QCheckBox *CheckEditReport;

    // In place of the print engine's library (the tests).
    riepiloghi::ChiamataMotore Motore;

public slots:
    void ButtonAnteprimaClick();
    void ButtonStampaClick();
    void ButtonMailClick();
    void ButtonImpostazioniClick();
    void ButtonChiudiClick();

protected:
    TRiepBaseForm(TTabXForm &sessione, Messaggi &messaggi, const QString &titolo, const QString &tipoLinea,
                  QWidget *padre);
    // The form the subclass adds its own fields to, after line, month, year.
    QFormLayout *campi() const { return campi_; }
    // Builds the buttons; the last step of a subclass's constructor.
    void completa();
    void caricaLinee();
    // Runs the print in that mode.
    virtual riepiloghi::TMessaggio stampa(riepiloghi::TController &controller, int modalita) = 0;

private:
    void esegui(int modalita);

    QString tipoLinea_;
    QFormLayout *campi_;
};
