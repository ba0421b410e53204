#include "ComandiIntScad.h"

#include "ContPag.h"
#include "EsportaRibaFinestra.h"
#include "IntScad.h"
#include "MailScadCli.h"
#include "Messaggi.h"
#include "StampaIntScadFinestra.h"

#include <DbError.h>

void CollegaComandiIntScad(TIntScadForm &finestra) {
    // The session's payment postings: "&Contab.tutto il pag." and, on a
    // snapshot, "Contabilizza Distinta".
    CollegaContabilizzaPagamenti(*finestra.PaginaSessione);
    // "Espor&ta": the RiBa file of the selected interrogation or snapshot.
    CollegaEsportaRiba(finestra);
    // "&Stampa": the printout of the selected interrogation or snapshot.
    finestra.ImpostaComando(ComandoIntScad::Stampa, [&finestra] {
        StampaIntScadFinestra(&finestra, finestra.DataModule(), finestra.Tipo(), finestra.Storico(), finestra.IDSelezionato());
    });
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
