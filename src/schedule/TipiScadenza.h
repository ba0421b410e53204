#pragma once

// The four installment tables and what differs between them. Every window
// of the schedule maintenance receives the kind number (0..3) and takes
// from here its table, document table, generator, title word, the columns
// the table carries and the numbers its layouts are stored under.

#include "TabelleRate.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class TDataModuleQuiralF;

namespace scadenze {

enum class TipoScadenza { Clienti = 0, Fornitori = 1, ClientiOrdini = 2, FornitoriOrdini = 3 };

struct DescrizioneTipo {
    TipoScadenza tipo;
    rate::Tabella tabellaRate;
    QString tabella;          // SCADCLI, SCADFOR, SCADCLIO, SCADFORO
    QString tabellaDocumenti; // FATTURE, FATTURECAR, ORDC, ORDF
    QString generatore;       // of CODICEINTERNO
    QString parolaTitolo;     // "clienti", "fornitori", ...
    bool clienti;             // kinds 0 and 2: the person is a customer
    bool codiceAlternativo;   // the table has CODICEPERSONAALTERNATIVO
    bool giroEffetto;         // the table has ID_GIRO_EFFETTO_A_BANCA (kind 0)
    bool riemissione;         // the table has RIEMISSIONE (kinds 0 and 1)
    int situazioneFinestra;   // placement of the schedule window
    int situazioneGriglia;    // column layout of its list
};

// The description of a kind; throws Errore for a number outside 0..3.
const DescrizioneTipo &Descrizione(int tipo);
inline const DescrizioneTipo &Descrizione(TipoScadenza tipo) { return Descrizione(static_cast<int>(tipo)); }

// One row of an installment table: column name -> value, NULL as an
// invalid QVariant. Dates are QDate, amounts are Centesimi or numbers,
// flags and codes integers.
using RigaScadenza = QHash<QString, QVariant>;

// Takes (blocca true) or releases (false) the row lock of the kind's table
// on an installment: CheckLockScadCli, CheckLockScadFor, CheckLockScadCliO
// or CheckLockScadForO of the data module.
bool CheckLockScadenza(TDataModuleQuiralF &dm, int tipo, const QString &codiceInterno, bool blocca);

// What the schedule frames show of an installment's person: the customer
// (customer kinds) or the supplier with that code, as stored; nothing when
// there is none. Database errors propagate as db::DbError.
struct Persona {
    QString RagSoc, Indirizzo, Citta;
};
std::optional<Persona> DecodificaPersona(TDataModuleQuiralF &dm, bool clienti, const QString &codice);

// The payment types (TIPIPAG) ordered by DESCRIZIONE, as the editor's list
// and the consultation frame show them.
struct TipoPagamento {
    int codice = 0;
    QString descrizione;
};
std::vector<TipoPagamento> TipiPagamento(TDataModuleQuiralF &dm);

} // namespace scadenze
