#pragma once

#include "TipiContabili.h"

#include <Transaction.h>

#include <QDate>
#include <QString>

#include <array>
#include <functional>

class Messaggi;
class TTabXForm;

namespace ricerche_contabili {
enum class Ricerca;
}

// The accounting data module: the module's one door to the general ledger
// of the company database. It decodes causali and chart-of-accounts codes,
// proposes the registration date, expands causali into journal lines,
// numbers entries and VAT protocols, computes balances and squarings, holds
// the row locks of the accounting tables and opens the company module's
// searches on them. Entries are written by TScriviDBRegistrazione.
//
// Every query runs in a read transaction of its own, made and ended inside
// the operation, except the writer's (the caller's transaction) and the
// protocol numbering (the given transaction). Database failures of reads
// propagate as db::DbError; the failures the module reports in words (the
// protocol numbering) are thrown as Errore, with the text to show.
class TDataModuleContabF {
public:
    static constexpr int kCodiceProgetto = 519;
    static constexpr int kNumeroSituazioni = 63;

    // Takes the session's installation values and opens its company
    // database as the schedule data module does (TTabXForm::ApriArchivio):
    // when the archive is missing the user is told so and the module exists
    // without a connection (Connesso() false). Otherwise the ten lock
    // transactions start, with concurrency and no wait.
    TDataModuleContabF(TTabXForm &sessione, Messaggi &messaggi);
    ~TDataModuleContabF();
    TDataModuleContabF(const TDataModuleContabF &) = delete;
    TDataModuleContabF &operator=(const TDataModuleContabF &) = delete;

    bool Connesso() const { return connesso_; }
    TTabXForm &TabX() const { return sessione_; }
    Messaggi &messaggi() const { return messaggi_; }

    // ---- Registration date and numbers

    // By the company parameter "DataRegistrazione": "GiornoCorrente" today;
    // "UltimaRegistrazioneScherm" the date given (the one last used on the
    // screen); "UltimaRegistrazione" the latest registration date in the
    // ledger; anything else the date of the entry inserted last. An empty
    // ledger gives a null date.
    QDate ProponiDataRegistrazione(const QDate &dataSchermo);
    // The next registration number of the date, as text: numbers restart
    // every day, the first entry of a date gets 1. Read on committed data.
    QString CalcolaNRegistrazione(const QDate &data);

    // ---- Chart of accounts

    // Normalises a typed code (4.1.15 is 04001000015) and looks it up. A
    // sottoconto gives its full code and description; a mastro gives the
    // mastro followed by "***", a conto the mastro and conto followed by
    // "******" (also when the typed sottoconto is missing under an existing
    // conto, or the conto under an existing mastro); an unknown code becomes
    // "**" and the answer is false. The level found, when asked for, is
    // Qualsiasi when nothing is.
    bool DecodificaConto(QString &codice, QString &descrizione, TTipoConto *tipo = nullptr);

    // ---- Causali and journal lines

    // False for an empty or unknown code (the record is reset either way).
    bool DecodificaCausale(const QString &codice, TCausale &causale);
    static void ResetCausale(TCausale &causale);
    static void ResetPNota(TPNota &pnota);
    static void ResetProgrPConti(TProgrPConti &progressivi);
    static void ResetPartitario(TPartitario &partitario);
    // Appends an empty line and returns it.
    static TPNotaMov &AggiungiMovimento(TMovimenti &movimenti);
    // The lines a posting of this module takes from a causale: each row with
    // amount code 6 gets the first amount, 3 the second, and the first row
    // with code 1 the third when the causale does not move the subject's
    // counterpart (the other code-1 rows get 0). Other rows give no line.
    static void AggiungiMovimentiCausale(TMovimenti &movimenti, const TCausale &causale, Centesimi primo,
                                         Centesimi secondo, Centesimi terzo);
    // The full expansion of a causale for a subject (a customer or supplier
    // code), a total T and a second amount B, every amount code included;
    // the lines are replaced.
    void GeneraPNotaMovCausale(const TCausale &causale, const QString &soggetto, Centesimi totale, Centesimi secondo,
                               TMovimenti &movimenti);
    // The lines of a stored entry, in order; none for a code of 0.
    void OttieniMovimentiPNota(int codiceInterno, TMovimenti &movimenti);
    // Debit minus credit of the plain lines and of the VAT lines, and the
    // side that closes the difference.
    static void CalcolaQuadratura(const TMovimenti &movimenti, TQuadratura &quadratura);
    // The account and side of the causale's first VAT row (amount code 2, 4
    // or 5); empty texts when it has none.
    static void OttieniSegnoContoCParCausale(const TCausale &causale, QString &segno, QString &conto);

    // ---- VAT protocols

    // One more than the highest protocol of the register in the year of the
    // date (today's year for a null date): protocols restart every year.
    int CalcolaNProtocolloDaPNota(const QString &tipoRegistro, int numeroRegistro, const QDate &data);
    // One more than the register's last protocol, 1 for an unknown register.
    int CalcolaNumProtocolloDaRegistro(const QString &tipoRegistro, int numeroRegistro);
    // Gives a stored entry the next protocol of its register and year, on
    // the given transaction (committed, retaining). Two users numbering at
    // once never get one number: an assignment that sees the counter
    // GENSUPPNPROTOCOLLOPNOTA advanced by somebody else before its own
    // commit is repeated. With 'aggiornaRegistro' the register's last
    // protocol is raised to the number. Throws Errore with the text to show.
    int AssegnaNProtocolloPNota(int codiceInterno, bool aggiornaRegistro, db::Transaction &transazione);
    // The leading digits of a document number (12/A gives 12; none gives 0).
    static int EstraiNProtocolloDaNDocumento(const QString &numeroDocumento);

    // ---- Balances and the closing log

    // The account's balance from the day after the latest closing of the
    // accounts (from 01/01/1900 without one) to 31/12/2100. Its side is the
    // balance's own side when "ColonnaRiportoSaldo" is "1", otherwise the
    // side it is carried to (a debit balance on "A"); a zero balance has
    // none.
    void CalcolaSaldo(const QString &conto, Centesimi &importo, QString &segno);
    // The same with the totals and the period; with a date, up to that date
    // and from the day after the latest closing before it.
    TSaldoConto CalcolaSaldoConto(const QString &conto, const QDate &al = {});
    // The latest closing (and its opening, when recorded) before the date,
    // or the latest of all for a null date; null dates when none.
    void LeggiUltimaChiusura(const QDate &data, QDate &chiusura, QDate &apertura);
    QDate DataUltimaChiusuraPrima(const QDate &data);
    QDate DataUltimaChiusura();

    // ---- Print headings (table INTSTMP), empty for kind none

    void LeggiIntestazioneStampa(TTipoIntestazioneStampa tipo, QString &intestazione1, QString &intestazione2);
    // Headings longer than the 100 characters stored are refused (Errore).
    void ScriviIntestazioneStampa(const QString &intestazione1, const QString &intestazione2,
                                  TTipoIntestazioneStampa tipo);

    // ---- Export files of the suite's programs (table PERCORSIPROGRAMMI),
    //      for the session's user with 'perUtente', for every user without.
    //      A failure is shown as a warning and answers empty, false or 0.

    // The stored path of the export file.
    QString CaricaNomeFileExport(bool perUtente, int programma, const QString &nome);
    // Opens the stored file with the desktop's program for it.
    bool ApriFile(bool perUtente, int programma, const QString &nome);
    // 1 when the stored file exists and can be opened after the export.
    int FileDaAprireDopoExport(bool perUtente, int programma, const QString &nome);
    // How ApriFile opens a file (the desktop's opener by default); true
    // when it started.
    std::function<bool(const QString &percorso)> ApriConProgramma;

    // ---- Row locks: (key, lock wanted) -> taken or released

    bool CheckLockPNota(const QString &chiave, bool blocca);
    bool CheckLockTipoReg(const QString &chiave, bool blocca);
    bool CheckLockRegIva(const QString &codice, const QString &numero, bool blocca);
    bool CheckLockCausali(const QString &chiave, bool blocca);
    bool CheckLockPConti(const QString &chiave, bool blocca);
    bool CheckLockIniFtInt(const QString &chiave, bool blocca);
    bool CheckLockCauPagC(const QString &chiave, bool blocca);
    bool CheckLockCauPagF(const QString &chiave, bool blocca);
    bool CheckLockFattRa(const QString &chiave, bool blocca);
    bool CheckLockCauRita(const QString &chiave, bool blocca);

    // ---- Searches through the company module's dialogs: the chosen key,
    //      empty when nothing was chosen; an initial key positions the list

    // Only accounts of the level given, unless it is Qualsiasi.
    QString RicercaConto(const QString &chiaveIniziale = {}, TTipoConto tipo = TTipoConto::Qualsiasi);
    QString RicercaCausale(const QString &chiaveIniziale = {});
    QString RicercaPagamento(const QString &chiaveIniziale = {});
    QString RicercaCliente(const QString &chiaveIniziale = {});
    QString RicercaFornitore(const QString &chiaveIniziale = {});
    QString RicercaCodiceIva(const QString &chiaveIniziale = {});
    QString RicercaCauPagC(const QString &chiaveIniziale = {});
    QString RicercaCauPagF(const QString &chiaveIniziale = {});
    QString RicercaIvaMesi(const QString &chiaveIniziale = {});
    // A register: its type and number, positioned on them when both are
    // given; true when one was chosen.
    bool RicercaRegIva(QString &codice, QString &numero);

    int CodiceProgetto = 0;
    // Situation numbers 1 to 63 (index 0 is situation 1).
    std::array<int, kNumeroSituazioni> Situazioni{};
    int Situazione(int n) const { return Situazioni.at(static_cast<size_t>(n - 1)); }

    db::Transaction TransactionLockPNota;
    db::Transaction TransactionLockTipoReg;
    db::Transaction TransactionLockRegIva;
    db::Transaction TransactionLockCausali;
    db::Transaction TransactionLockPConti;
    db::Transaction TransactionLockIniFtInt;
    db::Transaction TransactionLockCauPagC;
    db::Transaction TransactionLockCauPagF;
    db::Transaction TransactionLockFattRa;
    db::Transaction TransactionLockCauRita;

private:
    std::array<db::Transaction *, 10> slot();
    QString ricerca(const QString &richiesta);
    QString ricercaSemplice(ricerche_contabili::Ricerca ricerca, const QString &chiave);

    TTabXForm &sessione_;
    Messaggi &messaggi_;
    bool connesso_ = false;
};
