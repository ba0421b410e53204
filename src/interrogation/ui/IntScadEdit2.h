#pragma once

#include "IntScadCampi.h"

class QPushButton;

// The editor frame of the interrogation page ("Inserimento"): the fields of
// a new or existing definition, the searches of the company module on the
// codes, "&Memorizza" and "&Annulla".
class TIntScadEdit2Frame : public TIntScadCampiFrame {
    Q_OBJECT
public:
    explicit TIntScadEdit2Frame(QWidget *padre = nullptr);

    // Binds the frame to the data module and the side; reads the payment
    // types (db::DbError on failure).
    void Inizializza(TDataModuleQuiralF &dm, int tipo);
    // Enables or disables "&Memorizza", "&Annulla" and the searches.
    void AbilitaControlli(bool abilita);

    // A new definition: its ID, the stored title, today as print date, all
    // else empty and the first item of every group.
    void SettaPerInserimento(qint64 id, const DatiEditorInterrogazione &dati);
    // An existing definition as stored.
    void SettaPerEditazione(const interrogazioni::DefinizioneInterrogazione &def);
    // Puts the focus on the field a refusal pointed at.
    void MostraCampoErrato(CampoInterrogazione campo);

    // The searches of the company module with the typed text; a chosen code
    // replaces it and is decoded at once.
    void ButtonCodiceCliForClick();
    void ButtonBancaClick();
    void ButtonPagamentoClick();
    void ButtonNsBancaClick();

    QPushButton *ButtonMemorizza;
    QPushButton *ButtonAnnulla;
};
