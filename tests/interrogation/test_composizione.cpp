// The statement of an interrogation: its criteria, its order with ties
// broken by CODICEINTERNO, the history mode, its count, and the reading of
// definitions, run on a real company database.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Interrogazione.h"
#include "TabX.h"

#include <Transaction.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace interrogazioni;
using test::ArchivioDitta;
using test::Sessione;

// One installment, with only the columns a criterion looks at; unset
// members are NULL.
struct Rata {
    // CODICEINTERNO is the key that every ordering falls back on for ties, and the value that
    // codici() returns.
    int codice;
    // An empty QVariant is bound as NULL, so a row without a due date or document date is stored
    // with NULL there.
    QVariant scadenza{}, documento{};
    QString persona = QStringLiteral("C1");
    QVariant banca{}, pagamento{}, tipoPagamento{}, nsBanca{};
    // By default a row is an invoice (TIPODOC 0) with nothing emitted, paid or posted, so it
    // passes the invoices-only and "not yet" selections.
    QVariant tipoDoc = 0, emessa = 0, pagato = 0, contabilizzato = 0;
    // The document number is text, which is why ordering 3 compares it character by character.
    QVariant numero = QStringLiteral("1"), raggruppamento{};
};

class Composizione : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    // The document line, installment number and amount are fixed in the text. The remaining values
    // are bound in column order, and the table name is spliced in so that both SCADCLI and SCADFOR
    // can be filled.
    void inserisci(const QString &tabella, const Rata &r) {
        archivio.esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATASCADENZA, DATADOCUMENTO, NUMERODOCUMENTO, "
                                       "LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, CODICEBANCAAPPOGGIO, "
                                       "CODICEPAGAMENTO, TIPOPAGAMENTO, CODICENSBANCA, TIPODOC, "
                                       "EMESSARICHIESTAPAGAMENTO, PAGATO, CONTABILIZZATO, CODICEINTRAGGRUPP, "
                                       "IMPORTORATA) VALUES (?, ?, ?, ?, 'FT', 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10)")
                            .arg(tabella),
                        {r.codice, r.scadenza, r.documento, r.numero, r.persona, r.banca, r.pagamento,
                         r.tipoPagamento, r.nsBanca, r.tipoDoc, r.emessa, r.pagato, r.contabilizzato,
                         r.raggruppamento});
    }

    // The CODICEINTERNO of the rows the statement returns, in its order.
    std::vector<int> codici(const DescrizioneInterrogazioni &d, const DefinizioneInterrogazione &def) {
        // A separate session is opened on the archive folder and the statement runs inside a read
        // transaction on it.
        Sessione s(archivio.cartella());
        db::Transaction tr(s.sessione->IBDatabase1, db::kMascheraLettura);
        // The statement is composed from the description and the definition, then opened as a
        // cursor on that connection and transaction.
        auto q = ComponiSQLInterrogazione(d, def).apri(s.sessione->IBDatabase1, tr);
        std::vector<int> risultato;
        while (q->fetch()) risultato.push_back(q->intero(QStringLiteral("CODICEINTERNO")));
        q->close();
        return risultato;
    }
    // Side 0 without history is the live customer side, whose definitions are kept in INTSCAC.
    std::vector<int> clienti(const DefinizioneInterrogazione &def) { return codici(Descrizione(0, false), def); }

    // Four customer installments that each criterion tells apart.
    void quattroRate() {
        // Row 1 is C1, due 30 January, with document 10 January, bank 7, payment 1, type 1 and our
        // bank 5, and all flags 0. Row 2 is C2, due 31 January, with bank 8, payment 2, type 2 and
        // our bank 6, and all flags set.
        inserisci(QStringLiteral("SCADCLI"), {.codice = 1, .scadenza = QDate(2024, 1, 30), .documento = QDate(2024, 1, 10),
                                              .persona = QStringLiteral("C1"), .banca = 7, .pagamento = 1,
                                              .tipoPagamento = 1, .nsBanca = 5});
        inserisci(QStringLiteral("SCADCLI"), {.codice = 2, .scadenza = QDate(2024, 1, 31), .documento = QDate(2024, 1, 31),
                                              .persona = QStringLiteral("C2"), .banca = 8, .pagamento = 2,
                                              .tipoPagamento = 2, .nsBanca = 6, .emessa = 1, .pagato = 1,
                                              .contabilizzato = 1});
        // Flags and kind written as NULL by another program read as 0.
        inserisci(QStringLiteral("SCADCLI"), {.codice = 3, .scadenza = QDate(2024, 2, 1), .documento = QDate(2024, 2, 1),
                                              .persona = QStringLiteral("C3"), .tipoDoc = {}, .emessa = {},
                                              .pagato = {}, .contabilizzato = {}});
        // A credit note, unpaid ("insoluto").
        inserisci(QStringLiteral("SCADCLI"), {.codice = 4, .scadenza = QDate(2024, 2, 15), .documento = QDate(2023, 12, 1),
                                              .persona = QStringLiteral("C1"), .tipoDoc = 1, .emessa = 1, .pagato = 2});
    }
};

// The default definition selects invoices only, so credit note 4 and the supplier row 6 drop out.
// The NULL due date of row 5 sorts first. Rows 2 and 9 share 31 January and come out as 2 then 9.
// This gives 5, 1, 2, 9, 3.
TEST_F(Composizione, WithoutCriteriaAllInvoicesOfTheSideComeInDueDateOrder) {
    quattroRate();
    // No due date, and two rows due the same day entered with the higher
    // code first: the tie goes to the lower code.
    inserisci(QStringLiteral("SCADCLI"), {.codice = 9, .scadenza = QDate(2024, 1, 31), .documento = QDate(2024, 1, 1)});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 5, .scadenza = {}, .documento = QDate(2024, 1, 1)});
    inserisci(QStringLiteral("SCADFOR"), {.codice = 6, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("F1")});

    DefinizioneInterrogazione nuova; // as "Nuovo" leaves it: ID and title only
    nuova.ID = 1;
    nuova.TITOLO = QStringLiteral("Tutto");
    EXPECT_EQ(clienti(nuova), (std::vector<int>{5, 1, 2, 9, 3}));
}

// Each case sets one criterion, or a combination, on a fresh definition and checks which of the
// four rows survive.
TEST_F(Composizione, EveryCriterionSelects) {
    quattroRate();
    struct Caso {
        const char *nome;
        std::function<void(DefinizioneInterrogazione &)> imposta;
        std::vector<int> attesi;
    };
    const std::vector<Caso> casi{
        // Day 31 cannot be a month: a date spliced month-first into the
        // text as a day would fail or select the wrong rows.
        {"scadenza da", [](auto &d) { d.DATASCADENZAINIZIALE = QDate(2024, 1, 31); }, {2, 3, 4}},
        {"scadenza a", [](auto &d) { d.DATASCADENZAFINALE = QDate(2024, 1, 31); }, {1, 2}},
        {"documento da", [](auto &d) { d.DATADOCUMENTOINIZIALE = QDate(2024, 1, 31); }, {2, 3}},
        {"documento a", [](auto &d) { d.DATADOCUMENTOFINALE = QDate(2024, 1, 10); }, {1, 4}},
        {"cliente", [](auto &d) { d.CODICECLIFOR = QStringLiteral("C1"); }, {1, 4}},
        {"banca d'appoggio", [](auto &d) { d.CODICEBANCA = 7; }, {1}},
        {"pagamento", [](auto &d) { d.CODICEPAGAMENTO = 2; }, {2}},
        {"tipo pagamento", [](auto &d) { d.CODICETIPOPAGAMENTO = 1; }, {1}},
        {"ns. banca", [](auto &d) { d.CODICENSBANCA = 6; }, {2}},
        {"solo fatture", [](auto &d) { d.SELEZIONE1 = 0; }, {1, 2, 3}},
        {"solo note di credito", [](auto &d) { d.SELEZIONE1 = 1; }, {4}},
        {"fatture senza selezione", [](auto &d) { d.SELEZIONE1.reset(); }, {1, 2, 3}},
        {"non emessa rich.pag.", [](auto &d) { d.SELEZIONE = 1; }, {1, 3}},
        {"non pagato", [](auto &d) { d.SELEZIONE = 2; }, {1, 3}},
        {"non contabilizzato", [](auto &d) { d.SELEZIONE = 3; }, {1, 3, 4}},
        {"tutto", [](auto &d) { d.SELEZIONE = 4; }, {1, 2, 3, 4}},
        {"criteri insieme", [](auto &d) {
             // The criteria are ANDed. From 31 January, C1 has only row 4, and row 4 is unpaid
             // with PAGATO 2, so "non pagato" (SELEZIONE 2) excludes it as well and nothing is
             // left.
             d.DATASCADENZAINIZIALE = QDate(2024, 1, 31);
             d.CODICECLIFOR = QStringLiteral("C1");
             d.SELEZIONE = 2;
         }, {}},
        {"periodo chiuso", [](auto &d) {
             d.DATASCADENZAINIZIALE = QDate(2024, 1, 31);
             d.DATASCADENZAFINALE = QDate(2024, 2, 1);
         }, {2, 3}},
    };
    for (const Caso &c : casi) {
        // A fresh definition per case keeps one case's criteria from leaking into the next.
        DefinizioneInterrogazione def;
        def.ID = 1;
        def.SELEZIONE1 = 2; // invoices and credit notes, unless the case says otherwise
        c.imposta(def);
        EXPECT_EQ(clienti(def), c.attesi) << c.nome;
    }
}

// Every criterion value must reach the database as a bound parameter. The text may contain neither
// a quote nor a year.
TEST_F(Composizione, ValuesAreParametersNeverInTheText) {
    DefinizioneInterrogazione def;
    def.DATASCADENZAINIZIALE = QDate(2024, 1, 31);
    def.DATADOCUMENTOFINALE = QDate(2024, 3, 5);
    def.CODICECLIFOR = QStringLiteral("O'BRIEN");
    def.CODICEBANCA = 7;
    def.CODICEPAGAMENTO = 12;
    def.CODICETIPOPAGAMENTO = 3;
    def.CODICENSBANCA = 4;
    const db::Istruzione s = ComponiSQLInterrogazione(Descrizione(0, false), def);
    EXPECT_FALSE(s.testo().contains(QLatin1Char('\''))) << s.testo().toStdString();
    EXPECT_FALSE(s.testo().contains(QStringLiteral("2024"))) << s.testo().toStdString();
    // SELEZIONE1 is unset here, so the invoices-only condition is plain text,
    // COALESCE(AA.TIPODOC,0)=0. That is why exactly seven parameters are bound, in the order the
    // criteria appear.
    EXPECT_EQ(s.parametri(), (db::Valori{QDate(2024, 1, 31), QDate(2024, 3, 5), QStringLiteral("O'BRIEN"), 7, 12, 3, 4}));
    // The criteria in their order, each on lines of its own.
    const QString t = s.testo();
    EXPECT_LT(t.indexOf(QStringLiteral("AA.DATASCADENZA>=?")), t.indexOf(QStringLiteral("AA.DATADOCUMENTO<=?")));
    EXPECT_LT(t.indexOf(QStringLiteral("AA.CODICENSBANCA=?")), t.indexOf(QStringLiteral("COALESCE(AA.TIPODOC,0)=0")));
    // Each criterion is on its own line, indented by two spaces, which righe() exposes line by
    // line.
    EXPECT_TRUE(s.righe().contains(QStringLiteral("  AA.CODICEPERSONA=?")));
}

// The names are Zeta for C1, Alfa for C2 and Beta for C3. C9 has no customer row, so its name is
// NULL.
TEST_F(Composizione, OrderingsBreakTiesByTheInternalCode) {
    // Business names in the opposite order of the codes.
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Zeta spa"), QStringLiteral("C1")});
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Alfa srl"), QStringLiteral("C2")});
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Beta snc"), QStringLiteral("C3")});
    // Entered with the higher codes first, so that the stored order is not
    // the expected one.
    inserisci(QStringLiteral("SCADCLI"), {.codice = 8, .scadenza = QDate(2024, 3, 1), .persona = QStringLiteral("C1"), .numero = QStringLiteral("10")});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 7, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("C2"), .numero = QStringLiteral("2")});
    // The "2" rows show the tie-break. Row 6 is due 1 March and row 7 is due 1 January, yet under
    // ordering 3 row 6 comes first. Ties therefore go straight to CODICEINTERNO, not to the due
    // date.
    inserisci(QStringLiteral("SCADCLI"), {.codice = 6, .scadenza = QDate(2024, 3, 1), .persona = QStringLiteral("C3"), .numero = QStringLiteral("2")});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 5, .scadenza = QDate(2024, 2, 1), .persona = QStringLiteral("C1"), .numero = QStringLiteral("10")});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 4, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("C2"), .numero = QStringLiteral("3")});
    // A customer that does not exist sorts with a NULL name.
    inserisci(QStringLiteral("SCADCLI"), {.codice = 3, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("C9"), .numero = QStringLiteral("1")});

    const struct {
        std::optional<int> ordinamento;
        std::vector<int> attesi;
    } casi[] = {
        {std::nullopt, {3, 4, 7, 5, 6, 8}},
        {0, {3, 4, 7, 5, 6, 8}},
        {1, {3, 4, 7, 5, 6, 8}}, // no such ordering: by due date
        {2, {3, 4, 7, 6, 5, 8}},
        {3, {3, 5, 8, 6, 7, 4}}, // document numbers compare as text
    };
    for (const auto &c : casi) {
        DefinizioneInterrogazione def;
        def.ORDINAMENTO = c.ordinamento;
        EXPECT_EQ(clienti(def), c.attesi) << c.ordinamento.value_or(-1);
    }
}

// The names are updated in FORNITO, not CLIENTI, and the SCADCLI row 3 never appears among the
// supplier results.
TEST_F(Composizione, SuppliersComeFromTheirTableOrderedByBusinessName) {
    archivio.esegui(QStringLiteral("UPDATE FORNITO SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Zeta"), QStringLiteral("F1")});
    inserisci(QStringLiteral("SCADFOR"), {.codice = 1, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("F1")});
    inserisci(QStringLiteral("SCADFOR"), {.codice = 2, .scadenza = QDate(2024, 2, 1), .persona = QStringLiteral("F2")});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 3, .scadenza = QDate(2024, 1, 1), .persona = QStringLiteral("C1")});
    DefinizioneInterrogazione def;
    def.ORDINAMENTO = 2;
    // Row 2 belongs to F2 and row 1 to F1, whose name was set to "Zeta". F2 is placed first under
    // this ordering by name.
    EXPECT_EQ(codici(Descrizione(1, false), def), (std::vector<int>{2, 1}));
    def.CODICECLIFOR = QStringLiteral("F1");
    EXPECT_EQ(codici(Descrizione(1, false), def), (std::vector<int>{1}));
}

// The frozen rows of headers 10 and 11 are inserted out of row order. Row 50 is linked to 70 with
// a positive value, which makes it a grouping member.
TEST_F(Composizione, HistoryGivesTheFrozenRowsInRowOrder) {
    for (const auto &[testata, codice, riga] : {std::tuple{10, 100, 2}, std::tuple{10, 50, 3}, std::tuple{10, 70, 1},
                                                std::tuple{11, 60, 1}})
        archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIR (CODICETESTATA, CODICEINTERNO, NRIGA, TIPODOC, PAGATO, "
                                       "CODICEINTRAGGRUPP) VALUES (?, ?, ?, 1, 1, ?)"),
                        {testata, codice, riga, codice == 50 ? QVariant(70) : QVariant()});
    // Criteria of the header do not apply to the frozen rows.
    DefinizioneInterrogazione testata;
    testata.ID = 10;
    testata.SELEZIONE = 2;
    testata.CODICECLIFOR = QStringLiteral("C1");
    // Only the rows of header 10 come back, ordered by NRIGA: 70 (row 1), 100 (row 2), 50 (row 3).
    // The unpaid selection and the C1 filter are ignored, even though every row has PAGATO 1.
    EXPECT_EQ(codici(Descrizione(0, true), testata), (std::vector<int>{70, 100, 50}));

    Sessione s(archivio.cartella());
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(s.sessione->IBDatabase1, Descrizione(0, true), testata, false), 3);
    // Counting heads only drops row 50, whose link is positive, which leaves rows 70 and 100.
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(s.sessione->IBDatabase1, Descrizione(0, true), testata, true), 2);
}

// The four rows minus credit note 4 (invoices only by default) plus rows 20 to 23 give 7. Counting
// heads only drops the positive-link members 21 and 22, which gives 5. A negative link (20) and a
// zero link (23) both count as heads.
TEST_F(Composizione, CountsAllRowsOrOnlyTheHeads) {
    quattroRate();
    // A grouping head (negative link) and two members (positive link).
    inserisci(QStringLiteral("SCADCLI"), {.codice = 20, .scadenza = QDate(2024, 3, 1), .raggruppamento = -21});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 21, .scadenza = QDate(2024, 3, 1), .raggruppamento = 20});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 22, .scadenza = QDate(2024, 3, 1), .raggruppamento = 20});
    inserisci(QStringLiteral("SCADCLI"), {.codice = 23, .scadenza = QDate(2024, 3, 1), .raggruppamento = 0});

    Sessione s(archivio.cartella());
    db::Connection &c = s.sessione->IBDatabase1;
    const DescrizioneInterrogazioni &d = Descrizione(0, false);
    DefinizioneInterrogazione def;
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(c, d, def, false), 7);
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(c, d, def, true), 5);
    // The ordering by name joins the customers: the count is the same.
    def.ORDINAMENTO = 2;
    // Admitting credit notes brings row 4 back, so the count becomes 8, the same number the
    // statement without the join would give.
    def.SELEZIONE1 = 2;
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(c, d, def, false), 8);
    def.CODICECLIFOR = QStringLiteral("C3");
    // C3 owns only row 3, which is not linked, so it counts as a head.
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(c, d, def, true), 1);
    def.CODICECLIFOR = QStringLiteral("NESSUNO");
    EXPECT_EQ(EditaSca_ConteggioInterrogazione(c, d, def, false), 0);
}

// Two supplier definitions are inserted, one filled in and one with the title only, plus one
// customer definition that the supplier side must not see.
TEST_F(Composizione, ReadsDefinitionsByIdAndTitle) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO, DATASCADENZAINIZIALE, CODICECLIFOR, CODICEBANCA, "
                                   "TIPOREPORT, ORDINAMENTO, SELEZIONE, SELEZIONE1, NOTECREDITODETR) "
                                   "VALUES (4, ?, ?, 'F1', 7, 3, 0, 2, 1, 1)"),
                    {QStringLiteral("Fornitori d´aprile"), QDate(2024, 4, 1)});
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (2, 'Tutti')"));
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (3, 'Clienti')"));

    Sessione s(archivio.cartella());
    db::Connection &c = s.sessione->IBDatabase1;
    const auto &d = Descrizione(1, false);
    const auto elenco = LeggiElenco(c, d);
    // Only INTSCAF is listed. ID 2 comes first, although in title order "Fornitori…" would come
    // before "Tutti".
    ASSERT_EQ(elenco.size(), 2u);
    EXPECT_EQ(elenco[0].ID, 2);
    EXPECT_EQ(elenco[0].TITOLO, QStringLiteral("Tutti"));
    // A column left NULL is read as an empty optional, not as 0.
    EXPECT_FALSE(elenco[0].SELEZIONE1.has_value());

    const auto def = LeggiDefinizione(c, d, 4);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->DATASCADENZAINIZIALE, QDate(2024, 4, 1));
    EXPECT_FALSE(def->DATASCADENZAFINALE.has_value());
    EXPECT_EQ(def->CODICECLIFOR, QStringLiteral("F1"));
    EXPECT_EQ(def->CODICEBANCA, 7);
    EXPECT_FALSE(def->CODICEPAGAMENTO.has_value());
    EXPECT_EQ(def->TIPOREPORT, 3);
    EXPECT_EQ(def->ORDINAMENTO, 0);
    EXPECT_EQ(def->SELEZIONE, 2);
    EXPECT_EQ(def->SELEZIONE1, 1);
    EXPECT_EQ(def->NOTECREDITODETR, 1);
    // ID 3 exists only in INTSCAC, so reading it on the supplier side finds nothing.
    EXPECT_FALSE(LeggiDefinizione(c, d, 3).has_value()); // a customer definition

    // Titles are looked up as typed, apostrophes included.
    EXPECT_EQ(IDPerTitolo(*s.dm, d, QStringLiteral("Fornitori d'aprile")), 4);
    EXPECT_EQ(IDPerTitolo(*s.dm, d, QStringLiteral("Clienti")), 0);
    EXPECT_EQ(IDPerTitolo(*s.dm, Descrizione(0, false), QStringLiteral("Clienti")), 3);
}

TEST(DescrizioneInterrogazioni, DescribesEachVariantAndSide) {
    EXPECT_EQ(Descrizione(0, false).tabellaElenco, QStringLiteral("INTSCAC"));
    EXPECT_EQ(Descrizione(1, false).tabellaElenco, QStringLiteral("INTSCAF"));
    EXPECT_EQ(Descrizione(0, true).tabellaElenco, QStringLiteral("STOSCACLIT"));
    EXPECT_EQ(Descrizione(1, true).tabellaElenco, QStringLiteral("STOSCAFORT"));
    EXPECT_EQ(Descrizione(1, true).generatore, Descrizione(0, true).generatore);
    EXPECT_EQ(Descrizione(1, true).situazioneElenco, 29);
    // Only 0 and 1 are sides; anything else throws Errore.
    EXPECT_THROW(Descrizione(2, false), Errore);
}

} // namespace
