#pragma once

// What the two postings of a returned RiBa bill share ("Contabilizza
// Insoluto" and "Contab. pag. insoluto"): their opening (the current row of
// the editing session, redirected from a group member to its head, its
// checks, the installments an entry is made for: a head's members, or the
// row itself), the head marked alone, the end of the series, and the lines
// of the summary the two dialogs show. Which of the two postings is given
// as TipoContabilizzazione::Insoluto or PagamentoInsoluto: the texts and
// the mark differ.

#include "Centesimi.h"
#include "MarcaContabilizzazione.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Messaggi;
class TSerieRegistrazioni;
class TSessioneEditaScad;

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

// The current row, read on the session's main transaction; a member is
// redirected to its head when the user agrees (after 'annullaRicerca', so
// that the grid can show the head). Nothing when the click ends here (the
// warning or the "No" already given); 'posizione' is set to the head when
// the cursor is to move there. Throws db::DbError.
std::optional<TRigaInsoluto> RigaCorrente(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                          std::optional<qint64> codiceCorrente,
                                          const std::function<void()> &annullaRicerca,
                                          std::optional<qint64> &posizione);

// The installments of the entries: a head's members by NUMERORATA, or the
// row itself; those whose mark of this posting is already set are flagged.
// Throws db::DbError.
std::vector<TScadDaContab> ScadenzeDaContabilizzare(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                                    const TRigaInsoluto &riga);

// What the opening of a posting found: the row (a head when redirected)
// and its installments.
struct TAperturaInsoluto {
    TRigaInsoluto riga;
    std::vector<TScadDaContab> scadenze;
};

// The posting's own reading and checks of the row after the shared ones:
// the first warning, or nothing. May throw db::DbError.
using ControlloInsoluto = std::function<std::optional<QString>(const TRigaInsoluto &)>;

// The opening both postings make, in order: a customer session, open, not
// on a snapshot; the current row (RigaCorrente), where the cursor goes
// ('posizione'); the row's state for the posting (returned unpaid or paid
// after it, not posted yet, with payment terms and, for the unpaid
// posting, our bank); the posting's own 'controlli'; the installments to
// post. Each refusal a warning; a database failure "Errore interno durante
// la lettura dei dati:". Nothing when the click ends here.
std::optional<TAperturaInsoluto> ApriInsoluto(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                              std::optional<qint64> codiceCorrente,
                                              const std::function<void()> &annullaRicerca,
                                              std::optional<qint64> &posizione, const ControlloInsoluto &controlli);

// Marks a grouping head of the session alone, when an earlier run posted
// all its members, and commits the main transaction (retaining). False when it fails: nothing changed, the error
// shown after 'intestazione'.
bool MarcaSoloCapogruppo(TSessioneEditaScad &sessione, TipoContabilizzazione posting, qint64 capogruppo,
                         const QString &intestazione);

// Commits what the series left uncommitted (an error shown when it
// cannot) and gives the internal codes of the entries committed.
std::vector<int> ConcludiSerie(TSerieRegistrazioni &serie, Messaggi &messaggi);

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
