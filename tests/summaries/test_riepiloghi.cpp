// The invoice and receipts summaries without a window: the filters' checks
// and the mail's texts as tables of cases; on the test archive, the rows
// written to the print tables as the engine finds them when it is called
// (the call taken by the test), the refusals that come before anything is
// written, the old layout of a print table rebuilt, and the request read
// back by the engine's own reader.

#include "Archivio.h"
#include "Layout.h"
#include "LavoroBrivo.h"
#include "RiepController.h"
#include "Sessione.h"
#include "TabX.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace riepiloghi;
using test::ArchivioDitta;

namespace {

QString u(const char *t) { return QString::fromUtf8(t); }

// Invoice filter for line FT in 2024, with types FT and NC; the days stay text so that empty and
// non-numeric days can be tested.
TRiepFTFiltro filtroFT(const char *inizio, const char *fine, int mese = 4) {
    return {u("FT"), 2024, mese, u(inizio), u(fine), {u("FT"), u("NC")}};
}

TEST(FiltroRiepiloghi, RefusesTheFirstMissingOrInvalidFieldInOrder) {
    struct Caso {
        TRiepFTFiltro filtro;
        const char *atteso;
    };
    TRiepFTFiltro senzaTipi = filtroFT("1", "30");
    senzaTipi.TipiDocumento.clear();
    // Each case is valid up to the field it breaks, so the expected text shows the checks run in
    // this order: line, year, month, start day, end day, start within the month, end within the
    // month and not before the start, types. For example, April has 30 days, so 31–31 fails on the
    // start and 1–31 fails on the end.
    const Caso casi[] = {
        {{u(""), 0, 0, u(""), u(""), {}}, "Linea non impostata"},
        {{u("FT"), 0, 4, u("1"), u("2"), {u("FT")}}, "Anno non impostato"},
        {{u("FT"), 2024, 0, u("1"), u("2"), {u("FT")}}, "Mese non impostato"},
        {filtroFT("", "30"), "Giorno inizio non impostato o non valido"},
        {filtroFT("x", "30"), "Giorno inizio non impostato o non valido"},
        {filtroFT("1", "0"), "Giorno fine non impostato o non valido"},
        {filtroFT("31", "31"), "Inizio periodo non valido"},
        {filtroFT("1", "31"), "Fine periodo non valido"},
        {filtroFT("30", "29", 2), "Inizio periodo non valido"},  // 2024: 29 days
        {filtroFT("20", "10"), "Fine periodo non valido"},
        {senzaTipi, "Nessun tipo documento selezionato"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso);
        // Only EAvviso is caught, so any other exception escapes and fails the test; a filter that
        // passes is reported by ADD_FAILURE.
        try {
            ControllaFiltro(c.filtro);
            ADD_FAILURE() << "accepted";
        } catch (const EAvviso &e) {
            EXPECT_EQ(e.testo(), u(c.atteso));
        }
    }
    // 29 February as a single day is accepted, because 2024 is a leap year.
    EXPECT_NO_THROW(ControllaFiltro(filtroFT("29", "29", 2)));
    // The receipts filter has only line, year and month, and these are checked in the same order.
    for (const auto &[filtro, atteso] : {std::pair{TRiepCorrFiltro{u(""), 2024, 4}, "Linea non impostata"},
                                         std::pair{TRiepCorrFiltro{u("C"), 0, 4}, "Anno non impostato"},
                                         std::pair{TRiepCorrFiltro{u("C"), 2024, 0}, "Mese non impostato"}}) {
        try {
            ControllaFiltro(filtro);
            ADD_FAILURE() << atteso;
        } catch (const EAvviso &e) {
            EXPECT_EQ(e.testo(), u(atteso));
        }
    }
}

TEST(TestiRiepiloghi, DefaultMonthFileNameSubjectAndBody) {
    // On the last day of a month that month is the default (30 April gives April, 29 February 2024
    // gives February); on any other day the previous month is, and January goes back to December
    // of the year before.
    for (const auto &[oggi, atteso] : {std::pair{QDate(2024, 4, 30), QDate(2024, 4, 1)},
                                       std::pair{QDate(2024, 4, 29), QDate(2024, 3, 1)},
                                       std::pair{QDate(2024, 1, 10), QDate(2023, 12, 1)},
                                       std::pair{QDate(2024, 2, 29), QDate(2024, 2, 1)}})
        EXPECT_EQ(MesePredefinito(oggi), atteso) << oggi.toString().toStdString();
    // The name is "FT" or "Corr" followed by the month in two digits.
    EXPECT_EQ(FilePdfRiepilogo(u("/pdf"), Tipo::Fatture, 3), u("/pdf/FT03.pdf"));
    EXPECT_EQ(FilePdfRiepilogo(u("/pdf"), Tipo::Corrispettivi, 11), u("/pdf/Corr11.pdf"));
    // A one-day period reads "il giorno", and a longer one reads "dal … al".
    EXPECT_EQ(OggettoMailFT(u("NEGOZIO"), filtroFT("30", "30")),
              u("Riepilogo fatture NEGOZIO Aprile 2024 - Generate il giorno 30/04/2024"));
    EXPECT_EQ(OggettoMailFT(u("NEGOZIO"), filtroFT("1", "15")),
              u("Riepilogo fatture NEGOZIO Aprile 2024 - Generate dal 01/04/2024 al 15/04/2024"));
    EXPECT_EQ(OggettoMailCorr(u("BAR"), {u("C"), 2024, 12}), u("Riepilogo corrispettivi BAR Dicembre 2024"));
    // Centesimi(123450) is written with Italian separators as 1.234,50.
    EXPECT_EQ(CorpoMail(u("BAR"), {u("9"), u("10"), 2, Centesimi(123450)}),
              u("BAR - Primo Documento: 9 - Ultimo Documento - 10 - Totale Documenti: 2 - Totale Somma: 1.234,50 euro"));
    // The cases give numeric order for plain numbers (9 before 10) and text order for prefixed
    // ones (A10 before A9).
    EXPECT_TRUE(NumeroDocumentoMinore(u("9"), u("10")));
    EXPECT_TRUE(NumeroDocumentoMinore(u("A10"), u("A9")));
}

// The request built by ComponiRichiesta is read back with the engine's own reader, so the XML has
// to round-trip every field below.
TEST(RichiestaRiepiloghi, TheEngineReadsTheMailTransportAndTheFile) {
    TRichiestaStampa r;
    r.Report = u("/bin/Report/STRIEPFT.LST");
    r.Titolo = u("Stampa riepilogo fatture");
    r.TabellaTestate = u("ST_RIEPFT_T");
    r.TabellaRighe = u("ST_RIEPFT_R");
    r.CodiceSessione = 42;
    r.Modalita = kMail;
    r.FilePdf = u("/pdf/FT04.pdf");
    r.OggettoMail = u("Riepilogo fatture NEGOZIO Aprile 2024 - Generate il giorno 30/04/2024");
    r.CorpoMail = u("NEGOZIO - Primo Documento: 1");
    r.IndirizzoMail = u("a@b.it,c@d.it");
    r.Trasporto.Smtp = u("127.0.0.1");
    r.Trasporto.SmtpPorta = u("2525");
    // The characters <, & and > have to survive the XML and come back unchanged.
    r.Trasporto.Password = u("segreta <&>");
    r.Trasporto.MittenteIndirizzo = u("amministrazione@ditta.it");
    QString errore;
    const auto letta = brivo::LeggiRichiestaRavoForm(ComponiRichiesta(r), errore);
    ASSERT_TRUE(letta) << errore.toStdString();
    EXPECT_EQ(letta->lavoro.azione, brivo::Azione::InvioMail);
    EXPECT_EQ(letta->tabellaTestate, u("ST_RIEPFT_T"));
    EXPECT_EQ(letta->codiceSessione, 42);
    EXPECT_EQ(letta->lavoro.file.nome, r.FilePdf);
    EXPECT_FALSE(letta->lavoro.mostraPrintDialog);
    const brivo::MailLavoro &m = letta->lavoro.mail;
    EXPECT_EQ(m.oggetto, r.OggettoMail);
    EXPECT_EQ(m.indirizzo, r.IndirizzoMail);
    // A default-application value of 0 together with the settings carried in the job means the
    // engine sends through the SMTP data in the request.
    EXPECT_EQ(m.applicativoDefault, 0);
    EXPECT_TRUE(m.impostazioniNelLavoro);
    EXPECT_EQ(m.smtp, u("127.0.0.1"));
    EXPECT_EQ(m.porta, 2525);
    EXPECT_EQ(m.password, u("segreta <&>"));

    // PDF-only becomes an Export job, and the password is left out of the request text entirely.
    r.Modalita = kSoloPdf;
    const auto pdf = brivo::LeggiRichiestaRavoForm(ComponiRichiesta(r), errore);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->lavoro.azione, brivo::Azione::Export);
    EXPECT_FALSE(ComponiRichiesta(r).contains("segreta"));
    r.Modalita = kEditaReport;
    EXPECT_EQ(brivo::LeggiRichiestaRavoForm(ComponiRichiesta(r), errore)->lavoro.azione, brivo::Azione::EditaReport);
}

// The test archive with the engine's layouts, a receipts line, the slots
// of both summaries and a PDF folder.
class Riepiloghi : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    std::unique_ptr<test::Sessione> s;
    QString cartellaPdf;
    // What the engine was handed and found.
    int chiamate = 0;
    QByteArray xml;
    QStringList righe;
    QString testata;

    // Installs the engine's layouts, makes the PDF folder and adds the receipts line CORR1;
    // invoices use slot 2 (line FT) and receipts slot 1 (CORR1), both writing to the same folder.
    void SetUp() override {
        QString errore;
        ASSERT_TRUE(brivo::InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        cartellaPdf = archivio.percorso(u("pdf"));
        QDir().mkpath(cartellaPdf);
        archivio.esegui(u("INSERT INTO LINEE (NOME, TIPO) VALUES ('CORR1', 'CORR')"));
        s = std::make_unique<test::Sessione>(archivio.cartella());
        imposta("RiepFTLinea2", u("FT"));
        imposta("RiepFTIntestazione2", u("NEGOZIO MONZA"));
        imposta("RiepFTDirPDF2", cartellaPdf);
        imposta("RiepCorrLinea1", u("CORR1"));
        imposta("RiepCorrIntestazione1", u("BAR CENTRALE"));
        imposta("RiepCorrDirPDF1", cartellaPdf);
        imposta("RiepMailDest", u("titolare@ditta.it"));
    }
    // An ASSERT inside this helper ends only the helper; the failure is still recorded and the
    // test continues.
    void imposta(const char *nome, const QString &valore) {
        ASSERT_TRUE(s->sessione->SettaValoreTabX(u(nome), valore)) << nome;
    }

    // The engine stand-in: what the print tables hold while it runs.
    TController controller(const char *tabellaTestate, const char *tabellaRighe, const char *colonne,
                           const char *colonneRighe = "") {
        TOpzioniRiepilogo o;
        // The session code is taken from the request itself, so the queries look only at the rows
        // written for this call; an unreadable request gives -1, and those queries then find
        // nothing.
        o.Motore = [=, this](int, const QByteArray &richiesta) {
            ++chiamate;
            xml = richiesta;
            QString e;
            const auto r = brivo::LeggiRichiestaRavoForm(richiesta, e);
            const qint64 codice = r ? r->codiceSessione : -1;
            // The header comes back as NPAGINA followed by the requested columns, joined with ';'.
            testata = archivio.testo(u("SELECT NPAGINA || ';' || ") + u(colonne) + u(" FROM ") + u(tabellaTestate) +
                                         u(" WHERE CODICESESSIONE=?"),
                                     {codice});
            righe.clear();
            const int n = archivio.valore(u("SELECT COUNT(*) FROM ") + u(tabellaRighe) + u(" WHERE CODICESESSIONE=?"),
                                          {codice})
                              .toInt();
            // Rows are read by NRIGA from 1 to their count, so righe follows the printed order.
            for (int i = 1; i <= n; ++i)
                righe << archivio.testo(u("SELECT ") + u(colonneRighe) + u(" FROM ") + u(tabellaRighe) + u(" WHERE CODICESESSIONE=? AND NRIGA=?"),
                                        {codice, i});
            // Reporting success lets the controller go on and clear the print tables.
            return true;
        };
        return TController(*s->sessione, o);
    }
    // Counts the rows of every session, not only the last one.
    int righeStampa(const char *tabella) {
        return archivio.valore(u("SELECT COUNT(*) FROM ") + u(tabella)).toInt();
    }
};

TEST_F(Riepiloghi, CreditNoteOfOneHundredAndInvoiceOfThreeHundredTotalTwoHundred) {
    test::Fattura nota;
    nota.tipo = u("NC");
    nota.data = QDate(2024, 4, 3);
    nota.numero = u("12");
    nota.totaleDocumento = u("100.00");
    test::Fattura fattura;
    fattura.data = QDate(2024, 4, 2);
    fattura.numero = u("9");
    fattura.totaleDocumento = u("300.00");
    const int idFattura = archivio.fattura(fattura);
    archivio.fattura(nota);
    // The CRLF line breaks test how the note is flattened into a single line.
    archivio.esegui(u("UPDATE FATTURE SET NOTE=? WHERE ID=?"),
                    {u("Consegna urgente\r\nal magazzino di Lissone, piano terra\r\n"), idFattura});
    // Not in the summary: another line with the same type, another month.
    test::Fattura altraLinea = fattura;
    // Same type but line FTS, and line FT in May: the summary must leave both out.
    altraLinea.linea = u("FTS");
    altraLinea.numero = u("100");
    test::Fattura altroMese = fattura;
    altroMese.data = QDate(2024, 5, 1);
    altroMese.numero = u("101");
    archivio.fatture({altraLinea, altroMese});

    TController c = controller("ST_RIEPFT_T", "ST_RIEPFT_R",
                               "TIPO || ';' || INTESTAZIONE || ';' || MESE || ';' || ANNO || ';' || DATA_INIZIO || ';' || "
                               "DATA_FINE || ';' || SETCOLORI || ';' || TOTALE_DOCUMENTI || ';' || TOTALE_IMPORTO",
                               "DATADOCUMENTO || ';' || NDOCUMENTO || ';' || COALESCE(RAGSOC, '<NULL>') || ';' || "
                               "COALESCE(NOTE, '<NULL>') || ';' || IMPORTO");
    const TMessaggio esito = c.RiepilogoFatture(filtroFT("1", "30"), kAnteprima);
    EXPECT_TRUE(esito.vuoto()) << esito.Testo.toStdString();
    EXPECT_TRUE(c.Eseguito());
    // Header: page 1, TIPO 2 for a range of days, SETCOLORI 2, two documents, total 300.00 −
    // 100.00 = 200.00.
    EXPECT_EQ(testata, u("1;2;NEGOZIO MONZA;Aprile;2024;01/04/2024;30/04/2024;2;2;200.00"));
    ASSERT_EQ(righe.size(), 2);
    // The note on one line, cut at 32 characters; none is NULL.
    const QString ragsoc = archivio.testo(u("SELECT RAGSOC FROM CLIENTI WHERE CODICE='C1'"));
    // The CRLFs become spaces and the note is cut to its first 32 characters, "Consegna urgente al
    // magazzino di".
    EXPECT_EQ(righe[0], u("02/04/2024;9;") + ragsoc + u(";Consegna urgente al magazzino di;300.00"));
    // The credit note's amount is negative, and its NOTE column is left NULL.
    EXPECT_EQ(righe[1], u("03/04/2024;12;") + ragsoc + u(";<NULL>;-100.00"));
    // Preview mode writes AnteprimaDiretta into the request; print mode writes StampaDiretta
    // instead.
    EXPECT_TRUE(xml.contains("<AnteprimaDiretta>1</AnteprimaDiretta>"));
    // Nothing of the print session stays.
    EXPECT_EQ(righeStampa("ST_RIEPFT_T"), 0);
    EXPECT_EQ(righeStampa("ST_RIEPFT_R"), 0);

    // One day: TIPO 1, and only the types ticked.
    TRiepFTFiltro giorno = filtroFT("3", "3");
    giorno.TipiDocumento = {u("FT")};
    // Only 3 April and only FT: the NC on that day is excluded and the invoice on 2 April is
    // outside the range, so the header shows TIPO 1, zero documents and 0.00.
    EXPECT_TRUE(c.RiepilogoFatture(giorno, kStampa).vuoto());
    EXPECT_EQ(testata, u("1;1;NEGOZIO MONZA;Aprile;2024;03/04/2024;03/04/2024;2;0;0.00"));
    EXPECT_TRUE(xml.contains("<StampaDiretta>1</StampaDiretta>"));
}

TEST_F(Riepiloghi, ThirtyDayMonthGivesThirtyRowsZerosIncluded) {
    const char *sql = "INSERT INTO CORRISP (ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TOTALEIVATO) VALUES (?, ?, ?, ?, ?)";
    // CORR1 in April: 120.50 + 79.50 on the 1st and 15.00 on the 30th; the CORR2 receipt and the
    // May receipt are outside the summary.
    archivio.esegui(u(sql), {1, u("CORR1"), QDate(2024, 4, 1), u("1"), u("120.50")});
    archivio.esegui(u(sql), {2, u("CORR1"), QDate(2024, 4, 1), u("2"), u("79.50")});
    archivio.esegui(u(sql), {3, u("CORR1"), QDate(2024, 4, 30), u("10"), u("15.00")});
    archivio.esegui(u(sql), {4, u("CORR2"), QDate(2024, 4, 2), u("1"), u("999.00")});
    archivio.esegui(u(sql), {5, u("CORR1"), QDate(2024, 5, 1), u("11"), u("999.00")});

    TController c = controller("ST_RIEPCORR_T", "ST_RIEPCORR_R",
                               "INTESTAZIONE || ';' || MESE || ';' || ANNO || ';' || SETCOLORI || ';' || TOTALE_DOCUMENTI "
                               "|| ';' || TOTALE_INCASSO",
                               "DATA || ';' || NUMERO_DOCUMENTI || ';' || INCASSO");
    // With no PDF folder, preview is still accepted.
    imposta("RiepCorrDirPDF1", u(""));
    const TMessaggio esito = c.RiepilogoCorrispettivi({u("CORR1"), 2024, 4}, kAnteprima);
    EXPECT_TRUE(esito.vuoto()) << esito.Testo.toStdString();
    // Header with SETCOLORI 1, three documents and 200.00 + 15.00 = 215.00.
    EXPECT_EQ(testata, u("1;BAR CENTRALE;Aprile;2024;1;3;215.00"));
    // One row for each day of April, and days without receipts are written as 0 and 0.00.
    ASSERT_EQ(righe.size(), 30);
    EXPECT_TRUE(righe[0].endsWith(u("2024-04-01;2;200.00"))) << righe[0].toStdString();
    EXPECT_TRUE(righe[1].endsWith(u("2024-04-02;0;0.00"))) << righe[1].toStdString();
    EXPECT_TRUE(righe[29].endsWith(u("2024-04-30;1;15.00"))) << righe[29].toStdString();

    // The mail's subject and body over the month's receipts of the line.
    imposta("RiepCorrDirPDF1", cartellaPdf);
    EXPECT_TRUE(c.RiepilogoCorrispettivi({u("CORR1"), 2024, 4}, kMail).vuoto());
    // The file is Corr plus the two-digit month, placed in the slot's folder.
    EXPECT_EQ(c.FilePdf(), QDir(cartellaPdf).filePath(u("Corr04.pdf")));
    QString e;
    const auto r = brivo::LeggiRichiestaRavoForm(xml, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lavoro.mail.oggetto, u("Riepilogo corrispettivi BAR CENTRALE Aprile 2024"));
    // First and last document are 1 and 10, so the numbers are ordered as numbers and not as text.
    EXPECT_EQ(r->lavoro.mail.corpo, u("BAR CENTRALE - Primo Documento: 1 - Ultimo Documento - 10 - Totale Documenti: 3 - "
                                      "Totale Somma: 215,00 euro"));
    EXPECT_EQ(r->lavoro.mail.indirizzo, u("titolare@ditta.it"));
}

TEST_F(Riepiloghi, RefusalsComeBeforeAnythingIsWritten) {
    struct Caso {
        std::function<void()> prepara;
        int modalita;
        QString atteso;
    };
    const QString mancante = archivio.percorso(u("manca"));
    // The steps add up, because the same session and settings carry over from case to case: FTS
    // has no slot, then a slot with no header, then an empty mail recipient, then no PDF folder,
    // then a folder that does not exist.
    const Caso casi[] = {
        {[] {}, kAnteprima, u("Linea non prevista dalle configurazioni")},
        {[&] { imposta("RiepFTLinea3", u("FTS")); }, kAnteprima, u("Nessuna intestazione configurata")},
        {[&] { imposta("RiepFTIntestazione3", u("SERVIZI")); imposta("RiepMailDest", u("")); }, kMail,
         u("Manca l'impostazione del destionatario mail")},
        {[] {}, kSoloPdf, u("Manca l'impostazione del percorso per la generazione del file PDF")},
        {[&] { imposta("RiepFTDirPDF3", mancante); }, kSoloPdf,
         u("Il percorso per la generazione del file PDF\r\"") + mancante + u("\"\rnon è stato trovato")},
    };
    TController c = controller("ST_RIEPFT_T", "ST_RIEPFT_R", "TIPO");
    // GEN_ID with step 0 reads the generator without moving it; an unchanged value after the cases
    // means no print session code was drawn.
    const QString generatore = archivio.testo(u("SELECT GEN_ID(BRIVOCOUNTER, 0) FROM RDB$DATABASE"));
    TRiepFTFiltro filtro = filtroFT("1", "30");
    filtro.Linea = u("FTS");
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.atteso.toStdString());
        k.prepara();
        const TMessaggio esito = c.RiepilogoFatture(filtro, k.modalita);
        EXPECT_EQ(esito.Tipo, 1);
        EXPECT_EQ(esito.Testo, u("Operazione non consentita\r\r") + k.atteso);
    }
    // A refusal never calls the engine, writes no print rows and creates no PDF.
    EXPECT_EQ(chiamate, 0);
    EXPECT_EQ(archivio.testo(u("SELECT GEN_ID(BRIVOCOUNTER, 0) FROM RDB$DATABASE")), generatore);
    EXPECT_EQ(righeStampa("ST_RIEPFT_T") + righeStampa("ST_RIEPFT_R"), 0);
    EXPECT_TRUE(QDir(cartellaPdf).isEmpty());

    // Day 31 of a 30-day month.
    EXPECT_EQ(c.RiepilogoFatture(filtroFT("31", "31"), kAnteprima).Testo,
              u("Operazione non consentita\r\rInizio periodo non valido"));
    // The engine that cannot be called is an error.
    TOpzioniRiepilogo o;
    // An engine that throws gives type 2, "Operazione fallita", where a refusal gives type 1; the
    // print tables are still emptied afterwards.
    o.Motore = [](int, const QByteArray &) -> bool { throw Errore(u("libBrivo.so non trovata")); };
    TController rotto(*s->sessione, o);
    const TMessaggio esito = rotto.RiepilogoFatture(filtroFT("1", "30"), kAnteprima);
    EXPECT_EQ(esito.Tipo, 2);
    EXPECT_EQ(esito.Testo, u("Operazione fallita\r\rErrore durante l'accesso alla DLL di stampa\rlibBrivo.so non trovata"));
    EXPECT_EQ(righeStampa("ST_RIEPFT_T"), 0);
}

TEST_F(Riepiloghi, OldLayoutOfThePrintTableIsRebuilt) {
    // The old header table has no TIPO, DATA_INIZIO or DATA_FINE, and the rows table is dropped.
    archivio.esegui(u("DROP TABLE ST_RIEPFT_T"));
    archivio.esegui(u("CREATE TABLE ST_RIEPFT_T (CODICESESSIONE INTEGER NOT NULL, NPAGINA INTEGER NOT NULL, "
                      "INTESTAZIONE VARCHAR(128), MESE VARCHAR(10), ANNO VARCHAR(4), SETCOLORI INTEGER, "
                      "TOTALE_DOCUMENTI INTEGER, TOTALE_IMPORTO DECIMAL(15,2))"));
    archivio.esegui(u("DROP TABLE ST_RIEPFT_R"));
    TController c = controller("ST_RIEPFT_T", "ST_RIEPFT_R", "TIPO || ';' || DATA_INIZIO");
    const TMessaggio esito = c.RiepilogoFatture(filtroFT("1", "30"), kAnteprima);
    EXPECT_TRUE(esito.vuoto()) << esito.Testo.toStdString();
    // The run succeeds and the header holds TIPO 2 and the start date, so both tables have their
    // current layout by the time the engine is called.
    EXPECT_EQ(testata, u("1;2;01/04/2024"));
}

TEST_F(Riepiloghi, MailTransportFollowsTheMailApplicationSetting) {
    imposta("SmtpSegnala", u("smtp.ditta.it"));
    imposta("PortaSmtpSegnala", u("587"));
    // The surrounding spaces of the password are kept and not trimmed.
    imposta("PasswordSegnala", u(" segreta "));
    TTrasportoMail t = LeggiTrasportoMail(*s->sessione);
    EXPECT_EQ(t.Applicativo, 0);
    EXPECT_EQ(t.Smtp, u("smtp.ditta.it"));
    EXPECT_EQ(t.SmtpPorta, u("587"));
    EXPECT_EQ(t.Password, u(" segreta "));

    // Per user when "CriteriParMail" says so: the user's program.
    imposta("CriteriParMail", u("U"));
    ASSERT_TRUE(s->sessione->SettaValoreTabX(u("AppInvioMail"), u("2"), true));
    ASSERT_TRUE(s->sessione->SettaValoreTabX(u("ProgrammaMail"), u("thunderbird"), true));
    t = LeggiTrasportoMail(*s->sessione);
    EXPECT_EQ(t.Applicativo, 2);
    EXPECT_EQ(t.Programma, u("thunderbird"));
    TRichiestaStampa r;
    r.Modalita = kMail;
    r.Trasporto = t;
    const QByteArray richiesta = ComponiRichiesta(r);
    EXPECT_TRUE(richiesta.contains("<UsaApplicativoMailDiDefault>2</UsaApplicativoMailDiDefault>")) << richiesta.constData();
    EXPECT_TRUE(richiesta.contains("<ProgrammaMail>thunderbird</ProgrammaMail>"));
    // A mail application chosen by the user puts no password into the request.
    EXPECT_FALSE(richiesta.contains("Mail_Password"));
    ASSERT_TRUE(s->sessione->SettaValoreTabX(u("AppInvioMail"), u("1"), true));
    r.Trasporto = LeggiTrasportoMail(*s->sessione);
    EXPECT_TRUE(ComponiRichiesta(r).contains("<UsaApplicativoMailDiDefault>1</UsaApplicativoMailDiDefault>"));
}

TEST_F(Riepiloghi, SettingsAreSavedAndFoldersChecked) {
    TImpostazioniRiepiloghi i = CaricaImpostazioniRiepiloghi(*s->sessione);
    EXPECT_EQ(i.MailDestinazione, u("titolare@ditta.it"));
    // Index 1 holds slot 2, so a slot's index is its number minus one.
    EXPECT_EQ(i.Fatture[1], (TSlotRiepilogo{2, u("FT"), u("NEGOZIO MONZA"), cartellaPdf}));
    EXPECT_EQ(i.Corrispettivi[0].Linea, u("CORR1"));
    i.Fatture[2] = {3, u("FTS"), u("SERVIZI DELL'ANNO"), archivio.percorso(u("non esiste"))};
    // A slot whose folder does not exist gives the path's message; once the folder exists and a
    // list of two addresses is used, the check passes with an empty text.
    EXPECT_EQ(ControllaImpostazioniRiepiloghi(i), u("Percorso \"") + archivio.percorso(u("non esiste")) + u("\" non trovato"));
    i.Fatture[2].CartellaPdf = cartellaPdf;
    i.MailDestinazione = u("a@b.it,c@d.it");
    EXPECT_TRUE(ControllaImpostazioniRiepiloghi(i).isEmpty());
    ASSERT_TRUE(SalvaImpostazioniRiepiloghi(*s->sessione, i));
    // A second session on the same archive loads exactly what was saved.
    test::Sessione altra(archivio.cartella(), 2);
    EXPECT_EQ(CaricaImpostazioniRiepiloghi(*altra.sessione), i);
}

} // namespace
