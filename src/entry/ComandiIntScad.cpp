#include "ComandiIntScad.h"

#include "EsportaRibaFinestra.h"
#include "IntScad.h"
#include "MailScadCli.h"
#include "Messaggi.h"

#include <DbError.h>

void CollegaComandiIntScad(TIntScadForm &finestra) {
    // "Espor&ta": the RiBa file of the selected interrogation or snapshot.
    CollegaEsportaRiba(finestra);
    // "Segnalaz. &mail": the reminders of the selected interrogation.
    finestra.ImpostaComando(ComandoIntScad::SegnalazMail, [&finestra] {
        try {
            MostraSegnalazioniMail(finestra.DataModule(), &finestra, finestra.Descrizione(),
                                   finestra.DefinizioneSelezionata());
        } catch (const db::DbError &e) {
            finestra.messaggi().errore(e.messaggio());
        }
    });
}
