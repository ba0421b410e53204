/*
 * Builds and runs the SQL behind the due-date interrogations of customers or suppliers, both live
 * and as history snapshots. A fixed table of four variants names the tables and generator of each,
 * and Descrizione picks one by side and mode. Definitions are read from the list table into
 * DefinizioneInterrogazione, with each NULL column becoming an empty optional. componi turns a
 * definition into a SELECT: over the due dates joined to the people, or over a snapshot's frozen
 * rows. Counts and the CSV export run that statement in read-only transactions of their own.
 */
#include "Interrogazione.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <ibase.h>

#include <array>

namespace interrogazioni {

namespace {

// The order is the index Descrizione computes as tipo plus 2 in history mode: customers live,
// suppliers live, customers history, suppliers history. Moving an entry changes which tables each
// side and mode uses.
const std::array<DescrizioneInterrogazioni, 4> kVarianti{{
    {0, false, QStringLiteral("INTSCAC"), QStringLiteral("SCADCLI"), QStringLiteral("CLIENTI"),
     QStringLiteral("STOSCACLIR"), QStringLiteral("IDINTSCACCOUNTER"), QStringLiteral("clienti"), 31, 32, 33},
    {1, false, QStringLiteral("INTSCAF"), QStringLiteral("SCADFOR"), QStringLiteral("FORNITO"),
     QStringLiteral("STOSCAFORR"), QStringLiteral("IDINTSCAFCOUNTER"), QStringLiteral("fornitori"), 34, 35, 36},
    // Both header tables draw from one generator, so that snapshots of the
    // two sides never share an ID.
    {0, true, QStringLiteral("STOSCACLIT"), QStringLiteral("SCADCLI"), QStringLiteral("CLIENTI"),
     QStringLiteral("STOSCACLIR"), QStringLiteral("IDSTOSCACLITCOUNTER"), QStringLiteral("clienti"), 25, 26, 27},
    {1, true, QStringLiteral("STOSCAFORT"), QStringLiteral("SCADFOR"), QStringLiteral("FORNITO"),
     QStringLiteral("STOSCAFORR"), QStringLiteral("IDSTOSCACLITCOUNTER"), QStringLiteral("fornitori"), 28, 29, 30},
}};

// The columns of a definition, in the tables' order.
const QString kColonne = QStringLiteral(
    "ID, TITOLO, DATASTAMPA, DATASCADENZAINIZIALE, DATASCADENZAFINALE, DATADOCUMENTOINIZIALE, "
    "DATADOCUMENTOFINALE, CODICECLIFOR, CODICEBANCA, CODICEPAGAMENTO, CODICETIPOPAGAMENTO, CODICENSBANCA, "
    "TIPOREPORT, ORDINAMENTO, SELEZIONE, SELEZIONE1, NOTECREDITODETR");

// These three helpers turn a NULL column into an empty optional instead of reading it, so an unset
// criterion stays distinguishable from zero or an empty text.
std::optional<QDate> dataDi(const db::Statement &q, const QString &colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.data(colonna);
}

std::optional<qint64> interoDi(const db::Statement &q, const QString &colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.intero64(colonna);
}

std::optional<int> piccoloDi(const db::Statement &q, const QString &colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.intero(colonna);
}

// ID and TITOLO are read without a NULL check; every other column keeps its NULL as an empty
// optional. CODICECLIFOR is tested by hand because it is text, not a date or number.
DefinizioneInterrogazione definizioneDi(const db::Statement &q) {
    DefinizioneInterrogazione d;
    d.ID = q.intero64(QStringLiteral("ID"));
    d.TITOLO = q.testo(QStringLiteral("TITOLO"));
    d.DATASTAMPA = dataDi(q, QStringLiteral("DATASTAMPA"));
    d.DATASCADENZAINIZIALE = dataDi(q, QStringLiteral("DATASCADENZAINIZIALE"));
    d.DATASCADENZAFINALE = dataDi(q, QStringLiteral("DATASCADENZAFINALE"));
    d.DATADOCUMENTOINIZIALE = dataDi(q, QStringLiteral("DATADOCUMENTOINIZIALE"));
    d.DATADOCUMENTOFINALE = dataDi(q, QStringLiteral("DATADOCUMENTOFINALE"));
    if (!q.isNull(QStringLiteral("CODICECLIFOR"))) d.CODICECLIFOR = q.testo(QStringLiteral("CODICECLIFOR"));
    d.CODICEBANCA = interoDi(q, QStringLiteral("CODICEBANCA"));
    d.CODICEPAGAMENTO = interoDi(q, QStringLiteral("CODICEPAGAMENTO"));
    d.CODICETIPOPAGAMENTO = interoDi(q, QStringLiteral("CODICETIPOPAGAMENTO"));
    d.CODICENSBANCA = interoDi(q, QStringLiteral("CODICENSBANCA"));
    d.TIPOREPORT = piccoloDi(q, QStringLiteral("TIPOREPORT"));
    d.ORDINAMENTO = piccoloDi(q, QStringLiteral("ORDINAMENTO"));
    d.SELEZIONE = piccoloDi(q, QStringLiteral("SELEZIONE"));
    d.SELEZIONE1 = piccoloDi(q, QStringLiteral("SELEZIONE1"));
    d.NOTECREDITODETR = piccoloDi(q, QStringLiteral("NOTECREDITODETR"));
    return d;
}

// Fetches every row of the statement into the vector and closes the statement, so the result
// outlives the query; no rows gives an empty vector.
std::vector<DefinizioneInterrogazione> leggi(db::Connection &connessione, db::Transaction &transazione,
                                             const db::Istruzione &istruzione) {
    std::vector<DefinizioneInterrogazione> righe;
    auto q = istruzione.apri(connessione, transazione);
    while (q->fetch()) righe.push_back(definizioneDi(*q));
    q->close();
    return righe;
}

// Names the columns of kColonne explicitly, because definizioneDi reads them by name, unlike
// IstruzioneElenco's SELECT *.
db::Istruzione selezioneDefinizioni(const DescrizioneInterrogazioni &d) {
    return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  ") + kColonne,
                                      QStringLiteral("FROM"), QStringLiteral("  ") + d.tabellaElenco,
                                      QStringLiteral("WHERE"), QStringLiteral("  ID IS NOT NULL")});
}

// A read in a read-committed, read-only transaction of its own.
template <typename F> auto inLettura(db::Connection &connessione, F &&lettura) {
    // The commit is reached only when the read returns; the result is returned by value after the
    // transaction has ended.
    db::Transaction tr(connessione, db::kMascheraLettura);
    auto risultato = lettura(tr);
    tr.commit();
    return risultato;
}

} // namespace

// Splitting on ", " yields the 17 column names in table order, from ID to NOTECREDITODETR.
QStringList ColonneDefinizione() { return kColonne.split(QStringLiteral(", ")); }

const DescrizioneInterrogazioni &Descrizione(int tipo, bool storico) {
    if (tipo != 0 && tipo != 1)
        throw Errore(QStringLiteral("Tipo di interrogazione non valido: %1 (0 clienti, 1 fornitori)").arg(tipo));
    // For example, tipo 1 with storico true gives index 1 + 2 = 3, the suppliers' history variant.
    // Any tipo other than 0 or 1 has already thrown, so the index stays within the array.
    return kVarianti[static_cast<size_t>(tipo + (storico ? 2 : 0))];
}

db::Istruzione IstruzioneElenco(const DescrizioneInterrogazioni &d) {
    return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                      QStringLiteral("  ") + d.tabellaElenco, QStringLiteral("WHERE"),
                                      QStringLiteral("  ID IS NOT NULL")});
}

std::vector<DefinizioneInterrogazione> LeggiElenco(db::Connection &connessione, db::Transaction &transazione,
                                                   const DescrizioneInterrogazioni &d) {
    db::Istruzione istruzione = selezioneDefinizioni(d);
    // Appended after the WHERE clause, so the list comes back by ascending ID.
    istruzione.aggiungi(QStringList{QStringLiteral("ORDER BY"), QStringLiteral("  ID")});
    return leggi(connessione, transazione, istruzione);
}

std::optional<DefinizioneInterrogazione> LeggiDefinizione(db::Connection &connessione, db::Transaction &transazione,
                                                          const DescrizioneInterrogazioni &d, qint64 id) {
    db::Istruzione istruzione = selezioneDefinizioni(d);
    istruzione.aggiungiCondizione(QStringLiteral("(ID=?)"), {id});
    auto righe = leggi(connessione, transazione, istruzione);
    // No matching row gives nothing; otherwise the first row is returned.
    if (righe.empty()) return std::nullopt;
    return righe.front();
}

// These overloads take no transaction and wrap the reads above in a read transaction of their own.
std::vector<DefinizioneInterrogazione> LeggiElenco(db::Connection &connessione, const DescrizioneInterrogazioni &d) {
    return inLettura(connessione, [&](db::Transaction &tr) { return LeggiElenco(connessione, tr, d); });
}

std::optional<DefinizioneInterrogazione> LeggiDefinizione(db::Connection &connessione,
                                                          const DescrizioneInterrogazioni &d, qint64 id) {
    return inLettura(connessione, [&](db::Transaction &tr) { return LeggiDefinizione(connessione, tr, d, id); });
}

qint64 IDPerTitolo(TDataModuleQuiralF &dm, const DescrizioneInterrogazioni &d, const QString &titolo) {
    // Each of the four variants has its own data-module lookup, chosen by mode first and then by
    // side.
    if (d.storico) return d.tipo == 0 ? dm.IDStoScaCliT(titolo) : dm.IDStoScaForT(titolo);
    return d.tipo == 0 ? dm.IDIntScaC(titolo) : dm.IDIntScaF(titolo);
}

QStringList ChiaviOrdinamento(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def) {
    // NRIGA is unique within a snapshot; CODICEINTERNO settles rows written
    // by anything that did not number them.
    if (d.storico) return {QStringLiteral("NRIGA"), QStringLiteral("CODICEINTERNO")};
    QString ordine;
    // A NULL ordering counts as due date, and so does any unknown value, through the default
    // branch. AA.CODICEINTERNO follows as a second key, so rows tying on the first key still come
    // in a fixed order.
    switch (def.ORDINAMENTO.value_or(kOrdinaDataScadenza)) {
    case kOrdinaRagioneSociale: ordine = QStringLiteral("BB.RAGSOC"); break;
    case kOrdinaNumeroFattura: ordine = QStringLiteral("AA.NUMERODOCUMENTO"); break;
    default: ordine = QStringLiteral("AA.DATASCADENZA"); break;
    }
    return {ordine, QStringLiteral("AA.CODICEINTERNO")};
}

// The name of the extra column that the numbered statement adds for each row's position.
const QString kColonnaPosizione = QStringLiteral("NRIGAINTERROGAZIONE");

namespace {

// The statement of the definition. 'numerata' adds the position of each
// row in the order as one more column and leaves the ORDER BY out: the
// rows of a copy are numbered by that column, whatever order the copy
// writes them in.
db::Istruzione componi(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def, bool numerata) {
    // Built for both modes but used only when numerata. For a live definition ordered by company
    // name it reads ", ROW_NUMBER() OVER (ORDER BY BB.RAGSOC, AA.CODICEINTERNO) AS
    // NRIGAINTERROGAZIONE".
    const QString posizione = QStringLiteral(", ROW_NUMBER() OVER (ORDER BY ") +
                              ChiaviOrdinamento(d, def).join(QStringLiteral(", ")) + QStringLiteral(") AS ") +
                              kColonnaPosizione;
    // In history mode the only filter is the header: every row whose CODICETESTATA equals the
    // definition's ID.
    if (d.storico) {
        // The frozen rows are the result: no criterion applies.
        if (numerata)
            return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  R.*") + posizione,
                                              QStringLiteral("FROM"),
                                              QStringLiteral("  ") + d.tabellaRigheStorico + QStringLiteral(" R"),
                                              QStringLiteral("WHERE"), QStringLiteral("  R.CODICETESTATA=?")},
                                  {def.ID});
        // Unnumbered history rows come ordered by NRIGA and then CODICEINTERNO, as
        // ChiaviOrdinamento gives for history.
        return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                          QStringLiteral("  ") + d.tabellaRigheStorico, QStringLiteral("WHERE"),
                                          QStringLiteral("  CODICETESTATA=?"), QStringLiteral("ORDER BY"),
                                          QStringLiteral("  ") + ChiaviOrdinamento(d, def).join(QStringLiteral(", "))},
                              {def.ID});
    }

    // The LEFT JOIN keeps due dates whose person has no row in the people table; BB.RAGSOC is then
    // NULL for them. The fixed WHERE condition lets every criterion below begin with AND.
    db::Istruzione s(QStringList{QStringLiteral("SELECT"), QStringLiteral("  AA.*") + (numerata ? posizione : QString()),
                                 QStringLiteral("FROM"),
                                 QStringLiteral("  ") + d.tabellaScadenze + QStringLiteral(" AA"),
                                 QStringLiteral("  LEFT JOIN ") + d.tabellaPersone + QStringLiteral(" BB"),
                                 QStringLiteral("    ON AA.CODICEPERSONA=BB.CODICE"), QStringLiteral("WHERE"),
                                 QStringLiteral("  AA.CODICEINTERNO IS NOT NULL")});
    // criterio appends an AND condition with one bound parameter; fisso appends one without
    // parameters.
    const auto criterio = [&s](const QString &condizione, const db::Valore &valore) {
        s.aggiungi(QStringList{QStringLiteral("  AND"), QStringLiteral("  ") + condizione}, {valore});
    };
    const auto fisso = [&s](const QString &condizione) {
        s.aggiungi(QStringList{QStringLiteral("  AND"), QStringLiteral("  ") + condizione});
    };
    // Each criterion is added only when its field is set, and the date bounds are inclusive. A
    // definition with nothing set therefore lists every due date the selection groups below let
    // through.
    if (def.DATASCADENZAINIZIALE) criterio(QStringLiteral("AA.DATASCADENZA>=?"), *def.DATASCADENZAINIZIALE);
    if (def.DATASCADENZAFINALE) criterio(QStringLiteral("AA.DATASCADENZA<=?"), *def.DATASCADENZAFINALE);
    if (def.DATADOCUMENTOINIZIALE) criterio(QStringLiteral("AA.DATADOCUMENTO>=?"), *def.DATADOCUMENTOINIZIALE);
    if (def.DATADOCUMENTOFINALE) criterio(QStringLiteral("AA.DATADOCUMENTO<=?"), *def.DATADOCUMENTOFINALE);
    if (def.CODICECLIFOR) criterio(QStringLiteral("AA.CODICEPERSONA=?"), *def.CODICECLIFOR);
    if (def.CODICEBANCA) criterio(QStringLiteral("AA.CODICEBANCAAPPOGGIO=?"), *def.CODICEBANCA);
    if (def.CODICEPAGAMENTO) criterio(QStringLiteral("AA.CODICEPAGAMENTO=?"), *def.CODICEPAGAMENTO);
    if (def.CODICETIPOPAGAMENTO) criterio(QStringLiteral("AA.TIPOPAGAMENTO=?"), *def.CODICETIPOPAGAMENTO);
    if (def.CODICENSBANCA) criterio(QStringLiteral("AA.CODICENSBANCA=?"), *def.CODICENSBANCA);

    // A NULL document-kind selection counts as invoices only; a NULL TIPODOC counts as 0, so such
    // rows pass as invoices.
    switch (def.SELEZIONE1.value_or(kSoloFatture)) {
    case kSoloFatture: fisso(QStringLiteral("COALESCE(AA.TIPODOC,0)=0")); break;
    case kSoloNoteCredito: fisso(QStringLiteral("COALESCE(AA.TIPODOC,0)=1")); break;
    default: break; // invoices and credit notes
    }
    // A NULL selection counts as kTutto and adds no condition. Each other choice keeps the rows
    // whose flag is 0 or NULL.
    switch (def.SELEZIONE.value_or(kTutto)) {
    case kSoloNonEmessa: fisso(QStringLiteral("COALESCE(AA.EMESSARICHIESTAPAGAMENTO,0)=0")); break;
    case kSoloNonPagato: fisso(QStringLiteral("COALESCE(AA.PAGATO,0)=0")); break;
    case kSoloNonContabilizzato: fisso(QStringLiteral("COALESCE(AA.CONTABILIZZATO,0)=0")); break;
    default: break; // everything
    }

    // ORDER BY is added last, after every AND condition, and only for the unnumbered statement.
    if (!numerata)
        s.aggiungi(QStringList{QStringLiteral("ORDER BY"),
                               QStringLiteral("  ") + ChiaviOrdinamento(d, def).join(QStringLiteral(", "))});
    return s;
}

} // namespace

db::Istruzione ComponiSQLInterrogazione(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def) {
    return componi(d, def, false);
}

db::Istruzione ComponiSQLInterrogazioneNumerata(const DescrizioneInterrogazioni &d,
                                                const DefinizioneInterrogazione &def) {
    return componi(d, def, true);
}

db::Istruzione IstruzioneConteggio(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def,
                                   bool soloTeste) {
    // The count is built from the unnumbered statement. soloTeste also keeps only rows whose
    // CODICEINTRAGGRUPP is zero, negative or NULL.
    db::Istruzione conteggio = ComponiSQLInterrogazione(d, def).conteggio();
    if (soloTeste) conteggio.aggiungiCondizione(QStringLiteral("(COALESCE(CODICEINTRAGGRUPP,0)<=0)"));
    return conteggio;
}

qint64 EditaSca_ConteggioInterrogazione(db::Connection &connessione, const DescrizioneInterrogazioni &d,
                                        const DefinizioneInterrogazione &def, bool soloTeste) {
    return inLettura(connessione, [&](db::Transaction &tr) {
        auto q = IstruzioneConteggio(d, def, soloTeste).apri(connessione, tr);
        // A count that returns no row gives 0.
        const qint64 totale = q->fetch() ? q->intero64(0) : 0;
        q->close();
        return totale;
    });
}

// The CSV header and its column order; a column missing from the result set still gets its place,
// as an empty field.
const QStringList kColonneCsv{
    QStringLiteral("CODICEINTERNO"), QStringLiteral("DATADOCUMENTO"), QStringLiteral("NUMERODOCUMENTO"),
    QStringLiteral("LINEADOCUMENTO"), QStringLiteral("NUMERORATA"), QStringLiteral("CODICEPERSONA"),
    QStringLiteral("DATASCADENZA"), QStringLiteral("IMPORTORATA"), QStringLiteral("TIPODOC"), QStringLiteral("PAGATO"),
    QStringLiteral("EMESSARICHIESTAPAGAMENTO"), QStringLiteral("CONTABILIZZATO"), QStringLiteral("RAGGRUPPATO"),
    QStringLiteral("CODICEINTRAGGRUPP"), QStringLiteral("CODICENSBANCA")};

namespace {

// NULL gives an empty field. Dates and texts go through formati, and a numeric column of scale -2
// is written as an amount from its cents. Any other value is written as a 64-bit integer.
QString campoCsv(const db::Statement &q, int i) {
    if (q.isNull(i)) return {};
    switch (q.tipoColonna(i)) {
    case SQL_TYPE_DATE: return formati::data(q.data(i));
    case SQL_TEXT:
    case SQL_VARYING: return formati::campoCsv(q.testo(i));
    default:
        if (q.scalaColonna(i) == -2) return formati::importo(q.centesimi(i), false);
        return QString::number(q.intero64(i));
    }
}

} // namespace

// The whole export runs in one read-only transaction. riga receives the header first and then one
// line per row, with fields joined by semicolons and no line terminator.
void ScriviCsv(db::Connection &connessione, const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def,
               const std::function<void(const QString &)> &riga) {
    db::Transaction tr(connessione, db::kMascheraLettura);
    // Read straight from the statement, whose ORDER BY is the order.
    auto q = ComponiSQLInterrogazione(d, def).apri(connessione, tr);
    std::vector<int> indici;
    // The positions are looked up once before fetching. A negative index, a column the statement
    // lacks, yields an empty field on every line.
    for (const QString &colonna : kColonneCsv) indici.push_back(q->indiceColonna(colonna));
    riga(kColonneCsv.join(QLatin1Char(';')));
    while (q->fetch()) {
        QStringList campi;
        for (int i : indici) campi << (i < 0 ? QString() : campoCsv(*q, i));
        riga(campi.join(QLatin1Char(';')));
    }
    q->close();
    tr.commit();
}

} // namespace interrogazioni
