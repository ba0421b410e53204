/*
 * Builds an installment kind's list statement and column layout from the kind's fixed description,
 * and writes single rows of its table on the data module's main transaction. ComponiLista starts
 * from a SELECT with one constant condition, and aggiungi appends one bound AND condition for each
 * usable criterion while building the summary alongside. TScadDati keeps the data module, the kind
 * and a reference to that description. Its insert and delete commit retaining on success; on a
 * database error they roll back retaining, ignore any failure of that rollback and rethrow the
 * original error.
 */
#include "ScadDati.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

namespace scadenze {

namespace {

// Appends the condition as two lines after what is already there, with its one bound value, and
// the summary entry closed by ";". Example: number "12" and then person "C1" give "NUMERODOCUMENTO
// CONTAINING 12;CODICEPERSONA=C1;".
void aggiungi(IstruzioneLista &l, const QString &condizione, const db::Valore &valore, const QString &riepilogo) {
    l.istruzione.aggiungi(QStringList{QStringLiteral("  AND"), QStringLiteral("  ") + condizione}, {valore});
    l.riepilogo += riepilogo + QLatin1Char(';');
}

} // namespace

// The fixed columns come first. The kind's flags then add the reissue and alternative customer
// columns, and after the posting identifiers the bank transfer column, so a kind without the flags
// gets none of these. The person heading follows d.clienti.
std::vector<griglia::ColonnaProgetto> AspettoLista(int tipo) {
    const DescrizioneTipo &d = Descrizione(tipo);
    const QString persona = d.clienti ? QStringLiteral("Cod. cliente") : QStringLiteral("Cod. fornitore");
    std::vector<griglia::ColonnaProgetto> c{
        {QStringLiteral("DATASCADENZA"), QStringLiteral("Data scad."), 10},
        {QStringLiteral("CODICEPERSONA"), persona, 10},
        {QStringLiteral("IMPORTORATA"), QStringLiteral("Importo rata"), 12},
        {QStringLiteral("NUMERORATA"), QStringLiteral("N° rata"), 3},
        {QStringLiteral("TOTALERATE"), QStringLiteral("Tot. rate"), 3},
        {QStringLiteral("DATADOCUMENTO"), QStringLiteral("Data doc."), 10},
        {QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("N° doc."), 12},
        {QStringLiteral("LINEADOCUMENTO"), QStringLiteral("Linea"), 8},
        {QStringLiteral("IMPORTODOCUMENTO"), QStringLiteral("Importo doc."), 12},
        {QStringLiteral("PAGATO"), QStringLiteral("Pagato"), 3},
        {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), QStringLiteral("Rich. pag. emessa"), 3},
        {QStringLiteral("CODICEPAGAMENTO"), QStringLiteral("Cod. pag."), 5},
        {QStringLiteral("TIPOPAGAMENTO"), QStringLiteral("Tipo pag."), 3},
        {QStringLiteral("CODICEBANCAAPPOGGIO"), QStringLiteral("Cod. banca"), 5},
        {QStringLiteral("DESCRIZIONEBANCA"), QStringLiteral("Banca"), 30},
        {QStringLiteral("CODICEBANCAABI"), QStringLiteral("ABI"), 5},
        {QStringLiteral("CODICESPORTELLOCAB"), QStringLiteral("CAB"), 5},
        {QStringLiteral("CIN"), QStringLiteral("CIN"), 1},
        {QStringLiteral("NCONTOCORRENTE"), QStringLiteral("c/c"), 12},
        {QStringLiteral("CODICEIBAN"), QStringLiteral("Codice IBAN"), 27},
        {QStringLiteral("CODICENSBANCA"), QStringLiteral("Ns. banca"), 5},
        {QStringLiteral("TIPODOC"), QStringLiteral("Nota cred."), 3},
        {QStringLiteral("CONTABILIZZATO"), QStringLiteral("Contabilizzato"), 3},
        {QStringLiteral("CONTABILIZZATO_INS"), QStringLiteral("Contab. insoluto"), 3},
        {QStringLiteral("CONTABILIZZATO_PAGINS"), QStringLiteral("Contab. pag. dopo insoluto"), 3},
        {QStringLiteral("RAGGRUPPATO"), QStringLiteral("Raggruppato"), 3},
        {QStringLiteral("CODICEINTRAGGRUPP"), QStringLiteral("Cod. scad. ragg."), 8},
    };
    if (d.riemissione) c.push_back({QStringLiteral("RIEMISSIONE"), QStringLiteral("Riemissione"), 3});
    if (d.codiceAlternativo)
        c.push_back({QStringLiteral("CODICEPERSONAALTERNATIVO"), QStringLiteral("Cli. scad. alt."), 10});
    c.push_back({QStringLiteral("NOTE"), QStringLiteral("Note"), 30});
    c.push_back({QStringLiteral("CODICEINTERNO"), QStringLiteral("Codice"), 8});
    c.push_back({QStringLiteral("IDDOCUMENTO"), QStringLiteral("ID doc."), 8});
    c.push_back({QStringLiteral("ID_CONTABILIZZATO"), QStringLiteral("ID P. Nota pag."), 8});
    c.push_back({QStringLiteral("ID_CONTABILIZZATO_INS"), QStringLiteral("ID P. Nota insoluto"), 8});
    c.push_back({QStringLiteral("ID_CONTABILIZZATO_PAGINS"), QStringLiteral("ID P. Nota pag. dopo insoluto"), 8});
    if (d.giroEffetto) c.push_back({QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), QStringLiteral("Giro effetto a banca"), 8});
    return c;
}

IstruzioneLista ComponiLista(int tipo, const CriteriRicerca *criteri) {
    const DescrizioneTipo &d = Descrizione(tipo);
    IstruzioneLista l;
    // The constant condition gives every criterion a WHERE clause that it can follow with AND.
    l.istruzione = db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                              QStringLiteral("  ") + d.tabella, QStringLiteral("WHERE"),
                                              QStringLiteral("  CODICEINTERNO IS NOT NULL")});
    // With no criteria the statement selects the whole table and the summary stays empty.
    if (!criteri) return l;
    const CriteriRicerca &c = *criteri;

    if (!c.DataDocumento.isEmpty()) {
        // A date that leggiData does not accept leaves the criterion out.
        if (const auto data = formati::leggiData(c.DataDocumento))
            aggiungi(l, QStringLiteral("DATADOCUMENTO=?"), *data, QStringLiteral("DATADOCUMENTO=") + c.DataDocumento);
    }
    // Matches the number as a substring, with the value passed through apiciInAccenti; the summary
    // shows the text as typed.
    if (!c.NumeroDocumento.isEmpty())
        aggiungi(l, QStringLiteral("NUMERODOCUMENTO CONTAINING ") + db::kParametroTesto,
                 formati::apiciInAccenti(c.NumeroDocumento),
                 QStringLiteral("NUMERODOCUMENTO CONTAINING ") + c.NumeroDocumento);
    if (!c.CodiceInterno.isEmpty()) {
        bool intero = false;
        // Trimmed before conversion, so " 42 " filters on 42. Text that is not an integer, or is
        // too large for int, adds nothing.
        const int codice = c.CodiceInterno.trimmed().toInt(&intero);
        if (intero)
            aggiungi(l, QStringLiteral("CODICEINTERNO=?"), codice, QStringLiteral("CODICEINTERNO=") + c.CodiceInterno);
    }
    if (!c.CodicePersona.isEmpty())
        aggiungi(l, QStringLiteral("CODICEPERSONA=") + db::kParametroTesto, formati::apiciInAccenti(c.CodicePersona),
                 QStringLiteral("CODICEPERSONA=") + c.CodicePersona);
    if (!c.DataScadenza.isEmpty()) {
        if (const auto data = formati::leggiData(c.DataScadenza))
            aggiungi(l, QStringLiteral("DATASCADENZA=?"), *data, QStringLiteral("DATASCADENZA=") + c.DataScadenza);
    }
    return l;
}

} // namespace scadenze

namespace {

// An empty text is bound as SQL NULL rather than as an empty string; any other text goes through
// apiciInAccenti.
QVariant testoONullo(const QString &testo) {
    return testo.isEmpty() ? QVariant() : QVariant(formati::apiciInAccenti(testo));
}

} // namespace

TScadDati::TScadDati(TDataModuleQuiralF &dm, int tipo)
    : dm_(dm), tipo_(tipo), descrizione_(scadenze::Descrizione(tipo)) {}

QString TScadDati::InserisciScadenza(const scadenze::NuovaScadenza &nuova) {
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        // The code is taken before the insert, so it can be written into the row and returned.
        const QString codice = s.ValoreGeneratore(descrizione_.generatore);
        // Only the references: the editor completes the row. The supplier of
        // a supplier installment is fixed here and never changed afterwards.
        QStringList colonne{QStringLiteral("DATADOCUMENTO"), QStringLiteral("NUMERODOCUMENTO"),
                            QStringLiteral("LINEADOCUMENTO"), QStringLiteral("NUMERORATA"),
                            QStringLiteral("IDDOCUMENTO")};
        // The column list and the set calls below must keep one order. The supplier column exists
        // only for supplier kinds and is matched by the conditional set after IdDocumento;
        // CODICEINTERNO is last in both.
        if (!descrizione_.clienti) colonne << QStringLiteral("CODICEPERSONA");
        colonne << QStringLiteral("CODICEINTERNO");
        db::Statement q(s.IBDatabase1, tr);
        q.prepare(rate::Inserimento(descrizione_.tabellaRate, colonne));
        int p = 0;
        q.set(p++, nuova.DataDocumento);
        q.set(p++, testoONullo(nuova.NumeroDocumento));
        q.set(p++, testoONullo(nuova.LineaDocumento));
        q.set(p++, nuova.NumeroRata);
        bool idValido = false;
        // An empty or non-numeric document id is written as NULL.
        const qint64 id = nuova.IdDocumento.trimmed().toLongLong(&idValido);
        if (idValido) q.set(p++, id);
        else q.setNull(p++);
        if (!descrizione_.clienti) q.set(p++, testoONullo(nuova.CodiceFornitore.trimmed()));
        // The generator's value arrives as text and is bound as a 64-bit integer.
        q.set(p++, codice.toLongLong());
        q.execute();
        tr.commitRetaining();
        return codice;
    } catch (const db::DbError &) {
        // A failing rollback is ignored, so the error rethrown is the insert's and not the
        // rollback's.
        try {
            tr.rollbackRetaining();
        } catch (const db::DbError &) {
        }
        throw;
    }
}

void TScadDati::EliminaScadenza(const QString &codiceInterno) {
    bool valido = false;
    const qint64 codice = codiceInterno.trimmed().toLongLong(&valido);
    // An invalid code is rejected before the transaction is touched, with the exception type that
    // callers already catch for database errors.
    if (!valido) throw db::DbError(QStringLiteral("Codice scadenza non valido: \"%1\"").arg(codiceInterno));
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        db::Statement q(s.IBDatabase1, tr);
        // The table name is formatted into the text from the description, while the code is bound
        // as a parameter.
        q.prepare(QStringLiteral("DELETE FROM %1\nWHERE\n  CODICEINTERNO=?").arg(descrizione_.tabella));
        q.set(0, codice).execute();
        tr.commitRetaining();
    } catch (const db::DbError &) {
        try {
            tr.rollbackRetaining();
        } catch (const db::DbError &) {
        }
        throw;
    }
}

// Works on the same transaction that the insert and delete commit retaining.
void TScadDati::RiavviaTransazione() {
    db::riavviaTransazione(dm_.TabX().IBTransaction1);
}
