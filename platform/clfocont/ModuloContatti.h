#pragma once

// The contact module's work on a contact list, without widgets: the
// contacts of a list with their customer's address and whether they were
// sent, the correction of a text not sent yet, and the sending of the
// reminders by mail, one message per contact, never twice.

#include "Posta.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Avanzamento;

namespace db {
class Connection;
}

namespace contatti {

// One contact of a list (CONTATT joined to its customer). The texts are
// as stored.
struct ContattoLista {
    qint64 codice = 0;
    QString cliente;        // CODICECLIFOR
    QString ragioneSociale; // RAGSOC of the contact
    QString indirizzo;      // CLIENTI.EMAIL
    QString titolo;         // TITOLO: the mail's subject
    QString testo;          // NOTE: the mail's text
    std::optional<QDateTime> inviato; // when it was sent, nothing while unsent
};

// The table of the contacts sent: made when an older company database
// lacks it.
void PreparaArchivio(db::Connection &connessione);

// The title of the list, nothing when there is no list with that ID.
std::optional<QString> TitoloLista(db::Connection &connessione, qint64 idLista);

// The contacts of the list in the order they were gathered.
std::vector<ContattoLista> LeggiLista(db::Connection &connessione, qint64 idLista);

// Replaces the text of a contact not sent yet (apostrophes stored as the
// acute accent); false when it has been sent meanwhile (the text stays).
bool CorreggiTesto(db::Connection &connessione, qint64 codice, const QString &testo);

// What became of one contact in a sending run.
struct EsitoInvio {
    enum class Stato { Inviato, GiaInviato, NonInviato };
    ContattoLista contatto;
    Stato stato = Stato::NonInviato;
    QString motivo; // why not sent (Italian), empty when sent
};

struct RiepilogoInvio {
    int inviate = 0;
    int nonInviate = 0; // still to send after the run (sent ones are neither)
    int giaInviate = 0;
    // The failure that stopped the run (settings, server out of reach,
    // login refused, server broke off); the contacts after it were not
    // tried.
    std::optional<QString> interruzione;
};

// Sends the unsent contacts of the list, in order: each is held by a
// record of its sending, written in a transaction of its own that commits
// only once the server has taken the message, so that two users sending
// the same list at once never send a contact twice. A contact without
// address, or whose address the server refuses, is skipped; a failure of
// the settings or the server stops the run, the rest left unsent. 'esito'
// hears of every contact as its fate is known.
RiepilogoInvio InviaLista(db::Connection &connessione, qint64 idLista, int utente, const posta::Impostazioni &impostazioni,
                          const std::function<void(const EsitoInvio &)> &esito, Avanzamento &avanzamento);

// The mail of a contact: subject the title (or "Segnalazione scadenza"),
// text the contact's, apostrophes given back in place of the acute accent
// the archive keeps.
posta::Messaggio MessaggioContatto(const ContattoLista &contatto);

} // namespace contatti
