#pragma once

#include "TipiScadenza.h"

#include <QWidget>

class QPushButton;
class TDataModuleQuiralF;

// The installment editor: the frame of the schedule window in which one
// installment is completed after "&Nuovo" or changed after "Edit &X". It
// shows every column as an editable field, fills bank data and payment
// terms from the customer, decodes codes as the user types and, on save,
// checks every field and writes the whole row with one update.
class TScadEdit2Frame : public QWidget {
    Q_OBJECT
public:
    explicit TScadEdit2Frame(QWidget *padre = nullptr);
    ~TScadEdit2Frame() override;

    // Binds the frame to the window's data module and kind (0..3): payment
    // types, person captions, the alternate customer setting, the remittance
    // field of kind 0.
    void Inizializza(TDataModuleQuiralF &dm, int tipo);
    // Empties every field and shows the references of the row just created
    // with that CODICEINTERNO (read on the session's main transaction).
    void SettaPerInserimento(const QString &codiceInterno);
    // Shows every column of the window's current row.
    void SettaPerEditazione(const scadenze::RigaScadenza &riga);
    // Checks the fields and writes the row: true when written, false after a
    // refused check (already told to the user). A failed write throws
    // Errore with the text the window shows. 'stato' is 1 for insertion, 2
    // for editing.
    bool Memorizza(const QString &codiceInterno, int stato);
    // Enables or disables "&Memorizza", "&Annulla" and the person button.
    void AbilitaControlli(bool abilita);

    QPushButton *ButtonMemorizza = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

private:
    TDataModuleQuiralF *dm_ = nullptr;
    int tipo_ = 0;
};
