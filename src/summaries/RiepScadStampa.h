#pragma once

// The print of the monthly due-date summary: the user's summary rows laid
// out in pages of 34 lines in the print tables (heading and rows, shared by
// all users, identified by a print session code), a RavoForm request naming
// them, the print engine's call and the clean-up.

#include "Centesimi.h"
#include "RiepScadDati.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace riepscad {

constexpr int kRighePerPagina = 34;

// Row kinds of the print table.
enum TipoRiga : int {
    kRigaVuota = 1,
    kRigaTitolo = 2,
    kRigaIntestazioni = 3,
    kRigaScadenza = 4,
    kRigaTotaleModalita = 5,
    kRigaLinea = 6,
    kRigaTotaleGenerale = 7,
    kRigaNota = 8,
};

// One row of the summary table as the print reads it.
struct RigaRiepilogo {
    QDate dataDocumento;
    QString numeroDocumento;
    QString persona;
    std::optional<Centesimi> importoDocumento; // none without an invoice
    Centesimi importoRata;
    Centesimi ritenuta, cassaPrevidenziale;
    QDate dataScadenza;
    QString ragSoc;
};

// The rows of one payment method (none: the rows without one).
struct GruppoRiepilogo {
    std::optional<QString> modalita;
    std::vector<RigaRiepilogo> righe;
};

struct PaginaStampa {
    int npagina = 0;
    QString anno, mese, titolo;
};

struct RigaStampa {
    int npagina = 0, nriga = 0, tipo = 0;
    QString testo;
    QDate dataDocumento;
    QString numeroDocumento;
    std::optional<Centesimi> importoDocumento, importoRata, ritenuta, cassaPrevidenziale;
    QDate dataScadenza;
};

struct StampaImpaginata {
    std::vector<PaginaStampa> pagine;
    std::vector<RigaStampa> righe;
};

// TITOLO of the page heading, e.g. "Scadenze da pagare nel mese di MARZO 2024".
QString TitoloStampa(const TRiepScadFiltro &filtro);

// A text as TESTO holds it: one trailing line break dropped, the others
// as blanks, runs of blanks as one; apostrophes as stored (the value is
// bound, never part of the statement's text).
QString PulisciTesto(const QString &testo);

// The note: none without findings, else "Questa stampa non è completa
// perché ci sono state delle segnalazioni di errore" (error-kind findings)
// or "... di avviso" (warning-kind findings only).
QString NotaStampa(bool trovatiErrori, bool trovatiAvvisi);

// Lays out the groups (in the order given, their rows too) in pages: the
// titles, headings, installments and total of each group, the grand total
// and the note (when not empty). Pure: no database.
StampaImpaginata ImpaginaRiepilogo(const TRiepScadFiltro &filtro, const std::vector<GruppoRiepilogo> &gruppi,
                                   const QString &nota);

// The user's summary rows grouped by payment method, in the print's order.
std::vector<GruppoRiepilogo> LeggiRiepilogo(db::Connection &ditta, const DescrizioneRiepScad &d, int utente);

// The print tables' definitions, run when a table is missing.
QString DdlTabellaTestate(const QString &tabella);
QString DdlTabellaRighe(const QString &tabella);

} // namespace riepscad

class TRiepScadStampa {
public:
    TRiepScadStampa(db::Connection &ditta, int utente, QString cartellaBin, QString cartellaTemporanea);

    // The whole print of the user's summary. Throws EAvviso for what stops
    // the preparation (engine, report, print tables), EErrore when the
    // engine's call fails. The print tables keep nothing afterwards.
    void Stampa(const TRiepScadFiltro &filtro, const QString &nota, const TOpzioniStampaRiepScad &opzioni);

    // The request for the engine (RavoForm XML).
    QString XmlRichiesta(const DescrizioneRiepScad &d, qint64 codiceSessione, const TOpzioniStampaRiepScad &opzioni) const;
    // The report layout of the party; throws EAvviso when missing.
    QString FileReport(const DescrizioneRiepScad &d) const;
    qint64 CodiceSessione() const { return codiceSessione_; }

private:
    void preparaTabelle(const DescrizioneRiepScad &d);
    void riempiTabelle(const DescrizioneRiepScad &d, const riepscad::StampaImpaginata &s);
    void pulisci(const DescrizioneRiepScad &d, const QString &report, bool editor);

    db::Connection &ditta_;
    int utente_;
    QString cartellaBin_, cartellaTemporanea_;
    qint64 codiceSessione_ = 0;
};
