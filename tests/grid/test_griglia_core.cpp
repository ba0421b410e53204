// The grid's non-visual half: statement composition, sort marks, search
// conditions, the stored layouts and the lazily read query, against real
// company databases built from the schema.

#include "AspettoGriglia.h"
#include "Catalogo.h"
#include "DbTest.h"
#include "Ordinamento.h"
#include "RavoQuery.h"
#include "Ricerca.h"
#include "RigaCompatta.h"
#include "Sql.h"
#include "StampaQt.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDate>
#include <gtest/gtest.h>

using namespace griglia;

namespace {

// ------------------------------------------------------------ sort marks

TEST(Ordinamento, DoubleClicksGiveTheStoredMarks) {
    // Each case is a sequence of title double clicks, with Ctrl held or not, and the marks A, B
    // and C must carry afterwards. From the table: 1 is a single ascending sort and 2 a single
    // descending one. Multiples of ten give the position in a multi sort (10 first, 20 second),
    // and a negative mark is a descending column of the multi sort.
    struct Caso {
        const char *descrizione;
        std::vector<std::pair<const char *, bool>> clic; // field, Ctrl held
        // Expected marks, with 0 standing for a column that has no mark at all.
        int a, b, c;                                      // marks of A, B, C (0: none)
    } casi[] = {
        {"one click ascends", {{"A", false}}, 1, 0, 0},
        {"second click on the same column descends", {{"A", false}, {"A", false}}, 2, 0, 0},
        {"a third click ascends again", {{"A", false}, {"A", false}, {"A", false}}, 1, 0, 0},
        {"another column starts ascending", {{"A", false}, {"A", false}, {"B", false}}, 0, 1, 0},
        {"Ctrl on three columns", {{"A", true}, {"B", true}, {"C", true}}, 10, 20, 30},
        {"Ctrl again turns a direction", {{"A", true}, {"B", true}, {"C", true}, {"B", true}}, 10, -20, 30},
        {"and back", {{"A", true}, {"B", true}, {"B", true}, {"B", true}}, 10, 20, 0},
        {"single sort carried into the multi sort", {{"A", false}, {"A", false}, {"B", true}}, -10, 20, 0},
        {"multi sort hands its first column to a click without Ctrl", {{"A", true}, {"B", true}, {"A", false}}, 2, 0, 0},
    };
    // Every case starts from an empty Ordinamento, so no mark leaks from one case into the next.
    for (const auto &c : casi) {
        Ordinamento o;
        // Clicks are replayed in order. In "single sort carried into the multi sort", A, A leaves
        // A descending with mark 2, and the Ctrl click on B turns that into A at -10 followed by B
        // at 20.
        for (const auto &[campo, ctrl] : c.clic) o.doppioClic(QString::fromLatin1(campo), ctrl);
        // value_or(0) folds an absent mark into the 0 the table uses for unmarked columns.
        auto marca = [&](const char *campo) { return o.marca(QString::fromLatin1(campo)).value_or(0); };
        EXPECT_EQ(marca("A"), c.a) << c.descrizione;
        EXPECT_EQ(marca("b"), c.b) << c.descrizione;
        EXPECT_EQ(marca("C"), c.c) << c.descrizione;
        // What is stored reads back as the same sort.
        std::vector<std::pair<QString, Marca>> marche;
        // All three columns are collected, unmarked ones included as nullopt, just as a stored
        // layout holds a row for every column.
        for (const char *campo : {"A", "B", "C"}) marche.push_back({QString::fromLatin1(campo), o.marca(QString::fromLatin1(campo))});
        // daMarche rebuilds the sort from the stored marks alone. Equality with the clicked sort
        // shows the marks are enough to restore it, direction and position included.
        EXPECT_TRUE(Ordinamento::daMarche(marche) == o) << c.descrizione;
    }
}

// The marks arrive out of order (30, -10, 20) and X has none. The result puts A (size 10) first
// and descending, and C (size 30) third and ascending, while X is dropped, leaving three columns.
TEST(Ordinamento, StoredMarksOrderTheMultiSortByTheirSize) {
    const Ordinamento o = Ordinamento::daMarche({{"C", 30}, {"A", -10}, {"X", std::nullopt}, {"B", 20}});
    ASSERT_TRUE(o.multiplo());
    ASSERT_EQ(o.colonne().size(), 3u);
    EXPECT_EQ(o.colonne()[0], (ColonnaOrdinata{"A", Direzione::Decrescente}));
    EXPECT_EQ(o.colonne()[2], (ColonnaOrdinata{"C", Direzione::Crescente}));
    // A descending column gets " DESC", an ascending one gets nothing, and columns are joined by a
    // bare comma.
    EXPECT_EQ(ClausolaOrderBy({{"T.A", Direzione::Decrescente}, {"T.B", Direzione::Crescente}}), QStringLiteral("ORDER BY T.A DESC,T.B"));
}

// ------------------------------------------------------------ search conditions

TEST(Ricerca, ConditionOfEachKindBindsWhatWasTyped) {
    // The defaults used by the cases are upper-casing on and the ">=" kind, as the first case's
    // "(UPPER(T.C) >= ?)" shows.
    ParametriRicerca base;
    // con copies the defaults and applies one change, so each case differs from base only in what
    // its lambda sets.
    auto con = [&](auto modifica) {
        ParametriRicerca p = base;
        modifica(p);
        return p;
    };
    // Each case gives the field kind, the dialog's parameters, and the condition text and bound
    // values ComponiRicerca must produce for column T.C.
    struct Caso {
        const char *descrizione;
        GenereCampo genere;
        ParametriRicerca p;
        QString testo;
        db::Valori parametri;
    } casi[] = {
        {">= upper", GenereCampo::Testo, con([](auto &p) { p.testo = "abc"; }), "(UPPER(T.C) >= ?)", {"ABC"}},
        {">= as typed", GenereCampo::Testo, con([](auto &p) { p.testo = "abc"; p.upper = false; }), "(T.C >= ?)", {"abc"}},
        {"LIKE %%", GenereCampo::Testo, con([](auto &p) { p.testo = "ab"; p.tipo = TipoRicerca::Contiene; }),
         "(UPPER(T.C) LIKE ?)", {"%AB%"}},
        {"LIKE %", GenereCampo::Testo, con([](auto &p) { p.testo = "ab"; p.tipo = TipoRicerca::IniziaCon; p.upper = false; }),
         "(T.C LIKE ?)", {"ab%"}},
        {"apostrophe", GenereCampo::Testo, con([](auto &p) { p.testo = "l'a"; p.upper = false; }), "(T.C >= ?)",
         {QString::fromUtf8("l\u00B4a")}},
        {"an injected quote stays a value", GenereCampo::Testo,
         con([](auto &p) { p.testo = "x') OR (1=1"; p.upper = false; }), "(T.C >= ?)", {QString::fromUtf8("x\u00B4) OR (1=1")}},
        {"blob ignores upper", GenereCampo::Blob, con([](auto &p) { p.testo = "ab"; p.tipo = TipoRicerca::Contiene; }),
         "(T.C LIKE ?)", {"%ab%"}},
        {"number >=", GenereCampo::Numero, con([](auto &p) { p.testo = "1.234,5"; }), "(T.C >= ?)", {1234.5}},
        {"whole number >=", GenereCampo::Numero, con([](auto &p) { p.testo = "15"; }), "(T.C >= ?)", {qint64(15)}},
        {"not a number finds nothing", GenereCampo::Numero, con([](auto &p) { p.testo = "abc"; }), "(1=0)", {}},
        {"number LIKE", GenereCampo::Numero, con([](auto &p) { p.testo = "5"; p.tipo = TipoRicerca::Contiene; }),
         "(CAST(T.C AS VARCHAR(40)) LIKE ?)", {"%5%"}},
        {"date from", GenereCampo::Data, con([](auto &p) { p.data1 = "01/03/2024"; }), "(T.C >= ?)", {QDate(2024, 3, 1)}},
        {"dates between", GenereCampo::DataOra, con([](auto &p) { p.data1 = "01/03/2024"; p.data2 = "31/03/2024"; }),
         "(T.C >= ?)AND(T.C <= ?)", {QDate(2024, 3, 1), QDate(2024, 3, 31)}},
    };
    // Every case here has something typed, so each must come out Pronta. The typed text never
    // appears in the condition, only as a bound value: the apostrophe case binds "l´a", and the
    // injected quote stays inside one parameter.
    for (const auto &c : casi) {
        const EsitoRicerca e = ComponiRicerca(QStringLiteral("T.C"), c.genere, c.p);
        EXPECT_EQ(e.stato, EsitoRicerca::Pronta) << c.descrizione;
        EXPECT_EQ(e.condizione.testo, c.testo) << c.descrizione;
        EXPECT_EQ(e.condizione.parametri, c.parametri) << c.descrizione;
    }

    // Nothing typed leaves the search at its initial state for both text and date fields.
    EXPECT_EQ(ComponiRicerca("T.C", GenereCampo::Testo, base).stato, EsitoRicerca::Iniziale);
    EXPECT_EQ(ComponiRicerca("T.C", GenereCampo::Data, base).stato, EsitoRicerca::Iniziale);
    // A two-digit year is not a complete date, so the search waits rather than running or failing.
    EXPECT_EQ(ComponiRicerca("T.C", GenereCampo::Data, con([](auto &p) { p.data1 = "01/03/20"; })).stato, EsitoRicerca::Attesa);
    // 31/02/2024 has the right shape but no such day exists; it also waits instead of raising an
    // error.
    EXPECT_EQ(ComponiRicerca("T.C", GenereCampo::Data, con([](auto &p) { p.data1 = "31/02/2024"; })).stato, EsitoRicerca::Attesa);
}

// With default parameters a text column is ordered by its upper-cased value, ascending.
TEST(Ricerca, OrderAndGenericSearchBindWhatWasTyped) {
    ParametriRicerca p;
    EXPECT_EQ(OrdineRicerca("T.C", GenereCampo::Testo, p), QStringLiteral("ORDER BY UPPER(T.C)"));
    p.ordinamento = OrdinamentoRicerca::Decrescente;
    // A number column is ordered without UPPER, and the descending choice adds DESC.
    EXPECT_EQ(OrdineRicerca("T.N", GenereCampo::Numero, p), QStringLiteral("ORDER BY T.N DESC"));
    p.ordinamento = OrdinamentoRicerca::No;
    // Choosing no order gives an empty clause, not "ORDER BY" alone.
    EXPECT_EQ(OrdineRicerca("T.C", GenereCampo::Testo, p), QString());

    // The generic search adds one CONTAINING term per expression, ORed inside a parenthesis with
    // newlines between terms. The text is bound once per term, upper-cased and with the apostrophe
    // turned into the acute accent.
    const Condizione g = ComponiRicercaGenerica({"T.A", "T.B"}, QStringLiteral("rossi'"));
    EXPECT_EQ(g.testo, QStringLiteral("(\n(T.A CONTAINING ?)\nOR(T.B CONTAINING ?)\n)"));
    EXPECT_EQ(g.parametri, (db::Valori{QString::fromUtf8("ROSSI\u00B4"), QString::fromUtf8("ROSSI\u00B4")}));
    // An empty text yields an empty condition, so nothing is added to the statement.
    EXPECT_TRUE(ComponiRicercaGenerica({"T.A"}, {}).vuota());
}

// ------------------------------------------------------------ database

class GrigliaDb : public test::DbTest {
protected:
    // Adds a client with the given code and company name to the test company database.
    void cliente(const QString &codice, const QString &ragsoc) {
        test::esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES (?, ?)"), {codice, ragsoc});
    }
    // An empty note is bound as a null QVariant, so the NOTE column stays NULL rather than holding
    // an empty string.
    void scadenza(int codice, const QDate &scadenza, double importo, const QString &note = {}) {
        test::esegui(ditta(),
                     QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA, IMPORTORATA, NOTE) VALUES (?, ?, ?, ?)"),
                     {codice, scadenza, importo, note.isEmpty() ? QVariant() : QVariant(note)});
    }
    // Codes of the rows a statement returns, all read.
    QStringList codici(const db::Istruzione &sql) {
        // A transaction of its own per call, so the rows read reflect every insert the test made
        // before.
        db::Transaction tr(ditta());
        TRavoQuery q(ditta(), tr);
        q.SQL = sql;
        // The loop keeps fetching until the query reports nothing more, so the list holds every
        // row and not only the first block.
        q.Open();
        while (q.canFetchMore({})) q.fetchMore({});
        QStringList out;
        // Only column 0 is read, as text, in the order the statement returned.
        for (int r = 0; r < q.RigheLette(); ++r) out << q.Valore(r, 0).toString();
        return out;
    }
    // Composes the condition for one column, appends it to the base statement with its bound
    // values, and orders by the first column so the expected lists can be compared in order. A
    // "(1=0)" condition yields an empty list.
    QStringList cerca(const QString &espressione, GenereCampo genere, const ParametriRicerca &p, const QStringList &base) {
        const EsitoRicerca e = ComponiRicerca(espressione, genere, p);
        db::Istruzione sql(base);
        sql.aggiungiCondizione(e.condizione.testo, e.condizione.parametri);
        sql.aggiungi(QStringLiteral("ORDER BY 1"));
        return codici(sql);
    }
};

// The tables, columns and keys the grid looks up are the database layer's
// (test_utilita); here the server's description of a statement.
TEST_F(GrigliaDb, StatementColumnsKnowTheirOrigins) {
    // The statement is described by the server, not run. The :C parameter in WHERE needs no value
    // to get the description.
    db::Transaction tr(ditta());
    const auto campi = DescriviIstruzione(
        ditta(), tr, QStringLiteral("SELECT AA.CODICE, AA.RAGSOC AS NOME, 1+1 AS X, S.DATASCADENZA FROM CLIENTI AA, SCADCLI S WHERE AA.CODICE=:C"));
    ASSERT_EQ(campi.size(), 4u);
    // The origin uses the real table name, CLIENTI, even though the statement reads it through the
    // alias AA.
    EXPECT_EQ(campi[0].origine(), QStringLiteral("CLIENTI.CODICE"));
    EXPECT_EQ(campi[1].nome, QStringLiteral("NOME"));
    // A column renamed with AS reports the alias as its name but keeps the table column as its
    // origin.
    EXPECT_EQ(campi[1].origine(), QStringLiteral("CLIENTI.RAGSOC"));
    // A computed expression has no origin, yet still has a kind derived from its type (Numero for
    // 1+1).
    EXPECT_EQ(campi[2].origine(), QString());
    EXPECT_EQ(campi[2].genere(), GenereCampo::Numero);
    EXPECT_EQ(campi[3].genere(), GenereCampo::Data);
}

// Three instalments: 3 January for 10.0, 1 March for 125.5 and 20 March for 1500.0. The first has
// a note written with the acute accent, and the second has no note, stored as NULL.
TEST_F(GrigliaDb, SearchesFindWhatTheUserMeant) {
    scadenza(1, QDate(2024, 1, 3), 10.0, QStringLiteral("Pagata dall´amministratore"));
    scadenza(2, QDate(2024, 3, 1), 125.5);
    scadenza(3, QDate(2024, 3, 20), 1500.0, QStringLiteral("nota"));
    // The base statement already ends in a WHERE condition, so the composed search has to join it
    // rather than open a second WHERE.
    const QStringList base{"SELECT CODICEINTERNO", "FROM SCADCLI", "WHERE", "  CODICEINTERNO IS NOT NULL"};
    ParametriRicerca p;

    // 01/03/2024 is the first of March: the 3rd of January is not after it.
    p.data1 = QStringLiteral("01/03/2024");
    // A single date means "from that day on": 1 and 20 March match, 3 January does not.
    EXPECT_EQ(cerca("SCADCLI.DATASCADENZA", GenereCampo::Data, p, base), (QStringList{"2", "3"}));
    p.data2 = QStringLiteral("10/03/2024");
    // Adding a second date closes the range at 10 March, leaving only row 2.
    EXPECT_EQ(cerca("SCADCLI.DATASCADENZA", GenereCampo::Data, p, base), (QStringList{"2"}));

    p = {};
    p.testo = QStringLiteral("1.000");
    // "1.000" reads as one thousand, with the dot as thousands separator, so only 1500.0 is at
    // least that.
    EXPECT_EQ(cerca("SCADCLI.IMPORTORATA", GenereCampo::Numero, p, base), (QStringList{"3"}));
    p.testo = QStringLiteral("125,5");
    // "125,5" reads with a comma decimal as 125.5, and ">=" takes both 125.5 and 1500.0.
    EXPECT_EQ(cerca("SCADCLI.IMPORTORATA", GenereCampo::Numero, p, base), (QStringList{"2", "3"}));
    p.testo = QStringLiteral("12x");
    // Text that is not a number becomes "(1=0)", which returns no rows instead of an error from
    // the server.
    EXPECT_EQ(cerca("SCADCLI.IMPORTORATA", GenereCampo::Numero, p, base), QStringList());
    p.testo = QStringLiteral("25");
    p.tipo = TipoRicerca::Contiene;
    // Contiene on a number compares its text form: only 125.5 contains "25".
    EXPECT_EQ(cerca("SCADCLI.IMPORTORATA", GenereCampo::Numero, p, base), (QStringList{"2"}));

    // Typed with an apostrophe, found as stored with the acute accent.
    p = {};
    // The apostrophe typed by the user is bound as the acute accent, which is what the stored note
    // contains, so row 1 is found.
    p.testo = QStringLiteral("dall'amm");
    p.tipo = TipoRicerca::Contiene;
    p.upper = false;
    EXPECT_EQ(cerca("SCADCLI.NOTE", GenereCampo::Blob, p, base), (QStringList{"1"}));
}

// One thousand rows with codes 1 to 1000. The condition "> 10" leaves 990 of them, codes 11 to
// 1000.
TEST_F(GrigliaDb, QueryReadsItsRowsAsTheyAreAskedFor) {
    test::esegui(ditta(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                                         "INSERT INTO SCADCLI (CODICEINTERNO) VALUES (:I); I = I + 1; END END"));
    db::Transaction tr(ditta());
    TRavoQuery q(ditta(), tr);
    // A first block of 50 rows at open, then 200 rows per later fetch.
    q.setBlocchi(50, 200);
    q.SQL = db::Istruzione(QStringList{"SELECT CODICEINTERNO FROM SCADCLI", "WHERE CODICEINTERNO > ?", "ORDER BY CODICEINTERNO"},
                           {10});
    q.Open();
    // Open reads only the first block.
    EXPECT_EQ(q.RigheLette(), 50);
    EXPECT_TRUE(q.canFetchMore({}));
    q.fetchMore({});
    // One fetchMore adds a block of 200: 50 + 200 = 250.
    EXPECT_EQ(q.RigheLette(), 250);
    // Code 700 is the 690th row (700 - 11 = index 689). Trova keeps reading blocks of 200 (250,
    // 450, 650, 850) until that row is in, which is why 850 rows are read afterwards.
    EXPECT_EQ(q.Trova({"CODICEINTERNO"}, {"700"}), 689);
    EXPECT_EQ(q.RigheLette(), 850);
    // Code 5 is excluded by the condition, so Trova reads to the end (990 rows) and returns -1.
    EXPECT_EQ(q.Trova({"CODICEINTERNO"}, {"5"}), -1);
    EXPECT_EQ(q.RigheLette(), 990);
    EXPECT_FALSE(q.canFetchMore({}));
    q.Close();
    // After Close the query shows no columns.
    EXPECT_EQ(q.columnCount(), 0);

    // A named parameter without its value is refused, not guessed.
    q.SQL = db::Istruzione(QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE CODICEINTERNO = :CODICE"));
    // Opening with :CODICE unbound raises an error, and the query is left inactive rather than
    // half open.
    EXPECT_TRUE(test::erroreDi([&] { q.Open(); }).has_value());
    EXPECT_FALSE(q.Active());
    // Once the named parameter has a value the same statement opens and finds code 7.
    q.SQL.imposta(QStringLiteral("CODICE"), 7);
    q.Open();
    EXPECT_EQ(q.RigheLette(), 1);
}

// The rows the grid keeps give back each value as the statement read it:
// the same type and value, NULL as NULL.
TEST_F(GrigliaDb, RowsKeptGiveBackEveryValueAsTheStatementReadIt) {
    // A single row from RDB$DATABASE with one column per type the grid must keep: null integer,
    // big integer, small integer, fixed decimal, double, date, timestamp with milliseconds,
    // boolean, empty text, accented text, text blob with a newline, fixed CHAR and null date.
    const QString sql = QStringLiteral(
        "SELECT CAST(NULL AS INTEGER) AS NULLO, CAST(9007199254740993 AS BIGINT) AS GRANDE, "
        "CAST(-7 AS SMALLINT) AS CORTO, CAST(-1234.56 AS NUMERIC(15,2)) AS IMPORTO, "
        "CAST(0.1 AS DOUBLE PRECISION) AS REALE, DATE '2024-02-29' AS GIORNO, "
        "TIMESTAMP '2024-03-05 13:45:12.345' AS ORA, TRUE AS VERO, '' AS VUOTO, "
        "'Citt\u00E0 d''Italia \u2013 \u20AC' AS TESTO, CAST('nota' || ASCII_CHAR(10) || 'a capo' AS BLOB SUB_TYPE TEXT) AS NOTA, "
        "CAST('AB' AS CHAR(5)) AS FISSO, CAST(NULL AS DATE) AS SENZADATA FROM RDB$DATABASE");
    db::Transaction tr(ditta());
    TRavoQuery q(ditta(), tr);
    q.SQL = db::Istruzione(sql);
    q.Open();
    // The same statement read directly through a Statement gives the reference values the grid's
    // stored row must match.
    db::Statement s(ditta(), tr);
    s.prepare(sql);
    s.execute();
    ASSERT_TRUE(s.fetch());
    ASSERT_EQ(q.NumeroCampi(), s.numeroColonne());
    // For each column three things must agree: validity (NULL stays NULL), the QVariant type, and
    // the value itself.
    for (int c = 0; c < s.numeroColonne(); ++c) {
        const QVariant atteso = s.valore(c);
        const QVariant letto = q.Valore(0, c);
        EXPECT_EQ(letto.isValid(), atteso.isValid()) << q.Campo(c).nome.toStdString();
        EXPECT_EQ(letto.typeId(), atteso.typeId()) << q.Campo(c).nome.toStdString();
        EXPECT_EQ(letto, atteso) << q.Campo(c).nome.toStdString();
    }
    // The doubled quote in the SQL literal comes back as one apostrophe, and the accented letters,
    // dash and euro sign survive.
    EXPECT_EQ(q.Valore(0, QStringLiteral("TESTO")).toString(), QStringLiteral("Citt\u00E0 d'Italia \u2013 \u20AC"));
    EXPECT_EQ(q.Valore(0, QStringLiteral("ORA")).toDateTime().time().msec(), 345);
    EXPECT_FALSE(q.Valore(0, QStringLiteral("SENZADATA")).isValid());
    // A column index one past the last, or a row past the only one read, gives an invalid QVariant
    // rather than failing.
    EXPECT_FALSE(q.Valore(0, q.NumeroCampi()).isValid());
    EXPECT_FALSE(q.Valore(1, 0).isValid());
}

// Values no statement gives are kept through their stream form; a field
// past the row's last reads as NULL.
TEST(RigaCompatta, OtherTypesAreKeptAndMissingFieldsReadAsNull) {
    // Cells are appended one by one to a single byte array. A byte array with an embedded NUL, an
    // int, a null and a string are kept, and each reads back by its position.
    QByteArray riga;
    AggiungiCella(riga, QVariant(QByteArray("\0x", 2)));
    AggiungiCella(riga, QVariant(42));
    AggiungiCella(riga, QVariant());
    AggiungiCella(riga, QVariant(QStringLiteral("fine")));
    EXPECT_EQ(LeggiCella(riga, 0), QVariant(QByteArray("\0x", 2)));
    // The int keeps its own type id, not a generic number.
    EXPECT_EQ(LeggiCella(riga, 1).typeId(), QMetaType::Int);
    EXPECT_EQ(LeggiCella(riga, 1).toInt(), 42);
    EXPECT_FALSE(LeggiCella(riga, 2).isValid());
    EXPECT_EQ(LeggiCella(riga, 3), QVariant(QStringLiteral("fine")));
    // Positions 4 (past the last cell) and -1 both read as NULL.
    EXPECT_FALSE(LeggiCella(riga, 4).isValid());
    EXPECT_FALSE(LeggiCella(riga, -1).isValid());
}

// ------------------------------------------------------------ stored layouts

class Aspetti : public GrigliaDb {
protected:
    // Project 520, situation 2, user 1: the same three values versione filters on.
    ChiaveGriglia chiave{520, 2, 1};
    // Two columns with the field name, origin, title, width, visibility and colour that
    // RigaAspetto stores.
    std::vector<ColonnaGriglia> colonne{{"CODICE", "CLIENTI.CODICE", "Codice", 80, true, 0},
                                        {"RAGSOC", "CLIENTI.RAGSOC", "Ragione sociale", 200, true, 0xFF}};
    // The record version of one stored row. An unchanged value after memorizza shows that row was
    // not written.
    qint64 versione(int posizione) {
        return test::valoreSingolo(ditta(),
                                   QStringLiteral("SELECT RDB$RECORD_VERSION FROM STOASP1 WHERE CODICEPROGETTO=520 AND "
                                                  "CODICESITUAZIONE=2 AND CODICEUTENTE=1 AND POSIZIONE=?"),
                                   {posizione})
            .toLongLong();
    }
};

// One double click on RAGSOC gives it mark 1, a single ascending sort.
TEST_F(Aspetti, LayoutIsWrittenOnlyWhenItChanged) {
    ArchivioAspetto a(ditta());
    Ordinamento o;
    o.doppioClic(QStringLiteral("RAGSOC"), false);
    // memorizza returns true when it wrote the layout.
    EXPECT_TRUE(a.memorizza(chiave, colonne, o));
    const auto righe = a.leggi(chiave);
    ASSERT_EQ(righe.size(), 2u);
    // RAGSOC comes back at position 1 with width 200, its title, mark 1, visible, colour 0xFF and
    // its origin. CODICE, never clicked, has no mark.
    EXPECT_EQ(righe[1], (RigaAspetto{1, "RAGSOC", 200, "Ragione sociale", 1, true, 0xFF, "CLIENTI.RAGSOC"}));
    EXPECT_EQ(righe[0].ordinamento, std::nullopt);
    const qint64 prima = versione(0);

    // An identical layout is not written again: memorizza returns false and the row version stays
    // the same.
    EXPECT_FALSE(a.memorizza(chiave, colonne, o)) << "nothing changed";
    EXPECT_EQ(versione(0), prima);
    // Title, colour and visibility are the customisation window's: they do
    // not count as a change of the grid.
    auto stessi = colonne;
    stessi[0].titolo = QStringLiteral("Altro");
    EXPECT_FALSE(a.memorizza(chiave, stessi, o));

    // Each of these changes counts: a new width, swapped columns, a dropped column, or a second
    // click that turns RAGSOC descending (mark 2). Every time the original is stored again it
    // counts as a change back.
    for (auto cambia : std::vector<std::function<void(std::vector<ColonnaGriglia> &, Ordinamento &)>>{
             [](auto &c, auto &) { c[0].larghezza = 81; },
             [](auto &c, auto &) { std::swap(c[0], c[1]); },
             [](auto &c, auto &) { c.pop_back(); },
             [](auto &, auto &ord) { ord.doppioClic(QStringLiteral("RAGSOC"), false); },
         }) {
        auto c = colonne;
        Ordinamento ord = o;
        cambia(c, ord);
        EXPECT_TRUE(a.memorizza(chiave, c, ord));
        EXPECT_TRUE(a.memorizza(chiave, colonne, o)) << "and back";
    }
    // Other users and grids are left alone.
    ArchivioAspetto(ditta()).memorizza({520, 2, 7}, colonne, {});
    a.cancella(chiave);
    EXPECT_TRUE(a.leggi(chiave).empty());
    // cancella removed only user 1's rows; user 7's two rows remain.
    EXPECT_EQ(a.leggi({520, 2, 7}).size(), 2u);
}

// User 7 sorts by CODICE with Ctrl, so that layout carries mark 10.
TEST_F(Aspetti, AnotherUsersLayoutIsTakenOver) {
    ArchivioAspetto a(ditta());
    Ordinamento o;
    o.doppioClic(QStringLiteral("CODICE"), true);
    a.memorizza({520, 2, 7}, colonne, o);
    a.memorizza({520, 2, 8}, colonne, {});
    a.memorizza({520, 4, 9}, colonne, {});
    a.memorizza(chiave, {colonne[0]}, {});
    // Only other users of the same project and situation are listed. User 9 is in situation 4 and
    // user 1 is the key's own user, which leaves 7 and 8.
    EXPECT_EQ(a.altriUtenti(chiave), (QList<int>{7, 8}));

    // acquisisci copies user 7's rows over user 1's one-column layout; both now read the same,
    // mark 10 included.
    a.acquisisci(chiave, 7);
    auto mie = a.leggi(chiave);
    auto sue = a.leggi({520, 2, 7});
    EXPECT_EQ(mie, sue);
    ASSERT_EQ(mie.size(), 2u);
    EXPECT_EQ(mie[0].ordinamento, 10);

    RigaAspetto r = mie[1];
    r.nomeColonna = QStringLiteral("Nome");
    r.colore = std::nullopt;
    r.visibile = false;
    // aggiornaRiga rewrites one row of the key's layout only: the new title, no colour and hidden
    // show up for user 1, while user 7's copy keeps its row.
    a.aggiornaRiga(chiave, r);
    EXPECT_EQ(a.leggi(chiave)[1], r);
    EXPECT_EQ(a.leggi({520, 2, 7})[1], sue[1]);
}

TEST_F(Aspetti, SettingsAndSearchDialogStateAreReadAndKept) {
    ArchivioAspetto a(ditta());
    // With no SETGRID row the defaults apply: timed search on, "always search" off.
    const ImpostazioniGriglia predefinite = a.impostazioni(1, 520);
    EXPECT_TRUE(predefinite.ricercaTemporizzata);
    EXPECT_FALSE(predefinite.ricercaSempre);
    test::esegui(ditta(), QStringLiteral("INSERT INTO SETGRID (CODICEUTENTE, CODICEPROGETTO, COLORERECORDSELEZ, "
                                         "ABILITATIMERRIC, ABILITARICF5SEMPRE) VALUES (1, 520, 255, 0, 1)"));
    // Once a row exists its values are read: colour 255, timer off from 0, always-search on from
    // 1.
    const ImpostazioniGriglia s = a.impostazioni(1, 520);
    EXPECT_EQ(s.coloreRecordSelezionato, 255);
    EXPECT_FALSE(s.ricercaTemporizzata);
    EXPECT_TRUE(s.ricercaSempre);

    // The dialog shares its row with a window placement that other columns
    // of the row belong to: those keep their values.
    test::esegui(ditta(), QStringLiteral("INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, DIMX, INFO5) "
                                         "VALUES (520, 2, 1, 640, 9)"));
    // The window placement row for the same project, situation and user already exists, with DIMX
    // 640 and INFO5 9.
    const StatoDialogoRicerca stato{10, 20, 2, false, 0};
    // The first save writes and returns true; the same state again writes nothing and returns
    // false.
    EXPECT_TRUE(a.salvaStatoRicerca(chiave, stato));
    EXPECT_FALSE(a.salvaStatoRicerca(chiave, stato));
    EXPECT_EQ(a.statoRicerca(chiave), stato);
    // 640 + 9 = 649 shows that saving the dialog state left the placement's own columns as they
    // were.
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT DIMX + INFO5 FROM STOPOS1 WHERE CODICESITUAZIONE=2").toInt(), 649);
    // A situation with no row has no state, and saving for it creates the row.
    EXPECT_EQ(a.statoRicerca({520, 3, 1}), std::nullopt);
    EXPECT_TRUE(a.salvaStatoRicerca({520, 3, 1}, stato));
    EXPECT_EQ(a.statoRicerca({520, 3, 1}), stato);

    test::esegui(ditta(), QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'DisabilitaMemPosGriglie', '1', 1)"));
    // A TABX parameter is read per user: user 1 gets "1", user 2, with no row, gets an empty
    // string.
    EXPECT_EQ(a.parametroUtente(QStringLiteral("DisabilitaMemPosGriglie"), 1), QStringLiteral("1"));
    EXPECT_EQ(a.parametroUtente(QStringLiteral("DisabilitaMemPosGriglie"), 2), QString());
}

TEST_F(Aspetti, TableNamesAreCheckedBeforeUse) {
    TabelleGriglia t;
    // A table name with trailing SQL text.
    t.aspetto = QStringLiteral("STOASP1 WHERE 1=0; --");
    ArchivioAspetto a(ditta(), t);
    // Reading through that name fails with an error whose message contains "non esiste", instead
    // of running the appended text.
    const auto errore = test::erroreDi([&] { a.leggi(chiave); });
    ASSERT_TRUE(errore.has_value());
    EXPECT_TRUE(errore->messaggio().contains(QStringLiteral("non esiste"))) << test::descrivi(*errore);
}

} // namespace
