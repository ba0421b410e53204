#pragma once

// The two commands of an editing session that post payments, without
// widgets: "&Contab.tutto il pag." (any session) and "Contabilizza
// Distinta" (a session on a snapshot). Each prepares the posting's work
// (TContPagDati), loads its preview and hands it to 'mostra', which shows
// the window modally (or, on the command line, posts at once); then it
// does what the session needs after the posting.
//
// Every refusal and failure goes through the data module's Messaggi.

#include "ContPagDati.h"

#include <functional>

class TSessioneEditaScad;

// Shows the posting with its preview loaded; returns when it is over.
using MostraContPag = std::function<void(TContPagDati &dati)>;

// "&Contab.tutto il pag.". A session on a snapshot is refused while any
// of its rows differs from the live installment ("Operazione non
// consentita: ..."). Customers are posted at issue when the session
// qualifies for the remittance of bills. An empty preview is told
// ("Non è stata individuata nessuna scadenza contabilizzabile nella
// sessione di editazione corrente"). Each entry's marks reach the session's
// rows and the installments with it. True when something was posted.
bool ContabTuttoIlPag(TSessioneEditaScad &sessione, const MostraContPag &mostra);

// "Contabilizza Distinta": with the snapshot locked, the rows not yet paid
// (or issued, by "TipoControlloContabScad") are set so in the live table,
// the snapshot and the session after the user's Yes; then the posting runs
// on the session's rows and marks each installment in the session, in the
// live table and in every snapshot, with its entry. True when something
// was posted.
bool ContabilizzaDistinta(TSessioneEditaScad &sessione, const MostraContPag &mostra);

// Rows of the session that differ from their live installment in the
// posted mark, the grouping, or the document and installment values.
// Throws db::DbError.
qint64 DifferenzeStoricoContab(TSessioneEditaScad &sessione);
