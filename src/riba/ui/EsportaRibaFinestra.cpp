/*
 * Gives the RiBa export its windows. The interlocutor answers the export's questions with a yes/no
 * question, the findings window and the modal export dialog. CollegaEsportaRiba binds the
 * interrogation window's export command to a run of EsportaRiba with that interlocutor and a
 * progress notice.
 */
#include "EsportaRibaFinestra.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "ExpRiba.h"
#include "IntScad.h"
#include "Messaggi.h"
#include "SegnalazioniScad.h"
#include "TabX.h"

#include <QLineEdit>

bool InterlocutoreRibaFinestra::ConfermaGenerazione() { return dm_.messaggi().domanda(kDomandaGenerazione); }

// With blocking findings the result is false whatever the button, so the export goes on only when
// every finding is a warning and the user presses "Ok".
bool InterlocutoreRibaFinestra::AccettaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni, bool bloccanti) {
    TSegnalazioniScadForm f(dm_.TabX(), padre_);
    f.SettaTitoloFinestra(TestiSegnalazioniRiba::titolo);
    f.SettaTitoloGriglia(TestiSegnalazioniRiba::titoloGriglia);
    f.CaricaSegnalazioni(segnalazioni);
    f.MostraPulsanti(bloccanti ? 1 : 0);
    f.SettaMessaggio(bloccanti ? TestiSegnalazioniRiba::bloccante : TestiSegnalazioniRiba::avviso, bloccanti ? 1 : 0);
    return f.exec() == QDialog::Accepted && !bloccanti;
}

void InterlocutoreRibaFinestra::MostraDiscrepanze(const ArrayOfSegnalazioniScad &segnalazioni) {
    TSegnalazioniScadForm f(dm_.TabX(), padre_);
    f.SettaTitoloFinestra(TestiSegnalazioniRiba::titoloDiscrepanze);
    f.SettaTitoloGriglia(TestiSegnalazioniRiba::titoloGrigliaDiscrepanze);
    f.CaricaSegnalazioni(segnalazioni);
    f.MostraPulsanti(1);
    f.exec();
}

// A closed or cancelled dialog returns the default result with 'scritto' false. The file, counts
// and total are read only after an accepted export.
EsitoEsportazioneRiba InterlocutoreRibaFinestra::Esporta(const LottoRiba &lotto) {
    TExpRibaForm f(dm_, padre_);
    f.CaricaScadenze(lotto.codiceSessione, lotto.banca, lotto.ricevute, lotto.storico);
    EsitoEsportazioneRiba esito;
    if (f.exec() != QDialog::Accepted) return esito;
    esito.scritto = true;
    esito.segnate = f.Segnate();
    esito.file = f.EditFileDestinazione->text();
    esito.ricevute = f.Dati().Ricevute();
    esito.totale = f.Dati().Totale();
    return esito;
}

void CollegaEsportaRiba(TIntScadForm &finestra) {
    // Each press builds its own interlocutor and progress notice, which live only for that one
    // EsportaRiba call. The window is captured by reference.
    finestra.ImpostaComando(ComandoIntScad::Esporta, [&finestra] {
        TDataModuleQuiralF &dm = finestra.DataModule();
        InterlocutoreRibaFinestra interlocutore(&finestra, dm);
        AvanzamentoComunicazione avanzamento(&finestra, dm.TabX().Installazione());
        EsportaRiba(dm, finestra.Tipo(), finestra.Storico(), finestra.IDSelezionato(), interlocutore, avanzamento);
    });
}
