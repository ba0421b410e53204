// The analysis of the invoices without installments: which invoices the
// preview lists, their payment data, warnings, anomalies, log and counters.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "GenScadDati.h"
#include "StampaQt.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test::ArchivioDitta;
using test::Fattura;
using test::Sessione;

class Analisi : public ::testing::Test {
protected:
    // A fresh archive for each test, which the tests fill with invoices and installments.
    ArchivioDitta archivio;

    // The preview of one analysis in a fresh window.
    struct Esito {
        // The preview's rows in the order the analysis produced them.
        std::vector<RigaGenScad> righe;
        QStringList log;
        // The run's counters: documents found, with warnings, with anomalies, and with
        // installments to generate.
        int trovati = 0, avvisi = 0, anomalie = 0, daGenerare = 0;
        // The value AnalizzaFatture returned, false when the filter was refused.
        bool caricata = false;
        // The texts the session's message sink collected during the run.
        QStringList messaggi;

        QStringList numeri() const {
            QStringList n;
            for (const RigaGenScad &r : righe) n << r.NDocumento;
            return n;
        }
        const RigaGenScad &riga(const QString &numero) const {
            auto it = std::find_if(righe.begin(), righe.end(), [&](const RigaGenScad &r) { return r.NDocumento == numero; });
            // An unlisted number throws, so the test that asked for it fails with the number in
            // the message.
            if (it == righe.end()) throw std::runtime_error("documento non in anteprima: " + numero.toStdString());
            return *it;
        }
    };

    Esito analizza(TipoGenScad tipo = TipoGenScad::Fatture, const FiltroGenScad &filtro = {}) {
        // Each call opens a new session, so it sees everything written to the archive up to that
        // moment.
        Sessione s(archivio.cartella());
        TGenScadDati dati(*s.dm, tipo);
        // A progress object nothing reads; AnalizzaFatture is given it because it takes one.
        Avanzamento nessuno;
        Esito e;
        e.caricata = dati.AnalizzaFatture(filtro, nessuno);
        const TAnalisiFatture &a = dati.Analisi();
        e.righe = a.Righe();
        e.log = a.Esito();
        e.trovati = a.TotaleTrovati;
        e.avvisi = a.TotaleConAvvisi;
        e.anomalie = a.TotaleConAnomalie;
        e.daGenerare = a.TotaleDaGenerare;
        e.messaggi = s.messaggi.testi();
        return e;
    }

    // An invoice with the Fattura defaults and only its number set; the tests' expected values
    // show that these defaults include a customer invoice of 15/01/2024, on line FT.
    static Fattura numero(const QString &n) {
        Fattura f;
        f.numero = n;
        return f;
    }
};

// Whatever line or numbering an installment carries, once a document has
// one it is no longer a candidate.
TEST_F(Analisi, AnInvoiceWithAnyInstallmentIsNeverListed) {
    const QDate d(2024, 3, 5);
    auto fattura = [&](const QString &n, const QString &linea = QStringLiteral("FT")) {
        Fattura f = numero(n);
        f.data = d;
        f.linea = linea;
        archivio.fattura(f);
    };
    fattura(QStringLiteral("1"));                         // nothing stored
    fattura(QStringLiteral("2"));                         // one of its own line
    fattura(QStringLiteral("3"));                         // one without line
    fattura(QStringLiteral("4"));                         // one of another line only
    fattura(QStringLiteral("5"), QStringLiteral("FTS"));  // "NO LINEA" belongs to every line
    fattura(QStringLiteral("6"));                         // same number, another date
    // Installments are matched by number, date and line; the one for invoice 4 is on another line
    // and the one for 6 on another date, so neither counts.
    archivio.scadenza(false, d, QStringLiteral("2"), QStringLiteral("FT"));
    archivio.scadenza(false, d, QStringLiteral("3"), QStringLiteral("NO LINEA"));
    archivio.scadenza(false, d, QStringLiteral("4"), QStringLiteral("FTS"));
    archivio.scadenza(false, d, QStringLiteral("5"), QStringLiteral("NO LINEA"));
    archivio.scadenza(false, d.addDays(1), QStringLiteral("6"), QStringLiteral("FT"));

    const Esito e = analizza();
    // Only invoices with no matching installment remain, listed in number order.
    EXPECT_EQ(e.numeri(), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6")}));
    EXPECT_EQ(e.trovati, 6) << "the invoices skipped count among those found";
    // Three of the six found still need installments.
    EXPECT_EQ(e.daGenerare, 3);
}

// Supplier numbers repeat: the supplier is part of the document.
TEST_F(Analisi, SupplierInvoicesAreToldApartBySupplier) {
    // Two suppliers' invoices share number 100; only F1's has an installment.
    for (const char *fornitore : {"F1", "F2"}) {
        Fattura f = numero(QStringLiteral("100"));
        f.carico = true;
        f.linea = QStringLiteral("FCAR");
        f.tipo = QStringLiteral("FTA");
        f.persona = QLatin1String(fornitore);
        archivio.fattura(f);
    }
    archivio.scadenza(true, QDate(2024, 1, 15), QStringLiteral("100"), QStringLiteral("FCAR"), QStringLiteral("F1"));
    const Esito e = analizza(TipoGenScad::FattureCarico);
    ASSERT_EQ(e.righe.size(), 1u);
    EXPECT_EQ(e.righe[0].CodicePersona, QStringLiteral("F2"));
    // No bank charges are foreseen for the supplier invoice.
    EXPECT_EQ(e.righe[0].PrevisteSpeseBancarie, 0);
    EXPECT_EQ(e.righe[0].CodiceNsBanca, 0) << "our bank is only taken from customers";
    // The log has no anomalies block for this run, whether or not it has other lines.
    EXPECT_TRUE(e.log.isEmpty() || !e.log.contains(QStringLiteral("Anomalie:")));
}

TEST_F(Analisi, BothAnomaliesAreReportedAndCounted) {
    Fattura f = numero(QStringLiteral("7"));
    // Payment terms 99 and document kind "XX" are both unknown, so the row has two anomalies.
    f.pagamento = 99;
    f.tipo = QStringLiteral("XX");
    f.decorrenza = QDate(2024, 1, 31);
    archivio.fattura(f);
    archivio.fattura(numero(QStringLiteral("8")));

    const Esito e = analizza();
    const RigaGenScad &r = e.riga(QStringLiteral("7"));
    EXPECT_EQ(r.Status, kGenScadConAnomalie);
    // Several anomalies are joined with ", " in this order, payment first.
    EXPECT_EQ(r.Errori, QStringLiteral("Pagamento non riconosciuto, Tipo documento non riconosciuto"));
    // The descriptions stay empty when their code was not recognised.
    EXPECT_TRUE(r.DescrizionePagamento.isEmpty());
    EXPECT_TRUE(r.TipoDocumento.isEmpty());
    EXPECT_EQ(e.anomalie, 1);
    // Invoice 8 is the only one to generate: a row with anomalies is not counted.
    EXPECT_EQ(e.daGenerare, 1);
    // Each document with anomalies has a block in the log: an empty line, its header, "Anomalie:"
    // and one "- " line per anomaly.
    const QStringList attese{QString(), QStringLiteral("Doc. n° 7 del 15/01/2024, linea FT"), QStringLiteral("Anomalie:"),
                             QStringLiteral("- Pagamento non riconosciuto"), QStringLiteral("- Tipo documento non riconosciuto")};
    // std::search looks for the block as consecutive lines anywhere in the log.
    const auto inizio = std::search(e.log.begin(), e.log.end(), attese.begin(), attese.end());
    EXPECT_NE(inizio, e.log.end()) << e.log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Analisi, EveryAnomalyOfTheRowIsInItsOwnPlace) {
    struct Caso {
        const char *numero;
        Fattura f;
        const char *errori;
    };
    std::vector<Caso> casi;
    {
        Fattura f;
        f.persona = QStringLiteral("ZZ");
        casi.push_back({"10", f, "Cliente non riconosciuto"});
    }
    {
        Fattura f;
        f.pagamento = 3; // requires the account number
        casi.push_back({"11", f, "N° conto corrente mancante"});
    }
    {
        Fattura f;
        f.pagamento = 6; // unknown start kind, no start date of its own
        casi.push_back({"12", f, "Impossibile stabilire la data decorrenza"});
    }
    {
        Fattura f;
        f.pagamento = 4; // day 31 of February does not exist
        f.data = QDate(2024, 2, 10);
        casi.push_back({"13", f, "Impossibile stabilire la data decorrenza"});
    }
    {
        Fattura f;
        f.data = QDate();
        f.decorrenza = QDate(2024, 2, 1);
        casi.push_back({"14", f, "Data documento mancante"});
    }
    // Numbers are set after the cases are built, so each case can keep its own field values.
    for (Caso &c : casi) {
        c.f.numero = QLatin1String(c.numero);
        archivio.fattura(c.f);
    }
    // Supplier invoice with an unknown supplier; it only appears in the run on loaded invoices,
    // not in the customer run below.
    Fattura fornitore = numero(QStringLiteral("15"));
    fornitore.carico = true;
    fornitore.linea = QStringLiteral("FCAR");
    fornitore.tipo = QStringLiteral("FTA");
    fornitore.persona = QStringLiteral("ZZ");
    archivio.fattura(fornitore);

    const Esito e = analizza();
    // A refused load would make every row lookup fail, so the messages are shown instead.
    ASSERT_TRUE(e.caricata) << e.messaggi.join(QLatin1Char('\n')).toStdString();
    for (const Caso &c : casi) {
        const RigaGenScad &r = e.riga(QLatin1String(c.numero));
        EXPECT_EQ(r.Status, kGenScadConAnomalie) << c.numero;
        EXPECT_EQ(r.Errori, QString::fromUtf8(c.errori)) << c.numero;
    }
    // Each of the five cases counts once among the anomalies, whatever its message.
    EXPECT_EQ(e.anomalie, static_cast<int>(casi.size()));
    EXPECT_EQ(analizza(TipoGenScad::FattureCarico).riga(QStringLiteral("15")).Errori,
              QStringLiteral("Fornitore non riconosciuto"));
}

TEST_F(Analisi, StartDateIsTheInvoicesOwnOnlyAfter1900) {
    // Start dates after 1900-01-01 are the invoice's own; 1900-01-01, earlier dates and NULL count
    // as missing and are computed from the terms.
    const struct {
        const char *numero;
        QVariant decorrenza;
        QDate attesa;
        bool calcolata;
    } casi[] = {
        {"1", QDate(2024, 2, 20), QDate(2024, 2, 20), false},
        {"2", QDate(1900, 1, 1), QDate(2024, 1, 31), true}, // no start date: end of month from the terms
        {"3", QDate(1899, 12, 30), QDate(2024, 1, 31), true},
        {"4", QVariant(), QDate(2024, 1, 31), true},
        {"5", QDate(1900, 1, 2), QDate(1900, 1, 2), false},
    };
    for (const auto &c : casi) {
        Fattura f = numero(QLatin1String(c.numero));
        f.decorrenza = c.decorrenza;
        archivio.fattura(f);
    }
    const Esito e = analizza();
    for (const auto &c : casi) {
        const RigaGenScad &r = e.riga(QLatin1String(c.numero));
        EXPECT_EQ(r.DecorrenzaPagamento, c.attesa) << c.numero;
        EXPECT_EQ(r.Status, c.calcolata ? kGenScadConAvvisi : kGenScadPronto) << c.numero;
        EXPECT_EQ(r.Avvisi, c.calcolata ? QStringLiteral("Data decorrenza calcolata") : QString()) << c.numero;
    }
    // Three of the five cases have computed dates and therefore carry the warning.
    EXPECT_EQ(e.avvisi, 3);
}

TEST_F(Analisi, CollectionChargesOfTheCustomerDecideTheForeseenCharges) {
    const struct {
        const char *cliente;
        int previste;
    } casi[] = {{"C1", 1}, {"C2", 0}, {"C3", 0}}; // SPESEINCASSO 3, 2, NULL
    for (const auto &c : casi) {
        Fattura f = numero(QLatin1String(c.cliente));
        f.persona = QLatin1String(c.cliente);
        // 1.50 from the invoice becomes 150 cents on the row, whatever the customer's collection
        // charges.
        f.speseBancarie = QStringLiteral("1.50");
        archivio.fattura(f);
    }
    const Esito e = analizza();
    for (const auto &c : casi) {
        const RigaGenScad &r = e.riga(QLatin1String(c.cliente));
        EXPECT_EQ(r.PrevisteSpeseBancarie, c.previste) << c.cliente;
        EXPECT_EQ(r.SpeseBancarie, Centesimi(150));
    }
    // Our bank comes from the customer: C1 has 5 and C3 has none.
    EXPECT_EQ(e.riga(QStringLiteral("C1")).CodiceNsBanca, 5);
    EXPECT_EQ(e.riga(QStringLiteral("C3")).CodiceNsBanca, 0);
}

TEST_F(Analisi, NumberRangeComparesText) {
    // Numbers are text, so "10" and "19" sort between "1" and "2", and "2A" after "2".
    for (const char *n : {"1", "2", "3", "10", "19", "2A"}) archivio.fattura(numero(QLatin1String(n)));
    FiltroGenScad filtro;
    filtro.NumeroIniziale = QStringLiteral("1");
    filtro.NumeroFinale = QStringLiteral("2");
    // From "1" to "2" as text: "2A" is above "2" and "3" above both, so they are left out.
    EXPECT_EQ(analizza(TipoGenScad::Fatture, filtro).numeri(),
              (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("19"), QStringLiteral("2")}));
    filtro.NumeroFinale.clear();
    filtro.NumeroIniziale = QStringLiteral("2");
    // With no upper bound, everything from "2" up as text; "10" and "19" fall below it.
    EXPECT_EQ(analizza(TipoGenScad::Fatture, filtro).numeri(),
              (QStringList{QStringLiteral("2"), QStringLiteral("2A"), QStringLiteral("3")}));
    // A bound longer than any number still compares.
    filtro.NumeroIniziale = QStringLiteral("1");
    filtro.NumeroFinale = QStringLiteral("10000000000000000000000000000000000");
    // As text, "10" is below the long bound, which starts with "10" followed by zeros, while "19"
    // is above it.
    EXPECT_EQ(analizza(TipoGenScad::Fatture, filtro).numeri(), (QStringList{QStringLiteral("1"), QStringLiteral("10")}));
}

TEST_F(Analisi, PeriodAndLineFilterTheInvoices) {
    const struct {
        const char *numero, *linea;
        QDate data;
    } fatture[] = {{"1", "FT", {2024, 1, 31}}, {"2", "FT", {2024, 2, 1}}, {"3", "FTS", {2024, 2, 15}}, {"4", "FT", {2024, 3, 1}}};
    for (const auto &x : fatture) {
        Fattura f = numero(QLatin1String(x.numero));
        f.linea = QLatin1String(x.linea);
        f.data = x.data;
        archivio.fattura(f);
    }
    const struct {
        const char *iniziale, *finale, *linea;
        QStringList attesi;
    } casi[] = {
        {"", "", "", {"1", "2", "4", "3"}}, // ordered by line, date, number
        {"01/02/2024", "", "", {"2", "4", "3"}},
        {"", "15/02/2024", "", {"1", "2", "3"}},
        {"1/2/24", "29/02/2024", "FT", {"2"}},
        {"", "", "FTS", {"3"}},
    };
    for (const auto &c : casi) {
        FiltroGenScad filtro;
        filtro.DataIniziale = QLatin1String(c.iniziale);
        filtro.DataFinale = QLatin1String(c.finale);
        filtro.Linea = QLatin1String(c.linea);
        EXPECT_EQ(analizza(TipoGenScad::Fatture, filtro).numeri(), c.attesi) << c.iniziale << " " << c.finale << " " << c.linea;
    }
}

TEST_F(Analisi, ARefusedFilterNamesItsFieldAndLoadsNothing) {
    const struct {
        const char *iniziale, *finale;
        CampoFiltroGenScad campo;
        const char *messaggio;
    } casi[] = {
        {"32/01/2024", "", CampoFiltroGenScad::DataIniziale, "Specificare una data iniziale valida"},
        {"abc", "xyz", CampoFiltroGenScad::DataIniziale, "Specificare una data iniziale valida"},
        {"", "31/02/2024", CampoFiltroGenScad::DataFinale, "Specificare una data finale valida"},
        {"10/02/2024", "09/02/2024", CampoFiltroGenScad::Nessuno, "Il periodo indicato non è valido"},
    };
    archivio.fattura(Fattura{});
    Sessione s(archivio.cartella());
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    Avanzamento nessuno;
    for (const auto &c : casi) {
        // Messages are cleared before each case, so each refusal must produce exactly one warning.
        s.messaggi.svuota();
        FiltroGenScad filtro;
        filtro.DataIniziale = QLatin1String(c.iniziale);
        filtro.DataFinale = QLatin1String(c.finale);
        EXPECT_FALSE(dati.AnalizzaFatture(filtro, nessuno)) << c.iniziale;
        EXPECT_EQ(dati.CampoErrato, c.campo) << c.iniziale;
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
        EXPECT_EQ(s.messaggi.voci().front().testo, QString::fromUtf8(c.messaggio));
        // A refused filter leaves no analysis loaded.
        EXPECT_FALSE(dati.Analisi().Caricata());
    }
    FiltroGenScad stessoGiorno;
    // A period of one day is valid and includes that day: the default invoice of 15/01/2024 is
    // found.
    stessoGiorno.DataIniziale = stessoGiorno.DataFinale = QStringLiteral("15/01/2024");
    EXPECT_TRUE(dati.AnalizzaFatture(stessoGiorno, nessuno));
    EXPECT_EQ(dati.Analisi().Righe().size(), 1u);
}

TEST_F(Analisi, RowCarriesThePaymentDataOfTheInvoice) {
    // Enables the alternative person code for the company, so the row carries C2 next to C1.
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'AbilitaCodPersAlternativo', '1')"));
    Fattura nc = numero(QStringLiteral("NC1"));
    nc.tipo = QStringLiteral("NC");
    // With a withholding, the amount to pay is the net total, 1180.00, that is 118000 cents.
    nc.ritAcc = QStringLiteral("40.00");
    nc.totNetto = QStringLiteral("1180.00");
    nc.pagamento = 3;
    // Payment 3 requires an account number, so this one is carried on the row.
    nc.conto = QStringLiteral("000012345");
    nc.decorrenza = QDate(2024, 1, 20);
    const int id = archivio.fattura(nc);
    Fattura incompleta = numero(QStringLiteral("F2"));
    // An empty CAB leaves the bank details incomplete: a warning, not an anomaly.
    incompleta.cab.clear();
    incompleta.decorrenza = QDate(2024, 1, 20);
    archivio.fattura(incompleta);

    const Esito e = analizza();
    const RigaGenScad &r = e.riga(QStringLiteral("NC1"));
    EXPECT_EQ(r.ID, id);
    EXPECT_EQ(r.Linea, QStringLiteral("FT"));
    EXPECT_EQ(r.DataDocumento, QDate(2024, 1, 15));
    EXPECT_EQ(r.CodicePersona, QStringLiteral("C1"));
    EXPECT_EQ(r.CodicePersonaAlternativo, QStringLiteral("C2"));
    EXPECT_EQ(r.CodicePagamento, 3);
    EXPECT_EQ(r.DescrizionePagamento, QStringLiteral("Bonifico 30 gg"));
    EXPECT_EQ(r.TipoDocumento, QStringLiteral("NOTA CRED."));
    EXPECT_EQ(r.TotaleDaPagare, Centesimi(118000)) << "with a withholding the net total is paid";
    EXPECT_EQ(r.TotaleIva, Centesimi(22000));
    EXPECT_EQ(r.NContoCorrente, QStringLiteral("000012345"));
    EXPECT_EQ(r.CodiceBanca, 7);
    EXPECT_EQ(r.Banca, QStringLiteral("Banca di Forlì"));
    EXPECT_EQ(r.CodiceBancaABI, QStringLiteral("05428"));
    EXPECT_EQ(r.CodiceSportelloCAB, QStringLiteral("11101"));
    EXPECT_EQ(r.CIN, QStringLiteral("X"));
    EXPECT_EQ(r.CodiceIBAN, QStringLiteral("IT60X0542811101000000123456"));
    EXPECT_EQ(r.Status, kGenScadPronto);

    const RigaGenScad &w = e.riga(QStringLiteral("F2"));
    EXPECT_EQ(w.TipoDocumento, QStringLiteral("FATTURA"));
    EXPECT_EQ(w.TotaleDaPagare, Centesimi(122000));
    EXPECT_TRUE(w.NContoCorrente.isEmpty()) << "taken only when the terms require it";
    EXPECT_EQ(w.Status, kGenScadConAvvisi);
    EXPECT_EQ(w.Avvisi, QStringLiteral("Coordinate bancarie incomplete"));

    // Switching the setting off empties the alternative code on the next analysis.
    archivio.esegui(QStringLiteral("UPDATE TABX SET TESTO='0'"));
    EXPECT_TRUE(analizza().riga(QStringLiteral("NC1")).CodicePersonaAlternativo.isEmpty());
}

TEST_F(Analisi, LogEndsWithTheCountersOfTheRun) {
    std::vector<Fattura> elenco;
    for (int i = 0; i < 1002; ++i) {
        // Four digits with leading zeros, 0000 to 1001, so text order is also numeric order.
        Fattura f = numero(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
        f.decorrenza = QDate(2024, 1, 31);
        if (i == 0) f.decorrenza = QVariant(); // a warning
        if (i == 1) f.pagamento = 99;          // an anomaly
        elenco.push_back(f);
    }
    // Writes the whole list in one call.
    archivio.fatture(elenco);
    // The supplier invoice is not part of the customer run, so the counters below count 1.002
    // documents.
    Fattura carico = numero(QStringLiteral("A/1"));
    carico.carico = true;
    carico.linea = QStringLiteral("FCAR");
    carico.tipo = QStringLiteral("FTA");
    carico.persona = QStringLiteral("F1");
    archivio.fattura(carico);

    const Esito e = analizza();
    EXPECT_EQ(e.log.first(), QStringLiteral("Inizio analisi documenti"));
    // The last six lines: an empty line, the closing line and the four counters; 1.001 to generate
    // is 1.002 found less the one with an anomaly, since a warning does not block.
    EXPECT_EQ(e.log.mid(e.log.size() - 6),
              (QStringList{QString(), QStringLiteral("Analisi documenti terminata"),
                           QStringLiteral("> Totale documenti trovati: 1.002"),
                           QStringLiteral("> Totale documenti con avvisi: 1"),
                           QStringLiteral("> Totale documenti con anomalie: 1"),
                           QStringLiteral("> Totale documenti con scadenze da generare: 1.001")}));
    EXPECT_TRUE(e.log.contains(QStringLiteral("Avvisi (non bloccanti):")));
    EXPECT_TRUE(e.log.contains(QStringLiteral("- Data decorrenza calcolata")));

    const Esito f = analizza(TipoGenScad::FattureCarico);
    // Supplier documents name the supplier in their log header.
    EXPECT_TRUE(f.log.contains(QStringLiteral("Doc. n° A/1 del 15/01/2024, linea FCAR (forn. F1)")))
        << f.log.join(QLatin1Char('\n')).toStdString();
}

TEST(AnalisiConteggi, CountsAreWrittenWithThousandsSeparators) {
    const std::pair<qint64, const char *> casi[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1.000"}, {12345, "12.345"}, {1234567, "1.234.567"}, {-4500, "-4.500"}};
    for (const auto &[n, atteso] : casi) EXPECT_EQ(TGenScadDati::FormattaNumero(n), QLatin1String(atteso));
}

// Another program writes an invoice after the window read its first
// parameter: the analysis still sees it.
TEST_F(Analisi, SeesInvoicesWrittenAfterTheWindowOpened) {
    Sessione s(archivio.cartella());
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    (void)dati.UltimaLinea(); // the session's main transaction has started
    archivio.fattura(Fattura{});
    Avanzamento nessuno;
    // The invoice committed after that start must be found; the analysis may not read through the
    // older snapshot.
    ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
    EXPECT_EQ(dati.Analisi().Righe().size(), 1u);
}

TEST_F(Analisi, OffersTheLinesOfItsKind) {
    Sessione s(archivio.cartella());
    // Customer runs offer FT and FTS, runs on loaded invoices only FCAR.
    EXPECT_EQ(TGenScadDati(*s.dm, TipoGenScad::Fatture).Linee(), (QStringList{QStringLiteral("FT"), QStringLiteral("FTS")}));
    EXPECT_EQ(TGenScadDati(*s.dm, TipoGenScad::FattureCarico).Linee(), QStringList{QStringLiteral("FCAR")});
}

} // namespace
