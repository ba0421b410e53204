#pragma once

#include "ScadEdit2.h"

class TSessioneEditaScad;

// "Inserimento" of the session page: the installment editor of an editing
// session. It is the schedule's installment editor, with its fields and
// their aids (banks, payment terms, our bank, IBAN), over a work row of the
// session: the person, the payment state, the posting flags, the ledger
// identifiers, the remittance and the grouping code are shown only, and a
// save writes the work row (TSessioneEditaScad::Memorizza), never the
// installment.
class TEditaScadEdit2Frame : public TScadEdit2Frame {
    Q_OBJECT
public:
    explicit TEditaScadEdit2Frame(QWidget *padre = nullptr);

    // Binds the frame to the session (its data module and side).
    void Inizializza(TSessioneEditaScad &sessione);
    // Shows a work row of the session.
    void SettaPerEditazione(const scadenze::RigaScadenza &riga);
    // Checks and writes the work row with that CODICEINTERNO: true when
    // written; false after a refusal (told, the focus on its field). A
    // failed write throws Errore with the text to show.
    bool Memorizza(qint64 codiceInterno);
    // "&Memorizza" and "&Annulla".
    void AbilitaControlli(bool abilita);

protected:
    bool scrivi(TCampiScadEdit2 &campi, const QString &codiceInterno, int stato, CampoScadEdit2 *campoErrato) override;

private:
    void soloLettura();

    TSessioneEditaScad *sessione_ = nullptr;
};
