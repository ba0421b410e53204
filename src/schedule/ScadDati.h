#pragma once

// The schedule window's work on its installment table, without widgets: the
// list statement with the search criteria, the row created for a new
// installment and the delete of one row. Every value travels as a bound
// parameter; the table name comes from the kind's fixed description.

#include "AspettoGriglia.h"
#include "TipiScadenza.h"

#include <Istruzione.h>

#include <QDate>
#include <QString>
#include <QStringList>

class TDataModuleQuiralF;

namespace scadenze {

// The criteria of the search frame, as typed.
struct CriteriRicerca {
    QString DataDocumento;
    QString NumeroDocumento;
    QString CodiceInterno;
    QString CodicePersona;
    QString DataScadenza;
};

// The list statement with its values, and the summary of the criteria
// applied ("COLONNA=testo;" for each) that the selection bar shows.
struct IstruzioneLista {
    db::Istruzione istruzione;
    QString riepilogo;
};

// All columns of the kind's table where CODICEINTERNO is set, followed by
// the criteria when given (nullptr: no selection active). A criterion whose
// text does not convert (a date that is not a date, a code that is not an
// integer) is left out without a message.
IstruzioneLista ComponiLista(int tipo, const CriteriRicerca *criteri);

// The list's design layout: Italian headings and widths for every column of
// the kind's table, the due date, person, amount and document first, the
// internal identifiers last.
std::vector<griglia::ColonnaProgetto> AspettoLista(int tipo);

// The references of a new installment collected by the insertion dialog.
struct NuovaScadenza {
    QString IdDocumento; // empty: no document attached
    QDate DataDocumento;
    QString NumeroDocumento;
    QString LineaDocumento;
    int NumeroRata = 0;
    QString CodiceFornitore; // supplier kinds only
};

// One row of the list, column name (upper case) -> value, from any query
// that offers NumeroCampi(), Campo(i).nome and Valore(riga, campo), such as
// the list grid's query. An empty row when 'riga' is outside the rows read.
template <typename Query> RigaScadenza RigaDaQuery(const Query &query, int riga) {
    RigaScadenza r;
    if (riga < 0 || riga >= query.RigheLette()) return r;
    for (int c = 0; c < query.NumeroCampi(); ++c) r.insert(query.Campo(c).nome.toUpper(), query.Valore(riga, c));
    return r;
}

} // namespace scadenze

class TScadDati {
public:
    // Throws Errore for a kind outside 0..3.
    TScadDati(TDataModuleQuiralF &dm, int tipo);

    int Tipo() const { return tipo_; }
    const scadenze::DescrizioneTipo &Descrizione() const { return descrizione_; }

    scadenze::IstruzioneLista IstruzioneLista(const scadenze::CriteriRicerca *criteri) const {
        return scadenze::ComponiLista(tipo_, criteri);
    }

    // Takes the next CODICEINTERNO from the kind's generator and inserts the
    // row holding only the references (and, for the supplier kinds, the
    // supplier) on the session's main transaction, committed retaining.
    // Returns the code. On a database error the transaction is rolled back
    // retaining and db::DbError is thrown.
    QString InserisciScadenza(const scadenze::NuovaScadenza &nuova);

    // Deletes the row with that CODICEINTERNO on the main transaction,
    // committed retaining; on failure rolled back retaining and db::DbError
    // thrown.
    void EliminaScadenza(const QString &codiceInterno);

    // Ends the main transaction and starts it again, so that the next read
    // sees what other users committed. Nothing is pending there: every write
    // of the window is committed retaining.
    void RiavviaTransazione();

private:
    TDataModuleQuiralF &dm_;
    int tipo_;
    const scadenze::DescrizioneTipo &descrizione_;
};
