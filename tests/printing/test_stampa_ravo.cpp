// The print job: its XML text to the letter, the encoding of its texts, the
// typed values, the headers and rows, and the call of the engine with the
// job file written, kept or deleted.

#include "StampaRavo.h"

#include "DbTest.h"
#include "Errore.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads each literal as UTF-8, so accented and non-Latin characters in the tables below reach the
// code under test as those characters.
QString u(const char *s) { return QString::fromUtf8(s); }

// A small job with every part present.
TStRavoStampa lavoroCompleto() {
    // Every parameter and every kind of constant, variable, field, header and row gets a value
    // here, so the full-job test sees each element written at least once.
    TStRavoStampa s;
    s.Parametri.Report = u("/opt/Report/Scadenze.LST");
    // Mode 2 is written as "Etichetta"; the default 0 of an empty job is written as "Lista".
    s.Parametri.Modalita = 2;
    s.Parametri.DirectoryTemp = u("/opt/tmp/");
    s.Parametri.MostraProgressBar = true;
    s.Parametri.TitoloStampa = u("Stampa interrogazione scadenze");
    s.Parametri.Mail.Indirizzo = u("a@b.it");
    s.Parametri.Mail.Allegati = {u("/opt/tmp/x.pdf")};
    // File type 3 is written as "CSV"; the action and kind table covers the other numbers.
    s.Parametri.File.Tipo = 3;
    s.Parametri.File.Nome = u("/opt/tmp/x.csv");
    s.Parametri.File.GeneraImplicitamente = true;
    s.Azione = kAzioneAnteprima;
    // The size 40 goes into Dimensione, and the ampersand in the value comes out as the reference
    // &#38;.
    s.Costanti.AggiungiTesto(u("TITOLO"), 40, u("Rossi & figli"));
    s.Costanti.AggiungiData(u("DATASTAMPA"), QDate(2024, 3, 5));
    // Amounts are held in cents: 123450 cents is written as 1234,5, with a comma and without the
    // trailing zero.
    s.Costanti.AggiungiImporto(u("IMPORTOTOTALE"), Centesimi(123450));
    s.Costanti.AggiungiIntero(u("RIPORTADATA"), 1);
    s.Variabili.Aggiungi(u("IMPORTOPAGINA"), tipidato::kReale);
    s.Campi.Aggiungi(u("DATASCADENZA"), tipidato::kData);
    // A size of 5 cuts the text on output, so the "Bianchi" set below is written as "Bianc".
    s.Campi.Aggiungi(u("RAGSOC"), tipidato::kTesto, 5);
    // A header must exist before AggiungiRiga, which throws Errore otherwise; ValoreTestata and
    // ValoreRiga reach the newest header and row.
    s.AggiungiTestata();
    // Minus five cents, expected in the header as -0,05.
    s.ValoreTestata(u("IMPORTOPAGINA"))->setImporto(Centesimi(-5));
    s.AggiungiRiga();
    s.ValoreRiga(u("DATASCADENZA"))->setData(QDate(2024, 12, 31));
    s.ValoreRiga(u("RAGSOC"))->setTesto(u("Bianchi"));
    // A row never filled still writes one empty element per field, in field order.
    s.AggiungiRiga(); // left empty
    // A second header with no rows: its output holds only its Variabili block, with no Righe
    // element at all.
    s.AggiungiTestata();
    return s;
}

} // namespace

TEST(StRavoStampa, WritesEveryPartOfAJobOneElementPerLine) {
    const QStringList atteso{
        u("<StampaRavo>"),
        u("   <Parametri>"),
        u("      <Report>/opt/Report/Scadenze.LST</Report>"),
        u("      <Modalita>Etichetta</Modalita>"),
        u("      <DirectoryTemp>/opt/tmp/</DirectoryTemp>"),
        u("      <MostraPrintDialog>0</MostraPrintDialog>"),
        u("      <MostraProgressBar>1</MostraProgressBar>"),
        u("      <TitoloStampa>Stampa interrogazione scadenze</TitoloStampa>"),
        u("      <Mail>"),
        u("         <Indirizzo>a@b.it</Indirizzo>"),
        u("         <UsaApplicativoMailDefault>0</UsaApplicativoMailDefault>"),
        u("         <Allegati>"),
        u("            <File>/opt/tmp/x.pdf</File>"),
        u("         </Allegati>"),
        u("      </Mail>"),
        u("      <File>"),
        u("         <Tipo>CSV</Tipo>"),
        u("         <Nome>/opt/tmp/x.csv</Nome>"),
        u("         <GeneraImplicitamente>1</GeneraImplicitamente>"),
        u("         <MostraSubito>0</MostraSubito>"),
        u("      </File>"),
        u("   </Parametri>"),
        u("   <Azione>Anteprima</Azione>"),
        u("   <Costanti>"),
        u("      <Costante>"),
        u("         <Nome>TITOLO</Nome>"),
        u("         <Tipo>ftString</Tipo>"),
        u("         <Dimensione>40</Dimensione>"),
        u("         <Valore>Rossi &#38; figli</Valore>"),
        u("      </Costante>"),
        u("      <Costante>"),
        u("         <Nome>DATASTAMPA</Nome>"),
        u("         <Tipo>ftDate</Tipo>"),
        u("         <Dimensione>0</Dimensione>"),
        u("         <Valore>05/03/2024</Valore>"),
        u("      </Costante>"),
        u("      <Costante>"),
        u("         <Nome>IMPORTOTOTALE</Nome>"),
        u("         <Tipo>ftFloat</Tipo>"),
        u("         <Dimensione>0</Dimensione>"),
        u("         <Valore>1234,5</Valore>"),
        u("      </Costante>"),
        u("      <Costante>"),
        u("         <Nome>RIPORTADATA</Nome>"),
        u("         <Tipo>ftInteger</Tipo>"),
        u("         <Dimensione>0</Dimensione>"),
        u("         <Valore>1</Valore>"),
        u("      </Costante>"),
        u("   </Costanti>"),
        u("   <DefinizioneDati>"),
        u("      <Variabili>"),
        u("         <Variabile>"),
        u("            <Nome>IMPORTOPAGINA</Nome>"),
        u("            <Tipo>ftFloat</Tipo>"),
        u("            <Dimensione>0</Dimensione>"),
        u("         </Variabile>"),
        u("      </Variabili>"),
        u("      <Campi>"),
        u("         <Campo>"),
        u("            <Nome>DATASCADENZA</Nome>"),
        u("            <Tipo>ftDate</Tipo>"),
        u("            <Dimensione>0</Dimensione>"),
        u("         </Campo>"),
        u("         <Campo>"),
        u("            <Nome>RAGSOC</Nome>"),
        u("            <Tipo>ftString</Tipo>"),
        u("            <Dimensione>5</Dimensione>"),
        u("         </Campo>"),
        u("      </Campi>"),
        u("   </DefinizioneDati>"),
        u("   <Dati>"),
        u("      <Testata>"),
        u("         <Variabili>"),
        u("            <IMPORTOPAGINA>-0,05</IMPORTOPAGINA>"),
        u("         </Variabili>"),
        u("         <Righe>"),
        u("            <Riga>"),
        u("               <DATASCADENZA>31/12/2024</DATASCADENZA>"),
        u("               <RAGSOC>Bianc</RAGSOC>"),
        u("            </Riga>"),
        u("            <Riga>"),
        u("               <DATASCADENZA></DATASCADENZA>"),
        u("               <RAGSOC></RAGSOC>"),
        u("            </Riga>"),
        u("         </Righe>"),
        u("      </Testata>"),
        u("      <Testata>"),
        u("         <Variabili>"),
        u("            <IMPORTOPAGINA></IMPORTOPAGINA>"),
        u("         </Variabili>"),
        u("      </Testata>"),
        u("   </Dati>"),
        u("</StampaRavo>"),
    };
    // ScriviXML returns the job as a list of lines, indented by three spaces per nesting level.
    const QStringList righe = lavoroCompleto().ScriviXML();
    // Checking the count first, with the whole text dumped on failure, shows a missing or extra
    // element; each line is then reported with its 1-based number.
    ASSERT_EQ(righe.size(), atteso.size()) << righe.join(u("\n")).toStdString();
    for (qsizetype i = 0; i < righe.size(); ++i) EXPECT_EQ(righe[i], atteso[i]) << "riga " << i + 1;
}

TEST(StRavoStampa, LeavesOutTheOptionalPartsOfAnEmptyJob) {
    TStRavoStampa s;
    // Action 0 is written as "MostraFinestraBrivo", the same name the table below expects for
    // action 8.
    s.Azione = 0;
    // With nothing set, Mail, File, DirectoryTemp, TitoloStampa, Costanti and the header rows are
    // left out, while Report, Modalita and both flags are written even when empty, and
    // DefinizioneDati and Dati stay as empty pairs.
    const QStringList atteso{
        u("<StampaRavo>"),
        u("   <Parametri>"),
        u("      <Report></Report>"),
        u("      <Modalita>Lista</Modalita>"),
        u("      <MostraPrintDialog>0</MostraPrintDialog>"),
        u("      <MostraProgressBar>0</MostraProgressBar>"),
        u("   </Parametri>"),
        u("   <Azione>MostraFinestraBrivo</Azione>"),
        u("   <DefinizioneDati>"),
        u("   </DefinizioneDati>"),
        u("   <Dati>"),
        u("   </Dati>"),
        u("</StampaRavo>"),
    };
    EXPECT_EQ(s.ScriviXML(), atteso);
}

// Each case pairs an action number with a file type number; types 0, 1 and 5 are all written as
// PDF.
TEST(StRavoStampa, NamesEachActionAndOutputKind) {
    const struct {
        int azione;
        int tipoFile;
        const char *nomeAzione;
        const char *nomeTipo;
    } casi[] = {{2, 2, "Stampa", "XLS"},       {3, 3, "Anteprima", "CSV"},    {4, 4, "EditaReport", "RTF"},
                {5, 0, "StampaMultiOpz", "PDF"}, {6, 5, "InvioMail", "PDF"}, {7, 1, "Export", "PDF"},
                {8, 1, "MostraFinestraBrivo", "PDF"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.azione);
        TStRavoStampa s;
        s.Azione = c.azione;
        s.Parametri.File.Tipo = c.tipoFile;
        // A file name goes with every case, so each job carries a File block whose Tipo line can
        // be looked for.
        s.Parametri.File.Nome = u("f");
        const QStringList righe = s.ScriviXML();
        // The action sits one level deep and the file type three levels deep; the exact
        // indentation ties each search to its own element, since this job has no constants
        // carrying a Tipo of their own.
        EXPECT_TRUE(righe.contains(u("   <Azione>%1</Azione>").arg(QLatin1String(c.nomeAzione))));
        EXPECT_TRUE(righe.contains(u("         <Tipo>%1</Tipo>").arg(QLatin1String(c.nomeTipo))));
    }
}

// Characters with a Windows-1252 byte become &#byte; ("€" is 128, "à" is 224). Characters without
// one, such as "ā" or an emoji, become one "?" each; the emoji's surrogate pair gives a single
// "?". The table also turns the tab, "®", "ÿ", "¤" and "¬" into "?". Each CRLF, CR or LF becomes
// one space and the acute accent becomes an apostrophe.
TEST(StRavoStampa, EncodesTextsByTheirWindows1252Bytes) {
    const struct {
        const char *testo;
        const char *codificato;
    } casi[] = {
        {"<", "&#60;"},
        {"&", "&#38;"},
        {"à", "&#224;"},
        {"€", "&#128;"},
        {"\t", "?"},
        {"®", "?"},
        {"ÿ", "?"},
        {"\"$`~>", "&#34;&#36;&#96;&#126;&#62;"},
        {"Š Œ Ž ˜ ™ š œ ž Ÿ", "&#138; &#140; &#142; &#152; &#153; &#154; &#156; &#158; &#159;"},
        {"¡¢£¤¥«¬°þ", "&#161;&#162;&#163;?&#165;&#171;?&#176;&#254;"},
        {"D´Angelo", "D'Angelo"},
        {"riga 1\r\nriga 2\rriga 3\nfine", "riga 1 riga 2 riga 3 fine"},
        {"aZ09 ,.-;:_\\/()[]=!?^*+#|%{}@'", "aZ09 ,.-;:_\\/()[]=!?^*+#|%{}@'"},
        {"ā", "?"},
        {"😀x", "?x"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        // Letters, digits and the punctuation of the last pass-through case stay as they are,
        // while ", $, `, ~, <, > and & are always written as references.
        EXPECT_EQ(CodificaTestoStampa(u(c.testo)), u(c.codificato));
    }
}

// Each character whose code is a byte value is mapped back through Windows-1252, so code 128 turns
// into the euro sign and plain ASCII is left as it is.
TEST(StRavoStampa, ReadsTheEncodedCharactersBack) {
    // As the engine's XML reader gives the references: code points of the bytes.
    EXPECT_EQ(DecodificaTestoStampa(QString(QChar(128)) + QChar(224) + u("<a")), u("€à<a"));
}

// Reals use a comma and drop trailing zeros: 0.1 + 0.2 gives 0,3, 10000 cents gives 100, and 1e20
// is written out in full with no exponent. Dates are day/month/year and an invalid date is empty.
// Times are zero-padded. Text is cut to its size before encoding, so "àbcd" with size 3 keeps
// three characters and becomes "&#224;bc". A memo ignores its size, and a value never set is
// empty.
TEST(StRavoStampa, WritesEachValueAsItsTypeAsks) {
    const struct {
        TStRavoTipoDato tipo;
        std::function<void(TStRavoDato &)> imposta;
        const char *atteso;
    } casi[] = {
        {{u("A"), tipidato::kReale, 0}, [](TStRavoDato &d) { d.setImporto(Centesimi(123450)); }, "1234,5"},
        {{u("A"), tipidato::kReale, 0}, [](TStRavoDato &d) { d.setImporto(Centesimi(10000)); }, "100"},
        {{u("A"), tipidato::kReale, 0}, [](TStRavoDato &d) { d.setReale(1234.5); }, "1234,5"},
        {{u("A"), tipidato::kReale, 0}, [](TStRavoDato &d) { d.setReale(0.1 + 0.2); }, "0,3"},
        {{u("A"), tipidato::kReale, 0}, [](TStRavoDato &d) { d.setReale(1e20); }, "100000000000000000000"},
        {{u("A"), tipidato::kIntero, 0}, [](TStRavoDato &d) { d.setIntero(-42); }, "-42"},
        {{u("A"), tipidato::kData, 0}, [](TStRavoDato &d) { d.setData(QDate(2024, 3, 5)); }, "05/03/2024"},
        {{u("A"), tipidato::kData, 0}, [](TStRavoDato &d) { d.setData(QDate()); }, ""},
        {{u("A"), tipidato::kOra, 0}, [](TStRavoDato &d) { d.setOra(QTime(7, 5, 9)); }, "07:05:09"},
        {{u("A"), tipidato::kDataOra, 0},
         [](TStRavoDato &d) { d.setDataOra(QDateTime(QDate(2024, 3, 5), QTime(17, 0, 1))); }, "05/03/2024 17:00:01"},
        {{u("A"), tipidato::kTesto, 3}, [](TStRavoDato &d) { d.setTesto(u("àbcd")); }, "&#224;bc"},
        {{u("A"), tipidato::kMemo, 3}, [](TStRavoDato &d) { d.setTesto(u("abcd")); }, "abcd"},
        {{u("A"), tipidato::kTesto, 3}, [](TStRavoDato &) {}, ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.atteso);
        // The datum takes its field type, which decides both its formatting and its truncation.
        TStRavoDato d(c.tipo);
        c.imposta(d);
        EXPECT_EQ(d.testoXML(), u(c.atteso));
    }
}

TEST(StRavoStampa, NumbersTheCurrentRowOverAllHeaders) {
    TStRavoStampa s;
    // Without a header AggiungiRiga throws Errore and nothing is counted.
    EXPECT_THROW(s.AggiungiRiga(), Errore);
    EXPECT_EQ(s.NumeroRigaCorrente(), 0);
    // One integer field, so each row added carries one value.
    s.Campi.Aggiungi(u("X"), tipidato::kIntero);
    s.AggiungiTestata();
    for (int i = 0; i < 15; ++i) s.AggiungiRiga();
    EXPECT_EQ(s.NumeroRigaCorrente(), 15);
    // A new header starts with no rows: its current row number reads 0 and ValoreRiga has no row
    // to return from.
    s.AggiungiTestata();
    EXPECT_EQ(s.NumeroRigaCorrente(), 0);
    EXPECT_EQ(s.ValoreRiga(u("X")), nullptr);
    // The numbering runs on across headers: the first row of the second header is 16, after the 15
    // rows of the first.
    s.AggiungiRiga();
    EXPECT_EQ(s.NumeroRigaCorrente(), 16);
    EXPECT_NE(s.ValoreRiga(u("X")), nullptr);
    // An unknown field name gives nullptr rather than an error.
    EXPECT_EQ(s.ValoreRiga(u("Y")), nullptr);
}

// ---------------------------------------------------------------- queries

class StRavoStampaQuery : public test::DbTest {};

TEST_F(StRavoStampaQuery, DefinesTheFieldsAndLoadsTheRowsOfAQuery) {
    db::Transaction t(ditta());
    t.start();
    // Two records from the one-row system table. The casts fix each column's type and length, and
    // the NULLs in the first record's VUOTO and the second record's DATA check that NULL is
    // written as empty text.
    db::Statement q(ditta(), t,
                    u("SELECT CAST('Rossi' AS VARCHAR(20)) AS RAGSOC, CAST(1234.5 AS NUMERIC(15,2)) AS IMPORTO, "
                      "CAST('2024-03-05' AS DATE) AS DATA, CAST(7 AS INTEGER) AS N, CAST(NULL AS VARCHAR(3)) AS VUOTO "
                      "FROM RDB$DATABASE UNION ALL SELECT 'Bianchi', 1, NULL, 8, 'x' FROM RDB$DATABASE"));
    q.execute();
    TStRavoStampa s;
    // Fields are defined from the executed statement's columns: VARCHAR keeps its length as the
    // size, NUMERIC becomes a real and DATE a date, both with size 0, and INTEGER an integer.
    s.Campi.CaricaDaQuery(q);
    const std::vector<TStRavoTipoDato> attese{{u("RAGSOC"), tipidato::kTesto, 20},
                                             {u("IMPORTO"), tipidato::kReale, 0},
                                             {u("DATA"), tipidato::kData, 0},
                                             {u("N"), tipidato::kIntero, 0},
                                             {u("VUOTO"), tipidato::kTesto, 3}};
    EXPECT_EQ(s.Campi.elenco(), attese);
    s.AggiungiTestata();
    // Rows go to the current header, so AggiungiTestata must come first; the statement is read
    // from its current position after execute.
    s.CaricaRigheDaQuery(q);
    ASSERT_EQ(s.Testate[0].Righe.size(), 2u);
    QStringList testi;
    for (const TStRavoRiga &r : s.Testate[0].Righe)
        for (const TStRavoDato &d : r.Valori) testi << d.testoXML();
    // The NUMERIC 1 of the second record is written as "1", with no decimals.
    EXPECT_EQ(testi, (QStringList{u("Rossi"), u("1234,5"), u("05/03/2024"), u("7"), u(""), u("Bianchi"), u("1"), u(""),
                                  u("8"), u("x")}));
    // Rows loaded from a query count in the running row number just as rows added one by one.
    EXPECT_EQ(s.NumeroRigaCorrente(), 2);
}

// ---------------------------------------------------------------- engine

class StRavoStampaMotore : public ::testing::Test {
protected:
    // Each test gets its own temporary folder with Report and tmp inside it, and the full job is
    // pointed at them.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(u("Report"));
        QDir(dir_.path()).mkpath(u("tmp"));
        lavoro_ = lavoroCompleto();
        lavoro_.Parametri.Report = dir_.filePath(u("Report/Scadenze.LST"));
        lavoro_.Parametri.DirectoryTemp = dir_.filePath(u("tmp"));
        lavoro_.setLibreriaMotore(QString::fromUtf8(QUIRAL_MOTORE_PROVA));
        // The test engine copies the job file it receives to copia.xml, which the first engine
        // test reads back.
        qputenv("QUIRAL_MOTORE_COPIA", dir_.filePath(u("copia.xml")).toLocal8Bit());
        // The engine succeeds unless a test sets QUIRAL_MOTORE_FALLISCE; the variable is cleared
        // here in case a previous run left it set.
        qunsetenv("QUIRAL_MOTORE_FALLISCE");
    }
    // Environment variables belong to the whole process, so both are cleared to keep them from
    // leaking into later tests.
    void TearDown() override {
        qunsetenv("QUIRAL_MOTORE_COPIA");
        qunsetenv("QUIRAL_MOTORE_FALLISCE");
    }
    // Names of the job files (*.xml) left in a subfolder of the temporary folder.
    QStringList file(const QString &cartella) const {
        return QDir(dir_.filePath(cartella)).entryList({u("*.xml")}, QDir::Files);
    }

    QTemporaryDir dir_;
    TStRavoStampa lavoro_;
};

TEST_F(StRavoStampaMotore, HandsTheJobFileToTheEngineAndDeletesIt) {
    // Esegui returns true when the engine succeeds, and the job file is deleted from tmp
    // afterwards.
    ASSERT_TRUE(lavoro_.Esegui());
    EXPECT_TRUE(file(u("tmp")).isEmpty());
    QFile copia(dir_.filePath(u("copia.xml")));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    // The engine receives the ScriviXML lines joined by CRLF, with a final CRLF, as Latin-1 bytes.
    EXPECT_EQ(copia.readAll(), lavoro_.ScriviXML().join(u("\r\n")).toLatin1() + "\r\n");
}

TEST_F(StRavoStampaMotore, NamesTheFileByDateAndTimeAndNeverReusesOne) {
    // FileLavoro only gives the path of the next job file; it writes nothing.
    const QString nome = QFileInfo(lavoro_.FileLavoro()).fileName();
    // The name is exactly 17 digits followed by ".xml".
    EXPECT_TRUE(QRegularExpression(u("^\\d{17}\\.xml$")).match(nome).hasMatch()) << nome.toStdString();
    // Creating a file under that name stands for another job already holding it; the next call
    // must then give a path that does not exist.
    QFile(dir_.filePath(u("tmp/") + nome)).open(QIODevice::WriteOnly);
    // Another job in the same millisecond finds the name taken.
    const QString altro = lavoro_.FileLavoro();
    EXPECT_FALSE(QFileInfo::exists(altro));
}

TEST_F(StRavoStampaMotore, UsesTheReportsFolderWhenTheTemporaryOneIsMissing) {
    // A temporary folder that does not exist, or no temporary folder at all, sends the job file to
    // the report's own folder.
    lavoro_.Parametri.DirectoryTemp = dir_.filePath(u("manca"));
    EXPECT_EQ(QFileInfo(lavoro_.FileLavoro()).absolutePath(), dir_.filePath(u("Report")));
    lavoro_.Parametri.DirectoryTemp.clear();
    EXPECT_EQ(QFileInfo(lavoro_.FileLavoro()).absolutePath(), dir_.filePath(u("Report")));
}

// The job's file holds names and IBANs: it is removed however the call
// ends, the engine missing or failing included.
TEST_F(StRavoStampaMotore, RemovesTheFileWhenTheEngineIsMissingOrFails) {
    // A library that cannot be loaded makes Esegui throw Errore naming it, instead of returning
    // false.
    lavoro_.setLibreriaMotore(u("libBrivoMancante.so"));
    try {
        lavoro_.Esegui();
        ADD_FAILURE() << "nessun errore";
    } catch (const Errore &e) {
        EXPECT_EQ(e.testo(), u("libBrivoMancante.so non trovata"));
    }
    // Even after the throw, no job file is left in tmp.
    EXPECT_EQ(file(u("tmp")).size(), 0);

    lavoro_.setLibreriaMotore(QString::fromUtf8(QUIRAL_MOTORE_PROVA));
    // With the engine told to fail, Esegui returns false without throwing, and the file is still
    // removed.
    qputenv("QUIRAL_MOTORE_FALLISCE", "1");
    EXPECT_FALSE(lavoro_.Esegui());
    EXPECT_EQ(file(u("tmp")).size(), 0);
}

TEST_F(StRavoStampaMotore, SaysWhichEntryTheLibraryLacks) {
    // Any library without the entry: the C library itself.
    lavoro_.setLibreriaMotore(u("libc.so.6"));
    try {
        lavoro_.LanciaStampa(dir_.filePath(u("x.xml")));
        ADD_FAILURE() << "nessun errore";
    } catch (const Errore &e) {
        EXPECT_EQ(e.testo(), u("Funzione \"ShowBrivo11XMLFormD\" non trovata in libc.so.6"));
    }
}
