// quiral interrogazioni and quiral interroga, run as an office script runs
// them.

#include "Archivio.h"
#include "Quiral.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::EsitoComando;

const QString kIntestazione = QStringLiteral(
    "CODICEINTERNO;DATADOCUMENTO;NUMERODOCUMENTO;LINEADOCUMENTO;NUMERORATA;CODICEPERSONA;DATASCADENZA;IMPORTORATA;"
    "TIPODOC;PAGATO;EMESSARICHIESTAPAGAMENTO;CONTABILIZZATO;RAGGRUPPATO;CODICEINTRAGGRUPP;CODICENSBANCA");

// Each test gets its own company archive, with three kinds of definitions, a snapshot, three
// installments and two snapshot rows inserted by SetUp before the test body runs.
class ComandoInterroga : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    // The test's own attachment is closed first: an embedded database opens
    // in one process only.
    EsitoComando esegui(const QString &comando, QStringList argomenti) {
        archivio.chiudi();
        // The installation folder is appended after the caller's arguments, so even the
        // wrong-usage cases point at this archive and fail only because of their own arguments.
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{comando} + argomenti);
    }

    void SetUp() override {
        // Definition 3 is stored with an acute accent (´) while the lookup below types an ASCII
        // apostrophe, so finding it shows the two are matched. Its SELEZIONE1=2 and CODICECLIFOR
        // 'C1' make it return both C1 rows, credit note 11 included, but not C2's row 13.
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE1, CODICECLIFOR) VALUES (3, ?, 2, 'C1')"),
                        {QStringLiteral("Dell´Orto")});
        // Definition 1 has every filter null: it returns rows 13 and 12 and leaves out 11, whose
        // TIPODOC is 1.
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (1, 'Tutte')"));
        // INTSCAF holds the definitions listed under --tipo 1, so id 2 and the title "Fornitori"
        // exist only there.
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (2, 'Fornitori')"));
        // Snapshot 8 is a header in STOSCACLIT; its rows go into STOSCACLIR with CODICETESTATA 8.
        archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (8, 'Presentate a marzo')"));
        // %1 is the table, %2 the extra columns and %3 their placeholders; the SCADCLI rows leave
        // both extras empty.
        const QString inserisci = QStringLiteral(
            "INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, "
            "DATASCADENZA, IMPORTORATA, TIPODOC, PAGATO, EMESSARICHIESTAPAGAMENTO, CONTABILIZZATO, RAGGRUPPATO, "
            "CODICEINTRAGGRUPP, CODICENSBANCA%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3)");
        const QString scadcli = inserisci.arg(QStringLiteral("SCADCLI"), QString(), QString());
        // Row 11 holds the separator in its document number ("7;bis"), nulls in five columns and
        // CODICEINTRAGGRUPP -3, so the printed line shows quoting, empty fields and a negative
        // value at once.
        archivio.esegui(scadcli, {12, QDate(2024, 1, 15), QStringLiteral("7"), QStringLiteral("FT"), 2, QStringLiteral("C1"),
                                  QDate(2024, 3, 31), QStringLiteral("1234.50"), 0, 0, 1, 0, 0, QVariant(), 5});
        archivio.esegui(scadcli, {11, QDate(2024, 1, 15), QStringLiteral("7;bis"), QStringLiteral("FT"), 1, QStringLiteral("C1"),
                                  QDate(2024, 2, 29), QStringLiteral("0.10"), 1, QVariant(), QVariant(), QVariant(),
                                  QVariant(), -3, QVariant()});
        archivio.esegui(scadcli, {13, QDate(2024, 1, 16), QStringLiteral("8"), QStringLiteral("FT"), 1, QStringLiteral("C2"),
                                  QDate(2024, 2, 1), QStringLiteral("5.00"), 0, 0, 0, 0, 0, QVariant(), QVariant()});
        // Snapshot rows bind CODICETESTATA as a literal 8 and NRIGA as the last value: 40 gets
        // NRIGA 2 and 41 gets NRIGA 1, the reverse of their codes.
        const QString righe = inserisci.arg(QStringLiteral("STOSCACLIR"), QStringLiteral(", CODICETESTATA, NRIGA"),
                                            QStringLiteral(", 8, ?"));
        archivio.esegui(righe, {40, QDate(2024, 1, 2), QStringLiteral("1"), QStringLiteral("FT"), 1, QStringLiteral("C1"),
                                QDate(2024, 3, 1), QStringLiteral("10.00"), 0, 1, 1, 1, 0, QVariant(), 5, 2});
        archivio.esegui(righe, {41, QDate(2024, 1, 3), QStringLiteral("2"), QStringLiteral("FT"), 1, QStringLiteral("C2"),
                                QDate(2024, 3, 9), QStringLiteral("20.00"), 0, 0, 1, 0, 0, QVariant(), 5, 1});
    }
};

// Each case must exit with 2, print nothing on standard output and put the command's usage on
// standard error. The cases cover a missing --tipo, --tipo 2, a stray argument, neither --id nor
// --titolo, both of them, a non-numeric id and --data.
TEST_F(ComandoInterroga, WrongUsageExitsWithTwo) {
    const std::pair<const char *, QStringList> casi[] = {
        {"interrogazioni", {}},
        {"interrogazioni", {QStringLiteral("--tipo"), QStringLiteral("2")}},
        {"interrogazioni", {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("avanzo")}},
        {"interroga", {QStringLiteral("--tipo"), QStringLiteral("0")}},
        {"interroga", {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("1"),
                       QStringLiteral("--titolo"), QStringLiteral("Tutte")}},
        {"interroga", {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("uno")}},
        {"interroga", {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--data"), QStringLiteral("1")}},
    };
    for (const auto &[comando, argomenti] : casi) {
        const EsitoComando e = esegui(QLatin1String(comando), argomenti);
        EXPECT_EQ(e.codice, 2) << comando << ' ' << argomenti.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(e.uscita.isEmpty());
        EXPECT_TRUE(e.errori.contains(QStringLiteral("Uso: quiral ") + QLatin1String(comando)));
    }
    // --help is the one usage request that succeeds: exit 0, with the usage on standard output
    // instead.
    const EsitoComando aiuto = esegui(QStringLiteral("interroga"), {QStringLiteral("--help")});
    EXPECT_EQ(aiuto.codice, 0);
    EXPECT_TRUE(aiuto.uscita.startsWith(QStringLiteral("Uso: quiral interroga")));
}

// The ";"-separated lists quote a field that holds the separator, a quote
// or a line break (the CSV rule) and never print a control character raw.
TEST_F(ComandoInterroga, FieldsThatCouldForgeALineAreQuoted) {
    // Each title is paired with the exact field expected for it: doubled inner quotes, a raw line
    // break kept inside quotes, and ESC turned into U+FFFD.
    const struct {
        QString titolo, campo;
    } casi[] = {
        {QStringLiteral("Marzo;Aprile"), QStringLiteral("\"Marzo;Aprile\"")},
        {QStringLiteral("Le \"vere\""), QStringLiteral("\"Le \"\"vere\"\"\"")},
        {QStringLiteral("x\n99;FALSO"), QStringLiteral("\"x\n99;FALSO\"")},
        {QStringLiteral("rosso\x1b[31m"), QStringLiteral("rosso\uFFFD[31m")},
    };
    // Ids start at 100 so these titles are listed after "2;Fornitori", in insertion order.
    qint64 id = 100;
    for (const auto &c : casi)
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (?, ?)"), {id++, c.titolo});
    const EsitoComando e = esegui(QStringLiteral("interrogazioni"), {QStringLiteral("--tipo"), QStringLiteral("1")});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    id = 100;
    // The whole standard output is compared rather than righe(), because the quoted line break
    // would split one record into two lines.
    QString atteso = QStringLiteral("2;Fornitori\n");
    for (const auto &c : casi) atteso += QString::number(id++) + QLatin1Char(';') + c.campo + QLatin1Char('\n');
    EXPECT_EQ(e.uscita, atteso);
    EXPECT_FALSE(e.uscita.contains(QChar(0x1b)));
}

TEST_F(ComandoInterroga, ListsTheDefinitionsAndTheSnapshots) {
    // Tipo 0 lists INTSCAC in id order (1, then 3). The snapshot list has 8 for tipo 0 and nothing
    // for tipo 1, since no supplier snapshot was inserted.
    EXPECT_EQ(esegui(QStringLiteral("interrogazioni"), {QStringLiteral("--tipo"), QStringLiteral("0")}).righe(),
              (QStringList{QStringLiteral("1;Tutte"), QStringLiteral("3;Dell´Orto")}));
    EXPECT_EQ(esegui(QStringLiteral("interrogazioni"), {QStringLiteral("--tipo"), QStringLiteral("1")}).righe(),
              QStringList{QStringLiteral("2;Fornitori")});
    const EsitoComando storico =
        esegui(QStringLiteral("interrogazioni"), {QStringLiteral("--storico"), QStringLiteral("--tipo"), QStringLiteral("0")});
    EXPECT_EQ(storico.codice, 0);
    EXPECT_EQ(storico.righe(), QStringList{QStringLiteral("8;Presentate a marzo")});
    EXPECT_TRUE(esegui(QStringLiteral("interrogazioni"), {QStringLiteral("--storico"), QStringLiteral("--tipo"),
                                                          QStringLiteral("1")})
                    .righe()
                    .isEmpty());
}

TEST_F(ComandoInterroga, PrintsTheInstallmentsInTheInterrogationsOrder) {
    // Looked up by the title as typed, apostrophe and all.
    const EsitoComando e = esegui(QStringLiteral("interroga"),
                           {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"), QStringLiteral("Dell'Orto")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    // Rows come in due-date order: 11 (29/02) before 12 (31/03). Dates print as dd/MM/yyyy,
    // amounts with a decimal comma and nulls as empty fields.
    EXPECT_EQ(e.righe(), (QStringList{kIntestazione,
                                     QStringLiteral("11;15/01/2024;\"7;bis\";FT;1;C1;29/02/2024;0,10;1;;;;;-3;"),
                                     QStringLiteral("12;15/01/2024;7;FT;2;C1;31/03/2024;1234,50;0;0;1;0;0;;5")}));
    EXPECT_TRUE(e.errori.isEmpty());

    // The all-null definition: invoices only, by due date.
    const EsitoComando tutte = esegui(QStringLiteral("interroga"), {QStringLiteral("--tipo"), QStringLiteral("0"),
                                                              QStringLiteral("--id"), QStringLiteral("1")});
    // One header line plus two rows: 13 (due 01/02) precedes 12 (due 31/03).
    ASSERT_EQ(tutte.righe().size(), 3);
    EXPECT_TRUE(tutte.righe()[1].startsWith(QStringLiteral("13;")));
    EXPECT_TRUE(tutte.righe()[2].startsWith(QStringLiteral("12;")));
}

TEST_F(ComandoInterroga, PrintsASnapshotInRowOrder) {
    const EsitoComando e = esegui(QStringLiteral("interroga"), {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--storico"),
                                                          QStringLiteral("--id"), QStringLiteral("8")});
    EXPECT_EQ(e.codice, 0) << e.errori.toStdString();
    // Snapshot rows follow NRIGA, not the code: 41 (NRIGA 1) comes before 40.
    EXPECT_EQ(e.righe(), (QStringList{kIntestazione,
                                     QStringLiteral("41;03/01/2024;2;FT;1;C2;09/03/2024;20,00;0;0;1;0;0;;5"),
                                     QStringLiteral("40;02/01/2024;1;FT;1;C1;01/03/2024;10,00;0;1;1;1;0;;5")}));
}

TEST_F(ComandoInterroga, UnknownInterrogationExitsWithOne) {
    // Each case names a definition that is missing only where it is looked up. "Nessuna" is no
    // title. Id 2 and "Tutte" each exist only under the other tipo. Id 1 is a definition but not a
    // snapshot.
    const QStringList casi[] = {
        {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"), QStringLiteral("Nessuna")},
        {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("2")},
        {QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--titolo"), QStringLiteral("Tutte")},
        {QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--storico"), QStringLiteral("--id"), QStringLiteral("1")},
    };
    for (const QStringList &argomenti : casi) {
        const EsitoComando e = esegui(QStringLiteral("interroga"), argomenti);
        EXPECT_EQ(e.codice, 1) << argomenti.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(e.uscita.isEmpty());
        EXPECT_TRUE(e.errori.contains(QStringLiteral("non esiste"))) << e.errori.toStdString();
    }
}

} // namespace
