#pragma once

// The engine's report layouts: a small declarative JSON file per report
// under the installation's Report/ folder. Sizes are millimetres.
//
//   {
//     "descrizione": "Interrogazione scadenze",
//     "pagina": { "formato": "A4", "orientamento": "orizzontale", "margine": 10 },
//     "modalita": "lista",                       (or "etichetta")
//     "titolo": "{TITOLO}",                      ({NOME}: a header variable or a constant)
//     "intestazione": [ { "testo": "Data stampa: {DATASTAMPA}", "se": "RIPORTADATA" } ],
//     "colonne": [ { "campo": "NRIGA", "titolo": "N.", "larghezza": 10,
//                    "allineamento": "destra", "visibile": true } ],
//     "colonneDalLavoro": false,                 (true: the job's fields, titled by the
//                                                 constants TITOLO_<campo>, LARGHEZZA_<campo>)
//     "testataNuovaPagina": true,                (each header of the job starts a page)
//     "totali": { "campi": ["IMPORTORATA"],
//                 "pagina":   { "etichetta": "Totale pagina", "se": "RIPORTATOTALEPARZ",
//                               "variabile": "IMPORTOPAGINA" },
//                 "generale": { "etichetta": "Totale generale", "se": "RIPORTATOTALE",
//                               "costante": "IMPORTOTOTALE" } },
//     "etichetta": { "colonne": 2, "righe": 8, "testo": ["{RAGSOC1}", "{RAGSOC2}"] },
//     "tipoRiga": { "campo": "TIPORIGA", "testo": "TESTO", "vuota": [1], "titolo": [2],
//                   "intestazioni": [3], "totale": [5, 7], "linea": [6], "nota": [8] }
//   }
//
// A "se" names a constant: the line or total prints only when it is "1".
// Without "se" it always prints.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brivo {

struct ColonnaLayout {
    QString campo;
    QString titolo;
    double larghezza = 25;
    QString allineamento; // "sinistra", "destra", "centro"; empty: by the field's type
    bool visibile = true;
    friend bool operator==(const ColonnaLayout &, const ColonnaLayout &) = default;
};

struct RigaCondizionata {
    QString testo;
    QString se;
    friend bool operator==(const RigaCondizionata &, const RigaCondizionata &) = default;
};

struct TotaleLayout {
    bool presente = false;
    QString etichetta;
    QString se;
    QString origine; // the variable or constant that holds it; empty: the sum of the rows
    friend bool operator==(const TotaleLayout &, const TotaleLayout &) = default;
};

enum class GenereRiga { Dati, Vuota, Titolo, Intestazioni, Totale, Linea, Nota };

struct LayoutReport {
    QString descrizione;
    QString formato = QStringLiteral("A4");
    bool orizzontale = false;
    double margine = 10;
    bool etichette = false;
    QString titolo;
    std::vector<RigaCondizionata> intestazione;
    std::vector<ColonnaLayout> colonne;
    bool colonneDalLavoro = false;
    bool testataNuovaPagina = true;
    QStringList campiTotale;
    TotaleLayout totalePagina, totaleGenerale;
    int etichettaColonne = 2, etichettaRighe = 8;
    QStringList etichettaTesto;
    QString campoTipoRiga, campoTestoRiga;
    QMap<int, GenereRiga> generiRiga;

    friend bool operator==(const LayoutReport &, const LayoutReport &) = default;
};

// Reads a layout; nothing, with the reason, when the file is missing or
// not a layout.
std::optional<LayoutReport> LeggiLayout(const QString &percorso, QString &errore);
std::optional<LayoutReport> LeggiLayoutTesto(const QByteArray &testo, QString &errore);
QByteArray TestoLayout(const LayoutReport &layout);
// Writes the layout whole or not at all; false with the reason.
bool ScriviLayout(const QString &percorso, const LayoutReport &layout, QString &errore);

// The layouts the engine ships, by file name (Scadenze.LST ...).
QStringList ReportPredefiniti();
QByteArray TestoReportPredefinito(const QString &nome);
// Writes every shipped layout into the folder (an installation's Report/),
// leaving the layouts already there as the user edited them. False with the
// reason when one cannot be written.
bool InstallaReport(const QString &cartella, QString &errore);

} // namespace brivo
