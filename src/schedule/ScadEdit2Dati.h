#pragma once

// The installment editor without its widgets: the fields as the user typed
// them, the checks of a save (those that need the database included), the
// one UPDATE that writes the whole row and what is undone when it fails,
// and the references of a new row shown when its editing starts.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class TDataModuleQuiralF;

namespace db {
class Valore;
}

// Every field of the editor as text, as typed; the radio groups as their
// position and the check boxes as ticked or not.
struct TCampiScadEdit2 {
    // Read-only references of the row, written back as shown.
    QString DataDocumento;   // "dd/mm/yyyy"
    QString NumeroDocumento; // written back unchanged
    QString LineaDocumento;
    QString IDDocumento;
    QString NumeroRata;
    QString CodicePersona; // editable for the customer kinds only

    QString DataScadenza;
    QString TotaleRate;
    QString ImportoRata;      // "1234,5", "1.234,50"
    QString ImportoDocumento;
    QString CodiceBanca;
    QString DescrizioneBanca;
    QString ABI, CAB, CIN, ContoCorrente;
    QString IBAN;
    QString CodicePagamento;
    std::optional<int> TipoPagamento; // code of the selected payment type
    QString CodiceNsBanca;
    QString Note;
    int TipoDocumento = 0; // 0 "Fattura", 1 "Nota di credito"
    bool EmessaRichPagamento = false;
    int Pagato = 0; // 0 "Da pagare", 1 "Pagato", 2 "Insoluto", 3 "Insoluto pagato"
    bool Contabilizzato = false;
    QString IDContabilizzato;
    bool ContabilizzatoIns = false;
    QString IDContabilizzatoIns;
    bool ContabilizzatoPagIns = false;
    QString IDContabilizzatoPagIns;
    QString IDGiroEffetto; // kind 0 only
    bool Raggruppato = false;
    QString CodiceRaggruppamento;
};

// The field a refused check points at.
enum class CampoScadEdit2 {
    Nessuno,
    CodicePersona,
    DataScadenza,
    TotaleRate,
    ImportoRata,
    ImportoDocumento,
    CodiceBanca,
    IBAN,
    CodicePagamento,
    CodiceNsBanca,
    IDContabilizzato,
    IDContabilizzatoIns,
    IDContabilizzatoPagIns,
    IDGiroEffetto,
    Raggruppato,
};

struct TControlloScadEdit2 {
    QString Messaggio;
    CampoScadEdit2 Campo = CampoScadEdit2::Nessuno;
};

// What the editor shows of a row just created by the schedule window.
struct TRiferimentiScadEdit2 {
    QDate DataDocumento;
    QString NumeroDocumento;
    QString LineaDocumento;
    QString NumeroRata; // as text, empty for NULL
    QString IDDocumento;
    QString CodicePersona;
};

class TScadEdit2Dati {
public:
    // 'tipo' is the installment kind 0..3 (Errore outside it).
    TScadEdit2Dati(TDataModuleQuiralF &dm, int tipo);

    int Tipo() const { return tipo_; }
    bool Clienti() const;

    // The checks of a save, in their order; the first refusal, or nothing
    // when every field is acceptable. Nothing is shown here. Database
    // errors of the existence checks propagate as db::DbError.
    std::optional<TControlloScadEdit2> Controlla(const TCampiScadEdit2 &campi);
    // Its parts after the person, which the editor of an editing session
    // runs too: the installment's own fields (due date, Tot.rate, amounts,
    // bank, IBAN, payment terms, our bank), then the ledger identifiers
    // (with the remittance's where the table has it).
    std::optional<TControlloScadEdit2> ControllaRata(const TCampiScadEdit2 &campi);
    static std::optional<TControlloScadEdit2> ControllaIdentificativi(const TCampiScadEdit2 &campi, bool giroEffetto);

    // True when "Raggruppato" is unchecked while "Cod. Scad. Ragg." holds a
    // code greater than 0: the user is asked whether to empty it.
    static bool RaggruppamentoDaChiedere(const TCampiScadEdit2 &campi);

    // The whole save: the checks (a refusal is shown as a warning and its
    // field given back in 'campoErrato'), the grouping question (Yes
    // empties campi.CodiceRaggruppamento), then the UPDATE on the session's
    // main transaction, committed retaining. False after a refused check,
    // which never touches the row. A failed write is rolled back and, in
    // the insertion state (stato 1), the new row is deleted; then Errore is
    // thrown with the text to show.
    bool Memorizza(TCampiScadEdit2 &campi, const QString &codiceInterno, int stato,
                   CampoScadEdit2 *campoErrato = nullptr);

    // Only the UPDATE and its failure handling (no checks, no question).
    void Scrivi(const TCampiScadEdit2 &campi, const QString &codiceInterno, int stato);

    // The columns the UPDATE of a kind sets, in their order, with the
    // values the fields give them (empty fields NULL).
    static std::vector<std::pair<QString, db::Valore>> ValoriAggiornati(const TCampiScadEdit2 &campi, int tipo);
    // Columns the UPDATE of a kind sets, in their order.
    static QStringList ColonneAggiornate(int tipo);
    // The UPDATE of a kind: one "?" per column, then the CODICEINTERNO.
    static QString IstruzioneAggiornamento(int tipo);

    // The references of the row with that CODICEINTERNO, read on the
    // session's main transaction; nothing when there is no such row.
    std::optional<TRiferimentiScadEdit2> LeggiRiferimenti(const QString &codiceInterno);

    // Existence of master data by code, each counted in a short read.
    bool EsistePersona(const QString &codice);
    bool EsisteBanca(int codice);
    bool EsistePagamento(int codice);

    // A whole number in the range of a 32-bit column (the codes and
    // identifiers), or of a small integer column.
    static std::optional<int> LeggiIntero(const QString &testo);
    static std::optional<int> LeggiInteroCorto(const QString &testo);

private:
    bool conta(const QString &sql, const QVariant &codice);

    TDataModuleQuiralF &dm_;
    int tipo_;
};
