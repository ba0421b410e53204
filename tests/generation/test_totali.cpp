// Invoice totals and bank charges, on a company database built from the
// project's schema.

#include "Archivio.h"
#include "DMDocF.h"
#include "DMQuiralF.h"
#include "StampaQt.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QFile>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Fattura;
using test::Sessione;

// Each test builds its own company database, and every check reads the database back rather than
// the data module's state.
class Totali : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    // The columns the recomputation writes, as text.
    QString colonna(int id, const char *nome) {
        // The column name goes into the SQL text and the id is bound; a NULL column comes back as
        // the text <NULL>.
        return archivio.testo(QStringLiteral("SELECT %1 FROM FATTURE WHERE ID=?").arg(QLatin1String(nome)), {id});
    }
};

TEST_F(Totali, BankChargesAreInstallmentsTimesChargePerInstallment) {
    // Code 20 has installments but no charge, and code 21 has a charge but no number of
    // installments.
    archivio.esegui(QStringLiteral("INSERT INTO PAGAMENT (CODICE, NUMERORATE) VALUES (20, 4)"));
    archivio.esegui(QStringLiteral("INSERT INTO PAGAMENT (CODICE, SPESEBANCARIE) VALUES (21, 3.00)"));
    Sessione s(archivio.cartella());
    TDataModuleDocF doc(*s.sessione, s.messaggi);
    const std::pair<int, qint64> casi[] = {
        {1, 750}, // 3 installments, 2.50 each
        {2, 0},   // no charges
        {20, 0},  // installments but no charge
        {21, 0},  // a charge but no number of installments
        {99, 0},  // terms that do not exist
    };
    // The charge is counted in cents, so for code 1, 3 × 250 gives 750; a missing count, a missing
    // charge or an unknown code gives zero.
    for (const auto &[codice, attese] : casi) EXPECT_EQ(doc.CalcolaSpeseBancarie(codice), Centesimi(attese)) << codice;
}

// Lines at 22% (1000.00) and 10% (500.00), discounts 10% and 5%, charges
// 4.00: an overall discount of 14.5%, the charges on the larger code.
TEST_F(Totali, RecomputesTheWorkedExampleToTheCent) {
    // The worked numbers: the discounts compound to 0.9 × 0.95 = 0.855. The 22% lines give 1000 ×
    // 0.855 = 855, plus 4.00 of charges makes 859.00, and the VAT is 188.98. The 10% lines give
    // 500 × 0.855 = 427.50, and the VAT is 42.75.
    Fattura f;
    f.percSconto = QStringLiteral("10");
    f.sconto2 = QStringLiteral("5");
    f.speseBancarie = QStringLiteral("4.00");
    f.righe = {{10, QStringLiteral("300.00")}, {22, QStringLiteral("1000.00")}, {10, QStringLiteral("200.00")}};
    const int id = archivio.fattura(f);
    // Left-overs of an older breakdown must go.
    archivio.esegui(QStringLiteral("UPDATE FATTURE SET IMPONIBILE3=1, CODIVA3=4, PERCIVA3=4, IMPOSTA3=1, ESENZIONE3='x' WHERE ID=?"),
                    {id});

    Sessione s(archivio.cartella());
    TDataModuleDocF doc(*s.sessione, s.messaggi);
    // Passing true makes the method commit its own work; on failure the recorded messages are
    // printed.
    ASSERT_TRUE(doc.CalcolaImportiTotaliFattura(id, true)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.messaggi.voci().empty());

    // The 22% code takes slot 1 even though the first line is at 10%; the net totals 1282.50, the
    // taxable amount 1282.50 + 4 = 1286.50, and 1286.50 + 231.73 = 1518.23.
    const std::pair<const char *, const char *> attesi[] = {
        {"IMPONIBILE1", "859.00"},      {"CODIVA1", "22"},           {"PERCIVA1", "22.0000"},
        {"IMPOSTA1", "188.98"},         {"ESENZIONE1", "<NULL>"},    {"IMPONIBILE2", "427.50"},
        {"CODIVA2", "10"},              {"PERCIVA2", "10.0000"},     {"IMPOSTA2", "42.75"},
        {"IMPONIBILE3", "<NULL>"},      {"CODIVA3", "<NULL>"},       {"PERCIVA3", "<NULL>"},
        {"IMPOSTA3", "<NULL>"},         {"ESENZIONE3", "<NULL>"},    {"CODIVA5", "<NULL>"},
        {"TOTALEMERCE", "1500.00"},     {"NETTOMERCE", "1282.50"},   {"TOTALEIMPONIBILE", "1286.50"},
        {"TOTALEIVA", "231.73"},        {"TOTALEDOCUMENTO", "1518.23"}, {"TOTNETTODAPAGARE", "1518.23"},
    };
    for (const auto &[nome, valore] : attesi) EXPECT_EQ(colonna(id, nome), QLatin1String(valore)) << nome;
}

TEST_F(Totali, WithholdingsAndAdjustmentsReachTheTotals) {
    Fattura f;
    f.righe = {{22, QStringLiteral("1000.00")}};
    const int id = archivio.fattura(f);
    // The withholding RITACC and ENASARCO only lower the net to pay, the ARTICOLO15 amounts and
    // the rounding change the document total, and transport and packing join the taxable amount.
    archivio.esegui(QStringLiteral("UPDATE FATTURE SET RITACC=200, ENASARCO=10, ARTICOLO15A=30, ARTICOLO15B=5, "
                                   "ARROTONDAMENTO=-0.5, SPESETRASPORTO=20, SPESEIMBALLO=5 WHERE ID=?"),
                    {id});
    Sessione s(archivio.cartella());
    TDataModuleDocF doc(*s.sessione, s.messaggi);
    ASSERT_TRUE(doc.CalcolaImportiTotaliFattura(id, true));
    // Taxable 1025.00 (lines, transport and packing), VAT 225.50.
    EXPECT_EQ(colonna(id, "TOTALEIMPONIBILE"), QStringLiteral("1025.00"));
    EXPECT_EQ(colonna(id, "TOTALEIVA"), QStringLiteral("225.50"));
    EXPECT_EQ(colonna(id, "TOTALEDOCUMENTO"), QStringLiteral("1275.00")); // + 30 - 5 - 0.50
    EXPECT_EQ(colonna(id, "TOTNETTODAPAGARE"), QStringLiteral("1065.00")); // - 200 - 10
}

// The company criterion chooses which VAT code takes the bank charges: with no setting or with 0
// they go to code 4, which has the larger amount; with 1 they go to code 22.
TEST_F(Totali, ChargesCodeFollowsTheCompanyCriterion) {
    Fattura f;
    f.speseBancarie = QStringLiteral("5.00");
    f.righe = {{4, QStringLiteral("2000.00")}, {22, QStringLiteral("100.00")}};
    const struct {
        const char *criterio;
        const char *imponibile4, *imponibile22;
    } casi[] = {{"", "2005.00", "100.00"}, {"0", "2005.00", "100.00"}, {"1", "2000.00", "105.00"}};
    for (const auto &c : casi) {
        // Emptying TABX on every pass keeps one case's setting out of the next, and the first case
        // has no setting at all.
        archivio.esegui(QStringLiteral("DELETE FROM TABX"));
        if (*c.criterio)
            archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'CriterioCodIVASpese', ?)"),
                            {QLatin1String(c.criterio)});
        // A new invoice and a new session on each pass, so no earlier recomputation or session
        // state carries over.
        const int id = archivio.fattura(f);
        Sessione s(archivio.cartella());
        TDataModuleDocF doc(*s.sessione, s.messaggi);
        ASSERT_TRUE(doc.CalcolaImportiTotaliFattura(id, true));
        EXPECT_EQ(colonna(id, "CODIVA1"), QStringLiteral("4"));
        EXPECT_EQ(colonna(id, "IMPONIBILE1"), QLatin1String(c.imponibile4)) << c.criterio;
        EXPECT_EQ(colonna(id, "IMPONIBILE2"), QLatin1String(c.imponibile22)) << c.criterio;
    }
}

TEST_F(Totali, ExemptAndUnknownCodesCarryNoRateNorVat) {
    // The commas in this description come back as dots in ESENZIONE2.
    archivio.esegui(QStringLiteral("UPDATE CODIVA SET DESCRIZIONERIDOTTA='Esente art. 10, c. 1, n. 3' WHERE CODICE=81"));
    Fattura f;
    f.righe = {{22, QStringLiteral("100.00")}, {81, QStringLiteral("50.00")}, {77, QStringLiteral("10.00")}};
    const int id = archivio.fattura(f);
    Sessione s(archivio.cartella());
    TDataModuleDocF doc(*s.sessione, s.messaggi);
    ASSERT_TRUE(doc.CalcolaImportiTotaliFattura(id, true));
    EXPECT_EQ(colonna(id, "CODIVA2"), QStringLiteral("81"));
    EXPECT_EQ(colonna(id, "IMPONIBILE2"), QStringLiteral("50.00"));
    EXPECT_EQ(colonna(id, "PERCIVA2"), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna(id, "IMPOSTA2"), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna(id, "ESENZIONE2"), QStringLiteral("Esente art. 10. c. 1. n. 3"));
    // A code missing from the VAT table: its amount counts, without VAT.
    EXPECT_EQ(colonna(id, "CODIVA3"), QStringLiteral("77"));
    EXPECT_EQ(colonna(id, "IMPOSTA3"), QStringLiteral("<NULL>"));
    // 100 + 50 + 10 = 160.00 taxable, but only the 22% line carries VAT, 22.00.
    EXPECT_EQ(colonna(id, "TOTALEIMPONIBILE"), QStringLiteral("160.00"));
    EXPECT_EQ(colonna(id, "TOTALEIVA"), QStringLiteral("22.00"));
}

TEST_F(Totali, SixVatCodesAreRefusedAndTheInvoiceLeftUnchanged) {
    Fattura f;
    f.righe = {{22, QStringLiteral("10.00")}, {50, QStringLiteral("10.00")}, {51, QStringLiteral("10.00")},
               {52, QStringLiteral("10.00")}, {53, QStringLiteral("10.00")}, {54, QStringLiteral("10.00")}};
    const int id = archivio.fattura(f);
    // A snapshot of the whole row, to show that the refusal wrote nothing.
    const QStringList prima = archivio.riga(QStringLiteral("FATTURE"), id);
    Sessione s(archivio.cartella());
    TDataModuleDocF doc(*s.sessione, s.messaggi);
    EXPECT_FALSE(doc.CalcolaImportiTotaliFattura(id, true));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_EQ(s.messaggi.voci().front().testo, QStringLiteral("Superato il numero massimo di codici IVA gestibili"));
    EXPECT_EQ(archivio.riga(QStringLiteral("FATTURE"), id), prima);

    // Five codes are still fine (a new window: the session's transaction
    // keeps the view it started with).
    archivio.esegui(QStringLiteral("DELETE FROM RIGHE WHERE CODICEFATTURA=? AND CODIVA=54"), {id});
    Sessione s2(archivio.cartella());
    TDataModuleDocF doc2(*s2.sessione, s2.messaggi);
    EXPECT_TRUE(doc2.CalcolaImportiTotaliFattura(id, true));
    EXPECT_EQ(colonna(id, "TOTALEIMPONIBILE"), QStringLiteral("50.00"));
}

// The invoice is held by another user: the update fails, its statement and
// values are saved for diagnosis and the caller's transaction is rolled back.
TEST_F(Totali, AFailingUpdateIsSavedAsErroreSqlAndRolledBack) {
    // The caller's transaction first updates another invoice, then a second transaction holds this
    // invoice's row. The recomputation inside the caller's transaction must fail, save the
    // statement to errore.sql and roll back all of the caller's work.
    Fattura f;
    f.speseBancarie = QStringLiteral("4.00");
    f.righe = {{22, QStringLiteral("1000.00")}};
    const int id = archivio.fattura(f);
    const int altra = archivio.fattura(Fattura{});
    const QStringList prima = archivio.riga(QStringLiteral("FATTURE"), id);

    Sessione s(archivio.cartella());
    db::Transaction lavoro(s.sessione->IBDatabase1, db::kMascheraConcurrencyNoWait);
    lavoro.start();
    {
        // Earlier work of the same transaction, lost with the rollback.
        db::Statement q(s.sessione->IBDatabase1, lavoro, QStringLiteral("UPDATE FATTURE SET NOTE='prima' WHERE ID=?"));
        q.set(0, altra).execute();
    }
    db::Transaction blocco(archivio.ditta(), db::kMascheraConcurrencyNoWait);
    // A no-op update taken in an open transaction holds the row, and stays in place until the
    // rollback below.
    db::Statement tiene(archivio.ditta(), blocco, QStringLiteral("UPDATE FATTURE SET ID=ID WHERE ID=?"));
    tiene.set(0, id).execute();

    // The data module is given the caller's transaction, so its update and its rollback apply to
    // the earlier NOTE change too.
    TDataModuleDocF doc(*s.sessione, s.messaggi, &lavoro);
    const QString file = s.sessione->GetV(QStringLiteral("TabTempDir")) + QStringLiteral("errore.sql");
    // Removes any old file, so the checks below can only pass on a file written by this failure.
    QFile::remove(file);
    EXPECT_FALSE(doc.CalcolaImportiTotaliFattura(id, true));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci().front().testo.startsWith(
        QStringLiteral("Errore interno durante il calcolo degli imponibili e delle imposte\r\n")));
    EXPECT_EQ(doc.PercorsoErroreSql(), archivio.cartellaTemporanea() + QStringLiteral("errore.sql"));

    QFile salvato(file);
    ASSERT_TRUE(salvato.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString testo = QString::fromUtf8(salvato.readAll());
    // The file holds the statement followed by one -- n: value line per parameter; parameter 1 is
    // 1000.00 + 4.00 of charges = 1004.00, parameter 2 is the code 22, and the last one, 32, is
    // the invoice id.
    EXPECT_TRUE(testo.startsWith(QStringLiteral("UPDATE FATTURE SET\n  ID=ID,\n  IMPONIBILE1=?"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("-- 1: 1004.00\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("-- 2: 22\n")));
    EXPECT_TRUE(testo.contains(QStringLiteral("-- 6: NULL\n")));
    EXPECT_TRUE(testo.trimmed().endsWith(QStringLiteral("-- 32: %1").arg(id))) << testo.toStdString();

    // Releases the lock before the caller's transaction is read back.
    blocco.rollback();
    {
        db::Statement q(s.sessione->IBDatabase1, lavoro, QStringLiteral("SELECT NOTE FROM FATTURE WHERE ID=?"));
        q.set(0, altra).execute();
        ASSERT_TRUE(q.fetch());
        EXPECT_TRUE(q.isNull(0)) << "the earlier work of the transaction was not rolled back";
    }
    // The locked invoice keeps all of its old values.
    EXPECT_EQ(archivio.riga(QStringLiteral("FATTURE"), id), prima);
}

TEST_F(Totali, WithoutCommitTheCallerDecides) {
    const int id = archivio.fattura(Fattura{});
    Sessione s(archivio.cartella());
    db::Transaction lavoro(s.sessione->IBDatabase1, db::kMascheraConcurrencyNoWait);
    TDataModuleDocF doc(*s.sessione, s.messaggi, &lavoro);
    // With false the method leaves the commit to the transaction it was given, so a reader on
    // another connection still sees NULL until lavoro.commit().
    ASSERT_TRUE(doc.CalcolaImportiTotaliFattura(id, false));
    EXPECT_EQ(colonna(id, "TOTALEIMPONIBILE"), QStringLiteral("<NULL>")) << "visible before the caller committed";
    lavoro.commit();
    EXPECT_EQ(colonna(id, "TOTALEIMPONIBILE"), QStringLiteral("1000.00"));
}

} // namespace
