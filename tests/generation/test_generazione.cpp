// The generation run: installments written from the preview, bank charges
// and totals, all or nothing, the question and the messages of
// "Genera scad.", the line stored per user and the reload; and the demo
// installation that generates through the same code.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "GenScadDati.h"
#include "Installazione.h"
#include "StampaQt.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using test::ArchivioDitta;
using test::Fattura;
using test::Sessione;

// Calls a function at every progress step of the run.
class Osservatore : public Avanzamento {
public:
    // Called with each progress percentage; a test uses it to look into the database while the run
    // is still working.
    std::function<void(int)> passo;
    // Collects the phase messages given to inizio, such as the generation and preview-reload
    // phases.
    QStringList notifiche;
    void inizio(const QString &messaggio) override { notifiche << messaggio; }
    void posizione(int percentuale) override {
        if (passo) passo(percentuale);
    }
};

// Each test starts from its own archive; genera drives the same steps a user takes in the window.
class Generazione : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    // "Analizza fatture" then "Genera scad." in one window, the question
    // answered as given.
    struct Run {
        TGenScadDati::Esito esito;
        // Stays a Messaggio with empty text when the run recorded no message.
        MessaggiRegistrati::Voce ultimo{MessaggiRegistrati::Tipo::Messaggio, {}};
        QStringList messaggi;
        // The preview after the run's own reload: generated invoices drop out and skipped or
        // anomalous ones stay.
        std::vector<RigaGenScad> dopo; // the preview reloaded
        QStringList notifiche;
    };
    // Opens a new Sessione on each call, sets the answer to the question, analyses with the
    // filter, then generates; AnalizzaFatture must come first, since GeneraScad on an empty
    // analysis returns NessunDocumento.
    Run genera(TipoGenScad tipo = TipoGenScad::Fatture, bool spese = true, bool risposta = true,
               const FiltroGenScad &filtro = {}, std::function<void(int)> passo = {}) {
        Sessione s(archivio.cartella());
        s.messaggi.rispondi(risposta);
        TGenScadDati dati(*s.dm, tipo);
        Osservatore o;
        o.passo = std::move(passo);
        // Throws instead of returning, so a failed analysis cannot pass for an empty preview.
        if (!dati.AnalizzaFatture(filtro, o)) throw std::runtime_error("analisi non riuscita");
        Run r;
        r.esito = dati.GeneraScad(spese, o);
        r.messaggi = s.messaggi.testi();
        // The last recorded message is the run's closing one, such as the completion notice.
        if (!s.messaggi.voci().empty()) r.ultimo = s.messaggi.voci().back();
        r.dopo = dati.Analisi().Righe();
        r.notifiche = o.notifiche;
        return r;
    }

    // The table can be changed to count SCADFOR for purchase invoices.
    int rate(const QString &tabella = QStringLiteral("SCADCLI")) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)).toInt();
    }
    int rateDi(int id) { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE IDDOCUMENTO=?"), {id}).toInt(); }

    // Only number and start date are set; every other field keeps the Fattura default used
    // throughout these tests.
    static Fattura numero(const QString &n) {
        Fattura f;
        f.numero = n;
        f.decorrenza = QDate(2024, 1, 31);
        return f;
    }
};

TEST_F(Generazione, WritesEveryColumnOfACustomerInstallment) {
    // Switching this setting on makes the run fill CODICEPERSONAALTERNATIVO, checked below as C2.
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'AbilitaCodPersAlternativo', '1')"));
    Fattura f = numero(QStringLiteral("12/A"));
    f.tipo = QStringLiteral("NC");
    f.totaleDocumento = f.totNetto = QStringLiteral("1000.00");
    f.totaleIva = QStringLiteral("180.00");
    // The terms need no account number, so this value must not reach NCONTOCORRENTE.
    f.conto = QStringLiteral("ignored");
    const int id = archivio.fattura(f);

    // Charges off, so the installments split the totals exactly as they were set.
    const Run r = genera(TipoGenScad::Fatture, false);
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata) << r.messaggi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.ultimo.tipo, MessaggiRegistrati::Tipo::Informazione);
    EXPECT_EQ(r.ultimo.testo, QStringLiteral("Elaborazione completata"));
    EXPECT_TRUE(r.dopo.empty()) << "the generated invoice leaves the preview";

    // RiBa 30-60-90 end of month from 31/01/2024: 1000.00 in three.
    const struct {
        int rata;
        QDate scadenza;
        const char *importo;
    } attese[] = {{1, {2024, 2, 29}, "333.34"}, {2, {2024, 3, 31}, "333.33"}, {3, {2024, 4, 30}, "333.33"}};
    for (const auto &a : attese) {
        const QVariantList chiave{id, a.rata};
        auto col = [&](const char *nome) {
            return archivio.testo(
                QStringLiteral("SELECT %1 FROM SCADCLI WHERE IDDOCUMENTO=? AND NUMERORATA=?").arg(QLatin1String(nome)), chiave);
        };
        EXPECT_EQ(col("DATASCADENZA"), a.scadenza.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(col("IMPORTORATA"), QLatin1String(a.importo));
        // The document date is the Fattura default, not the decorrenza the installments count
        // from.
        EXPECT_EQ(col("DATADOCUMENTO"), QStringLiteral("15/01/2024"));
        EXPECT_EQ(col("NUMERODOCUMENTO"), QStringLiteral("12/A"));
        EXPECT_EQ(col("LINEADOCUMENTO"), QStringLiteral("FT"));
        EXPECT_EQ(col("CODICEPERSONA"), QStringLiteral("C1"));
        EXPECT_EQ(col("CODICEPERSONAALTERNATIVO"), QStringLiteral("C2"));
        EXPECT_EQ(col("TOTALERATE"), QStringLiteral("3"));
        EXPECT_EQ(col("CODICEPAGAMENTO"), QStringLiteral("1"));
        EXPECT_EQ(col("TIPOPAGAMENTO"), QStringLiteral("1"));
        // IMPORTODOCUMENTO is the document total as set, not net plus VAT.
        EXPECT_EQ(col("IMPORTODOCUMENTO"), QStringLiteral("1000.00"));
        EXPECT_EQ(col("CODICEBANCAAPPOGGIO"), QStringLiteral("7"));
        EXPECT_EQ(col("DESCRIZIONEBANCA"), QStringLiteral("Banca di Forlì"));
        EXPECT_EQ(col("CODICEBANCAABI"), QStringLiteral("05428"));
        EXPECT_EQ(col("CODICESPORTELLOCAB"), QStringLiteral("11101"));
        EXPECT_EQ(col("NCONTOCORRENTE"), QStringLiteral("<NULL>")) << "the terms require no account";
        EXPECT_EQ(col("CIN"), QStringLiteral("X"));
        EXPECT_EQ(col("CODICEIBAN"), QStringLiteral("IT60X0542811101000000123456"));
        EXPECT_EQ(col("CODICENSBANCA"), QStringLiteral("5"));
        EXPECT_EQ(col("TIPODOC"), QStringLiteral("1"));
        for (const char *zero : {"EMESSARICHIESTAPAGAMENTO", "PAGATO", "CONTABILIZZATO", "CONTABILIZZATO_INS", "CONTABILIZZATO_PAGINS"})
            EXPECT_EQ(col(zero), QStringLiteral("0")) << zero;
        for (const char *nullo : {"NOTE", "RAGGRUPPATO", "CODICEINTRAGGRUPP"}) EXPECT_EQ(col(nullo), QStringLiteral("<NULL>")) << nullo;
    }
    // Each installment gets its own CODICEINTERNO: three rows, three distinct values.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(DISTINCT CODICEINTERNO) FROM SCADCLI")).toInt(), 3);
}

// A purchase invoice with no bank of ours: its installments go to SCADFOR, and the emptied bank
// fields must be stored as NULL rather than empty text.
TEST_F(Generazione, WritesSupplierInstallmentsWithoutOurBankAndEmptyFieldsAsNull) {
    Fattura f = numero(QStringLiteral("77"));
    f.carico = true;
    f.linea = QStringLiteral("FCAR");
    f.tipo = QStringLiteral("FTA");
    f.persona = QStringLiteral("F2");
    f.pagamento = 2;
    f.codiceBanca = QVariant();
    f.banca.clear();
    f.abi.clear();
    f.cab.clear();
    const int id = archivio.fattura(f);

    const Run r = genera(TipoGenScad::FattureCarico);
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata) << r.messaggi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rate(QStringLiteral("SCADFOR")), 1);
    auto col = [&](const char *nome) {
        return archivio.testo(QStringLiteral("SELECT %1 FROM SCADFOR WHERE IDDOCUMENTO=?").arg(QLatin1String(nome)), {id});
    };
    EXPECT_EQ(col("CODICEPERSONA"), QStringLiteral("F2"));
    EXPECT_EQ(col("CODICENSBANCA"), QStringLiteral("<NULL>"));
    EXPECT_EQ(col("CODICEBANCAAPPOGGIO"), QStringLiteral("<NULL>"));
    EXPECT_EQ(col("DESCRIZIONEBANCA"), QStringLiteral("<NULL>"));
    EXPECT_EQ(col("CODICEBANCAABI"), QStringLiteral("<NULL>"));
    // Terms 2 give one installment for the whole default total of 1220.00.
    EXPECT_EQ(col("IMPORTORATA"), QStringLiteral("1220.00"));
    EXPECT_EQ(col("DATASCADENZA"), QStringLiteral("31/01/2024")) << "its own start date, no days added";
    EXPECT_EQ(col("TIPOPAGAMENTO"), QStringLiteral("2"));
    EXPECT_EQ(col("TIPODOC"), QStringLiteral("0"));
    // A purchase run writes nothing to the customer table.
    EXPECT_EQ(rate(), 0);
}

TEST_F(Generazione, AccountNumberRequiredByTheTermsReachesTheInstallments) {
    Fattura f = numero(QStringLiteral("1"));
    // Terms 3 require an account number, so the invoice's account is copied into each installment.
    f.pagamento = 3;
    f.conto = QStringLiteral("000012345");
    const int id = archivio.fattura(f);
    ASSERT_EQ(genera().esito, TGenScadDati::Esito::Completata);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NCONTOCORRENTE FROM SCADCLI WHERE IDDOCUMENTO=?"), {id}),
              QStringLiteral("000012345"));
}

TEST_F(Generazione, InvoicesWithAnomaliesAreNotGenerated) {
    Fattura cattiva = numero(QStringLiteral("1"));
    cattiva.pagamento = 99;
    // Both the unknown terms and the unknown type are anomalies; the invoice must be excluded from
    // the count in the question and from the writing.
    cattiva.tipo = QStringLiteral("XX");
    const int idCattiva = archivio.fattura(cattiva);
    const int idBuona = archivio.fattura(numero(QStringLiteral("2")));
    const Run r = genera();
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata);
    EXPECT_TRUE(r.messaggi.front().startsWith(QStringLiteral("Effettuare la generazione scadenze per i 1 documenti")));
    EXPECT_EQ(rateDi(idCattiva), 0);
    EXPECT_EQ(rateDi(idBuona), 3);
    ASSERT_EQ(r.dopo.size(), 1u);
    // After the reload, the anomalous invoice is the only row left in the preview.
    EXPECT_EQ(r.dopo[0].ID, idCattiva);
}

TEST_F(Generazione, ChargesUntickedLeaveEveryInvoiceAsItWas) {
    Fattura f = numero(QStringLiteral("1"));
    // The total is deliberately inconsistent with the invoice lines; if the run recomputed totals
    // without charges, the installment sum would differ from 999.99.
    f.totaleDocumento = f.totNetto = QStringLiteral("999.99"); // not what its lines give
    const int id = archivio.fattura(f);
    const QStringList prima = archivio.riga(QStringLiteral("FATTURE"), id);
    const Run r = genera(TipoGenScad::Fatture, false);
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata);
    EXPECT_TRUE(r.messaggi.front().endsWith(QStringLiteral("\r\n(Senza assegnazione delle spese bancarie)")));
    // The whole invoice row is compared before and after, so with charges off no column may
    // change.
    EXPECT_EQ(archivio.riga(QStringLiteral("FATTURE"), id), prima);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SUM(IMPORTORATA) FROM SCADCLI WHERE IDDOCUMENTO=?"), {id}),
              QStringLiteral("999.99"))
        << "the totals of the preview are used as read";
}

TEST_F(Generazione, ChargesTickedAreAssignedOnlyWhereForeseenAndMissing) {
    struct Caso {
        const char *numero, *cliente, *spese;
        QVariant pagamento;
        const char *speseDopo, *totaleDopo;
    };
    const Caso casi[] = {
        {"1", "C1", "", 1, "7.50", "1229.15"},       // foreseen, none yet: 3 x 2.50, totals again
        {"2", "C1", "1.00", 1, "1.00", "1220.00"},   // charges already on the invoice
        {"3", "C2", "", 1, "<NULL>", "1220.00"},     // SPESEINCASSO 2: not foreseen
        {"4", "C1", "", 2, "<NULL>", "1220.00"},     // terms without charges
    };
    std::vector<int> id;
    std::vector<QStringList> prima;
    // Each row is captured right after insertion, before any run, for the unchanged-row checks
    // below.
    for (const Caso &c : casi) {
        Fattura f = numero(QLatin1String(c.numero));
        f.persona = QLatin1String(c.cliente);
        f.speseBancarie = QLatin1String(c.spese);
        f.pagamento = c.pagamento;
        id.push_back(archivio.fattura(f));
        prima.push_back(archivio.riga(QStringLiteral("FATTURE"), id.back()));
    }
    const Run r = genera();
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata) << r.messaggi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.messaggi.front().endsWith(QStringLiteral("\r\n(Con assegnazione delle spese bancarie)")));
    for (size_t i = 0; i < std::size(casi); ++i) {
        const Caso &c = casi[i];
        EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE ID=?"), {id[i]}), QLatin1String(c.speseDopo))
            << c.numero;
        EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SUM(IMPORTORATA) FROM SCADCLI WHERE IDDOCUMENTO=?"), {id[i]}),
                  QLatin1String(c.totaleDopo))
            << c.numero;
        // Only invoice 1 may change (charges and new totals); the other three rows must be
        // identical to before.
        if (i > 0) {
            EXPECT_EQ(archivio.riga(QStringLiteral("FATTURE"), id[i]), prima[i]) << c.numero;
        }
    }
    // 1007.50 taxable at 22%: VAT 221.65, and the installments follow.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT TOTALEIVA FROM FATTURE WHERE ID=?"), {id[0]}), QStringLiteral("221.65"));
    // The new document total is 1007.50 + 221.65 = 1229.15, and the installments carry it as
    // IMPORTODOCUMENTO.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTODOCUMENTO FROM SCADCLI WHERE IDDOCUMENTO=? AND NUMERORATA=1"), {id[0]}),
              QStringLiteral("1229.15"));
}

// Each way a run can fail, on the fifth of five invoices that all get
// charges: the first four keep no installment, no charge and their totals.
TEST_F(Generazione, AFailureOnTheFifthInvoiceLeavesTheFirstFourUntouched) {
    // What is done before the run; it lasts as long as the object it returns.
    using Prima = std::function<std::shared_ptr<void>(ArchivioDitta &, int quinta)>;
    // One way to fail: an optional change to the fifth invoice, an optional change to the database
    // before the run, and the type and opening text of the message that must appear.
    struct Modo {
        const char *nome;
        std::function<void(Fattura &)> prepara; // the fifth invoice
        Prima prima;
        MessaggiRegistrati::Tipo tipo;
        QString inizio;
    };
    // The description of invoice 5 that every failure message quotes.
    const QString documento = QStringLiteral("n° 5 del 15/01/2024 (Linea FT)");
    const Modo modi[] = {
        {"totali",
         [](Fattura &f) {
             // Lines with these codes make the fifth invoice fail in the "totali" mode.
             f.righe = {{22, QStringLiteral("10.00")}, {50, QStringLiteral("10.00")}, {51, QStringLiteral("10.00")},
                        {52, QStringLiteral("10.00")}, {53, QStringLiteral("10.00")}, {54, QStringLiteral("10.00")}};
         },
         {}, MessaggiRegistrati::Tipo::Avviso, QStringLiteral("Generazione scadenze fallita per il documento ") + documento},
        {"calcolo", [](Fattura &f) { f.pagamento = 5; }, // VAT alone on a single installment
         {}, MessaggiRegistrati::Tipo::Avviso,
         QStringLiteral("Generazione scadenze fallita per il documento ") + documento + QStringLiteral(":\r\n")},
        {"spese", {},
         [](ArchivioDitta &a, int) -> std::shared_ptr<void> {
             // The check constraint rejects a charge on invoice 5 only, so charge assignment fails
             // there after the first four already received theirs within the run.
             a.ditta().executeImmediate(QStringLiteral(
                 "ALTER TABLE FATTURE ADD CONSTRAINT PROVA_SPESE CHECK (SPESEBANCARIE IS NULL OR NDOCUMENTO <> '5')"));
             // Nothing needs to outlive the setup, so an empty pointer is returned; the constraint
             // stays on this mode's own archive.
             return {};
         },
         MessaggiRegistrati::Tipo::Errore,
         QStringLiteral("Errore interno durante l'assegnazione delle spese bancarie al documento ") + documento +
             QStringLiteral(":\r\n")},
        {"inserimento", {},
         [](ArchivioDitta &a, int) -> std::shared_ptr<void> {
             // Installments for document 5 break the constraint, so the insert fails after those
             // of the first four were written.
             a.ditta().executeImmediate(
                 QStringLiteral("ALTER TABLE SCADCLI ADD CONSTRAINT PROVA_NUMERO CHECK (NUMERODOCUMENTO <> '5')"));
             return {};
         },
         MessaggiRegistrati::Tipo::Errore,
         QStringLiteral("Errore interno durante la generazione delle scadenze per il documento ") + documento +
             QStringLiteral(":\r\n")},
    };
    // A fresh archive per mode, so one mode's constraint cannot affect the next.
    for (const Modo &m : modi) {
        SCOPED_TRACE(m.nome);
        ArchivioDitta a;
        std::vector<int> id;
        std::vector<QStringList> prima;
        for (int n = 1; n <= 5; ++n) {
            Fattura f = numero(QString::number(n));
            if (n == 5 && m.prepara) m.prepara(f);
            id.push_back(a.fattura(f));
            prima.push_back(a.riga(QStringLiteral("FATTURE"), id.back()));
        }
        // The returned object is kept alive for the whole mode; the callback receives the ID of
        // the fifth invoice.
        const std::shared_ptr<void> durante = m.prima ? m.prima(a, id.back()) : nullptr;

        Sessione s(a.cartella());
        s.messaggi.rispondi(true);
        TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
        Avanzamento nessuno;
        ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
        EXPECT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::Fallita);

        const auto &voci = s.messaggi.voci();
        // The failure message is searched for among all messages, since the question and other
        // messages come before it.
        const auto fallimento = std::find_if(voci.begin(), voci.end(), [&](const auto &v) { return v.testo.startsWith(m.inizio); });
        ASSERT_NE(fallimento, voci.end()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(fallimento->tipo, m.tipo);
        EXPECT_FALSE(s.messaggi.contiene(QStringLiteral("Elaborazione completata")));

        EXPECT_EQ(a.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt(), 0);
        // The first four invoices keep neither charges nor recomputed totals: the run writes all
        // or nothing.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a.riga(QStringLiteral("FATTURE"), id[i]), prima[i]) << "invoice " << i + 1;
        EXPECT_EQ(dati.Analisi().Righe().size(), 5u) << "the preview is reloaded and still lists them";
        // After a failed run the stored line stays empty for the session's user.
        EXPECT_TRUE(s.sessione->ValoreTabX(QStringLiteral("UltimaLineaGenScad"), true).isEmpty())
            << "the line is stored only after a completed run";
    }
}

// The run is one transaction: while it works nobody sees a row of it, so a
// program that ends halfway leaves nothing.
TEST_F(Generazione, NothingIsVisibleBeforeTheEndOfTheRun) {
    std::vector<Fattura> elenco;
    for (int n = 1; n <= 10; ++n) elenco.push_back(numero(QString::number(n)));
    archivio.fatture(elenco);
    // visti stays -1 if the callback never reached the 80–90% window.
    int visti = -1, controlli = 0;
    const Run r = genera(TipoGenScad::Fatture, true, true, {}, [&](int percentuale) {
        // Checks only once, at the first progress step between 80 and 90; controlli == 1 below
        // proves the run reported a step there.
        if (percentuale < 80 || percentuale > 90 || controlli > 0) return;
        ++controlli;
        // The archive's own connection is separate from the session's, so it sees only what the
        // run has committed.
        visti = archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI")).toInt() +
                archivio.valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE SPESEBANCARIE IS NOT NULL")).toInt();
    });
    ASSERT_EQ(r.esito, TGenScadDati::Esito::Completata);
    EXPECT_EQ(controlli, 1);
    EXPECT_EQ(visti, 0);
    // 10 invoices × 3 installments = 30 rows once the run has committed.
    EXPECT_EQ(rate(), 30);
    EXPECT_TRUE(r.notifiche.contains(QStringLiteral("Generazione scadenze in corso")));
    EXPECT_TRUE(r.notifiche.contains(QStringLiteral("Caricamento anteprima in corso")));
}

TEST_F(Generazione, RefusesWhenNothingIsGenerableAndWritesNothingOnNo) {
    // Nothing analysed, or nothing found.
    {
        Sessione s(archivio.cartella());
        TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
        Avanzamento nessuno;
        // GeneraScad before any analysis, then after analysing an empty archive: both return
        // NessunDocumento with the same message.
        EXPECT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::NessunDocumento);
        ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
        EXPECT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::NessunDocumento);
        EXPECT_EQ(s.messaggi.testi(), QStringList(2, QStringLiteral("Nessun documento da elaborare visualizzato in anteprima")));
    }
    // Only anomalies.
    Fattura cattiva = numero(QStringLiteral("1"));
    cattiva.pagamento = 99;
    archivio.fattura(cattiva);
    Run r = genera();
    // Only anomalies give a different message from an empty preview.
    EXPECT_EQ(r.esito, TGenScadDati::Esito::NessunDocumento);
    EXPECT_EQ(r.messaggi, QStringList{QStringLiteral(
                              "Non è stato trovato nessun documento per il quale sia possibile effettuare la generazione scadenze")});
    // Answered No: nothing written.
    archivio.fatture({numero(QStringLiteral("2")), numero(QStringLiteral("3"))});
    // The answer is No: NonConfermata, the question is the only message, and neither installments
    // nor charges are written.
    r = genera(TipoGenScad::Fatture, true, false);
    EXPECT_EQ(r.esito, TGenScadDati::Esito::NonConfermata);
    EXPECT_EQ(r.messaggi, QStringList{QStringLiteral("Effettuare la generazione scadenze per i 2 documenti senza anomalie "
                                                     "visualizzati in anteprima?\r\n(Con assegnazione delle spese bancarie)")});
    EXPECT_EQ(rate(), 0);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE SPESEBANCARIE IS NOT NULL")).toInt(), 0);
}

TEST_F(Generazione, TheLineOfACompletedRunIsStoredForTheUser) {
    archivio.fattura(numero(QStringLiteral("1")));
    // The same number as the customer invoice, but a purchase invoice on line FCAR, so each kind
    // of run stores its own line.
    Fattura carico = numero(QStringLiteral("1"));
    carico.carico = true;
    carico.linea = QStringLiteral("FCAR");
    carico.tipo = QStringLiteral("FTA");
    carico.persona = QStringLiteral("F1");
    archivio.fattura(carico);
    FiltroGenScad ft;
    ft.Linea = QStringLiteral("FT");
    ASSERT_EQ(genera(TipoGenScad::Fatture, true, true, ft).esito, TGenScadDati::Esito::Completata);
    FiltroGenScad fcar;
    fcar.Linea = QStringLiteral("FCAR");
    ASSERT_EQ(genera(TipoGenScad::FattureCarico, true, true, fcar).esito, TGenScadDati::Esito::Completata);

    // The runs above used the default session, and their lines are read back under user 1; user 2
    // never ran, so its line is empty.
    Sessione uno(archivio.cartella(), 1);
    EXPECT_EQ(TGenScadDati(*uno.dm, TipoGenScad::Fatture).UltimaLinea(), QStringLiteral("FT"));
    EXPECT_EQ(TGenScadDati(*uno.dm, TipoGenScad::FattureCarico).UltimaLinea(), QStringLiteral("FCAR"));
    Sessione due(archivio.cartella(), 2);
    EXPECT_TRUE(TGenScadDati(*due.dm, TipoGenScad::Fatture).UltimaLinea().isEmpty());
}

// Someone generated an invoice of the preview in the meantime: it is not
// generated twice.
TEST_F(Generazione, InstallmentsWrittenSinceTheAnalysisAreNotDoubled) {
    archivio.fattura(numero(QStringLiteral("1")));
    const int secondo = archivio.fattura(numero(QStringLiteral("2")));
    Sessione s(archivio.cartella());
    s.messaggi.rispondi(true);
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    Avanzamento nessuno;
    // The preview is taken first; the installment below is written by another connection after it.
    ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
    // A single installment for invoice 2 written outside the session, as if someone had generated
    // it in the meantime.
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("2"), QStringLiteral("FT"));
    ASSERT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::Completata);
    // Three rows for invoice 1 plus the one written in the meantime; invoice 2 gets no more.
    EXPECT_EQ(rate(), 3 + 1);
    // The count by IDDOCUMENTO is zero, so the row written above does not carry invoice 2's ID;
    // the run still recognised it and skipped the invoice, also leaving its charges NULL.
    EXPECT_EQ(rateDi(secondo), 0);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE ID=?"), {secondo}), QStringLiteral("<NULL>"));
    EXPECT_EQ(s.messaggi.testi().last(),
              QStringLiteral("Elaborazione completata\r\nDocumenti saltati perché le loro scadenze sono state generate nel "
                             "frattempo: 1"));
}

// Another user holds an invoice of the preview (another run generating it,
// or someone changing it): it is left to them and said so; the others are
// generated.
TEST_F(Generazione, AnInvoiceHeldByAnotherUserIsSkipped) {
    archivio.fattura(numero(QStringLiteral("1")));
    const int secondo = archivio.fattura(numero(QStringLiteral("2")));
    Sessione s(archivio.cartella());
    s.messaggi.rispondi(true);
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    Avanzamento nessuno;
    ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
    {
        db::Connection &altro = archivio.ditta();
        // A no-wait transaction updates invoice 2 without changing it, only to hold its row while
        // the run works.
        db::Transaction tr(altro, db::kMascheraConcurrencyNoWait);
        tr.start();
        db::Statement q(altro, tr, QStringLiteral("UPDATE FATTURE SET ID=ID WHERE ID=?"));
        q.set(0, secondo).execute();
        // The run completes while the row is held, then the hold is released by rolling back.
        ASSERT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::Completata);
        tr.rollback();
    }
    EXPECT_EQ(rate(), 3);
    EXPECT_EQ(rateDi(secondo), 0);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE ID=?"), {secondo}), QStringLiteral("<NULL>"));
    EXPECT_TRUE(s.messaggi.contiene(QStringLiteral("Elaborazione completata\r\nDocumenti saltati perché in elaborazione da "
                                                   "parte di un altro utente: 1")))
        << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    // The held invoice still has no installments, so the reloaded preview keeps it.
    ASSERT_EQ(dati.Analisi().Righe().size(), 1u) << "the reloaded preview still lists it";
    EXPECT_EQ(dati.Analisi().Righe().front().ID, secondo);
}

// Charges and totals of an invoice written by another program after the
// window's main transaction started are still assigned.
TEST_F(Generazione, InvoicesWrittenAfterTheWindowOpenedGetTheirCharges) {
    Sessione s(archivio.cartella());
    s.messaggi.rispondi(true);
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    (void)dati.UltimaLinea();
    const int id = archivio.fattura(numero(QStringLiteral("1")));
    Avanzamento nessuno;
    ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
    ASSERT_EQ(dati.GeneraScad(true, nessuno), TGenScadDati::Esito::Completata) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // The charges are still assigned to that later invoice, and its three installments are
    // written.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT SPESEBANCARIE FROM FATTURE WHERE ID=?"), {id}), QStringLiteral("7.50"));
    EXPECT_EQ(rateDi(id), 3);
}

// Invoice numbers longer than twelve characters keep their whole number,
// so that the invoice is recognised as generated afterwards.
TEST_F(Generazione, LongInvoiceNumbersAreKeptWhole) {
    // 17 characters, more than twelve; if the number were cut, the next analysis would not
    // recognise the invoice as generated.
    const int id = archivio.fattura(numero(QStringLiteral("2024/FT/000123456")));
    ASSERT_EQ(genera().esito, TGenScadDati::Esito::Completata);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT FIRST 1 NUMERODOCUMENTO FROM SCADCLI WHERE IDDOCUMENTO=?"), {id}),
              QStringLiteral("2024/FT/000123456"));
    Sessione s(archivio.cartella());
    TGenScadDati dati(*s.dm, TipoGenScad::Fatture);
    Avanzamento nessuno;
    ASSERT_TRUE(dati.AnalizzaFatture({}, nessuno));
    // A fresh analysis finds nothing left, so the stored number matches the invoice.
    EXPECT_TRUE(dati.Analisi().Righe().empty());
}

// The demo installation generates through this code the invoices older
// than two months and leaves the newer ones.
TEST(GenerazioneDemo, TheDemoInstallationHasTheInstallmentsOfItsOlderInvoices) {
    // The demo is built as of the given date; the cutoff used in the queries is two months before
    // it.
    test::Installazione demo(QDate(2024, 6, 14));
    db::Connection &c = demo.ditta();
    auto conta = [&](const QString &sql) {
        db::Transaction tr(c);
        db::Statement q(c, tr, sql);
        // Every query has one placeholder, bound to the cutoff two months before the demo date.
        q.set(0, QDate(2024, 4, 14));
        q.execute();
        q.fetch();
        return q.intero64(0);
    };
    // For both customer and purchase invoices, the four counts prove that older invoices have
    // installments and newer ones do not; the last check compares the installment sum with the net
    // amount due when RITACC is positive, otherwise with the document total.
    for (const auto &[documenti, scadenze] : {std::pair{"FATTURE", "SCADCLI"}, std::pair{"FATTURECAR", "SCADFOR"}}) {
        SCOPED_TRACE(documenti);
        const QString con = QStringLiteral("EXISTS (SELECT 1 FROM %1 S WHERE S.IDDOCUMENTO=F.ID)").arg(QLatin1String(scadenze));
        const QString da = QStringLiteral("SELECT COUNT(*) FROM %1 F WHERE ").arg(QLatin1String(documenti));
        EXPECT_GT(conta(da + QStringLiteral("F.DATADOCUMENTO<? AND ") + con), 50);
        EXPECT_EQ(conta(da + QStringLiteral("F.DATADOCUMENTO<? AND NOT ") + con), 0);
        EXPECT_EQ(conta(da + QStringLiteral("F.DATADOCUMENTO>=? AND ") + con), 0);
        EXPECT_GT(conta(da + QStringLiteral("F.DATADOCUMENTO>=? AND NOT ") + con), 0);
        // Every generated invoice is paid in full by its installments.
        EXPECT_EQ(conta(da + QStringLiteral("F.DATADOCUMENTO<? AND IIF(COALESCE(F.RITACC,0)>0,F.TOTNETTODAPAGARE,F.TOTALEDOCUMENTO)"
                                            "<>(SELECT SUM(S.IMPORTORATA) FROM %1 S WHERE S.IDDOCUMENTO=F.ID)")
                                 .arg(QLatin1String(scadenze))),
                  0);
    }
}

} // namespace
