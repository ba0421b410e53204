/*
 * Performs the database work behind the reminder template window: creating, editing, saving,
 * cancelling and deleting rows of FRASISEGNALAZSCAD on the TabX connection. A per-template lock
 * from the data module guards editing. Nuovo and Modifica take it, and Memorizza and Annulla
 * release it. Modifica and Elimina also confirm in a fresh read transaction that the row still
 * exists. Writes use the main transaction and end with a retaining commit, or a retaining rollback
 * on failure, so that transaction stays open for the window's list. The expected order is Nuovo or
 * Modifica first, then Memorizza or Annulla.
 */
#include "FrasiSegnalazScadDati.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "Win1252.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

namespace {

const QString kNessunaSelezionata = QStringLiteral("Nessuna frase segnalazioni scadenze selezionata");
const QString kInUso = QStringLiteral("Attenzione: la frase segnalazioni scadenze selezionata è in uso da parte di "
                                      "un altro utente o è già stata eliminata");

// A retaining rollback undoes the failed statement and keeps the main transaction open for the
// list. Errors from the rollback itself are swallowed.
void annullaRetaining(db::Transaction &tr) {
    try {
        tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The statement's own failure is the one reported.
    }
}

} // namespace

namespace frasi {

// Lines are separated by a bare carriage return.
const QString kAiutoTesto = QStringLiteral(
    "E' possibile inserire tag per completamento automatico nel testo delle segnalazioni\r"
    "<NOMECAMPO>  Nomecampo è un qualsiasi campo della tabella SCADCLI\r"
    "Esempi:<DATADOCUMENTO>  Data documento\r"
    "<NUMERORATA> Numero rata");

// Selects every row with an ID, in whatever order the database returns them.
db::Istruzione IstruzioneElenco() {
    return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                      QStringLiteral("  FRASISEGNALAZSCAD"), QStringLiteral("WHERE"),
                                      QStringLiteral("  ID IS NOT NULL")});
}

// Binds the ID as the only parameter and reads the first matching row only. When no row is found,
// nothing is returned.
std::optional<FraseSegnalazScad> Leggi(db::Connection &connessione, db::Transaction &transazione, qint64 id) {
    auto q = db::Istruzione(QStringLiteral("SELECT\n  ID, TITOLO, DESCRIZIONE, TESTO\nFROM\n  FRASISEGNALAZSCAD\nWHERE\n  ID=?"), {id})
                 .apri(connessione, transazione);
    if (!q->fetch()) return std::nullopt;
    FraseSegnalazScad f{q->intero64(0), q->testo(1), q->testo(2), q->testo(3)};
    q->close();
    return f;
}

} // namespace frasi

TFrasiSegnalazScadDati::TFrasiSegnalazScadDati(TDataModuleQuiralF &dm) : dm_(dm) {}
TFrasiSegnalazScadDati::~TFrasiSegnalazScadDati() = default;

// Because this reads through the main transaction, it can show a state older than what is
// committed now.
std::optional<FraseSegnalazScad> TFrasiSegnalazScadDati::Leggi(qint64 id) {
    TTabXForm &s = dm_.TabX();
    return frasi::Leggi(s.IBDatabase1, s.IBTransaction1, id);
}

// Whether the row is there now, as committed (the main transaction may
// still see a row deleted since it started).
bool TFrasiSegnalazScadDati::esiste(qint64 id) {
    db::Connection &c = dm_.TabX().IBDatabase1;
    // A separate read transaction sees what is committed at this moment. It is committed straight
    // away since nothing is written.
    db::Transaction tr(c, db::kMascheraLettura);
    const bool trovata = frasi::Leggi(c, tr, id).has_value();
    tr.commit();
    return trovata;
}

// With prendi true this takes the lock, and with false it releases it. Modifica and Elimina read a
// true result as "the lock was obtained".
bool TFrasiSegnalazScadDati::blocca(qint64 id, bool prendi) {
    return dm_.CheckLockFrasiSegnalazScad(QString::number(id), prendi);
}

void TFrasiSegnalazScadDati::RiavviaTransazione() { dm_.TabX().IBTransaction1.riavvia(); }

// Uses the window's refresh callback when one is set, so the list reopens on the same template.
// Otherwise it only restarts the main transaction.
void TFrasiSegnalazScadDati::aggiorna() {
    if (Aggiornamento) Aggiornamento();
    else RiavviaTransazione();
}

// The ID is taken from the generator before the insert, so it is known for the lock and for the
// caller. The row is committed before the lock is taken so that the lock refers to a row other
// users can see.
std::optional<qint64> TFrasiSegnalazScadDati::Nuovo() {
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        const qint64 id = s.ValoreGeneratore(QStringLiteral("IDFRASISEGNALAZSCADCOUNTER")).toLongLong();
        db::Istruzione(QStringList{QStringLiteral("INSERT INTO FRASISEGNALAZSCAD("), QStringLiteral("ID"),
                                   QStringLiteral(")"), QStringLiteral("VALUES("), QStringLiteral("?"), QStringLiteral(")")},
                       {id})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
        // The new row is held like an edited one: another user can neither
        // edit nor delete it before it is saved or cancelled.
        blocca(id, true);
        return id;
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        dm_.messaggi().errore(QStringLiteral("Errore interno durante l'inserimento della nuova frase segnalazioni scadenze:\r") +
                              e.messaggio());
        return std::nullopt;
    }
}

// The lock is taken first and then existence is checked. A database error during the check counts
// the same as a missing row. On refusal the lock is released again. On success it is kept for the
// editor until Memorizza or Annulla.
bool TFrasiSegnalazScadDati::Modifica(std::optional<qint64> id) {
    if (!id) {
        dm_.messaggi().avviso(kNessunaSelezionata);
        return false;
    }
    // A lock on a row that is gone holds nothing: such a row counts as
    // deleted by someone else.
    bool libera = blocca(*id, true);
    if (libera) {
        try {
            libera = esiste(*id);
        } catch (const db::DbError &) {
            libera = false;
        }
    }
    if (!libera) {
        blocca(*id, false);
        dm_.messaggi().avviso(kInUso);
        return false;
    }
    aggiorna();
    return true;
}

// Checks title, description and text in that order and stops at the first refusal. CampoErrato is
// left on that field, and is reset to Nessuno only when every field passes. A length of 0 means no
// limit, so only the text is unlimited.
std::optional<QString> TFrasiSegnalazScadDati::controlla(const FraseSegnalazScad &dati) {
    const struct {
        const QString &testo;
        CampoFrase campo;
        int lunghezza;
        const char *vuoto;
        const char *nome;
    } campi[] = {
        {dati.TITOLO, CampoFrase::Titolo, frasi::kLunghezzaTitolo, "Si prega di specificare un titolo", "il titolo"},
        {dati.DESCRIZIONE, CampoFrase::Descrizione, frasi::kLunghezzaDescrizione, "Si prega di specificare una descrizione",
         "la descrizione"},
        {dati.TESTO, CampoFrase::Testo, 0, "Si prega di specificare un testo", "il testo"},
    };
    for (const auto &c : campi) {
        CampoErrato = c.campo;
        // A field of only spaces counts as empty.
        if (c.testo.trimmed().isEmpty()) return QString::fromUtf8(c.vuoto);
        // Length is counted after trimming. An 11-character title is refused with "al massimo 10
        // caratteri", while a 10-character title with surrounding spaces passes.
        if (c.lunghezza > 0 && c.testo.trimmed().size() > c.lunghezza)
            return QStringLiteral("Attenzione: %1 può contenere al massimo %2 caratteri").arg(QString::fromUtf8(c.nome)).arg(c.lunghezza);
        // Every character must be representable in Windows-1252. If not, the refusal lists the
        // characters that cannot be stored.
        const win1252::Codifica codifica = win1252::codifica(c.testo);
        if (!codifica.completa())
            return QStringLiteral("Attenzione: %1 contiene caratteri che l'archivio non può memorizzare.\r").arg(QString::fromUtf8(c.nome)) +
                   win1252::descriviEsclusi(codifica.esclusi);
    }
    CampoErrato = CampoFrase::Nessuno;
    return std::nullopt;
}

bool TFrasiSegnalazScadDati::Memorizza(qint64 id, const FraseSegnalazScad &dati) {
    Messaggi &m = dm_.messaggi();
    // The checks come first: a refusal keeps the editor open with the lock
    // still held, so that nobody else changes the row meanwhile. The lock
    // is a pending update of the row in a transaction of its own, so it is
    // released just before the row is written; when the write fails it is
    // taken back for the editor that stays open.
    if (const auto rifiuto = controlla(dati)) {
        m.avviso(*rifiuto);
        return false;
    }
    blocca(id, false);
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        // Title and description are stored trimmed and the text is stored as typed. All three have
        // apostrophes turned into accents first.
        const int righe =
            db::Istruzione(QStringList{QStringLiteral("UPDATE FRASISEGNALAZSCAD SET"), QStringLiteral("TITOLO=?,"),
                                       QStringLiteral("DESCRIZIONE=?,"), QStringLiteral("TESTO=?"), QStringLiteral("WHERE"),
                                       QStringLiteral("  ID=?")},
                           {formati::apiciInAccenti(dati.TITOLO.trimmed()), formati::apiciInAccenti(dati.DESCRIZIONE.trimmed()),
                            formati::apiciInAccenti(dati.TESTO), id})
                .esegui(s.IBDatabase1, tr);
        if (righe == 0) {
            // Nothing to write to: the row is gone (removed by hand or by a
            // program that ignores the lock). Saying so beats losing the text.
            annullaRetaining(tr);
            m.errore(QStringLiteral("Errore interno durante il salvataggio dei dati:\r") +
                     QStringLiteral("la frase segnalazioni scadenze con ID %1 non esiste più").arg(id));
            return false;
        }
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(QStringLiteral("Errore interno durante il salvataggio dei dati:\r") + e.messaggio());
        blocca(id, true);
        return false;
    }
    return true;
}

// The lock is released in every state. Only a template still being inserted has its row, which
// holds just an ID, deleted. An edited row keeps its last saved texts.
void TFrasiSegnalazScadDati::Annulla(qint64 id, StatoFrasi stato) {
    blocca(id, false);
    if (stato != StatoFrasi::Inserimento) return;
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        db::Istruzione(QStringList{QStringLiteral("DELETE FROM FRASISEGNALAZSCAD"), QStringLiteral("WHERE"), QStringLiteral("  ID=?")},
                       {id})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        // When the delete fails, the message gives the ID so the row can be removed by hand.
        dm_.messaggi().errore(QStringLiteral("Errore interno:\r") + e.messaggio() + QStringLiteral("\r\r") +
                              QStringLiteral("cancellare manualmente il record con ID ") + QString::number(id));
    }
}

// The lock is taken only as a probe and is released at once in every case, before the question and
// the delete. The list is refreshed before asking, so the user confirms against current data.
// Cancelling the question returns false and changes nothing.
bool TFrasiSegnalazScadDati::Elimina(std::optional<qint64> id) {
    Messaggi &m = dm_.messaggi();
    if (!id) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    bool libera = blocca(*id, true);
    if (libera) {
        try {
            libera = esiste(*id);
        } catch (const db::DbError &) {
            libera = false;
        }
    }
    blocca(*id, false);
    if (!libera) {
        m.avviso(kInUso);
        return false;
    }
    aggiorna();
    if (!m.domanda(QStringLiteral("Confermare l'eliminazione della frase segnalazioni scadenze?"))) return false;
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        db::Istruzione(QStringList{QStringLiteral("DELETE FROM FRASISEGNALAZSCAD"), QStringLiteral("WHERE"), QStringLiteral("  ID=?")},
                       {*id})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
        return true;
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(QStringLiteral("Errore interno durante l'eliminazione:\r") + e.messaggio());
        return false;
    }
}
