#pragma once

#include "IntScadCampi.h"

class QPushButton;

// The list frame of the interrogation page ("Consultazione"): the current
// definition (or snapshot header) read-only, with the page's commands.
class TIntScadEdit1Frame : public TIntScadCampiFrame {
    Q_OBJECT
public:
    explicit TIntScadEdit1Frame(QWidget *padre = nullptr);

    // Binds the frame to the data module, the side and the mode: in history
    // mode the session command reads "&Dettagli scad.". Reads the payment
    // types (db::DbError on failure).
    void Inizializza(TDataModuleQuiralF &dm, int tipo, bool storico);
    // Enables or disables the list commands together; "&Nuovo", "&Elimina",
    // "Edit &X" and "Storici&zza" are never enabled in history mode.
    void AbilitaControlli(bool abilita);

    QPushButton *ButtonNuovo;
    QPushButton *ButtonElimina;
    QPushButton *ButtonEdit;
    QPushButton *ButtonEditaScadenze; // "E&dita scadenze", in history mode "&Dettagli scad."
    QPushButton *ButtonEsporta;
    QPushButton *ButtonStampa;
    QPushButton *ButtonStoricizza;
    QPushButton *ButtonSegnalazMail;
    QPushButton *ButtonAggiorna;
    QPushButton *ButtonChiudi;

private:
    bool storico_ = false;
};
