#include "ComandiIntScad.h"

#include "ContPag.h"
#include "ContPagIns.h"
#include "ContabInsolut.h"
#include "EditaScadEdit1.h"
#include "EsportaRibaFinestra.h"
#include "IntScad.h"
#include "MailScadCli.h"
#include "Messaggi.h"
#include "PaginaSessione.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "StampaIntScadFinestra.h"

#include <DbError.h>

#include <QDate>

#include <memory>
#include <optional>

namespace {

// The session row under the grid's cursor, by its internal code.
std::optional<qint64> RigaSessioneCorrente(TIntScadForm &finestra) {
    TRavoQuery *q = finestra.QueryEditaScad;
    if (!q || !q->Active()) return std::nullopt;
    const QVariant v = q->Valore(finestra.GridEditaScad->rigaCorrente(), QStringLiteral("CODICEINTERNO"));
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// "Contabilizza Insoluto" and "Contab. pag. insoluto": the postings of a
// returned RiBa bill from the session's current row, for customer sessions.
// Not on a snapshot: its session is never written back, so the marks of
// the entries would be lost and the bills posted again.
void CollegaContabInsoluti(TIntScadForm &finestra) {
    if (finestra.Tipo() != 0 || finestra.Storico()) return;
    // The registration date confirmed last in this window, today at first.
    auto dataSchermo = std::make_shared<QDate>(QDate::currentDate());
    // After a posting: the cursor on the posted row (the head a member was
    // redirected to), the window's list and session read again.
    auto dopo = [&finestra](std::optional<qint64> posizione, bool scritto) {
        if (posizione && finestra.QueryEditaScad->Active()) {
            const int riga =
                finestra.QueryEditaScad->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(*posizione)});
            if (riga >= 0) finestra.GridEditaScad->setRigaCorrente(riga);
        }
        if (scritto) finestra.PaginaSessione->Ricarica();
    };
    auto annullaRicerca = [&finestra] { finestra.GridEditaScad->AnnullaRicerca(); };
    finestra.PaginaSessione->EditaScadEdit1Frame->Collega(
        ComandoSessione::ContabilizzaInsoluto, [&finestra, dataSchermo, dopo, annullaRicerca] {
            const auto esito = ContabilizzaInsoluto(finestra.PaginaSessione->Sessione(), RigaSessioneCorrente(finestra),
                                                    *dataSchermo, annullaRicerca, &finestra);
            dopo(esito.posizione, esito.scritto);
        });
    finestra.PaginaSessione->EditaScadEdit1Frame->Collega(
        ComandoSessione::ContabPagInsoluto, [&finestra, dopo, annullaRicerca] {
            const auto esito = ContabilizzaPagInsoluto(finestra.PaginaSessione->Sessione(),
                                                       RigaSessioneCorrente(finestra), annullaRicerca, &finestra);
            dopo(esito.posizione, esito.scritto);
        });
}

} // namespace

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
    CollegaContabInsoluti(finestra);
}
