#pragma once

// What the two postings of a returned RiBa bill share ("Contabilizza
// Insoluto" and "Contab. pag. insoluto"): the current row of the editing
// session, redirected from a group member to its head, the installments an
// entry is made for (a head's members, or the row itself), and the lines
// of the summary the two dialogs show.

#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TSessioneEditaScad;

namespace db {
class Connection;
class Transaction;
} // namespace db

// One installment to post, one entry each.
struct TScadDaContab {
    int NUMERORATA = 0;
    QDate DATASCADENZA;
    Centesimi IMPORTORATA;
    QString NUMERODOCUMENTO;
    QDate DATADOCUMENTO;
    QString LINEADOCUMENTO;
    QString IDDOCUMENTO;
    qint64 CODICEINTERNO = 0;
    int TIPODOC = 0;
    QString NOTE; // the paid-after-unpaid posting only
    // Already posted by an earlier run that stopped half way through a
    // group: it keeps its entry and is not posted again.
    bool GiaContabilizzata = false;
};

// The session row the posting starts from.
struct TRigaInsoluto {
    qint64 CODICEINTERNO = 0;
    int RAGGRUPPATO = 0;
    qint64 CODICEINTRAGGRUPP = 0;
    int PAGATO = 0;
    int CONTABILIZZATO_INS = 0;
    int CONTABILIZZATO_PAGINS = 0;
    std::optional<qint64> CODICEPAGAMENTO;
    std::optional<qint64> CODICENSBANCA;
    QString CODICEPERSONA;
    bool Capogruppo() const { return CODICEINTRAGGRUPP < 0; }
};

namespace insoluti {

// Which of the two postings: the texts and the mark differ.
enum class Posting { Insoluto, PagamentoInsoluto };

// The current row, read on the session's main transaction; a member is
// redirected to its head when the user agrees (after 'annullaRicerca', so
// that the grid can show the head). Nothing when the click ends here (the
// warning or the "No" already given); 'posizione' is set to the head when
// the cursor is to move there. Throws db::DbError.
std::optional<TRigaInsoluto> RigaCorrente(TSessioneEditaScad &sessione, Posting posting,
                                          std::optional<qint64> codiceCorrente,
                                          const std::function<void()> &annullaRicerca,
                                          std::optional<qint64> &posizione);

// The installments of the entries: a head's members by NUMERORATA, or the
// row itself; those whose mark of this posting is already set are flagged.
// Throws db::DbError.
std::vector<TScadDaContab> ScadenzeDaContabilizzare(TSessioneEditaScad &sessione, Posting posting,
                                                    const TRigaInsoluto &riga);

// Marks a session row posted (the posting's flag 1, its identifier the
// entry's internal code, or NULL for a grouping head) on the given
// transaction, only while it is not posted yet: a row already posted, or
// gone, throws db::DbError, so that nothing is posted twice.
void MarcaRiga(db::Connection &connessione, db::Transaction &transazione, qint64 sessione, Posting posting,
               qint64 codiceInterno, std::optional<int> registrazione);

// Lines 1 and 2 of an installment's summary: "Documento n° 12 del
// 10/01/2024 (linea FT)" (and "    *** NOTA CREDITO ***" for a credit
// note), "Rata n° 1 in scadenza al 31/03/2024".
QStringList TestaRiepilogo(const TScadDaContab &scadenza);
// The line that closes each installment of the summary: 77 underscores.
QString ChiusuraRiepilogo();

// The payment terms' and customer's checks both postings make, from what
// the joined read found; the first warning, or nothing.
struct TAnagraficaInsoluto {
    qint64 CodicePagamento = 0;
    bool PagamentoTrovato = false;
    QString ModalitaPagamento;
    QString Cliente;
    bool ClienteTrovato = false;
    QString ContoCliente;
    bool ContoClienteTrovato = false;
    QString RagSoc;
};
std::optional<QString> ControllaAnagrafica(const TAnagraficaInsoluto &a);

} // namespace insoluti
