// The monthly due-date summary without a window: the checks of the
// verification with their memo, the population of the user's summary
// table, the pages of the print and the print tables handed to the engine.

#include "RateRiepilogo.h"
#include "RiepScadDati.h"
#include "RiepScadStampa.h"
#include "StampeInCorso.h"
#include "StampaQt.h"
#include "TabX.h"

#include <Utilita.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using test::ArchivioDitta;
using test::Rata;
using namespace riepscad;

// Tests the monthly due-date summary through TController without a window, in three groups.
// Verifica gets a filter of part (0 customers, 1 suppliers), year, month, mode and months to
// search back. Its checks return a message, a memo of lines and the rows copied into RIEPSCADCLI
// or RIEPSCADFOR for user 1. ImpaginaRiepilogo and its text helpers are tested on plain groups of
// rows, with no database. Stampa is tested with engine lambdas that read the ST_RIEPSCADCLI print
// tables during the call and then confirm that they are empty afterwards. The fixture gives
// payment 1 the method MP12 and payments 2 and 3 the method MP05.
QString u(const char *testo) { return QString::fromUtf8(testo); }

// Builds a filter. Parte 0 means customers and 1 suppliers, Modo 0 means by document date and 1 by
// due date, and MesiVerifica defaults to six months back.
TRiepScadFiltro filtro(int parte, int anno, int mese, int modo = 0, int mesi = 6) {
    TRiepScadFiltro f;
    f.Parte = parte;
    f.Anno = anno;
    f.Mese = mese;
    f.Modo = modo;
    f.MesiVerifica = mesi;
    return f;
}

class RiepScad : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    void SetUp() override {
        // A Rata with the default payment gets MP12, which the population test reads back. Payment
        // 4 gets no method, which the missing-method test relies on.
        archivio.esegui(u("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP12' WHERE CODICE=1"));
        archivio.esegui(u("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP05' WHERE CODICE IN (2, 3)"));
    }

    // A controller of user 1 on the test's own attachment.
    TController controller(int utente = 1) {
        // Each test takes a new controller for each run, so Memo holds the lines of that run only.
        return TController(archivio.ditta(), utente, archivio.cartella(), archivio.cartellaTemporanea());
    }
    int righeRiepilogo(const char *tabella = "RIEPSCADCLI", int utente = 1) {
        // The table name is put into the SQL text itself; only the user is bound as a parameter.
        return archivio.valore(u("SELECT COUNT(*) FROM %1 WHERE UTENTE=?").arg(QLatin1String(tabella)), {utente}).toInt();
    }
};

TEST_F(RiepScad, MonthWithoutInstallmentsIsRefusedAndLeavesThePreviousSummary) {
    Rata r;
    // The document is dated in February; its installment falls due on 30/04, as the mode-1 check
    // below reads back.
    r.data = QDate(2024, 2, 10);
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    TController c = controller();
    const TMessaggio febbraio = c.Verifica(filtro(0, 2024, 2));
    EXPECT_EQ(febbraio.Tipo, TMessaggio::Informazione);
    EXPECT_EQ(febbraio.Testo, u("Operazione completata"));
    EXPECT_EQ(c.Memo(), (QStringList{u("Inizio verifica"), u("Fine verifica")}));
    // The successful February run leaves one summary row for user 1.
    ASSERT_EQ(righeRiepilogo(), 1);

    const TMessaggio aprile = controller().Verifica(filtro(0, 2024, 4));
    EXPECT_EQ(aprile.Tipo, TMessaggio::Avviso);
    EXPECT_EQ(aprile.Testo, u("Operazione non consentita\r\rNessuna scadenza individuata con il filtro impostato"));
    // The refused April run keeps the February row: the row count stays 1.
    EXPECT_EQ(righeRiepilogo(), 1);
    // Mode 1 looks at the due date: April has the installment.
    EXPECT_EQ(controller().Verifica(filtro(0, 2024, 4, 1)).Tipo, TMessaggio::Informazione);
    // The mode-1 run replaces the row with the one due on 30/04/2024.
    EXPECT_EQ(archivio.valore(u("SELECT DATASCADENZA FROM RIEPSCADCLI WHERE UTENTE=1")).toDate(), QDate(2024, 4, 30));
}

TEST_F(RiepScad, UnsetYearOrMonthIsRefused) {
    // Year 0 and month 0 are each refused before anything else is checked.
    EXPECT_EQ(controller().Verifica(filtro(0, 0, 3)).Testo, u("Operazione non consentita\r\rAnno non impostato"));
    EXPECT_EQ(controller().Verifica(filtro(0, 2024, 0)).Testo, u("Operazione non consentita\r\rMese non impostato"));
}

TEST_F(RiepScad, InvoiceTwiceInTheRegisterStopsWithSituazioneBloccante) {
    // Customers and suppliers use separate tables, so the customer rows from the first pass do not
    // affect the supplier count.
    for (bool fornitori : {false, true}) {
        SCOPED_TRACE(fornitori);
        Rata r;
        r.fornitori = fornitori;
        r.numero = u("77");
        r.persona = fornitori ? u("F1") : u("C1");
        r.linea = fornitori ? u("FCAR") : u("FT");
        test::rata(archivio, r);
        test::fatturaDi(archivio, r, u("100.00"));
        // The same document written twice in the register is what causes the blocking situation.
        test::fatturaDi(archivio, r, u("100.00"));
        TController c = controller();
        const TMessaggio m = c.Verifica(filtro(fornitori ? 1 : 0, 2024, 3));
        EXPECT_EQ(m.Tipo, TMessaggio::Avviso);
        EXPECT_EQ(m.Testo, u("Operazione non consentita\r\rSituazione bloccante"));
        // For suppliers the memo line adds the supplier code after the date.
        EXPECT_EQ(c.Memo(), (QStringList{u("Inizio verifica"), u("Rilevati documenti presenti in ricorrenze multiple:"),
                                         fornitori ? u("- Doc. n° \"77\" del 05/03/2024, for. F1")
                                                   : u("- Doc. n° \"77\" del 05/03/2024")}));
        // Nothing was populated.
        EXPECT_EQ(righeRiepilogo(fornitori ? "RIEPSCADFOR" : "RIEPSCADCLI"), 0);
    }
}

TEST_F(RiepScad, InvoicesWithoutInstallmentsAreSearchedFromTheFirstDayNMonthsBack) {
    Rata r;
    r.data = QDate(2024, 3, 1);
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    // Invoices without installments around the bounds, one at zero.
    for (const auto &[data, numero, totale] :
         {std::tuple{QDate(2023, 8, 31), "A", "10.00"}, std::tuple{QDate(2023, 9, 1), "B", "10.00"},
          std::tuple{QDate(2024, 3, 31), "C", "10.00"}, std::tuple{QDate(2024, 4, 1), "D", "10.00"},
          std::tuple{QDate(2024, 1, 1), "E", "0.00"}}) {
        Rata senza;
        senza.data = data;
        senza.numero = u(numero);
        test::fatturaDi(archivio, senza, u(totale));
    }
    // An installment of another line does not cover the invoice.
    Rata altraLinea;
    altraLinea.data = QDate(2023, 12, 1);
    altraLinea.numero = u("F");
    test::fatturaDi(archivio, altraLinea, u("10.00"));
    // The invoice is on the default line but its installment is on FTS, so F is listed as
    // uncovered.
    altraLinea.linea = u("FTS");
    altraLinea.scadenza = QDate(2023, 12, 31);
    test::rata(archivio, altraLinea);

    TController c = controller();
    const TMessaggio m = c.Verifica(filtro(0, 2024, 3, 0, 6));
    EXPECT_EQ(m.Tipo, TMessaggio::Avviso);
    // The result is a warning, yet its text is still the completion text.
    EXPECT_EQ(m.Testo, u("Operazione completata"));
    EXPECT_EQ(c.Memo(), (QStringList{u("Inizio verifica"), u("Rilevate fatture clienti senza scadenze collegate:"),
                                     u("- Doc. n° \"B\" del 01/09/2023"), u("- Doc. n° \"F\" del 01/12/2023"),
                                     u("- Doc. n° \"C\" del 31/03/2024"), u("Fine verifica")}));
    // N = 0 starts at the first day of the chosen month.
    TController zero = controller();
    zero.Verifica(filtro(0, 2024, 3, 0, 0));
    // With N = 0 the search starts on 01/03/2024, so only C is left. mid(1, 2) skips the "Inizio
    // verifica" line.
    EXPECT_EQ(zero.Memo().mid(1, 2),
              (QStringList{u("Rilevate fatture clienti senza scadenze collegate:"), u("- Doc. n° \"C\" del 31/03/2024")}));
    // The summary is there all the same.
    EXPECT_EQ(righeRiepilogo(), 1);
}

TEST_F(RiepScad, DiscrepancyIsReportedBeyondOneCentAndNeverWithWithholding) {
    // Customers: 100,00 against 100,01 is not reported, against 100,02 it is
    // (the installments of a document summed), and 99,98 too.
    for (const auto &[numero, totale] : {std::pair{"A", "100.01"}, std::pair{"B", "100.02"}, std::pair{"C", "99.98"}}) {
        Rata r;
        r.numero = u(numero);
        // Every document gets two installments, 60 and 40, which sum to 100.00 before the
        // comparison with its total.
        r.importo = u("60.00");
        test::rata(archivio, r);
        r.importo = u("40.00");
        r.scadenza = QDate(2024, 5, 31);
        test::rata(archivio, r);
        test::fatturaDi(archivio, r, u(totale));
    }
    TController c = controller();
    EXPECT_EQ(c.Verifica(filtro(0, 2024, 3)).Tipo, TMessaggio::Avviso);
    // Amounts are printed with a decimal comma. A differs by 1 cent and is left out; B and C
    // differ by 2 cents and are listed.
    EXPECT_EQ(c.Memo(),
              (QStringList{u("Inizio verifica"),
                           u("Rilevate discrepanze tra l'importo delle scadenze e l'importo della fattura cliente collegata:"),
                           u("- Doc. n° \"B\" del 05/03/2024, importo scad.: 100,00, importo doc.: 100,02"),
                           u("- Doc. n° \"C\" del 05/03/2024, importo scad.: 100,00, importo doc.: 99,98"), u("Fine verifica")}));
    // By due date only one installment of each document falls in March:
    // the document's other installments still count.
    TController perScadenza = controller();
    perScadenza.Verifica(filtro(0, 2024, 4, 1));
    // Five lines are the start, the header, B, C and the end: both still differ, so all of a
    // document's installments are summed, not just the one due in April.
    EXPECT_EQ(perScadenza.Memo().size(), 5);

    // Suppliers: an invoice with withholding is never a discrepancy.
    Rata f;
    f.fornitori = true;
    f.persona = u("F1");
    f.linea = u("FCAR");
    f.numero = u("R1");
    test::rata(archivio, f);
    // The fourth argument puts a withholding of 20.00 on R1, so R1 is not listed even though 125
    // is not 100.
    test::fatturaDi(archivio, f, u("125.00"), u("20.00"));
    f.numero = u("R2");
    test::rata(archivio, f);
    test::fatturaDi(archivio, f, u("125.00"));
    TController fornitori = controller();
    fornitori.Verifica(filtro(1, 2024, 3));
    EXPECT_EQ(fornitori.Memo(),
              (QStringList{u("Inizio verifica"),
                           u("Rilevate discrepanze tra l'importo delle scadenze e l'importo della fattura fornitore collegata:"),
                           u("- Doc. n° \"R2\" del 05/03/2024, for. F1, importo scad.: 100,00, importo doc.: 125,00"),
                           u("Fine verifica")}));
}

TEST_F(RiepScad, MissingInvoicesAndMissingPaymentMethodsAreListedAfterAnEmptyLine) {
    Rata orfana;
    orfana.numero = u("9");
    test::rata(archivio, orfana);
    Rata senzaModalita;
    senzaModalita.numero = u("10");
    senzaModalita.pagamento = 4;
    test::rata(archivio, senzaModalita);
    test::fatturaDi(archivio, senzaModalita, u("100.00"));
    TController c = controller();
    c.Verifica(filtro(0, 2024, 3));
    // An empty line separates the missing-invoice section from the missing-method section.
    EXPECT_EQ(c.Memo(), (QStringList{u("Inizio verifica"), u("Rilevate scadenze collegate a documenti mancanti:"),
                                     u("- Doc. n° \"9\" del 05/03/2024"), QString(),
                                     u("Rilevate scadenze con pagamento senza modalità (ft. elettr.) settata:"),
                                     u("- Doc. n° \"10\" del 05/03/2024"), u("Fine verifica")}));
    ASSERT_NE(c.UltimaVerifica(), nullptr);
    // A missing invoice counts as an error and a missing method as a warning, and both are
    // recorded on the last verification.
    EXPECT_TRUE(c.UltimaVerifica()->TrovatiErrori());
    EXPECT_TRUE(c.UltimaVerifica()->TrovatiAvvisi());
}

TEST_F(RiepScad, PopulationCopiesTheInstallmentsOfTheUserAndLeavesOtherUsersAlone) {
    archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C2'"), {u("Latteria Sociale")});
    Rata r;
    r.persona = u("C2");
    r.numero = u("5");
    r.importo = u("1234.56");
    test::rata(archivio, r);
    const int id = test::fatturaDi(archivio, r, u("1234.56"));
    Rata orfana;
    orfana.numero = u("6");
    orfana.pagamento = 4;
    test::rata(archivio, orfana);
    // The user-2 row must survive the run. The user-1 row with code 998 must be replaced, leaving
    // only the rows for documents 5 and 6.
    archivio.esegui(u("INSERT INTO RIEPSCADCLI (UTENTE, CODICEINTERNOSCAD) VALUES (2, 999)"));
    archivio.esegui(u("INSERT INTO RIEPSCADCLI (UTENTE, CODICEINTERNOSCAD) VALUES (1, 998)"));

    controller().Verifica(filtro(0, 2024, 3));
    EXPECT_EQ(righeRiepilogo("RIEPSCADCLI", 2), 1);
    ASSERT_EQ(righeRiepilogo(), 2);
    EXPECT_EQ(archivio.testo(u("SELECT DATADOCUMENTO || ';' || NUMERODOCUMENTO || ';' || IDFATTURA || ';' || "
                               "IMPORTODOCUMENTO || ';' || IMPORTORATA || ';' || MODALITAPAGAMENTO || ';' || "
                               "CODICECLIENTE || ';' || RAGSOC || ';' || DATASCADENZA FROM RIEPSCADCLI "
                               "WHERE UTENTE=1 AND NUMERODOCUMENTO='5'")),
              u("2024-03-05;5;%1;1234.56;1234.56;MP12;C2;Latteria Sociale;2024-04-30").arg(id));
    // Document 6 has no invoice, so IDFATTURA is NULL, and payment 4 has no method, so
    // MODALITAPAGAMENTO is NULL; COALESCE shows them as -1 and -.
    EXPECT_EQ(archivio.testo(u("SELECT COALESCE(IDFATTURA, -1) || ';' || COALESCE(MODALITAPAGAMENTO, '-') FROM "
                               "RIEPSCADCLI WHERE UTENTE=1 AND NUMERODOCUMENTO='6'")),
              u("-1;-"));

    // Suppliers: withholding and contribution of the invoice, 0 when NULL.
    Rata f;
    f.fornitori = true;
    f.persona = u("F1");
    f.linea = u("FCAR");
    test::rata(archivio, f);
    const int idCar = test::fatturaDi(archivio, f, u("125.00"), u("20.00"));
    archivio.esegui(u("UPDATE FATTURECAR SET IMPORTOCONTRIBUTOCASSAPREV=5 WHERE ID=?"), {idCar});
    // The same document number of another supplier is another document.
    f.persona = u("F2");
    f.importo = u("7.00");
    test::rata(archivio, f);
    controller().Verifica(filtro(1, 2024, 3));
    EXPECT_EQ(archivio.testo(u("SELECT LIST(CODICEFORNITORE || ';' || COALESCE(IDFATTURACAR, -1) || ';' || "
                               "COALESCE(IMPORTODOCUMENTO, -1) || ';' || IMPORTORATA || ';' || RITENUTA || ';' || "
                               "CASSAPREVIDENZIALE, '|') FROM (SELECT * FROM RIEPSCADFOR WHERE UTENTE=1 ORDER BY "
                               "CODICEFORNITORE)")),
              u("F1;%1;125.00;100.00;20.00;5.00|F2;-1;-1.00;7.00;0.00;0.00").arg(idCar));
}

// Document 41's two installments grouped under the head "41+": the head
// stands for what its members already are, so the month counts the
// members once, in either mode, and finds nothing missing.
TEST_F(RiepScad, GroupHeadAndItsMembersCountOnce) {
    Rata r;
    r.numero = u("41");
    r.importo = u("60.00");
    test::rata(archivio, r);
    r.importo = u("40.00");
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    // The head copies the member and changes its number, line and amount; its line is not an
    // invoice line.
    Rata capo = r;
    capo.numero = u("41+");
    capo.linea = u("NO LINEA");
    capo.importo = u("100.00");
    test::rata(archivio, capo);
    const qint64 inizio = archivio.valore(u("SELECT MIN(CODICEINTERNO) FROM SCADCLI WHERE NUMERODOCUMENTO='41'")).toLongLong();
    const qint64 testa = archivio.valore(u("SELECT CODICEINTERNO FROM SCADCLI WHERE NUMERODOCUMENTO='41+'")).toLongLong();
    // The head points back to its first member as a negative code, and each member is flagged
    // RAGGRUPPATO and points to the head.
    archivio.esegui(u("UPDATE SCADCLI SET CODICEINTRAGGRUPP=? WHERE CODICEINTERNO=?"), {-inizio, testa});
    archivio.esegui(u("UPDATE SCADCLI SET RAGGRUPPATO=1, CODICEINTRAGGRUPP=? WHERE NUMERODOCUMENTO='41'"), {testa});

    for (int modo : {0, 1}) {
        SCOPED_TRACE(modo);
        TController c = controller();
        // Mode 0 looks in March, where the document is dated; mode 1 looks in April, where both
        // default due dates fall.
        c.Verifica(filtro(0, 2024, modo == 0 ? 3 : 4, modo));
        EXPECT_EQ(c.Memo(), (QStringList{u("Inizio verifica"), u("Fine verifica")}));
        // Two rows totalling 100.00, all with number 41: the head itself is not copied, and it is
        // not reported as missing an invoice.
        EXPECT_EQ(archivio.testo(u("SELECT COUNT(*) || ';' || SUM(IMPORTORATA) || ';' || LIST(DISTINCT NUMERODOCUMENTO) "
                                   "FROM RIEPSCADCLI WHERE UTENTE=1")),
                  u("2;100.00;41"));
    }
}

// ---- the pages of the print, without a database

GruppoRiepilogo gruppo(const char *modalita, int righe, const char *numero = "1") {
    // Every row of the group is one installment of 100.00 on a document of 300.00. A null modalita
    // leaves the group's method empty.
    GruppoRiepilogo g;
    if (modalita) g.modalita = u(modalita);
    for (int i = 0; i < righe; ++i) {
        RigaRiepilogo r;
        r.dataDocumento = QDate(2024, 3, 5);
        r.numeroDocumento = u(numero);
        r.persona = u("C1");
        r.importoDocumento = Centesimi(30000);
        r.importoRata = Centesimi(10000);
        r.ragSoc = u("Rossi");
        g.righe.push_back(r);
    }
    return g;
}

// Where the installments of each group went: "page:line" of the first and
// the last.
QStringList posizioni(const StampaImpaginata &s) {
    QStringList p;
    // Each entry is "type:page:line". In the expectations, 2 is a group title, 5 a method total
    // and 7 the grand total.
    for (const RigaStampa &r : s.righe)
        if (r.tipo == kRigaTitolo || r.tipo == kRigaTotaleModalita || r.tipo == kRigaTotaleGenerale)
            p << QStringLiteral("%1:%2:%3").arg(r.tipo).arg(r.npagina).arg(r.nriga);
    return p;
}

TEST(ImpaginazioneRiepScad, GroupThatWouldNotFitStartsANewPageAndALongOneStartsOnTheCurrent) {
    const TRiepScadFiltro f = filtro(0, 2024, 3);
    // 10 rows use 15 lines; 30 rows do not fit in the 19 left and start
    // page 2, whose last line stays free: the 30th row goes to page 3.
    const StampaImpaginata a = ImpaginaRiepilogo(f, {gruppo("MP05", 10), gruppo("MP12", 30)}, {});
    // The first group has its title on 1:2 and its total on 1:15. The second starts on page 2 and
    // its total falls on 3:2 after one row; the grand total is on 3:5.
    EXPECT_EQ(posizioni(a), (QStringList{u("2:1:2"), u("5:1:15"), u("2:2:2"), u("5:3:2"), u("7:3:5")}));
    ASSERT_EQ(a.pagine.size(), 3u);
    int sullaTerza = 0;
    // A bool is added as 0 or 1, which counts the installment rows on page 3.
    for (const RigaStampa &r : a.righe) sullaTerza += r.tipo == kRigaScadenza && r.npagina == 3;
    EXPECT_EQ(sullaTerza, 1);

    // 24 rows use 29 lines; a group of 40 starts on the 5 lines left and
    // continues on the next page.
    const StampaImpaginata b = ImpaginaRiepilogo(f, {gruppo("MP05", 24), gruppo("MP12", 40)}, {});
    // The second title is on 1:31, on the same page as the first group's total on 1:29.
    EXPECT_EQ(posizioni(b).mid(0, 3), (QStringList{u("2:1:2"), u("5:1:29"), u("2:1:31")}));
    // Indexed by page number, so index 0 stays unused and pages past 3 are not counted.
    std::vector<int> righePerPagina(4, 0);
    for (const RigaStampa &r : b.righe) {
        EXPECT_GE(r.nriga, 1);
        EXPECT_LE(r.nriga, kRighePerPagina);
        if (r.tipo == kRigaScadenza && r.npagina < 4) ++righePerPagina[static_cast<size_t>(r.npagina)];
    }
    // Page 1 holds the first group's 24 rows plus the first row of the 40.
    EXPECT_EQ(righePerPagina[1], 24 + 1);
    EXPECT_EQ(righePerPagina[2], 34);
    // A group that fits whole in what is left stays on the page.
    const StampaImpaginata c = ImpaginaRiepilogo(f, {gruppo("MP05", 10), gruppo("MP12", 14)}, {});
    // The second group runs from 1:17 to its total on 1:34; only the grand total moves to page 2.
    EXPECT_EQ(posizioni(c), (QStringList{u("2:1:2"), u("5:1:15"), u("2:1:17"), u("5:1:34"), u("7:2:3")}));
}

TEST(ImpaginazioneRiepScad, TotalsCountEachDocumentOnceAndTheNoteFollowsTheGrandTotal) {
    TRiepScadFiltro f = filtro(1, 2024, 3, 1);
    std::vector<GruppoRiepilogo> g{gruppo(nullptr, 3, "A"), gruppo("MP12", 2, "B")};
    g[0].righe[0].ritenuta = Centesimi(2000);
    g[0].righe[1].ritenuta = Centesimi(2000);
    g[0].righe[2].ritenuta = Centesimi(2000);
    const QString nota = NotaStampa(true, true);
    const StampaImpaginata s = ImpaginaRiepilogo(f, g, nota);
    ASSERT_FALSE(s.pagine.empty());
    // The page title uses the month in capitals, while the month field is capitalised.
    EXPECT_EQ(s.pagine[0].titolo, u("Scadenze da pagare nel mese di MARZO 2024"));
    EXPECT_EQ(s.pagine[0].mese, u("Marzo"));
    EXPECT_EQ(s.pagine[0].anno, u("2024"));
    std::vector<const RigaStampa *> totali;
    for (const RigaStampa &r : s.righe)
        if (r.tipo == kRigaTotaleModalita || r.tipo == kRigaTotaleGenerale) totali.push_back(&r);
    ASSERT_EQ(totali.size(), 3u);
    // Three installments of 100 of one document of 300.
    EXPECT_EQ(totali[0]->importoDocumento, Centesimi(30000));
    EXPECT_EQ(totali[0]->importoRata, Centesimi(30000));
    EXPECT_EQ(totali[0]->ritenuta, Centesimi(2000));
    EXPECT_EQ(totali[1]->importoRata, Centesimi(20000));
    // The grand total carries the count of distinct documents (A and B) and sums them: 300 + 300
    // and 300 + 200.
    EXPECT_EQ(totali[2]->numeroDocumento, u("2"));
    EXPECT_EQ(totali[2]->importoDocumento, Centesimi(60000));
    EXPECT_EQ(totali[2]->importoRata, Centesimi(50000));
    EXPECT_EQ(s.righe.back().tipo, kRigaNota);
    // When there are both errors and warnings, the note gives the error wording.
    EXPECT_EQ(s.righe.back().testo, u("Questa stampa non è completa perché ci sono state delle segnalazioni di errore"));
    // The note comes last, and a separator line sits two rows before it.
    EXPECT_EQ(s.righe[s.righe.size() - 3].tipo, kRigaLinea);
    EXPECT_EQ(NotaStampa(false, true), u("Questa stampa non è completa perché ci sono state delle segnalazioni di avviso"));
    EXPECT_TRUE(NotaStampa(false, false).isEmpty());
    // Part 0 by document date reads "emessi"; part 1 by document date reads "ricevuti"; part 0 by
    // due date reads "in pagamento"; and part 1 by due date, above, reads "da pagare".
    EXPECT_EQ(TitoloStampa(filtro(0, 2024, 12, 0)), u("Scadenze documenti emessi nel mese di DICEMBRE 2024"));
    EXPECT_EQ(TitoloStampa(filtro(1, 2024, 1, 0)), u("Scadenze documenti ricevuti nel mese di GENNAIO 2024"));
    EXPECT_EQ(TitoloStampa(filtro(0, 2024, 2, 1)), u("Scadenze in pagamento nel mese di FEBBRAIO 2024"));
}

TEST(ImpaginazioneRiepScad, TextIsCleanedWithTheApostropheAsStored) {
    const std::pair<const char *, const char *> casi[] = {
        {"Bar dell'Angolo", "Bar dell'Angolo"}, {"Riga\r\n", "Riga"},       {"Riga\n\n", "Riga "},
        {"Uno\r\nDue\nTre", "Uno Due Tre"},      {"Molti    spazi", "Molti spazi"}, {"Nuova\n riga", "Nuova riga"},
    };
    // Line breaks become spaces and runs of spaces shrink to one, while the apostrophe is kept.
    // Yet "Riga\r\n" loses its break and "Riga\n\n" keeps one space.
    for (const auto &[testo, atteso] : casi) EXPECT_EQ(PulisciTesto(u(testo)), u(atteso)) << testo;
    EXPECT_EQ(TitoloModalitaPagamento(u("MP12")), u("Riba"));
    EXPECT_EQ(TitoloModalitaPagamento(u("MP23")), u("PagoPA"));
    // An unknown code and a null code both give an empty title.
    EXPECT_TRUE(TitoloModalitaPagamento(u("MP24")).isEmpty());
    EXPECT_TRUE(TitoloModalitaPagamento(QString()).isEmpty());
}

// ---- the print tables and the engine's request

class RiepScadStampaTabelle : public RiepScad {
protected:
    void SetUp() override {
        RiepScad::SetUp();
        QDir().mkpath(archivio.percorso(u("Report")));
        // Writes a placeholder LST for both parts so that Stampa finds a report file.
        for (const char *nome : {"Report/STRIEPSCADCLI.LST", "Report/STRIEPSCADFOR.LST"}) {
            QFile f(archivio.percorso(u(nome)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{}");
        }
    }
};

TEST_F(RiepScadStampaTabelle, EngineReadsThePagesFromThePrintTablesWhichAreEmptiedAfterwards) {
    archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C1'"), {u("Bar dell'Angolo")});
    Rata r;
    r.numero = u("3");
    for (const char *scadenza : {"2024-04-30", "2024-05-31", "2024-06-30"}) {
        r.scadenza = QDate::fromString(u(scadenza), Qt::ISODate);
        test::rata(archivio, r);
    }
    test::fatturaDi(archivio, r, u("300.00"));
    // Tables of an archive made before them are created.
    archivio.esegui(u("DROP TABLE ST_RIEPSCADCLI_R"));
    archivio.esegui(u("DROP TABLE ST_RIEPSCADCLI_T"));

    QString richiesta;
    QStringList testate, righe;
    TOpzioniStampaRiepScad opzioni;
    opzioni.azione = TOpzioniStampaRiepScad::FilePdf;
    opzioni.filePdf = u("/tmp/riepilogo & co.pdf");
    // The lambda runs inside Stampa, so its queries see the print tables while they are still
    // filled.
    opzioni.motore = [&](int utente, const QByteArray &xml) {
        EXPECT_EQ(utente, 1);
        richiesta = QString::fromUtf8(xml);
        // What the engine reads from its own attachment.
        testate << archivio.testo(u("SELECT LIST(NPAGINA || '|' || ANNO || '|' || MESE || '|' || TITOLO, '#') FROM ST_RIEPSCADCLI_T"));
        righe << archivio.testo(u("SELECT LIST(R, '#') FROM (SELECT NPAGINA || ':' || NRIGA || ':' || TIPORIGA || ':' || "
                                  "COALESCE(TESTO, '') || ':' || COALESCE(NUMERODOCUMENTO, '') || ':' || "
                                  "COALESCE(IMPORTODOCUMENTO, '') || ':' || COALESCE(IMPORTORATA, '') || ':' || "
                                  "COALESCE(DATASCADENZA, '') AS R FROM ST_RIEPSCADCLI_R ORDER BY NPAGINA, NRIGA)"));
        // Returning 0 is the success answer; the failure test returns 1.
        return 0;
    };
    TController c = controller();
    const TMessaggio m = c.Stampa(filtro(0, 2024, 3), opzioni);
    EXPECT_TRUE(m.vuoto()) << m.Testo.toStdString();
    ASSERT_EQ(testate.size(), 1);
    EXPECT_EQ(testate[0], u("1|2024|Marzo|Scadenze documenti emessi nel mese di MARZO 2024"));
    // The rows are a blank line, the Riba title, the headers, three installments of 100.00 on the
    // 300.00 document, the method total counting the document once, and the grand total with one
    // document.
    EXPECT_EQ(righe[0].split(u("#")),
              (QStringList{u("1:1:1:::::"), u("1:2:2:Riba::::"), u("1:3:1:::::"), u("1:4:3:::::"),
                           u("1:5:4:Bar dell'Angolo:3:300.00:100.00:2024-04-30"),
                           u("1:6:4:Bar dell'Angolo:3:300.00:100.00:2024-05-31"),
                           u("1:7:4:Bar dell'Angolo:3:300.00:100.00:2024-06-30"), u("1:8:5:Totale Riba::300.00:300.00:"),
                           u("1:9:1:::::"), u("1:10:6:::::"), u("1:11:7:Totale generale:1:300.00:300.00:")}));
    // GEN_ID with step 0 reads the generator's current value without advancing it, which is the
    // code the request is expected to carry.
    const qint64 codice = archivio.valore(u("SELECT GEN_ID(BRIVOCOUNTER, 0) FROM RDB$DATABASE")).toLongLong();
    const QStringList xml = richiesta.split(u("\n"));
    // The ampersand in the PDF path is escaped as &amp; in FileExport.
    EXPECT_EQ(xml, (QStringList{u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), u("<RavoForm>"),
                                u("  <NomeReport>%1</NomeReport>").arg(archivio.percorso(u("Report/STRIEPSCADCLI.LST"))),
                                u("  <TitoloStampa>Stampa riepilogo scadenze</TitoloStampa>"),
                                u("  <PercorsoTemporaneo>%1</PercorsoTemporaneo>").arg(archivio.cartellaTemporanea()),
                                u("  <NascondiOpzioniPrint>1</NascondiOpzioniPrint>"),
                                u("  <TabellaTestate>ST_RIEPSCADCLI_T</TabellaTestate>"),
                                u("  <TabellaRighe>ST_RIEPSCADCLI_R</TabellaRighe>"),
                                u("  <CodiceSessione>%1</CodiceSessione>").arg(codice),
                                u("  <GeneraSoloPDF>1</GeneraSoloPDF>"),
                                u("  <FileExport>/tmp/riepilogo &amp; co.pdf</FileExport>"), u("</RavoForm>")}));
    EXPECT_EQ(db::chiavePrimaria(archivio.ditta(), u("ST_RIEPSCADCLI_R")),
              (QStringList{u("CODICESESSIONE"), u("NPAGINA"), u("NRIGA")}));
    // Both print tables are empty once Stampa returns.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_RIEPSCADCLI_T")).toInt(), 0);
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_RIEPSCADCLI_R")).toInt(), 0);
}

// The rows of a printout that died (its program killed before it cleared
// them) are cleared by the next printout; those of a printout still under
// way are left alone.
TEST_F(RiepScadStampaTabelle, NextPrintoutClearsTheRowsOfADeadOneAndKeepsALiveOnes) {
    Rata r;
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    for (const int codice : {9001, 9002}) {
        // Two leftover printouts, each with one header row and one detail row.
        archivio.esegui(u("INSERT INTO ST_RIEPSCADCLI_T (CODICESESSIONE, NPAGINA, TITOLO) VALUES (?, 1, 'vecchia')"), {codice});
        archivio.esegui(u("INSERT INTO ST_RIEPSCADCLI_R (CODICESESSIONE, NPAGINA, NRIGA) VALUES (?, 1, 1)"), {codice});
    }
    // 9002 is held by a printout under way; nobody holds 9001 any more.
    riepiloghi::StampaInCorso viva(archivio.ditta(), 9002);

    QStringList durante;
    TOpzioniStampaRiepScad opzioni;
    opzioni.motore = [&](int, const QByteArray &) {
        durante << archivio.testo(u("SELECT LIST(DISTINCT CODICESESSIONE, ',') FROM ST_RIEPSCADCLI_R WHERE CODICESESSIONE > 9000"));
        durante << archivio.testo(u("SELECT LIST(DISTINCT CODICESESSIONE, ',') FROM ST_RIEPSCADCLI_T WHERE CODICESESSIONE > 9000"));
        return 0;
    };
    EXPECT_TRUE(controller().Stampa(filtro(0, 2024, 3), opzioni).vuoto());
    // During the engine call only 9002's rows are left: 9001's were cleared because no printout
    // held it.
    EXPECT_EQ(durante, (QStringList{u("9002"), u("9002")}));
    // The table is expected to be empty even while viva still holds 9002.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_STAMPEINCORSO")).toInt(), 0) << "nothing is ever committed there";
}

TEST_F(RiepScadStampaTabelle, FailuresOfThePrintAreReportedAndLeaveNothingInThePrintTables) {
    Rata r;
    test::rata(archivio, r);
    test::fatturaDi(archivio, r, u("100.00"));
    TOpzioniStampaRiepScad opzioni;
    // The engine answers 1, which Stampa treats as a failed job.
    opzioni.motore = [](int, const QByteArray &) { return 1; };
    TMessaggio m = controller().Stampa(filtro(0, 2024, 3), opzioni);
    EXPECT_EQ(m.Tipo, TMessaggio::Errore);
    EXPECT_EQ(m.Testo, u("Operazione fallita\r\rErrore durante l'accesso alla DLL di stampa\r"
                         "Il motore di stampa non ha completato il lavoro"));
    // The rows written for the failed print are cleared all the same.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_RIEPSCADCLI_R")).toInt(), 0);

    QFile::remove(archivio.percorso(u("Report/STRIEPSCADCLI.LST")));
    // Without the report file, Stampa returns a warning that names the missing path.
    m = controller().Stampa(filtro(0, 2024, 3), opzioni);
    EXPECT_EQ(m.Tipo, TMessaggio::Avviso);
    EXPECT_EQ(m.Testo, u("Operazione non consentita\r\rReport \"%1\" non trovato")
                           .arg(archivio.percorso(u("Report/STRIEPSCADCLI.LST"))));
}

} // namespace
