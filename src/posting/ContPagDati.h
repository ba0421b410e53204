#pragma once

// Payment posting from an editing session, without widgets: the paid (or
// issued) installments of the session become journal entries, one per
// installment or one for all of them, and each installment is marked as
// posted with the internal code of its entry.
//
// Every entry is written in one unit of work with the marks of its
// installments (TSerieRegistrazioni): the entry's internal code is drawn
// first, the installments are marked with it on the session's main
// transaction, then the journal writer writes the entry, all under one
// savepoint; the entries are committed in series. A failure at any point
// undoes the entry under way and its marks together; the entries written
// before it stay, each with its marks.
//
// The pieces are public so that the other postings of a session (a payment
// after an unpaid installment) compose their entries the same way:
// LeggiCausalePagamento reads and checks a payment causale,
// ComponiRegistrazioneRata builds the entry of one installment,
// ComponiDescrSupplStd2 its grouped-bill description, and
// TMarcaContabilizzazione marks installments in the unit of work of their
// entry.

#include "Centesimi.h"
#include "MarcaContabilizzazione.h"
#include "TipiContabili.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Avanzamento;
class TDataModuleContabF;
class TDataModuleQuiralF;
class TSessioneEditaScad;

namespace db {
class Connection;
class Statement;
class Transaction;
} // namespace db

// One row of the preview (TabAnteprima): an installment to post.
struct RigaAnteprima {
    QDate DataDoc;
    QString NumeroDoc;
    QString LineaDoc;
    QString Soggetto;       // RAGSOC of the customer or supplier
    Centesimi ImportoRata;  // as stored: credit notes are not negated
    QDate DataScad;
    QDate DataContabilizzazione; // starts as DataScad; the one editable value
    QString TipoPag;        // description of the payment type
    int CodicePagamento = 0;
    int NumeroRata = 0;
    QString CodiceSoggetto; // CODICEPERSONA
    QString Conto;          // the subject's account
    QString Note;
    int ContoCodificato = 0;    // 1 when Conto is in PCONTI
    int SoggettoCodificato = 0; // 1 when the subject exists
    qint64 CodiceInterno = 0;
};

// A payment causale (CAUPAGC for customers, CAUPAGF for suppliers) with
// its accounting causale, checked and ready to compose entries.
struct TCausalePagamento {
    QString Id;        // the causale as typed
    TCausale Causale;  // the accounting causale it names
    // The predefined accounts: the first two causale rows with an account,
    // in order, each with its side. Conto2 is empty when there is one only.
    QString Conto1, Segno1, Conto2, Segno2;
    // The additional charges of every entry of one installment.
    bool Spese = false;
    QString SegnoSpese, ContoSpese;
    Centesimi ImportoSpese;
    bool RipDataNum = false;     // the entry takes the document's date and number
    bool RipDataNumDesc = false; // the entry takes a description
};

// "Attenzione: ..." when the payment causale cannot post, after reading it
// and its accounting causale; nothing when it can ('causale' then filled).
// The checks, in order: the causale exists, it names an accounting causale
// that exists, the predefined accounts (at least one, with sides, two of
// them on opposite sides, each in PCONTI), the additional charges (side "D"
// or "A", an amount above 0, an account in PCONTI). Database failures are
// thrown as db::DbError.
std::optional<QString> LeggiCausalePagamento(TDataModuleContabF &contab, int tipo, const QString &id,
                                             TCausalePagamento &causale);

// "FT N° 12 nota" (the installment's note when it has one) or
// "FT N° 12 del 31/01/2024".
QString DescrizioneRata(const QString &numeroDoc, const QDate &dataDoc, const QString &note);

// The grouped-bill description of an installment of the session: its own
// document, or the documents merged into it (in the session and in the
// live table), each with its sign, and the due date:
// "EF.FT. n.12-14+15 sc.31/01/2024". Read on the given transaction.
QString ComponiDescrSupplStd2(db::Connection &connessione, db::Transaction &transazione, int tipo, qint64 sessione,
                              qint64 codiceInterno);

// The entry of one installment: the predefined account 1 on its side; the
// account 2 on its side, or the subject's account on the opposite side;
// with charges a third line of the charges, the first two lines growing by
// the charges where their side differs from the charges' side, so that the
// entry balances. Date, document and subject as the causale asks;
// 'descrizione' is the entry's description (used only when the causale
// asks for one). 'tipo' is the window's side (0 customers, 1 suppliers).
TRegistrazione ComponiRegistrazioneRata(const TCausalePagamento &causale, const RigaAnteprima &riga, int tipo,
                                        const QString &descrizione);

// The single entry of several installments on one date: the predefined
// account 1 for the total, one line per installment on the subject's
// account on the opposite side.
TRegistrazione ComponiRegistrazioneUnica(const TCausalePagamento &causale, const std::vector<RigaAnteprima> &righe);

// The work of the payment posting window (TContPagForm).
class TContPagDati {
public:
    // The editing session whose rows are posted (customers or suppliers by
    // its side). Reads "StdContabScad" and "TipoControlloContabScad" and
    // creates the accounting data module for the window's life.
    explicit TContPagDati(TSessioneEditaScad &sessione);
    ~TContPagDati();
    TContPagDati(const TContPagDati &) = delete;
    TContPagDati &operator=(const TContPagDati &) = delete;

    TDataModuleQuiralF &DataModule() const { return dm_; }
    TDataModuleContabF &Contab() const { return *contab_; }
    int Tipo() const { return tipo_; }
    qint64 CodiceSessione() const { return sessione_; }

    // Issue mode (customers only): the issued installments are posted.
    void ImpostaEmissione(bool emissione) { emissione_ = emissione && tipo_ == 0; }
    bool Emissione() const { return emissione_; }
    // Issued installments when in issue mode or "TipoControlloContabScad"
    // is "1", paid ones otherwise.
    bool CriterioEmesse() const { return emissione_ || controlloEmesse_; }
    // "Contabilizza pagamenti - Utente: ... - Ditta: ..." ("Contabilizza
    // emissione pagamenti" in issue mode).
    QString Didascalia() const;

    // Where the marks go; set before CaricaAnteprima (by the session's mode
    // unless "Contabilizza Distinta" says otherwise). Storico reads the
    // criterion and the posted state on the live installments.
    DestinazioneMarca Destinazione;

    // The preview: the session's installments to post (not merged into a
    // group, meeting the criterion, not posted yet), in the session's
    // order, each to be posted on its due date. Ticks UnicaRegistrazione
    // when there are two or more on one date (never unticks it). True when
    // there is at least one. Throws db::DbError.
    bool CaricaAnteprima(Avanzamento &avanzamento);
    std::vector<RigaAnteprima> TabAnteprima;
    // "Genera unica reg. nella stessa data".
    bool UnicaRegistrazione = false;

    // F3: every row to be posted on 'data' ("Data riassegnata"); with no
    // row, "Nessuna scadenza in anteprima" and false.
    bool PuoRiassegnareData();
    void RiassegnaData(const QDate &data);

    // The title and description of a payment causale typed as an integer;
    // nothing when it is not one or is unknown. Throws db::DbError.
    std::optional<std::pair<QString, QString>> DecodificaCausalePag(const QString &testo);
    // The company module's search of payment causali; the chosen ID or empty.
    QString RicercaCausalePag(const QString &iniziale);

    // "&Contabilizza tutto" with the causale typed: the checks, in order,
    // each refusal a warning with nothing written; the entries with their
    // marks; "Contabilizzazione effettuata" and the preview read again.
    // False when refused or failed (the error shown; entries written before
    // the failure stay, with their marks).
    bool Contabilizza(const QString &causale, Avanzamento &avanzamento);

    // True once a posting completed.
    bool Contabilizzato() const { return contabilizzato_; }
    // The internal codes of the entries written, in order.
    const std::vector<int> &Registrazioni() const { return registrazioni_; }

    // The refusals of the checks, for the callers that compose them.
    static QString MessaggioCausaleInappropriata();

private:
    std::optional<QString> controllaRighe(Centesimi &totale, bool &dateUguali) const;
    bool scrivi(const TCausalePagamento &causale, Avanzamento &avanzamento);

    TSessioneEditaScad &editazione_;
    TDataModuleQuiralF &dm_;
    int tipo_;
    qint64 sessione_;
    bool emissione_ = false;
    bool controlloEmesse_ = false;
    int stdContabScad_ = 0;
    bool contabilizzato_ = false;
    std::vector<int> registrazioni_;
    std::unique_ptr<TDataModuleContabF> contab_;
};
