#pragma once

// The reminder templates ("frasi segnalazioni scadenze") without widgets:
// the list statement, reading one template, and the window's operations
// (new, edit under the template lock, save with its checks, cancel,
// delete). Questions, refusals and failures go through the data module's
// Messaggi with the window's texts.

#include <Istruzione.h>

#include <QString>

#include <functional>
#include <optional>

class TDataModuleQuiralF;

namespace db {
class Connection;
class Transaction;
} // namespace db

// Interface state of the template window.
enum class StatoFrasi { Consultazione = 0, Inserimento = 1, Editazione = 2 };

// The editor field a refusal points at.
enum class CampoFrase { Nessuno, Titolo, Descrizione, Testo };

// One row of FRASISEGNALAZSCAD, texts as stored (apostrophes as the acute
// accent), NULL as empty.
struct FraseSegnalazScad {
    qint64 ID = 0;
    QString TITOLO;
    QString DESCRIZIONE;
    QString TESTO;
    friend bool operator==(const FraseSegnalazScad &, const FraseSegnalazScad &) = default;
};

namespace frasi {

constexpr int kLunghezzaTitolo = 10;
constexpr int kLunghezzaDescrizione = 50;
constexpr int kSituazioneFinestra = 41;
constexpr int kSituazioneGriglia = 42;

// What the help button beside the text shows.
extern const QString kAiutoTesto;

// Every template: the window's list and the grid's initial statement.
db::Istruzione IstruzioneElenco();

// One template read in the transaction given, nothing when there is none.
std::optional<FraseSegnalazScad> Leggi(db::Connection &connessione, db::Transaction &transazione, qint64 id);

} // namespace frasi

class TFrasiSegnalazScadDati {
public:
    explicit TFrasiSegnalazScadDati(TDataModuleQuiralF &dm);
    ~TFrasiSegnalazScadDati();
    TFrasiSegnalazScadDati(const TFrasiSegnalazScadDati &) = delete;
    TFrasiSegnalazScadDati &operator=(const TFrasiSegnalazScadDati &) = delete;

    // The template as the main transaction sees it.
    std::optional<FraseSegnalazScad> Leggi(qint64 id);

    // "&Nuovo": a row holding only a new ID, committed, and held by the
    // template lock until it is saved or cancelled, so that nobody else
    // edits or deletes it meanwhile. The ID, or nothing after the failure
    // was shown.
    std::optional<qint64> Nuovo();

    // "Edit &X": takes the template lock and holds it, then refreshes the
    // list (Aggiornamento). False after the refusal was shown.
    bool Modifica(std::optional<qint64> id);

    // "&Memorizza": checks the editor (the refusal shown, its field in
    // CampoErrato), writes the three texts and releases the lock. True when
    // saved; otherwise the editor stays open and the lock held.
    bool Memorizza(qint64 id, const FraseSegnalazScad &dati);

    // "&Annulla": releases the lock; a new template's row is removed.
    void Annulla(qint64 id, StatoFrasi stato);

    // "&Elimina": probes the lock, refreshes, asks, deletes. True when
    // deleted.
    bool Elimina(std::optional<qint64> id);

    // Ends the main transaction with a rollback and starts it again.
    void RiavviaTransazione();

    CampoFrase CampoErrato = CampoFrase::Nessuno;

    // What the lock checks run once passed, so that the list shows what
    // other users left: the window reopens its list on the same template.
    // Without it the main transaction is only restarted.
    std::function<void()> Aggiornamento;

private:
    bool blocca(qint64 id, bool prendi);
    bool esiste(qint64 id);
    void aggiorna();
    std::optional<QString> controlla(const FraseSegnalazScad &dati);

    TDataModuleQuiralF &dm_;
};
