#pragma once

// The interrogation page's work on its definitions, without widgets: new
// (ID and title only), edit and delete under the interrogation lock, the
// editor's checks and its write with the report kind / ordering rule, the
// cancel of a new definition, and the count. Every question, refusal and
// failure goes through the data module's Messaggi with the window's texts.

#include "Interrogazione.h"

#include <QString>

#include <functional>
#include <optional>

class TDataModuleQuiralF;

// The mode of the interrogation page.
enum class ModoInterrogazione { Lista = 0, Inserimento = 1, Editazione = 2 };

// The editor field a refusal points at.
enum class CampoInterrogazione {
    Nessuno,
    Titolo,
    DataStampa,
    DataScadenzaInizio,
    DataScadenzaFine,
    DataDocumentoInizio,
    DataDocumentoFine,
    CodiceCliFor,
    Banca,
    Pagamento,
    NsBanca
};

// The editor as the user left it: texts as typed (empty when not set), the
// payment type as the code at the selected position of the list (none when
// nothing is selected), the radio groups as the values they store.
struct DatiEditorInterrogazione {
    QString Titolo;
    QString DataStampa;
    QString DataScadenzaInizio, DataScadenzaFine;
    QString DataDocumentoInizio, DataDocumentoFine;
    QString CodiceCliFor;
    QString Banca, Pagamento, NsBanca;
    std::optional<qint64> CodiceTipoPagamento;
    int TipoReport = interrogazioni::kReportStandard;
    int Ordinamento = interrogazioni::kOrdinaDataScadenza;
    int Selezione = interrogazioni::kSoloNonEmessa;
    int Selezione1 = interrogazioni::kSoloFatture;
    bool NoteCreditoDetr = false;

    friend bool operator==(const DatiEditorInterrogazione &, const DatiEditorInterrogazione &) = default;
};

// The title prompt: the text shown in the field, the title typed or nothing
// when the prompt was cancelled.
using RichiestaTitolo = std::function<std::optional<QString>(const QString &testo)>;

class TIntScadDati {
public:
    // 'tipo' 0 customers, 1 suppliers; throws Errore for any other.
    TIntScadDati(TDataModuleQuiralF &dm, int tipo, bool storico);

    const interrogazioni::DescrizioneInterrogazioni &Descrizione() const { return descrizione_; }
    bool Storico() const { return descrizione_.storico; }

    // The definition (or snapshot header) as committed, nothing when gone.
    std::optional<interrogazioni::DefinizioneInterrogazione> Leggi(qint64 id);

    // "&Nuovo": asks a title until it is acceptable or the prompt is
    // cancelled, then inserts a row with the new ID and the title only.
    // The new ID, or nothing (cancelled, refused in history mode, failed:
    // the failure shown).
    std::optional<qint64> Nuovo(const RichiestaTitolo &chiediTitolo);

    // "Edit &X": takes the interrogation lock on the definition and holds
    // it. False after a refusal was shown.
    bool Modifica(std::optional<qint64> id);

    // "&Elimina": checks the lock, asks, deletes. True when deleted.
    bool Elimina(std::optional<qint64> id);

    // The editor of a new definition: everything empty, the first item of
    // every group, the title as stored and today as print date.
    DatiEditorInterrogazione PerInserimento(qint64 id);
    // The editor filled from a definition.
    static DatiEditorInterrogazione PerEditazione(const interrogazioni::DefinizioneInterrogazione &def);
    // The ordering can be chosen for every report kind but "Totali",
    // which lists by due date.
    static bool OrdinamentoAbilitato(int tipoReport) { return tipoReport != interrogazioni::kReportTotali; }

    // "&Memorizza" (IntScad_Memorizzazione): checks the editor (a refusal is
    // shown and its field left in CampoErrato), writes every column and
    // releases the interrogation lock. True when saved; on a failure the
    // editor stays open with its values.
    bool Memorizza(qint64 id, ModoInterrogazione modo, const DatiEditorInterrogazione &dati);

    // "&Annulla": releases the lock; a new definition's row is removed.
    void Annulla(qint64 id, ModoInterrogazione modo);

    // EditaSca_ConteggioInterrogazione on the definition with that ID (0
    // when it is gone), in a read transaction of its own.
    qint64 Conteggio(qint64 id, bool soloTeste);

    // Ends the main transaction and starts it again, so that the next read
    // sees what other users committed (every write here is already
    // committed retaining).
    void RiavviaTransazione();

    CampoInterrogazione CampoErrato = CampoInterrogazione::Nessuno;

    // What "Edit &X" and "&Elimina" run once the lock check has passed, to
    // show the list as other users have left it: the window closes its
    // list, restarts the main transaction and reopens the list on the same
    // definition. Without it the main transaction is only restarted.
    std::function<void()> Aggiornamento;

private:
    // Leggi once the row's lock is held: whether the row is there, nothing
    // after a database error (shown).
    std::optional<bool> leggiDopoBlocco(qint64 id);
    void aggiorna();
    bool blocca(qint64 id, bool prendi);
    // The refusal when the checks fail, nothing when the editor can be saved.
    std::optional<QString> controlla(qint64 id, const DatiEditorInterrogazione &dati);
    void scrivi(qint64 id, ModoInterrogazione modo, const DatiEditorInterrogazione &dati);
    bool esiste(const QString &tabella, const QString &codice, bool numerico);

    TDataModuleQuiralF &dm_;
    const interrogazioni::DescrizioneInterrogazioni &descrizione_;
};
