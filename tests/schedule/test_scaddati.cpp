// The schedule window's statements without widgets: the list with its search
// criteria, the row of a new installment and the delete of one row, on a
// real company database.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "ScadDati.h"
#include "StampaQt.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

namespace {

using scadenze::ComponiLista;
using scadenze::CriteriRicerca;
using test::ArchivioDitta;
using test::Sessione;

// Exercises the list statement of the schedule window and the insert and delete of TScadDati on a
// real company database held by ArchivioDitta. ComponiLista turns a kind from 0 to 3 (one table
// each) and optional CriteriRicerca into a statement with bound parameters and a summary text.
// numeri runs that statement in a transaction of its own, ordered by code, so results compare as
// lists. Rows are inserted directly by scadenza or through a Sessione, and they are always read
// back on the archive's own connection. Locks, failed inserts and RiavviaTransazione show how the
// window's main transaction survives errors and when it sees what others have committed.
class ScadDati : public ::testing::Test {
protected:
    // An installment of SCADCLI with the given references; returns its code.
    int scadenza(const QString &numero, const QDate &data = QDate(2024, 1, 15), const QString &persona = QStringLiteral("C1"),
                 const QDate &scadenza = QDate(2024, 2, 29)) {
        // Each call advances the SCADCLI code generator by one and uses the new value, so codes
        // rise in insertion order. This is why numeri's ORDER BY CODICEINTERNO returns rows in the
        // order the test created them.
        const int codice = archivio.valore(QStringLiteral("SELECT GEN_ID(CODICEINTERNOSCADCLICOUNTER, 1) FROM RDB$DATABASE")).toInt();
        // Sets only the references, the persona, the due date and the fixed values line 'FT',
        // installment 1 and amount 10. The values bind to the placeholders by position, so codice,
        // data, numero, persona and scadenza must stay in this order.
        archivio.esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                       "NUMERORATA, CODICEPERSONA, DATASCADENZA, IMPORTORATA) VALUES (?, ?, ?, 'FT', 1, ?, ?, 10)"),
                        {codice, data, numero, persona, scadenza});
        return codice;
    }

    // The document numbers the list statement selects, in code order.
    QStringList numeri(const scadenze::IstruzioneLista &l) {
        // Reads on the archive's connection in a transaction of its own, apart from any Sessione's
        // main transaction.
        db::Transaction tr(archivio.ditta());
        // Works on a copy, so the statement in l stays as ComponiLista built it; the ORDER BY goes
        // after its last condition line.
        db::Istruzione ordinata = l.istruzione;
        ordinata.aggiungi(QStringLiteral("ORDER BY CODICEINTERNO"));
        const auto q = ordinata.apri(archivio.ditta(), tr);
        QStringList out;
        while (q->fetch()) out << q->testo(QStringLiteral("NUMERODOCUMENTO"));
        return out;
    }

    ArchivioDitta archivio;
};

TEST_F(ScadDati, ListWithoutSelectionReadsEveryColumnOfTheKindsTable) {
    const struct {
        int tipo;
        const char *tabella;
    } casi[] = {{0, "SCADCLI"}, {1, "SCADFOR"}, {2, "SCADCLIO"}, {3, "SCADFORO"}};
    for (const auto &c : casi) {
        const auto l = ComponiLista(c.tipo, nullptr);
        // The always-true CODICEINTERNO IS NOT NULL closes the base WHERE, so each criterion can
        // be appended as an AND line plus a condition line. These six lines are the prefix that
        // later tests skip with mid(6).
        EXPECT_EQ(l.istruzione.righe(), (QStringList{"SELECT", "  *", "FROM", QStringLiteral("  ") + QLatin1String(c.tabella), "WHERE",
                                        "  CODICEINTERNO IS NOT NULL"}));
        EXPECT_TRUE(l.istruzione.parametri().empty());
        // With no criteria there is nothing to summarise, and the summary is an empty string.
        EXPECT_TRUE(l.riepilogo.isEmpty());
    }
    // Criteria all empty add nothing.
    const CriteriRicerca vuoti;
    // A default CriteriRicerca has every field empty, and empty fields count as absent, so the
    // statement compares equal to the one built from nullptr.
    EXPECT_EQ(ComponiLista(0, &vuoti).istruzione, ComponiLista(0, nullptr).istruzione);
}

TEST_F(ScadDati, CriteriaInTheirOrderWithBoundValuesAndSummary) {
    CriteriRicerca c;
    // The fields are assigned in reverse here, yet the statement lists DATADOCUMENTO first, so the
    // order comes from ComponiLista and not from the assignments.
    c.DataScadenza = QStringLiteral("29/02/2024");
    c.CodicePersona = QStringLiteral("C1");
    c.CodiceInterno = QStringLiteral("7");
    // The typed apostrophe is bound as U+00B4, the acute accent, while the summary keeps it as
    // typed.
    c.NumeroDocumento = QStringLiteral("l'12");
    c.DataDocumento = QStringLiteral("15/01/2024");
    const auto l = ComponiLista(1, &c);
    // Text criteria compare against a VARCHAR(255) cast of the parameter, with CONTAINING for the
    // number and = for the persona; dates and the code compare directly.
    EXPECT_EQ(l.istruzione.righe().mid(6), (QStringList{"  AND", "  DATADOCUMENTO=?", "  AND",
                                           "  NUMERODOCUMENTO CONTAINING CAST(? AS VARCHAR(255))", "  AND",
                                           "  CODICEINTERNO=?", "  AND", "  CODICEPERSONA=CAST(? AS VARCHAR(255))", "  AND",
                                           "  DATASCADENZA=?"}));
    // Parameters follow the order of the conditions: dates become QDate from dd/MM/yyyy text, the
    // code becomes the integer 7, and the number carries the accent in place of the apostrophe.
    EXPECT_EQ(l.istruzione.parametri(), (db::Valori{QDate(2024, 1, 15), QString::fromUtf8("l\u00B412"), 7,
                                                    QStringLiteral("C1"), QDate(2024, 2, 29)}));
    // Each accepted criterion adds its condition and the value as typed, followed by ';', so a
    // non-empty summary always ends with a semicolon.
    EXPECT_EQ(l.riepilogo, QStringLiteral("DATADOCUMENTO=15/01/2024;NUMERODOCUMENTO CONTAINING l'12;CODICEINTERNO=7;"
                                          "CODICEPERSONA=C1;DATASCADENZA=29/02/2024;"));
    // No value ever reaches the text.
    for (const QString &riga : l.istruzione.righe()) {
        EXPECT_FALSE(riga.contains(QLatin1String("12")));
        EXPECT_FALSE(riga.contains(QLatin1String("C1")));
    }
}

TEST_F(ScadDati, CriteriaThatDoNotConvertAreLeftOutSilently) {
    // The positional initialisers fill DataDocumento, NumeroDocumento, CodiceInterno,
    // CodicePersona and DataScadenza, as the summaries show. 31/02, 15/13 and 'abc' are not dates,
    // and '12a' and 99999999999 are not ints, so all of them are dropped. '-3' and the short date
    // 1/3/24 are kept, as typed.
    const struct {
        CriteriRicerca criteri;
        QString riepilogo;
    } casi[] = {
        {{QStringLiteral("31/02/2024"), QStringLiteral("12"), {}, {}, {}}, QStringLiteral("NUMERODOCUMENTO CONTAINING 12;")},
        {{QStringLiteral("abc"), {}, {}, {}, QStringLiteral("15/13/2024")}, QString()},
        {{{}, {}, QStringLiteral("12a"), QStringLiteral("C1"), {}}, QStringLiteral("CODICEPERSONA=C1;")},
        {{{}, {}, QStringLiteral("99999999999"), {}, {}}, QString()}, // beyond an integer
        {{{}, {}, QStringLiteral("-3"), {}, QStringLiteral("1/3/24")},
         QStringLiteral("CODICEINTERNO=-3;DATASCADENZA=1/3/24;")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.riepilogo.toStdString());
        const auto l = ComponiLista(0, &c.criteri);
        EXPECT_EQ(l.riepilogo, c.riepilogo);
        // Each accepted criterion adds exactly one parameter and two lines to the six base lines.
        // The last case gives 2 parameters and 2*2+6 = 10 lines, and a dropped criterion leaves no
        // stray AND behind.
        EXPECT_EQ(l.istruzione.parametri().size() * 2 + 6, static_cast<size_t>(l.istruzione.righe().size()));
    }
}

TEST_F(ScadDati, CriteriaSelectTheRightRows) {
    // Creates five SCADCLI rows, with codes rising in this order: 'A/12' and '21' with default
    // dates and C1, '120' dated 1 March, the accented number for C2 due 31 March, and '5' for C3.
    // '21' does not contain '12', which is why the number search never returns it.
    scadenza(QStringLiteral("A/12"));
    scadenza(QStringLiteral("120"), QDate(2024, 3, 1));
    scadenza(QStringLiteral("21"));
    scadenza(QString::fromUtf8("l\u00B412"), QDate(2024, 1, 15), QStringLiteral("C2"), QDate(2024, 3, 31));
    const int altro = scadenza(QStringLiteral("5"), QDate(2024, 1, 15), QStringLiteral("C3"));
    // This SCADFOR row numbered '12' never appears in the results, because kind 0 reads only
    // SCADCLI.
    archivio.esegui(QStringLiteral("INSERT INTO SCADFOR (CODICEINTERNO, NUMERODOCUMENTO, CODICEPERSONA) VALUES (1, '12', 'F1')"));

    const struct {
        CriteriRicerca criteri;
        QStringList attesi;
    } casi[] = {
        {{}, {"A/12", "120", "21", QString::fromUtf8("l\u00B412"), "5"}},
        {{{}, QStringLiteral("12"), {}, {}, {}}, {"A/12", "120", QString::fromUtf8("l\u00B412")}},
        // An invalid date is ignored, the number still applies.
        {{QStringLiteral("31/02/2024"), QStringLiteral("12"), {}, {}, {}}, {"A/12", "120", QString::fromUtf8("l\u00B412")}},
        {{QStringLiteral("15/01/2024"), QStringLiteral("12"), {}, {}, {}}, {"A/12", QString::fromUtf8("l\u00B412")}},
        // The apostrophe typed finds the accent stored.
        {{{}, QStringLiteral("l'1"), {}, {}, {}}, {QString::fromUtf8("l\u00B412")}},
        {{{}, {}, QString::number(altro), {}, {}}, {"5"}},
        {{{}, {}, {}, QStringLiteral("C2"), {}}, {QString::fromUtf8("l\u00B412")}},
        {{{}, {}, {}, {}, QStringLiteral("31/03/2024")}, {QString::fromUtf8("l\u00B412")}},
        // Longer than the columns: nothing found, no failure.
        {{{}, QStringLiteral("123456789012345678901234567890"), {}, QStringLiteral("C1234567890123"), {}}, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.attesi.join(QLatin1Char(',')).toStdString());
        // numeri orders by code, so each expected list is in insertion order.
        EXPECT_EQ(numeri(ComponiLista(0, &c.criteri)), c.attesi);
    }
}

TEST_F(ScadDati, NewRowHoldsOnlyTheReferencesForEveryKind) {
    // Opens the window's data module on the same company folder; each TScadDati below writes
    // through it.
    Sessione s(archivio.cartella());
    const struct {
        int tipo;
        const char *tabella;
        const char *persona;
    } casi[] = {{0, "SCADCLI", "<NULL>"}, {1, "SCADFOR", "F1"}, {2, "SCADCLIO", "<NULL>"}, {3, "SCADFORO", "F1"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        TScadDati dati(*s.dm, c.tipo);
        scadenze::NuovaScadenza n;
        n.DataDocumento = QDate(2024, 5, 6);
        n.NumeroDocumento = QStringLiteral("D'7");
        n.LineaDocumento = QStringLiteral("NO LINEA");
        n.NumeroRata = 2;
        n.CodiceFornitore = QStringLiteral("F1"); // the customer kinds ignore it
        // The first insert has no IdDocumento. The second reuses n with IdDocumento '42' and
        // installment 3, so the two rows differ only in those columns.
        const QString primo = dati.InserisciScadenza(n);
        n.IdDocumento = QStringLiteral("42");
        n.NumeroRata = 3;
        const QString secondo = dati.InserisciScadenza(n);
        // Each insert takes the next value of the kind's generator, so two consecutive inserts of
        // the same kind give codes one apart.
        EXPECT_EQ(secondo.toInt(), primo.toInt() + 1) << "codes from the kind's generator";

        // Committed: another user sees both rows.
        const QString tabella = QLatin1String(c.tabella);
        // Reads through the archive's connection, so the rows are found only if InserisciScadenza
        // committed them. NULL comes back as '<NULL>' and dates as dd/MM/yyyy.
        const auto colonna = [&](const QString &col, const QString &codice) {
            return archivio.testo(QStringLiteral("SELECT %1 FROM %2 WHERE CODICEINTERNO=?").arg(col, tabella), {codice.toInt()});
        };
        EXPECT_EQ(colonna(QStringLiteral("DATADOCUMENTO"), primo), QStringLiteral("06/05/2024"));
        // The apostrophe typed in "D'7" is stored as the acute accent.
        EXPECT_EQ(colonna(QStringLiteral("NUMERODOCUMENTO"), primo), QString::fromUtf8("D\u00B47"));
        EXPECT_EQ(colonna(QStringLiteral("LINEADOCUMENTO"), primo), QStringLiteral("NO LINEA"));
        EXPECT_EQ(colonna(QStringLiteral("NUMERORATA"), primo), QStringLiteral("2"));
        EXPECT_EQ(colonna(QStringLiteral("IDDOCUMENTO"), primo), QStringLiteral("<NULL>"));
        EXPECT_EQ(colonna(QStringLiteral("IDDOCUMENTO"), secondo), QStringLiteral("42"));
        // Customer kinds 0 and 2 ignore CodiceFornitore and leave CODICEPERSONA NULL, while
        // supplier kinds store 'F1'.
        EXPECT_EQ(colonna(QStringLiteral("CODICEPERSONA"), primo), QLatin1String(c.persona));
        // Every column outside the references stays NULL, and the column's name is printed on a
        // mismatch.
        for (const char *vuota : {"DATASCADENZA", "IMPORTORATA", "PAGATO", "TIPODOC", "NOTE"})
            EXPECT_EQ(colonna(QLatin1String(vuota), primo), QStringLiteral("<NULL>")) << vuota;
        // Only the customer tables are checked for the alternate customer column.
        if (c.tipo == 0 || c.tipo == 2) {
            EXPECT_EQ(colonna(QStringLiteral("CODICEPERSONAALTERNATIVO"), primo), QStringLiteral("<NULL>"));
        }
    }
}

TEST_F(ScadDati, FailedInsertLeavesNoRowAndTheTransactionUsable) {
    Sessione s(archivio.cartella());
    // Kind 1 writes to SCADFOR.
    TScadDati dati(*s.dm, 1);
    scadenze::NuovaScadenza n;
    n.LineaDocumento = QStringLiteral("TROPPOLUNGA"); // longer than the column
    n.CodiceFornitore = QStringLiteral("F1");
    // The database refuses the over-long line, and InserisciScadenza lets the DbError out.
    EXPECT_THROW(dati.InserisciScadenza(n), db::DbError);
    // No partial row stays behind: the count on the archive's connection is zero.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADFOR")).toInt(), 0);

    n.LineaDocumento = QStringLiteral("FCAR");
    // The same TScadDati succeeds after the failure, so the failure did not leave its transaction
    // unusable.
    const QString codice = dati.InserisciScadenza(n);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CODICEPERSONA FROM SCADFOR WHERE CODICEINTERNO=?"), {codice.toInt()}),
              QStringLiteral("F1"));
}

TEST_F(ScadDati, DeleteRemovesOneRowAndAFailureKeepsIt) {
    const int primo = scadenza(QStringLiteral("1"));
    const int secondo = scadenza(QStringLiteral("2"));
    Sessione s(archivio.cartella());
    TScadDati dati(*s.dm, 0);
    // Deleting by code removes exactly that row, and LIST over what remains gives just '2'.
    dati.EliminaScadenza(QString::number(primo));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT LIST(NUMERODOCUMENTO) FROM SCADCLI")), QStringLiteral("2"));

    // Another user holds the row: the delete fails at once and is undone;
    // the main transaction goes on working.
    Sessione altro(archivio.cartella(), 2);
    // With true, CheckLockScadenza makes the second session hold the row; the assertion stops the
    // test if the row cannot be held.
    ASSERT_TRUE(scadenze::CheckLockScadenza(*altro.dm, 0, QString::number(secondo), true));
    try {
        dati.EliminaScadenza(QString::number(secondo));
        ADD_FAILURE() << "the delete of a locked row must fail";
    } catch (const db::DbError &e) {
        // The error must be a lock conflict; otherwise its message is printed.
        EXPECT_TRUE(e.conflittoDiLock()) << e.messaggio().toStdString();
    }
    // Passing false releases the row taken above.
    scadenze::CheckLockScadenza(*altro.dm, 0, QString::number(secondo), false);
    // The failed delete left the row in place.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 1);
    // A new main transaction is started before the retry; the delete then succeeds and the table
    // is empty.
    dati.RiavviaTransazione();
    dati.EliminaScadenza(QString::number(secondo));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 0);

    // A code that is not an integer is refused with DbError.
    EXPECT_THROW(dati.EliminaScadenza(QStringLiteral("1; DROP TABLE SCADCLI")), db::DbError);
}

TEST_F(ScadDati, RestartShowsWhatOthersCommitted) {
    const int codice = scadenza(QStringLiteral("1"));
    Sessione s(archivio.cartella());
    TScadDati dati(*s.dm, 0);
    // TabX exposes the database and main transaction the window uses, so numero reads exactly what
    // the window sees.
    TTabXForm &t = s.dm->TabX();
    const auto numero = [&] {
        db::Statement q(t.IBDatabase1, t.IBTransaction1);
        q.prepare(QStringLiteral("SELECT NUMERODOCUMENTO FROM SCADCLI WHERE CODICEINTERNO=?"));
        q.set(0, codice).execute();
        return q.fetch() ? q.testo(0) : QString();
    };
    EXPECT_EQ(numero(), QStringLiteral("1"));
    // Changed and committed on the archive's connection, outside the window's transaction.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET NUMERODOCUMENTO='99' WHERE CODICEINTERNO=?"), {codice});
    EXPECT_EQ(numero(), QStringLiteral("1")) << "the main transaction keeps its snapshot";
    // Starting a new transaction ends the old snapshot, so the next read sees '99'.
    dati.RiavviaTransazione();
    EXPECT_EQ(numero(), QStringLiteral("99"));
}

} // namespace
