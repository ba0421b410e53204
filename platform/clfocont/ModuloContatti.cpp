/*
 * Implements the database side of contact lists. Each function opens its own short transaction on
 * the given connection, reads or writes, and commits before returning. LeggiLista and
 * CorreggiTesto first make sure the table of sent contacts exists through PreparaArchivio.
 * InviaLista rereads the list with LeggiLista; for each contact still to send it writes a record
 * in CONTATT_INVII, sends the mail and only then commits. It reports every contact through the
 * caller's callback and keeps running totals in RiepilogoInvio.
 */
#include "ModuloContatti.h"

#include "Avanzamento.h"
#include "Formati.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Schema.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <cmath>

namespace contatti {

namespace {

// Every function here joins or writes this table to record a sending, and PreparaArchivio also
// finds its CREATE TABLE statement by this name.
const QString kTabellaInvii = QStringLiteral("CONTATT_INVII");
// A key the server already holds: the row was committed by someone else.
constexpr long kChiaveDuplicata = 335544665;
// InviaLista treats this code exactly like kChiaveDuplicata: a failed insert carrying either one
// sends the contact down the path of a record held by someone else.
constexpr long kDuplicato = 335544349;

// Rolls back only a transaction that is still active, and drops any rollback error, so every error
// branch of InviaLista can call it and still go on to report the contact.
void annulla(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollback();
    } catch (const db::DbError &) {
        // Nothing was written that could stay.
    }
}

// Whether the sending of the contact is recorded, as committed now.
bool registrato(db::Connection &connessione, qint64 codice) {
    // A fresh read transaction, so the count sees rows committed after InviaLista's failed insert;
    // more than zero rows means the contact is recorded as sent.
    db::Transaction tr(connessione, db::kMascheraLettura);
    const qint64 n = db::Istruzione(QStringLiteral("SELECT\n  CODICECONTATTO\nFROM\n  CONTATT_INVII\nWHERE\n  CODICECONTATTO=?"), {codice})
                         .conta(connessione, tr);
    tr.commit();
    return n > 0;
}

} // namespace

void PreparaArchivio(db::Connection &connessione) {
    // Nothing runs when the table already exists, so this can be called before every read and
    // write of the list.
    if (db::esisteTabella(connessione, kTabellaInvii)) return;
    for (const QString &istruzione : db::istruzioniScript(db::schemaDitta())) {
        // Only the schema statement that creates this very table is run; the trailing space stops
        // a longer table name that merely starts with CONTATT_INVII from matching.
        if (!istruzione.startsWith(QStringLiteral("CREATE TABLE ") + kTabellaInvii + QLatin1Char(' '))) continue;
        // If the create fails but the table now exists, the error is dropped; any other failure is
        // rethrown to the caller.
        try {
            connessione.executeImmediate(istruzione);
        } catch (const db::DbError &) {
            // Another user made it at the same moment.
            if (!db::esisteTabella(connessione, kTabellaInvii)) throw;
        }
    }
}

std::optional<QString> TitoloLista(db::Connection &connessione, qint64 idLista) {
    db::Transaction tr(connessione, db::kMascheraLettura);
    // The title is set only when a row comes back, so std::nullopt is how the caller learns that
    // no list has that ID.
    auto q = db::Istruzione(QStringLiteral("SELECT\n  TITOLO\nFROM\n  CONTATT_LISTE\nWHERE\n  ID=?"), {idLista}).apri(connessione, tr);
    std::optional<QString> titolo;
    if (q->fetch()) titolo = q->testo(0);
    q->close();
    tr.commit();
    return titolo;
}

std::vector<ContattoLista> LeggiLista(db::Connection &connessione, qint64 idLista) {
    PreparaArchivio(connessione);
    db::Transaction tr(connessione, db::kMascheraLettura);
    // CLIENTI is joined only for contacts whose CLIFOR is 'C', so any other contact finds no EMAIL
    // through the join.
    auto q = db::Istruzione(QStringList{QStringLiteral("SELECT"),
                                        QStringLiteral("  C.CODICE, C.CODICECLIFOR, C.RAGSOC, K.EMAIL, C.TITOLO, C.NOTE, I.DATAORA"),
                                        QStringLiteral("FROM"),
                                        QStringLiteral("  CONTATT_LISTE_DETT D"),
                                        QStringLiteral("  JOIN CONTATT C ON C.CODICE=D.CODICECONTATTO"),
                                        QStringLiteral("  LEFT JOIN CLIENTI K ON K.CODICE=C.CODICECLIFOR AND C.CLIFOR='C'"),
                                        QStringLiteral("  LEFT JOIN CONTATT_INVII I ON I.CODICECONTATTO=C.CODICE"),
                                        QStringLiteral("WHERE"),
                                        QStringLiteral("  D.IDLISTA=?"),
                                        QStringLiteral("ORDER BY"),
                                        QStringLiteral("  D.ID")},
                            {idLista})
                 .apri(connessione, tr);
    std::vector<ContattoLista> elenco;
    while (q->fetch()) {
        ContattoLista c;
        c.codice = q->intero64(0);
        c.cliente = q->testo(1);
        c.ragioneSociale = q->testo(2);
        // Trimmed so that an address made only of blanks counts as empty in InviaLista's check.
        c.indirizzo = q->testo(3).trimmed();
        c.titolo = q->testo(4);
        c.testo = q->testo(5);
        // Only a contact with a DATAORA in CONTATT_INVII gets a sending time; a contact without
        // that row keeps inviato empty.
        if (!q->isNull(6)) c.inviato = q->dataOra(6);
        elenco.push_back(std::move(c));
    }
    q->close();
    tr.commit();
    return elenco;
}

bool CorreggiTesto(db::Connection &connessione, qint64 codice, const QString &testo) {
    PreparaArchivio(connessione);
    db::Transaction tr(connessione, db::kMascheraConcurrencyNoWait);
    // Apostrophes are stored as the acute accent, the form MessaggioContatto turns back; an empty
    // text is written as NULL.
    const QString memorizzato = formati::apiciInAccenti(testo);
    // The NOT EXISTS test makes the update and the check for a sending a single statement. Once a
    // record of the contact's sending exists, no row changes and false is returned; an unknown
    // code also returns false.
    const int righe = db::Istruzione(QStringList{QStringLiteral("UPDATE CONTATT SET"), QStringLiteral("  NOTE=?"),
                                                 QStringLiteral("WHERE"), QStringLiteral("  CODICE=?"),
                                                 QStringLiteral("  AND NOT EXISTS(SELECT 1 FROM CONTATT_INVII WHERE CODICECONTATTO=?)")},
                                     {memorizzato.isEmpty() ? db::Valore() : db::Valore(memorizzato), codice, codice})
                          .esegui(connessione, tr);
    tr.commit();
    return righe > 0;
}

posta::Messaggio MessaggioContatto(const ContattoLista &contatto) {
    posta::Messaggio m;
    m.destinatario = contatto.indirizzo;
    // A blank or spaces-only title gets the fixed subject; any other title is used as stored, with
    // the accents turned back into apostrophes.
    m.oggetto = contatto.titolo.trimmed().isEmpty() ? QStringLiteral("Segnalazione scadenza") : formati::accentiInApici(contatto.titolo);
    m.corpo = formati::accentiInApici(contatto.testo);
    return m;
}

// The list is reread here, so contacts that other users sent after the window was loaded are
// already marked sent before anything leaves.
RiepilogoInvio InviaLista(db::Connection &connessione, qint64 idLista, int utente, const posta::Impostazioni &impostazioni,
                          const std::function<void(const EsitoInvio &)> &esito, Avanzamento &avanzamento) {
    RiepilogoInvio r;
    const std::vector<ContattoLista> elenco = LeggiLista(connessione, idLista);
    FaseAvanzamento fase(avanzamento, QStringLiteral("Invio segnalazioni"));
    // Every outcome goes through this lambda. Each contact is therefore counted in exactly one of
    // the three totals and reaches the callback, when one is set, exactly once.
    const auto comunica = [&](const ContattoLista &c, EsitoInvio::Stato stato, const QString &motivo) {
        switch (stato) {
        case EsitoInvio::Stato::Inviato: ++r.inviate; break;
        case EsitoInvio::Stato::GiaInviato: ++r.giaInviate; break;
        case EsitoInvio::Stato::NonInviato: ++r.nonInviate; break;
        }
        if (esito) esito(EsitoInvio{c, stato, motivo});
    };
    for (size_t k = 0; k < elenco.size(); ++k) {
        const ContattoLista &c = elenco[k];
        // Progress is reported before each contact as k × 100 / size, rounded. With 3 contacts it
        // reports 0, 33 and 67, then 100 after the loop; an empty list never divides and reports
        // only 100.
        avanzamento.posizione(static_cast<int>(std::lround(static_cast<double>(k) * 100.0 / static_cast<double>(elenco.size()))));
        // Once a run has stopped, every remaining contact is still reported as not sent, so the
        // totals cover the whole list.
        if (r.interruzione) {
            comunica(c, EsitoInvio::Stato::NonInviato, QStringLiteral("invio interrotto"));
            continue;
        }
        // An already-sent contact is reported before the customer and address checks, so its date
        // is shown even when those are now missing.
        if (c.inviato) {
            comunica(c, EsitoInvio::Stato::GiaInviato, QStringLiteral("già inviata il ") + c.inviato->toString(QStringLiteral("dd/MM/yyyy hh:mm")));
            continue;
        }
        if (c.cliente.isEmpty()) {
            comunica(c, EsitoInvio::Stato::NonInviato, QStringLiteral("segnalazione senza cliente"));
            continue;
        }
        if (c.indirizzo.isEmpty()) {
            comunica(c, EsitoInvio::Stato::NonInviato, QStringLiteral("il cliente non ha un indirizzo e-mail"));
            continue;
        }

        // The record of the sending holds the contact while its message
        // leaves: another user trying the same contact meets it at once.
        db::Transaction tr(connessione, db::kMascheraConcurrencyNoWait);
        try {
            tr.start();
            // The record is inserted before the mail leaves, with the address cut to its first 100
            // characters.
            db::Istruzione(QStringLiteral("INSERT INTO CONTATT_INVII\n  (CODICECONTATTO, DATAORA, INDIRIZZO, UTENTE)\nVALUES\n"
                                          "  (?, CURRENT_TIMESTAMP, ?, ?)"),
                           {c.codice, c.indirizzo.left(100), utente})
                .esegui(connessione, tr);
        } catch (const db::DbError &e) {
            annulla(tr);
            // A lock conflict or a duplicate key means another user's record for this contact.
            // registrato, in a new transaction, tells a committed record (sent) from one still
            // pending (being sent).
            if (e.conflittoDiLock() || e.contieneCodice(kChiaveDuplicata) || e.contieneCodice(kDuplicato)) {
                // Another user's record: committed, the contact has been
                // sent; pending, its message is leaving now.
                if (registrato(connessione, c.codice))
                    comunica(c, EsitoInvio::Stato::GiaInviato, QStringLiteral("già inviata da un altro utente"));
                else
                    comunica(c, EsitoInvio::Stato::NonInviato, QStringLiteral("in invio da parte di un altro utente"));
            } else {
                // Any other database error stops the run; the interruption text ends with the
                // database message after a carriage return.
                r.interruzione = QStringLiteral("Errore interno durante la registrazione dell'invio:\r") + e.messaggio();
                comunica(c, EsitoInvio::Stato::NonInviato, QStringLiteral("invio interrotto"));
            }
            continue;
        }
        try {
            posta::Invia(impostazioni, MessaggioContatto(c));
        } catch (const posta::ErroreInvio &e) {
            annulla(tr);
            // A refused recipient skips only this contact; any other kind of sending error becomes
            // the interruption and stops the run.
            if (e.tipo() != posta::ErroreInvio::Tipo::Destinatario) r.interruzione = e.testo();
            // The reason given for the contact is the error text up to its first carriage return.
            comunica(c, EsitoInvio::Stato::NonInviato, e.testo().section(QLatin1Char('\r'), 0, 0));
            continue;
        }
        try {
            // The commit comes only after the mail has left, so a committed record always stands
            // for a message the server took.
            tr.commit();
        } catch (const db::DbError &e) {
            // The message has left but its record has not: stop, so that
            // nothing is sent again before someone looks.
            annulla(tr);
            r.interruzione = QStringLiteral("La segnalazione a \"%1\" è stata inviata ma il suo invio non è stato registrato:\r")
                                 .arg(c.indirizzo) +
                             e.messaggio();
            // Counted as sent, but the contact passed on is c as it was read, so it carries no
            // sending time.
            comunica(c, EsitoInvio::Stato::Inviato, QString());
            continue;
        }
        // A copy stamped with the local current time lets the callback show the contact as sent
        // without rereading the list.
        ContattoLista inviato = c;
        inviato.inviato = QDateTime::currentDateTime();
        comunica(inviato, EsitoInvio::Stato::Inviato, QString());
    }
    avanzamento.posizione(100);
    return r;
}

} // namespace contatti
