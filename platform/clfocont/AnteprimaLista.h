#pragma once

#include "ModuloContatti.h"

#include <QDialog>

#include <vector>

class Messaggi;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TTabXForm;

// The contact module's window on one list of reminders: its contacts
// (customer, address, title, text, when sent), the text of the selected
// one to correct before it leaves, and "&Invia", which sends the unsent
// ones with the company's mail settings.
class TAnteprimaListaForm : public QDialog {
    Q_OBJECT
public:
    TAnteprimaListaForm(TTabXForm &sessione, Messaggi &messaggi, qint64 idLista, QWidget *padre = nullptr);

    // Reads the list again; false (told) when it does not exist.
    bool Carica();
    const std::vector<contatti::ContattoLista> &Contatti() const { return contatti_; }

    QLabel *LabelLista;
    QTableWidget *GridContatti;
    QPlainTextEdit *MemoTesto;
    QPushButton *ButtonMemorizzaTesto;
    QPushButton *ButtonInvia;
    QPushButton *ButtonChiudi;

public slots:
    void ButtonMemorizzaTestoClick();
    void ButtonInviaClick();

private:
    void mostraSelezionato();
    int selezionato() const;

    TTabXForm &sessione_;
    Messaggi &messaggi_;
    qint64 idLista_;
    std::vector<contatti::ContattoLista> contatti_;
};
