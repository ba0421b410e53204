#pragma once

#include "Riepiloghi.h"

#include <QDialog>

#include <array>

class Messaggi;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TTabXForm;

// "Impostazioni riepiloghi": the mail recipients of the summaries and, for
// receipts and invoices, the three slots tying a line to a print heading
// and a PDF folder. Modal.
class TRiepParamForm : public QDialog {
    Q_OBJECT
public:
    TRiepParamForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre = nullptr);

    struct CampiSlot {
        QComboBox *ComboLinea;
        QLineEdit *EditIntestazione;
        QLineEdit *EditPercorsoPDF;
    };

    QLineEdit *EditMailDest;
    QTabWidget *PageLinee;
    std::array<CampiSlot, 3> Corrispettivi;
    std::array<CampiSlot, 3> Fatture;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    void mostra(const riepiloghi::TImpostazioniRiepiloghi &impostazioni);
    riepiloghi::TImpostazioniRiepiloghi impostazioni() const;

public slots:
    void ButtonOkClick();
    void ButtonCancelClick();

private:
    TTabXForm &sessione_;
    Messaggi &messaggi_;
};
