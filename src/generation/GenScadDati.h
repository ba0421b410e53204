#pragma once

// The generation of installments from invoices without its window: the
// filter check, the analysis that builds the preview with its log and
// counters, and the all-or-nothing run that writes charges, totals and
// installments. The window, the command line and the demo installation all
// go through these classes.

#include "Avanzamento.h"
#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class TDataModuleQuiralF;

// 0: sales invoices (FATTURE, customers, SCADCLI);
// 1: purchase invoices (FATTURECAR, suppliers, SCADFOR).
enum class TipoGenScad { Fatture = 0, FattureCarico = 1 };

// The filter as typed: dates "dd/mm/yyyy" and numbers as text, each empty
// when not given; an empty line means every line.
struct FiltroGenScad {
    QString DataIniziale, DataFinale;
    QString NumeroIniziale, NumeroFinale;
    QString Linea;
};

// The field a refused filter points at.
enum class CampoFiltroGenScad { Nessuno, DataIniziale, DataFinale };

// Status of a preview row.
enum StatusGenScad : int { kGenScadPronto = 0, kGenScadConAvvisi = 1, kGenScadConAnomalie = 2 };

// One invoice without installments, as the preview shows it and the
// generation uses it.
struct RigaGenScad {
    QString Linea;
    QDate DataDocumento;
    QString NDocumento;
    QString CodicePersona;            // customer (kind 0) or supplier (kind 1)
    QString CodicePersonaAlternativo; // kind 0, while the alternate customer is enabled
    int CodicePagamento = 0;
    QString DescrizionePagamento;
    QString TipoDocumento; // "FATTURA" or "NOTA CRED."
    QDate DecorrenzaPagamento;
    Centesimi TotaleDaPagare;
    Centesimi TotaleIva;
    int CodiceBanca = 0;
    QString Banca, CodiceBancaABI, CodiceSportelloCAB, CIN, CodiceIBAN;
    int CodiceNsBanca = 0;
    QString NContoCorrente;
    int PrevisteSpeseBancarie = 0; // 1 when the customer foresees bank charges
    Centesimi SpeseBancarie;       // charges already on the invoice
    QString Avvisi, Errori;        // comma-separated, at most 64 characters each
    int Status = kGenScadPronto;
    int ID = 0;

    bool notaCredito() const { return TipoDocumento == QLatin1String("NOTA CRED."); }
};

// Length kept of the warnings and anomalies of a preview row.
constexpr int kLunghezzaAvvisiGenScad = 64;

// The analysis: every invoice of the filter without installments, with its
// payment data, warnings and anomalies.
class TAnalisiFatture {
public:
    TAnalisiFatture(TDataModuleQuiralF &dm, TipoGenScad tipo);

    // The warning that refuses the filter and its field, nothing when the
    // filter can be used.
    static std::optional<std::pair<CampoFiltroGenScad, QString>> ControllaFiltro(const FiltroGenScad &filtro);

    // Empties the preview and loads it again. Database errors propagate as
    // db::DbError, with the preview as far as it got.
    void CaricaAnteprima(const FiltroGenScad &filtro, Avanzamento &avanzamento);
    void Svuota();

    TipoGenScad Tipo() const { return tipo_; }
    std::vector<RigaGenScad> &Righe() { return righe_; }
    const std::vector<RigaGenScad> &Righe() const { return righe_; }
    const QStringList &Esito() const { return esito_; }
    // True when the last loading showed the alternate customer code.
    bool ConCodiceAlternativo() const { return codiceAlternativo_; }
    bool Caricata() const { return caricata_; }

    int TotaleTrovati = 0;    // invoices read, those with installments included
    int TotaleConAvvisi = 0;  // ready, with warnings
    int TotaleConAnomalie = 0;
    int TotaleDaGenerare = 0; // ready, with or without warnings

private:
    TDataModuleQuiralF &dm_;
    TipoGenScad tipo_;
    std::vector<RigaGenScad> righe_;
    QStringList esito_;
    bool codiceAlternativo_ = false;
    bool caricata_ = false;
};

// The run: in one transaction, committed once at the end, the bank charges
// and totals of the customer invoices that need them and the installments
// of every row without anomalies. A failure on any row rolls back all that
// the run wrote and is reported with the message of its step.
class TGenerazioneScadenze {
public:
    TGenerazioneScadenze(TDataModuleQuiralF &dm, TipoGenScad tipo);

    // True when the run was committed. The totals of the rows whose
    // charges were assigned are replaced by the recomputed ones.
    bool Esegui(std::vector<RigaGenScad> &righe, bool assegnaSpeseBancarie, Avanzamento &avanzamento);

    int DocumentiGenerati = 0;
    int RateInserite = 0;
    // Rows passed over because their invoice got installments from someone
    // else after the analysis.
    int DocumentiGiaGenerati = 0;
    // Rows passed over because another user held their invoice (or changed
    // it after the run began): most likely another run generating it.
    int DocumentiInUso = 0;

private:
    TDataModuleQuiralF &dm_;
    TipoGenScad tipo_;
};

// The operations of the generation window: "Analizza fatture" and
// "Genera scad." with their checks, questions and messages.
class TGenScadDati {
public:
    TGenScadDati(TDataModuleQuiralF &dm, TipoGenScad tipo);

    TipoGenScad Tipo() const { return analisi_.Tipo(); }
    // The lines the filter offers (LINEE of the kind's type, by name).
    QStringList Linee();
    // The line the user chose last, stored per user.
    QString UltimaLinea();

    // "Analizza fatture": checks the filter (a refusal is shown, its field
    // left in CampoErrato, and the result is false) and loads the preview.
    bool AnalizzaFatture(const FiltroGenScad &filtro, Avanzamento &avanzamento);

    enum class Esito {
        NessunDocumento, // nothing shown or nothing to generate: said so
        NonConfermata,   // the question was answered No
        Completata,      // committed, "Elaborazione completata" shown
        Fallita          // rolled back, the failure shown
    };
    // "Genera scad.": asks, runs, stores the line, reports, and in any case
    // reloads the preview with the filter of the last analysis.
    Esito GeneraScad(bool assegnaSpeseBancarie, Avanzamento &avanzamento);

    const TAnalisiFatture &Analisi() const { return analisi_; }
    const FiltroGenScad &UltimoFiltro() const { return ultimoFiltro_; }
    CampoFiltroGenScad CampoErrato = CampoFiltroGenScad::Nessuno;

    // The count of the label, "###,##0".
    static QString FormattaNumero(qint64 n);

private:
    bool caricaAnteprima(const FiltroGenScad &filtro, Avanzamento &avanzamento);

    TDataModuleQuiralF &dm_;
    TAnalisiFatture analisi_;
    FiltroGenScad ultimoFiltro_;
};

// The demo installation: generates, as "Genera scad." with the charges
// ticked would, the installments of the invoices of both kinds dated up to
// 'dataFinale'. False after the failure has been reported.
bool GeneraScadenzeFinoA(TDataModuleQuiralF &dm, const QDate &dataFinale);
