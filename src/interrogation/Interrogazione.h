#pragma once

// Saved interrogations over the installments of one side (customers or
// suppliers) and their history snapshots: the tables of each variant, the
// definition record, its reading, and the one statement that returns the
// installments of an interrogation in its order. Sessions, snapshots,
// printouts, the RiBa file, reminders and the command line all take their
// rows from ComponiSQLInterrogazione, so that all of them list the same
// rows in the same order.

#include <Istruzione.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDataModuleQuiralF;

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace interrogazioni {

// The tables and numbers of one variant of the interrogation window. All
// names come from this fixed list, never from input.
struct DescrizioneInterrogazioni {
    int tipo;                   // 0 customers, 1 suppliers
    bool storico;               // the list holds history snapshot headers
    QString tabellaElenco;      // INTSCAC, INTSCAF, STOSCACLIT, STOSCAFORT
    QString tabellaScadenze;    // SCADCLI, SCADFOR
    QString tabellaPersone;     // CLIENTI, FORNITO
    QString tabellaRigheStorico; // STOSCACLIR, STOSCAFORR
    QString generatore;         // of the list table's ID
    QString parolaTitolo;       // "clienti", "fornitori"
    int situazioneFinestra;     // window placement
    int situazioneElenco;       // column layout of the definition grid
    int situazioneSessione;     // column layout of the session grid
};

// The variant of a side (0 or 1) in normal or history mode; throws Errore
// for any other side.
const DescrizioneInterrogazioni &Descrizione(int tipo, bool storico);

// Titles are typed with at most this many characters.
constexpr int kLunghezzaTitolo = 40;

// TIPOREPORT
enum TipoReport : int { kReportStandard = 1, kReportConNote = 2, kReportTotali = 3, kReportBonifici = 4 };
// ORDINAMENTO (there is no 1)
enum Ordinamento : int { kOrdinaDataScadenza = 0, kOrdinaRagioneSociale = 2, kOrdinaNumeroFattura = 3 };
// SELEZIONE
enum Selezione : int { kSoloNonEmessa = 1, kSoloNonPagato = 2, kSoloNonContabilizzato = 3, kTutto = 4 };
// SELEZIONE1
enum SelezioneDocumenti : int { kSoloFatture = 0, kSoloNoteCredito = 1, kFattureENoteCredito = 2 };

// One row of INTSCAC / INTSCAF, or a snapshot header of STOSCACLIT /
// STOSCAFORT (same columns). An unset member is a NULL column. The title is
// kept as stored (apostrophes as the acute accent).
struct DefinizioneInterrogazione {
    qint64 ID = 0;
    QString TITOLO;
    std::optional<QDate> DATASTAMPA;
    std::optional<QDate> DATASCADENZAINIZIALE, DATASCADENZAFINALE;
    std::optional<QDate> DATADOCUMENTOINIZIALE, DATADOCUMENTOFINALE;
    std::optional<QString> CODICECLIFOR;
    std::optional<qint64> CODICEBANCA;
    std::optional<qint64> CODICEPAGAMENTO;
    std::optional<qint64> CODICETIPOPAGAMENTO;
    std::optional<qint64> CODICENSBANCA;
    std::optional<int> TIPOREPORT;
    std::optional<int> ORDINAMENTO;
    std::optional<int> SELEZIONE;
    std::optional<int> SELEZIONE1;
    std::optional<int> NOTECREDITODETR;

    friend bool operator==(const DefinizioneInterrogazione &, const DefinizioneInterrogazione &) = default;
};

// Every column of a definition (and of a snapshot header), ID first, in
// the tables' order.
QStringList ColonneDefinizione();

// The definition grid's statement: every column of the list table where
// ID is set.
db::Istruzione IstruzioneElenco(const DescrizioneInterrogazioni &d);

// The rows of the list table, by ID, read in the given transaction (started
// when idle). Database errors propagate as db::DbError.
std::vector<DefinizioneInterrogazione> LeggiElenco(db::Connection &connessione, db::Transaction &transazione,
                                                   const DescrizioneInterrogazioni &d);
// The row with that ID, nothing when there is none.
std::optional<DefinizioneInterrogazione> LeggiDefinizione(db::Connection &connessione, db::Transaction &transazione,
                                                          const DescrizioneInterrogazioni &d, qint64 id);
// The same two in a read-only transaction of their own, which sees what
// other users have committed.
std::vector<DefinizioneInterrogazione> LeggiElenco(db::Connection &connessione, const DescrizioneInterrogazioni &d);
std::optional<DefinizioneInterrogazione> LeggiDefinizione(db::Connection &connessione,
                                                          const DescrizioneInterrogazioni &d, qint64 id);
// The ID of the row with exactly that title (as typed: apostrophes are
// compared as stored), 0 when none: IDIntScaC, IDIntScaF, IDStoScaCliT or
// IDStoScaForT of the data module.
qint64 IDPerTitolo(TDataModuleQuiralF &dm, const DescrizioneInterrogazioni &d, const QString &titolo);

// The installments of the definition in its order.
//
// Normal mode: every column of the side's installment table (alias AA),
// joined to its customers or suppliers (alias BB) for the ordering by
// name, with the definition's criteria, each only when set, in this order:
// due date from / to, document date from / to, person, debtor bank,
// payment terms, payment type, our bank, document kind (a NULL SELEZIONE1
// reads as invoices only), status. Ordered by due date, business name or
// document number (a NULL or unknown ORDINAMENTO reads as due date), with
// ties broken by CODICEINTERNO, so that every user of the statement lists
// the same rows in the same order.
//
// History mode: every column of the snapshot's rows, in NRIGA order.
//
// Every value is a bound parameter.
db::Istruzione ComponiSQLInterrogazione(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def);

// The expressions the statement is ordered by, in their order, the
// tie-breaker last.
QStringList ChiaviOrdinamento(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def);

// The same rows with one more column, kColonnaPosizione: the position of
// each row in the interrogation's order, 1 to n (ROW_NUMBER() over
// ChiaviOrdinamento), and no ORDER BY. What a copy of the rows into a table
// (an editing session, a history snapshot) takes its NRIGA from, in one
// INSERT ... SELECT whose cost grows with the rows, not with their square.
extern const QString kColonnaPosizione;
db::Istruzione ComponiSQLInterrogazioneNumerata(const DescrizioneInterrogazioni &d,
                                                const DefinizioneInterrogazione &def);

// The count of that statement ("TOT"); with 'soloTeste' only the rows that
// are not merged into a grouping (COALESCE(CODICEINTRAGGRUPP,0)<=0).
db::Istruzione IstruzioneConteggio(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def,
                                   bool soloTeste);
// The count run in a read-only transaction of its own.
qint64 EditaSca_ConteggioInterrogazione(db::Connection &connessione, const DescrizioneInterrogazioni &d,
                                        const DefinizioneInterrogazione &def, bool soloTeste);

// The installments of the definition in its order as text for a script:
// a heading line with the names of kColonneCsv, then one line per row,
// fields separated by ";", dates "dd/MM/yyyy", amounts with a decimal comma
// and no thousands separator, NULL as an empty field; a text holding ";",
// a quote or a line break is quoted, its quotes doubled. Each line goes to
// 'riga' as soon as it is read, in a read-only transaction of its own.
extern const QStringList kColonneCsv;
void ScriviCsv(db::Connection &connessione, const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def,
               const std::function<void(const QString &)> &riga);

} // namespace interrogazioni
