#pragma once

#include "VerificaIban.h"

#include <QDialog>
#include <memory>

class Messaggi;
class QLineEdit;
class QPushButton;

// The bank coordinates window (caption "IBAN"): ABI, CAB and CIN are shown
// read-only and derived from the IBAN typed by the user. The caller fills the
// four fields before showing it and, after OK, takes them back; after
// "Cancel" it keeps its own values.
class TIbanForm : public QDialog {
    Q_OBJECT
public:
    // Warnings and the replacement question go through 'messaggi' (message
    // boxes over the window when none is given). 'installazione' is the
    // folder with the module's icon (Grafica/QUIRAL.ICO), empty for none.
    explicit TIbanForm(QWidget *padre = nullptr, Messaggi *messaggi = nullptr,
                       const QString &installazione = QString());
    ~TIbanForm() override;

    QLineEdit *EditABI;
    QLineEdit *EditCAB;
    QLineEdit *EditCIN;
    QLineEdit *EditIBAN; // letters become capitals as they are typed
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    TCampiIBAN Campi() const;
    void ImpostaCampi(const TCampiIBAN &campi);

    // Checks the IBAN against the country table and, when it is accepted,
    // sets ABI, CAB and CIN from it (asking first when they held other
    // values). Runs when the IBAN field is left and on "Ok". An empty IBAN
    // fails without a message.
    bool VerificaIBAN();

    void ButtonOkClick();     // closes with OK only when the IBAN is verified
    void ButtonCancelClick(); // always closes

    void done(int esito) override;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void EditIBANEdited(const QString &testo);

    bool chiusura_ = false; // the field loses the focus because the window closes

    std::unique_ptr<Messaggi> propri_;
    Messaggi *messaggi_;
};
