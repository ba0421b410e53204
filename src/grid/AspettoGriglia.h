#pragma once

#include "Ordinamento.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// What a grid keeps in the company database: the column layouts (STOASP1),
// the grid settings of the user (SETGRID) and the state of its search
// dialog (a STOPOS1 row under the grid's situation).
namespace griglia {

// Project, situation and user a grid stores its layout under.
struct ChiaveGriglia {
    int progetto = 0;
    int situazione = 0;
    int utente = 0;
};

// The names of the three tables; every name is checked against the
// database's own tables before any statement uses it.
struct TabelleGriglia {
    QString aspetto = QStringLiteral("STOASP1");
    QString posizioni = QStringLiteral("STOPOS1");
    QString impostazioni = QStringLiteral("SETGRID");
};

// One stored column.
struct RigaAspetto {
    int posizione = 0;
    QString nomeCampo;
    int larghezza = 0;
    QString nomeColonna;
    Marca ordinamento;
    bool visibile = true;
    std::optional<int> colore; // NULL or 0: the grid's own colour
    QString origine;
    friend bool operator==(const RigaAspetto &, const RigaAspetto &) = default;
};

// One column as the grid shows it, in display order.
struct ColonnaGriglia {
    QString campo;
    QString origine;
    QString titolo;
    int larghezza = 0;
    bool visibile = true;
    int colore = 0;
};

// A column of a grid's design layout: what a user who has no stored layout
// sees, and what "Aspetto Base" brings back. The window lists the columns a
// user needs first, in order; the query's other columns follow them.
struct ColonnaProgetto {
    QString campo;      // field name, as the query gives it
    QString titolo;     // heading
    int caratteri = 0;  // width in digits of the grid's font; 0: from the field's type
    bool visibile = true;
};

// The user's grid settings; the defaults are those of a user with no row.
struct ImpostazioniGriglia {
    int coloreRecordSelezionato = 0; // 0: the grid's own colour
    int coloreCampiIndicizzati = 0;  // 0: yellow
    int coloreCampoOrdinato = 0;     // 0: red
    bool ricercaTemporizzata = true;
    bool ricercaSempre = false;      // a large table may be searched on any column
};

// The search dialog's stored position and choices.
struct StatoDialogoRicerca {
    int x = 0, y = 0;
    int tipo = 0;        // Info3: search kind
    bool upper = true;   // Info4
    int ordinamento = 1; // Info1: ordering kind
    friend bool operator==(const StatoDialogoRicerca &, const StatoDialogoRicerca &) = default;
};

// True when the stored rows describe the columns as they are: as many rows
// as columns and, position by position, the same field name, the same width
// and the same sort mark.
bool AspettoInvariato(const std::vector<RigaAspetto> &salvate, const std::vector<ColonnaGriglia> &colonne,
                      const Ordinamento &ordinamento);

// The stored layouts of the grids on one company database. Each operation
// runs in a transaction of its own; database errors propagate.
class ArchivioAspetto {
public:
    ArchivioAspetto(db::Connection &connessione, TabelleGriglia tabelle = {});

    // Throws db::DbError naming the first table that the database lacks.
    void verificaTabelle();

    std::vector<RigaAspetto> leggi(const ChiaveGriglia &chiave);
    // Writes one row per column, replacing the grid's rows, unless the
    // stored layout is unchanged. True when it wrote.
    bool memorizza(const ChiaveGriglia &chiave, const std::vector<ColonnaGriglia> &colonne, const Ordinamento &ordinamento);
    // Title, colour and visibility of one stored column, by position.
    void aggiornaRiga(const ChiaveGriglia &chiave, const RigaAspetto &riga);
    // The base layout: the grid's rows and its search dialog row go.
    void cancella(const ChiaveGriglia &chiave);
    // The other users that have a layout for this grid.
    QList<int> altriUtenti(const ChiaveGriglia &chiave);
    // Replaces the user's rows with a copy of another user's.
    void acquisisci(const ChiaveGriglia &chiave, int daUtente);

    ImpostazioniGriglia impostazioni(int utente, int progetto);
    std::optional<StatoDialogoRicerca> statoRicerca(const ChiaveGriglia &chiave);
    // Stores the dialog's position and choices when they differ from the
    // stored row (inserted when missing); the row's other columns keep their
    // values. True when it wrote.
    bool salvaStatoRicerca(const ChiaveGriglia &chiave, const StatoDialogoRicerca &stato);

    // A per-user company parameter (TABX row with that name and user).
    QString parametroUtente(const QString &nome, int utente);

private:
    QString tabella(const QString &nome);
    int lunghezza(const QString &colonna);

    db::Connection &connessione_;
    TabelleGriglia tabelle_;
    bool verificate_ = false;
    int lunghezzaNomeCampo_ = -1, lunghezzaNomeColonna_ = -1, lunghezzaOrigine_ = -1;
};

} // namespace griglia
