#pragma once

// The monthly due-date summary of customers (SCADCLI) or suppliers
// (SCADFOR): the month's installments verified against the invoice
// register, copied into the user's summary table and printed through the
// print engine. The window and the command line run it through a
// controller, one per action, whose outcome is a message.

#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class TTabXForm;

namespace db {
class Connection;
}

// A refusal: shown as a warning, nothing changed.
class EAvviso : public std::runtime_error {
public:
    explicit EAvviso(const QString &testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString &testo() const { return testo_; }

private:
    QString testo_;
};

// A failure of the work: shown as an error.
class EErrore : public std::runtime_error {
public:
    explicit EErrore(const QString &testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString &testo() const { return testo_; }

private:
    QString testo_;
};

// The outcome of an action: 0 information, 1 warning, 2 error; no text
// when there is nothing to say.
struct TMessaggio {
    enum Tipo { Informazione = 0, Avviso = 1, Errore = 2 };
    int Tipo = Informazione;
    QString Testo;
    bool vuoto() const { return Testo.isEmpty(); }
};

// The names of one party's tables and columns: a fixed list, never input.
struct DescrizioneRiepScad {
    int parte;
    QString tabellaRate;      // SCADCLI, SCADFOR
    QString tabellaFatture;   // FATTURE, FATTURECAR
    QString tabellaRiepilogo; // RIEPSCADCLI, RIEPSCADFOR
    QString colonnaFattura;   // IDFATTURA, IDFATTURACAR
    QString colonnaPersona;   // CODICECLIENTE, CODICEFORNITORE
    QString tabellaAnagrafica; // CLIENTI, FORNITO
    QString tabellaTestate;   // ST_RIEPSCADCLI_T, ST_RIEPSCADFOR_T
    QString tabellaRighe;     // ST_RIEPSCADCLI_R, ST_RIEPSCADFOR_R
    QString fileReport;       // STRIEPSCADCLI.LST, STRIEPSCADFOR.LST
    bool fornitori() const { return parte == 1; }
};
const DescrizioneRiepScad &DescrizioneParte(int parte);

// The filter: party (0 customers, 1 suppliers), year, month (1 to 12),
// mode (0 by document date, 1 by due date) and the months N back from the
// chosen one in which invoices without installments are searched.
struct TRiepScadFiltro {
    int Parte = 0;
    int Anno = 0;
    int Mese = 0;
    int Modo = 0;
    int MesiVerifica = 6;

    // Throws EAvviso "Anno non impostato" or "Mese non impostato" (also
    // for a month outside 1 to 12, a year outside 1900 to 3000).
    void Valida() const;
    QDate Inizio() const { return QDate(Anno, Mese, 1); }
    QDate Fine() const { return Inizio().addMonths(1).addDays(-1); }
    // The first day of the month N months back (the chosen month's for 0).
    QDate InizioVerificaFatture() const { return Inizio().addMonths(-qMax(0, MesiVerifica)); }
    // DATADOCUMENTO in mode 0, DATASCADENZA in mode 1.
    QString ColonnaData() const;
};

// "Gennaio" ... "Dicembre".
QString NomeMese(int mese);
// The printed title of a payment method of the electronic invoice
// ("MP12": "Riba"); empty for an unknown or missing code.
QString TitoloModalitaPagamento(const QString &codice);

// The verification: the presence of installments in the period, then the
// five checks, whose headings and lines go to the memo.
class TRiepScadVerifica {
public:
    TRiepScadVerifica(db::Connection &ditta, const TRiepScadFiltro &filtro);

    // Throws EAvviso "Nessuna scadenza individuata con il filtro impostato"
    // when the period has no installment.
    void ControllaPresenza();
    // Writes "Inizio verifica", the findings, "Fine verifica" to the memo.
    // Throws EAvviso "Situazione bloccante" after listing the documents
    // found more than once in the invoice register, or with the database's
    // message when a query fails.
    void Verifica(QStringList &memo);

    bool TrovatiAvvisi() const { return avvisi_; } // warning-kind findings
    bool TrovatiErrori() const { return errori_; } // error-kind findings
    bool TrovatoQualcosa() const { return avvisi_ || errori_; }

private:
    db::Connection &ditta_;
    TRiepScadFiltro filtro_;
    bool avvisi_ = false;
    bool errori_ = false;
};

// The population of the user's summary table from the period's
// installments. Throws EAvviso when the old rows cannot be deleted, EErrore
// when the new ones cannot be written (nothing of them is kept).
class TRiepScadPopola {
public:
    TRiepScadPopola(db::Connection &ditta, const TRiepScadFiltro &filtro, int utente);
    void Popola();

private:
    db::Connection &ditta_;
    TRiepScadFiltro filtro_;
    int utente_;
};

// How the print is run: the engine's preview (default), direct print, the
// report editor, or a PDF file written without a window.
struct TOpzioniStampaRiepScad {
    enum Azione { Anteprima, Stampa, EditaReport, FilePdf };
    Azione azione = Anteprima;
    QString filePdf;
    bool sostituisciPdf = false; // an existing file at filePdf may be replaced
    // Replaces the engine's call (the tests): user number and job text, the
    // engine's result (0 done).
    std::function<int(int, const QByteArray &)> motore;
};

class TRiepScadStampa;

// Runs one action and collects its outcome. The memo gets the verification's
// lines.
class TController {
public:
    // Works on the session's company database as its user, with the
    // session values "BinDir" and "TabTempDir".
    explicit TController(TTabXForm &sessione);
    TController(db::Connection &ditta, int utente, QString cartellaBin, QString cartellaTemporanea);
    ~TController();

    // "&Verifica": validate, presence, verification, population.
    TMessaggio Verifica(const TRiepScadFiltro &filtro);
    // "&Stampa": as Verifica, then the print. An empty outcome when done.
    TMessaggio Stampa(const TRiepScadFiltro &filtro, const TOpzioniStampaRiepScad &opzioni);

    const QStringList &Memo() const { return memo_; }
    // The verification of the last action, nullptr before one.
    const TRiepScadVerifica *UltimaVerifica() const { return verifica_.get(); }

private:
    void verificaEPopola(const TRiepScadFiltro &filtro);

    db::Connection &ditta_;
    int utente_;
    QString cartellaBin_, cartellaTemporanea_;
    QStringList memo_;
    std::unique_ptr<TRiepScadVerifica> verifica_;
    std::unique_ptr<TRiepScadPopola> popola_;
    std::unique_ptr<TRiepScadStampa> stampa_;
};

namespace riepscad {
extern const QString kOperazioneCompletata;   // "Operazione completata"
extern const QString kOperazioneNonConsentita; // "Operazione non consentita\r\r"
extern const QString kOperazioneFallita;      // "Operazione fallita\r\r"
extern const QString kNessunaScadenza;
extern const QString kSituazioneBloccante;
} // namespace riepscad
