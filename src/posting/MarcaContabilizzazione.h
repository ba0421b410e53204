#pragma once

// The posted marks of installments: which posting a mark records (its flag
// and the identifier of its entry), where it is written, and the marker
// every posting of a session uses in the unit of work of its entry.

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Statement;
class Transaction;
} // namespace db

// Where the posted mark of an installment is written.
enum class DestinazioneMarca {
    // The session's row in EDITASCA and the live installment (SCADCLI /
    // SCADFOR): a normal session, in the transaction that holds its lock.
    Sessione,
    Storico, // the live installment alone: a session on a snapshot
    // The session's row, the live installment and the installment's rows in
    // every snapshot: "Contabilizza Distinta".
    Distinta,
};

// Which posting a mark records: its flag and the identifier of its entry.
enum class TipoContabilizzazione {
    Pagamento,         // CONTABILIZZATO, ID_CONTABILIZZATO
    Insoluto,          // CONTABILIZZATO_INS, ID_CONTABILIZZATO_INS
    PagamentoInsoluto, // CONTABILIZZATO_PAGINS, ID_CONTABILIZZATO_PAGINS
};

// The flag and the identifier columns of a posting.
std::pair<QString, QString> ColonneMarca(TipoContabilizzazione contabilizzazione);

// Marks installments posted (the posting's flag 1, its identifier the
// entry's internal code) on the given transaction, with statements
// prepared once. Only an installment not
// yet posted is marked: one that is already posted, or gone, stops the
// posting, so that nothing is posted twice.
class TMarcaContabilizzazione {
public:
    TMarcaContabilizzazione(db::Connection &connessione, db::Transaction &transazione, int tipo, qint64 sessione,
                            DestinazioneMarca destinazione,
                            TipoContabilizzazione contabilizzazione = TipoContabilizzazione::Pagamento);
    ~TMarcaContabilizzazione();
    TMarcaContabilizzazione(const TMarcaContabilizzazione &) = delete;
    TMarcaContabilizzazione &operator=(const TMarcaContabilizzazione &) = delete;

    // Marks one installment; no entry code marks a grouping head, posted as
    // its members. Throws db::DbError on a database failure (another user
    // holding the row) and when the installment is not there to mark ("la
    // scadenza con codice interno 12 risulta già contabilizzata, modificata
    // da un altro utente o non esiste più"; a bill list's installment is
    // marked only while its live row is as the session shows it): the
    // caller shows it after its own heading.
    void Marca(qint64 codiceInterno, std::optional<int> codiceRegistrazione);

private:
    struct Istruzione {
        std::unique_ptr<db::Statement> q;
        bool conSessione; // the session's code is bound after the identifier
        bool unaRiga;     // exactly one row, or the installment is not there to mark
    };
    qint64 sessione_;
    std::vector<Istruzione> istruzioni_;
};
