#pragma once

#include "Centesimi.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>

class Messaggi;
class QLabel;
class QPushButton;
class TEditData;
class TSessioneEditaScad;

// The date of a remittance of bills to the bank ("Inserimento data"): the
// question with the number of bills and their total, the caption "Data giro
// effetti a banca" over a date field preset with the proposed date, "Ok"
// and "Cancel".
class TInsDataGiroEffettiBancaForm : public QDialog {
    Q_OBJECT
public:
    // Warnings go through 'messaggi'; without it, message boxes over the dialog.
    TInsDataGiroEffettiBancaForm(qint64 effetti, Centesimi totale, const QDate &proposta, QWidget *padre = nullptr,
                                 Messaggi *messaggi = nullptr);
    ~TInsDataGiroEffettiBancaForm() override;

    QLabel *LabelMessaggio;
    QLabel *LabelData;
    TEditData *EditData;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    // The date confirmed with "Ok" (invalid until then).
    QDate DataGiro;

    // "Ok": an empty field ("Specificare una data") or one that is not a
    // date ("Specificare una data valida") is refused with a warning and the
    // dialog stays open; a date closes it confirmed.
    void ButtonOkClick();

private:
    std::unique_ptr<Messaggi> propri_;
    Messaggi *messaggi_;
};

// Shows the dialog modally: the date chosen, or nothing for "Cancel".
std::optional<QDate> ChiediDataGiroEffetti(qint64 effetti, Centesimi totale, const QDate &proposta,
                                           QWidget *padre = nullptr, Messaggi *messaggi = nullptr);

// "Giro effetti a banca" of the session page: the remittance of the
// session's mode, the date asked with the dialog above. True when done.
bool GiroEffettiBanca(TSessioneEditaScad &sessione, QWidget *padre);
