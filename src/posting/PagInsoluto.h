#pragma once

// "Contab. pag. insoluto" of a customer editing session, without widgets:
// the customer paid a returned RiBa bill (PAGATO 3), and each installment
// gets the entry of a payment posting (one entry per installment) from a
// customer payment causale chosen in the dialog. A grouping head is posted
// as its members, one entry each.
//
// Each entry and the mark of its installment (CONTABILIZZATO_PAGINS and
// ID_CONTABILIZZATO_PAGINS on the session's row) are one unit of work, as
// in every posting of the session (TSerieRegistrazioni); a head is marked, with
// no identifier, together with its last member, and a run stopped half way
// through a group posts only the members left the next time.

#include "ContPagDati.h"
#include "ScadDaContab.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDataModuleContabF;
class TSessioneEditaScad;

// What the dialog shows.
struct TRiepilogoPagInsoluto {
    QString ClienteCodice;
    QString ClienteRagSoc;
    QStringList Righe; // the summary, line by line
    bool NotaCredito = false;
    QDate DataProposta; // the first installment's due date
};

// What the dialog gives after "Si": the registration date and the payment
// causale, read and checked.
struct TDatiPagInsoluto {
    QDate Data;
    TCausalePagamento Causale;
};

// The dialog, with the accounting data module of the posting: its answer,
// or nothing for "No".
using ChiediPagInsoluto =
    std::function<std::optional<TDatiPagInsoluto>(const TRiepilogoPagInsoluto &, TDataModuleContabF &)>;

namespace insoluti {

// "*PAG. INS.* FT N° 12 nota" (the note when there is one) or "*PAG. INS.*
// FT N° 12 del 10/01/2024"; with "StdContabScad" 1 "*PAG. INS.* " and the
// grouped-bill text, given as 'raggruppata'.
QString DescrizionePagInsoluto(const TScadDaContab &scadenza, const std::optional<QString> &raggruppata);

// The entry of one installment, as the payment posting's entry of one
// installment, the customer's account as the subject's.
TRegistrazione RegistrazionePagInsoluto(const TCausalePagamento &causale, const TScadDaContab &scadenza,
                                        const QString &cliente, const QString &contoCliente, const QDate &data,
                                        const QString &descrizione);

// The title and description of a customer payment causale typed as an
// integer; nothing when it is not one or is unknown. Throws db::DbError.
std::optional<std::pair<QString, QString>> DecodificaCausalePagC(TDataModuleContabF &contab, const QString &testo);

} // namespace insoluti

class TContPagInsoluto {
public:
    struct Esito {
        // Some entry was written (and its installment marked): the session
        // must be reread, even when a later one failed.
        bool scritto = false;
        // The row the grid's cursor goes to.
        std::optional<qint64> posizione;
    };

    explicit TContPagInsoluto(TSessioneEditaScad &sessione);

    // The posting on the session's current row.
    Esito Esegui(std::optional<qint64> codiceCorrente, const ChiediPagInsoluto &chiedi,
                 const std::function<void()> &annullaRicerca = {});

    // The internal codes of the entries written by the last run, in order.
    const std::vector<int> &Registrazioni() const { return registrazioni_; }

private:
    TSessioneEditaScad &sessione_;
    std::vector<int> registrazioni_;
};
