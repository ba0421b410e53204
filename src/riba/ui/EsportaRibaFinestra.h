#pragma once

// "Espor&ta" in the interrogation window: the RiBa export with the
// findings window, the export window and the notice while the session is
// filled.

#include "EsportazioneRiba.h"

class QWidget;
class TDataModuleQuiralF;

// The export's questions and lists as the windows show them, over 'padre'.
class InterlocutoreRibaFinestra : public InterlocutoreRiba {
public:
    InterlocutoreRibaFinestra(QWidget *padre, TDataModuleQuiralF &dm) : padre_(padre), dm_(dm) {}

    bool ConfermaGenerazione() override;
    // The findings window "Errori ABI - CAB": with warnings only, the yellow
    // panel and "Ok" / "Cancel"; with a blocking finding, the red panel and
    // "Chiudi" alone. True only for "Ok".
    bool AccettaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni, bool bloccanti) override;
    // The findings window "Errori banche" with "Chiudi".
    void MostraDiscrepanze(const ArrayOfSegnalazioniScad &segnalazioni) override;
    // The export window, modal, over the batch.
    EsitoEsportazioneRiba Esporta(const LottoRiba &lotto) override;

private:
    QWidget *padre_;
    TDataModuleQuiralF &dm_;
};

class TIntScadForm;

// Plugs the export into the window's "Espor&ta" (both sides, current
// interrogations and snapshots): each press runs EsportaRiba on the
// definition under the cursor in an editing session of its own, with the
// notice window while the session is filled.
void CollegaEsportaRiba(TIntScadForm &finestra);
