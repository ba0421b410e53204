#pragma once

// "Contabilizza Insoluto" of a customer editing session, without widgets:
// the bank returned a RiBa bill unpaid (PAGATO 2), and the entry debits the
// customer again for the installment and the bank's unpaid charges,
// crediting the accounts of the causale our bank has for unpaid bills. A
// grouping head is posted as its members, one entry each, and the charges
// are split over them.
//
// Each entry and the mark of its installment (CONTABILIZZATO_INS and
// ID_CONTABILIZZATO_INS on the session's row) are one unit of work on the
// session's main transaction: the entry's internal code is drawn, the
// installment marked with it, then the entry written, whose commit makes
// both permanent; a failure undoes both. A head is marked, with no
// identifier, together with its last member. A run that stops half way
// through a group leaves the members it posted marked, and the next run
// posts only the others.

#include "ScadDaContab.h"
#include "TipiContabili.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDataModuleContabF;
class TSessioneEditaScad;

// What the dialog shows and proposes.
struct TRiepilogoInsoluto {
    QString CausaleCodice;
    QString CausaleDescrizione;
    QString ClienteCodice;
    QString ClienteRagSoc;
    QStringList Righe; // the summary, line by line
    bool NotaCredito = false;
    QDate DataProposta; // invalid when there is nothing to propose
};

// The dialog: the date confirmed, or nothing for "No".
using ChiediDataInsoluto = std::function<std::optional<QDate>(const TRiepilogoInsoluto &)>;

namespace insoluti {

// The bank's charges of one return over n installments: each bears S / n
// to the cent below, and the cents left over go one each to the last
// installments (10,00 over three: 3,33 3,33 3,34; 0,02 over four: 0,00
// 0,00 0,01 0,01). No share is below zero and they add up to S exactly.
// One installment bears all of it.
std::vector<Centesimi> RipartisciSpese(Centesimi spese, size_t installments);

// The accounts of the entry: the customer's, the causale's CONTO1 and,
// when set, CONTO2 (which then takes the charges).
struct TContiInsoluto {
    QString Causale;
    QString Cliente;
    QString ContoCliente;
    QString Conto1;
    QString Conto2;
};

// The entry of one installment bearing 'spese' of the charges, without its
// registration date: customer "D" for the installment plus the charges,
// CONTO1 "A" for the installment (for both without CONTO2), CONTO2 "A" for
// the charges.
TRegistrazione RegistrazioneInsoluto(const TScadDaContab &scadenza, Centesimi spese, const TContiInsoluto &conti);

// One journal line of the summary: the account cut to 11 characters, the
// amount right-aligned in 13 in the column of its side, the description.
QString RigaMovimento(const QString &conto, const QString &segno, Centesimi importo, const QString &descrizione);

} // namespace insoluti

class TContabInsoluto {
public:
    struct Esito {
        // Some entry was written (and its installment marked): the session
        // must be reread, even when a later one failed.
        bool scritto = false;
        // The row the grid's cursor goes to.
        std::optional<qint64> posizione;
    };

    explicit TContabInsoluto(TSessioneEditaScad &sessione);

    // The posting on the session's current row. 'dataSchermo' is the date
    // confirmed last in this session window, proposed under the parameter
    // "UltimaRegistrazioneScherm" and replaced by the date confirmed.
    Esito Esegui(std::optional<qint64> codiceCorrente, QDate &dataSchermo, const ChiediDataInsoluto &chiediData,
                 const std::function<void()> &annullaRicerca = {});

    // The internal codes of the entries written by the last run, in order.
    const std::vector<int> &Registrazioni() const { return registrazioni_; }

private:
    TSessioneEditaScad &sessione_;
    std::vector<int> registrazioni_;
};
