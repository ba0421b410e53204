// The print engine: the jobs it reads, the layouts it ships, the PDF, CSV
// and XLSX it writes (the PDF read back as text), its messages for what is
// missing, and its preview and layout editor.

#include "AnteprimaBrivo.h"
#include "EditorReport.h"
#include "Errore.h"
#include "Esportazione.h"
#include "Impaginazione.h"
#include "Installazione.h"
#include "LavoroBrivo.h"
#include "Layout.h"
#include "Messaggi.h"
#include "MotoreBrivo.h"
#include "StampaBrivo.h"
#include "StampaRavo.h"
#include "Sql.h"

#include <DbError.h>

#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace brivo;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The text of a PDF as poppler reads it.
QString testoPdf(const QString &file) {
    QProcess p;
    // Runs the pdftotext tool, whose path is fixed at build time. "-layout" keeps each printed
    // line's columns together, and "-" sends the text to standard output instead of to a file.
    p.start(QString::fromUtf8(QUIRAL_PDFTOTEXT), {u("-layout"), file, u("-")});
    // A run that takes more than sixty seconds or exits with an error gives an empty string. The
    // callers' emptiness and contains checks then fail on it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets its own temporary folder, holding the installed Report layouts and a tmp folder
// for the job files.
class MotoreBrivo : public ::testing::Test {
protected:
    void SetUp() override {
        // Every later step writes into this folder, so a folder that could not be made stops the
        // test before any of them.
        ASSERT_TRUE(dir_.isValid());
        QString errore;
        // Installs the shipped layouts under Report. The tests then read them back by file name,
        // Scadenze.LST most often.
        ASSERT_TRUE(InstallaReport(dir_.filePath(u("Report")), errore)) << errore.toStdString();
        // Serves as each job's DirectoryTemp. The PDF test checks that no job XML is left here
        // after a run.
        QDir(dir_.path()).mkpath(u("tmp"));
    }

    // A detail printout of 'righe' installments, 15 to a header, as the
    // interrogation writes it.
    TStRavoStampa lavoroScadenze(int righe) const {
        TStRavoStampa s;
        s.Parametri.Report = dir_.filePath(u("Report/Scadenze.LST"));
        s.Parametri.DirectoryTemp = dir_.filePath(u("tmp"));
        s.Parametri.TitoloStampa = u("Stampa interrogazione scadenze");
        // A title with an ampersand, looked for verbatim later in the read-back constant and in
        // the PDF text.
        s.Costanti.AggiungiTesto(u("TITOLO"), 40, u("Clienti di marzo & aprile"));
        s.Costanti.AggiungiData(u("DATASTAMPA"), QDate(2024, 3, 5));
        // The grand total is 1234,50 for each row. With 31 rows that is 123450 × 31 = 3826950
        // cents, which reads back as "38269,5".
        s.Costanti.AggiungiImporto(u("IMPORTOTOTALE"), Centesimi(123450LL * righe));
        // The three RIPORTA constants switch on the printed date and the page and grand totals.
        // The layout test removes them to show that both disappear.
        s.Costanti.AggiungiIntero(u("RIPORTADATA"), 1);
        s.Costanti.AggiungiIntero(u("RIPORTATOTALEPARZ"), 1);
        s.Costanti.AggiungiIntero(u("RIPORTATOTALE"), 1);
        s.Variabili.Aggiungi(u("IMPORTOPAGINA"), tipidato::kReale);
        s.Campi.Aggiungi(u("DATASCADENZA"), tipidato::kData);
        s.Campi.Aggiungi(u("NRIGA"), tipidato::kIntero);
        s.Campi.Aggiungi(u("RAGSOC"), tipidato::kTesto, 64);
        s.Campi.Aggiungi(u("RAGSOC1"), tipidato::kTesto, 32);
        s.Campi.Aggiungi(u("NUMERODOCUMENTO"), tipidato::kTesto, 15);
        s.Campi.Aggiungi(u("IMPORTORATA"), tipidato::kReale);
        for (int i = 0; i < righe; ++i) {
            // Opens a new header before rows 0, 15, 30 and so on. So 31 rows give headers of 15,
            // 15 and 1 rows.
            if (i % 15 == 0) s.AggiungiTestata();
            s.AggiungiRiga();
            s.ValoreRiga(u("DATASCADENZA"))->setData(QDate(2024, 3, 31));
            // The row number comes from the printout, not from i. The read-back test finds 31 on
            // the third header's first row, so the count runs across headers.
            s.ValoreRiga(u("NRIGA"))->setIntero(s.NumeroRigaCorrente());
            // The first row's name mixes accented letters, an acute accent, an ampersand and the
            // euro sign, to check how each survives the round trip.
            s.ValoreRiga(u("RAGSOC"))->setTesto(i == 0 ? u("Caffè Né´Tè & C. €") : u("Cliente %1").arg(i + 1));
            s.ValoreRiga(u("RAGSOC1"))->setTesto(u("Cliente"));
            s.ValoreRiga(u("NUMERODOCUMENTO"))->setTesto(u("FT/%1").arg(i + 1));
            s.ValoreRiga(u("IMPORTORATA"))->setImporto(Centesimi(123450));
            // On each header's last row, the fifteenth or the job's very last, the page variable
            // gets the sum of that header's rows.
            if ((i + 1) % 15 == 0 || i + 1 == righe) {
                // n is 15 for a full header and 1 for the last header of a 31-row job. That gives
                // 18517,50 and 1234,50.
                const int n = static_cast<int>(s.Testate.back().Righe.size());
                s.ValoreTestata(u("IMPORTOPAGINA"))->setImporto(Centesimi(123450LL * n));
            }
        }
        return s;
    }

    // Reads a printout back the way the engine receives it: the module's XML lines joined with
    // CRLF and encoded as Latin-1.
    Lavoro letto(const TStRavoStampa &s) const {
        QString errore;
        auto l = LeggiLavoroXML(s.ScriviXML().join(u("\r\n")).toLatin1(), errore);
        // A parse failure is reported without stopping the test. An empty Lavoro is then returned,
        // so the later checks fail on their own.
        EXPECT_TRUE(l) << errore.toStdString();
        return l ? *l : Lavoro{};
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(MotoreBrivo, ReadsTheJobTheModuleWritesWithItsCharactersBack) {
    const Lavoro l = letto(lavoroScadenze(31));
    EXPECT_EQ(l.report, dir_.filePath(u("Report/Scadenze.LST")));
    EXPECT_EQ(l.titolo, u("Stampa interrogazione scadenze"));
    // lavoroScadenze sets no action, and such a job reads back as one for the preview window.
    EXPECT_EQ(l.azione, Azione::Finestra);
    ASSERT_EQ(l.testate.size(), 3u);
    EXPECT_EQ(l.testate[0].righe.size(), 15u);
    EXPECT_EQ(l.testate[2].righe.size(), 1u);
    // Only the last header's page variable is "1234,5": one row at 123450 cents, with a decimal
    // comma and no trailing zero.
    EXPECT_EQ(l.testate[2].variabili, QStringList{u("1234,5")});
    // The acute accent in the name comes back as a plain apostrophe. The accented letters, the
    // ampersand and the euro sign are kept.
    EXPECT_EQ(l.testate[0].righe[0], (QStringList{u("31/03/2024"), u("1"), u("Caffè Né'Tè & C. €"), u("Cliente"),
                                                  u("FT/1"), u("1234,5")}));
    EXPECT_EQ(l.testate[2].righe[0][1], u("31"));
    ASSERT_NE(l.costante(u("TITOLO")), nullptr);
    EXPECT_EQ(l.costante(u("TITOLO"))->valore, u("Clienti di marzo & aprile"));
    // valore finds the name among the header variables. Index 0 gives the first header's page
    // total, 15 × 1234,50.
    EXPECT_EQ(l.valore(u("IMPORTOPAGINA"), 0), u("18517,5"));
    EXPECT_EQ(l.valore(u("IMPORTOTOTALE"), 0), u("38269,5"));
}

TEST_F(MotoreBrivo, RefusesATextThatIsNotAJob) {
    QString errore;
    // A well-formed document with another root element is refused with a reason. A truncated one
    // is refused as well.
    EXPECT_FALSE(LeggiLavoroXML("<Altro/>", errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(LeggiLavoroXML("<StampaRavo><Parametri>", errore));
}

TEST_F(MotoreBrivo, ShipsALayoutForEveryReportTheModuleNames) {
    // Every layout name the module refers to must have been installed by SetUp.
    for (const char *nome : {"Scadenze.LST", "ScadenzeNote.LST", "ScadenzeBonifici.LST", "ScadenzeTotali.LST",
                             "STRIEPSCADCLI.LST", "STRIEPSCADFOR.LST", "STRIEPFT.LST", "STRIEPCORR.LST", "Griglia.LST"}) {
        SCOPED_TRACE(nome);
        QString errore;
        // LeggiLayout puts its reason in errore, which is printed when the read fails.
        const auto l = LeggiLayout(dir_.filePath(u("Report/") + QLatin1String(nome)), errore);
        ASSERT_TRUE(l) << errore.toStdString();
        // Written back, a layout reads the same.
        EXPECT_EQ(LeggiLayoutTesto(TestoLayout(*l), errore), l);
    }
}

TEST_F(MotoreBrivo, KeepsALayoutTheUserEditedWhenInstallingAgain) {
    const QString file = dir_.filePath(u("Report/Scadenze.LST"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A user's layout holding only a title. Installing again must not replace it with the shipped
    // one.
    f.write("{\"titolo\": \"mio\"}");
    f.close();
    QString errore;
    ASSERT_TRUE(InstallaReport(dir_.filePath(u("Report")), errore));
    // The title read after reinstalling is still the user's, so an existing layout file is left as
    // it is.
    EXPECT_EQ(LeggiLayout(file, errore)->titolo, u("mio"));
}

TEST_F(MotoreBrivo, LaysOutOnePagePerHeaderWithItsTotalAndTheGrandTotal) {
    const Lavoro l = letto(lavoroScadenze(31));
    QString errore;
    const auto layout = LeggiLayout(l.report, errore);
    ASSERT_TRUE(layout);
    // Pages follow headers: the 31-row job's three headers make three pages.
    const Impaginazione p(l, *layout);
    ASSERT_EQ(p.pagine().size(), 3u);
    QStringList totali;
    for (const Pagina &pg : p.pagine())
        for (const Elemento &e : pg.elementi)
            if (e.tipo == Elemento::Totale) totali << e.testo + u(" ") + e.valori.join(QString()).trimmed();
    // Printed amounts use thousands dots and two decimals, so the job's 18517,5 prints as
    // 18.517,50. The grand total appears once, after the third page's total.
    EXPECT_EQ(totali, (QStringList{u("Totale pagina 18.517,50"), u("Totale pagina 18.517,50"), u("Totale pagina 1.234,50"),
                                   u("Totale generale 38.269,50")}));

    // Without the constants that ask for them, no totals and no date.
    Lavoro senza = l;
    // Drops every constant whose name starts with RIPORTA and keeps the rest of the job unchanged.
    senza.costanti.erase(std::remove_if(senza.costanti.begin(), senza.costanti.end(),
                                        [](const Costante &c) { return c.definizione.nome.startsWith(u("RIPORTA")); }),
                         senza.costanti.end());
    const Impaginazione q(senza, *layout);
    for (const Pagina &pg : q.pagine())
        for (const Elemento &e : pg.elementi) {
            EXPECT_NE(e.tipo, Elemento::Totale);
            // No heading element may remain either once the RIPORTA constants are gone.
            EXPECT_NE(e.tipo, Elemento::Intestazione);
        }
}

TEST_F(MotoreBrivo, PutsTheRowsOnLabelsInLabelMode) {
    TStRavoStampa s = lavoroScadenze(17);
    // Modalita 2 asks for label printing instead of the list.
    s.Parametri.Modalita = 2;
    const Lavoro l = letto(s);
    QString errore;
    const Impaginazione p(l, *LeggiLayout(l.report, errore));
    // 17 rows at 16 labels a page give a full first page and a second page with one label.
    ASSERT_EQ(p.pagine().size(), 2u); // 16 labels to a page
    EXPECT_EQ(p.pagine()[0].elementi.size(), 16u);
    // The first label starts with the RAGSOC1 value, since only that field holds exactly "Cliente"
    // on the first row.
    EXPECT_EQ(p.pagine()[0].elementi[0].valori.first(), u("Cliente"));
}

TEST_F(MotoreBrivo, WritesThePdfOfAJobWithItsRowsAndTotals) {
    TStRavoStampa s = lavoroScadenze(31);
    // An export job run through the module's own Esegui, as a caller of the module would run it.
    s.Azione = kAzioneExport;
    s.Parametri.File.Nome = dir_.filePath(u("scadenze.pdf"));
    s.setLibreriaMotore(QString::fromUtf8(QUIRAL_MOTORE));
    ASSERT_TRUE(s.Esegui());
    // The tmp folder holds no job XML after the run, so the file handed to the engine has been
    // removed.
    EXPECT_TRUE(QDir(dir_.filePath(u("tmp"))).entryList({u("*.xml")}).isEmpty());
    const QString testo = testoPdf(s.Parametri.File.Nome);
    ASSERT_FALSE(testo.isEmpty());
    // Checks the title, the date heading, the accented name, the last document number, the totals
    // in print format and the page count of the 31-row job.
    for (const char *atteso : {"Clienti di marzo & aprile", "Data stampa: 05/03/2024", "Caffè Né'Tè & C. €", "FT/31",
                               "Totale pagina", "18.517,50", "Totale generale", "38.269,50", "Pagina 3 di 3"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
    // One page total per header, three in all.
    EXPECT_EQ(testo.count(u("Totale pagina")), 3);
}

TEST_F(MotoreBrivo, ExportsTheRowsAsCsvAndXlsx) {
    const Lavoro l = letto(lavoroScadenze(2));
    QString errore;
    const Impaginazione p(l, *LeggiLayout(l.report, errore));
    // EsportaFile works from the job and its laid-out pages. CSV is chosen by its format name.
    ASSERT_TRUE(EsportaFile(l, p, u("CSV"), dir_.filePath(u("a.csv")), false, errore)) << errore.toStdString();
    QFile csv(dir_.filePath(u("a.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray byte = csv.readAll();
    // The CSV starts with the UTF-8 byte order mark, which is skipped below before the text is
    // decoded.
    EXPECT_TRUE(byte.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF. SkipEmptyParts drops the empty piece after the last line end.
    const QStringList righe = QString::fromUtf8(byte.mid(3)).split(u("\r\n"), Qt::SkipEmptyParts);
    // One line of column titles plus one line per row of the 2-row job.
    ASSERT_EQ(righe.size(), 3);
    // The columns are the layout's columns with their titles, separated by semicolons. RAGSOC1 is
    // not among them.
    EXPECT_EQ(righe[0], u("N.;Scadenza;Ragione sociale;N. doc.;Importo"));
    // The number comes first although the job lists the date first. The amount is written as in
    // the job, with a decimal comma and no thousands dot.
    EXPECT_EQ(righe[1], u("1;31/03/2024;Caffè Né'Tè & C. €;FT/1;1234,5"));

    // The format name XLS writes an .xlsx workbook.
    ASSERT_TRUE(EsportaFile(l, p, u("XLS"), dir_.filePath(u("a.xlsx")), false, errore)) << errore.toStdString();
    QFile xlsx(dir_.filePath(u("a.xlsx")));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, whose first two bytes are "PK".
    EXPECT_TRUE(xlsx.read(2) == "PK");

    // Formats other than PDF, CSV and XLS are refused with a message naming the choices.
    EXPECT_FALSE(EsportaFile(l, p, u("RTF"), dir_.filePath(u("a.rtf")), false, errore));
    EXPECT_EQ(errore, u("Esportazione in formato RTF non disponibile: scegliere PDF, CSV o XLS"));
    // A target inside a folder that does not exist is refused, and the message names that folder.
    EXPECT_FALSE(EsportaFile(l, p, u("PDF"), dir_.filePath(u("manca/a.pdf")), false, errore));
    EXPECT_EQ(errore, u("La cartella \"%1\" non esiste").arg(dir_.filePath(u("manca"))));
}

TEST_F(MotoreBrivo, SaysPlainlyWhatIsMissing) {
    // Records messages instead of showing them, so their kind and text can be checked.
    MessaggiRegistrati messaggi;
    // No mail sender is given to the engine here; the last case below relies on that.
    const Ambiente ambiente{&messaggi, nullptr};
    Lavoro l = letto(lavoroScadenze(1));
    // An export to x.pdf, which must still not exist after all three cases have failed.
    l.azione = Azione::Export;
    l.file.nome = dir_.filePath(u("x.pdf"));

    // Each case names a report path, optional content to write there first, and the start of the
    // expected warning.
    const struct {
        QString report;
        QByteArray contenuto; // written when not empty
        QString messaggio;
    } casi[] = {
        {dir_.filePath(u("Report/Manca.LST")), {}, u("Report \"%1\" non trovato").arg(dir_.filePath(u("Report/Manca.LST")))},
        {dir_.filePath(u("Report/Rotto.LST")), "{ non json",
         u("Report \"%1\" non valido: formato non valido").arg(dir_.filePath(u("Report/Rotto.LST")))},
        {QString(), {}, u("Report \"\" non trovato")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.report.toStdString());
        // Only the invalid-layout case writes a file. The other cases leave their path absent or
        // empty.
        if (!c.contenuto.isEmpty()) {
            QFile f(c.report);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenuto);
        }
        // Cleared for each case, so each run must add exactly one message.
        messaggi.svuota();
        l.report = c.report;
        EXPECT_EQ(EseguiLavoro(l, ambiente), kFallito);
        ASSERT_EQ(messaggi.voci().size(), 1u);
        EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
        // Only the start is compared, so any text after the report's reason may vary.
        EXPECT_TRUE(messaggi.voci()[0].testo.startsWith(c.messaggio)) << messaggi.voci()[0].testo.toStdString();
    }
    // None of the three runs got as far as writing the export.
    EXPECT_FALSE(QFile::exists(dir_.filePath(u("x.pdf"))));

    // Mail with no sender wired: said, and the PDF is kept for the user.
    messaggi.svuota();
    l.report = dir_.filePath(u("Report/Scadenze.LST"));
    l.azione = Azione::InvioMail;
    // With no file name set, the PDF to mail is checked at the path FilePdfPosta gives for this
    // job.
    l.file.nome.clear();
    l.directoryTemp = dir_.filePath(u("tmp"));
    // A mail action with no sender fails with a message, yet the PDF already exists at that path.
    EXPECT_EQ(EseguiLavoro(l, ambiente), kFallito);
    EXPECT_TRUE(messaggi.contiene(u("Invio mail non disponibile")));
    EXPECT_TRUE(QFile::exists(FilePdfPosta(l)));
}

// The file a job names is written only where it may be: a pipe, a device
// or a link at its path are refused; an existing file is replaced when the
// job allows it (the command line's --si, carried by the job itself) or
// when the user agrees; no temporary is left in the folder.
TEST_F(MotoreBrivo, WritesTheJobsFileOnlyWhereAllowed) {
    // A plain file with known content. The link below points at it, and it must still hold this
    // content at the end.
    const QString fuori = dir_.filePath(u("fuori.pdf"));
    {
        QFile f(fuori);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("da non toccare");
    }
    Lavoro l = letto(lavoroScadenze(1));
    l.azione = Azione::Export;
    l.file.tipo = u("PDF");
    // Shared by every step and changes l in place. Each call sets the file and the replace flag,
    // and queues an answer only when one is given.
    const auto esegui = [&](const QString &file, bool sostituisci, std::optional<bool> risposta, MessaggiRegistrati &m) {
        if (risposta) m.rispondi(*risposta);
        l.file.nome = file;
        l.file.sostituisci = sostituisci;
        return EseguiLavoro(l, {&m, nullptr});
    };

    const QString pipe = dir_.filePath(u("pipe.pdf"));
    const QString link = dir_.filePath(u("link.pdf"));
    // A named pipe at the target path, which the engine must not write into.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    // A symbolic link to fuori; writing through it would overwrite the plain file.
    ASSERT_TRUE(QFile::link(fuori, link));
    for (const QString &file : {pipe, link}) {
        SCOPED_TRACE(file.toStdString());
        MessaggiRegistrati m(true);
        // Even with replacing allowed, both paths are refused, with one message and a failed
        // result.
        EXPECT_EQ(esegui(file, true, std::nullopt, m), kFallito);
        EXPECT_EQ(m.testi(), QStringList{u("Il percorso \"%1\" esiste e non è un file normale: non viene sostituito").arg(file)});
    }
    // Afterwards the link is still a link and the pipe is still not a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(pipe).isFile(), false);

    // An existing file: the user says no, then yes; the job's permission
    // replaces it without asking.
    const QString esistente = dir_.filePath(u("esistente.pdf"));
    QFile::copy(fuori, esistente);
    const QString domanda = u("Il file \"%1\" esiste già.\rSostituirlo?").arg(esistente);
    MessaggiRegistrati no;
    // Declining the replacement still ends as done. The question is asked once and the file is
    // left untouched.
    EXPECT_EQ(esegui(esistente, false, false, no), kFatto);
    EXPECT_EQ(no.testi(), QStringList{domanda});
    QFile f(esistente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("da non toccare"));
    f.close();
    MessaggiRegistrati si;
    // Agreeing replaces the file with the job's PDF, which is recognised by its title.
    EXPECT_EQ(esegui(esistente, false, true, si), kFatto);
    EXPECT_EQ(si.testi(), QStringList{domanda});
    EXPECT_TRUE(testoPdf(esistente).contains(u("Clienti di marzo & aprile")));
    QFile::remove(esistente);
    QFile::copy(fuori, esistente);
    MessaggiRegistrati consentito;
    // With the job's own permission the file is replaced and no question is recorded.
    EXPECT_EQ(esegui(esistente, true, std::nullopt, consentito), kFatto);
    EXPECT_TRUE(consentito.testi().isEmpty()) << consentito.testi().join(u("\n")).toStdString();
    EXPECT_TRUE(testoPdf(esistente).contains(u("Clienti di marzo & aprile")));

    QFile g(fuori);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The link's target kept its content through every step.
    EXPECT_EQ(g.readAll(), QByteArray("da non toccare"));
    // QDir::Hidden also lists temporary files whose names start with a dot.
    EXPECT_TRUE(QDir(dir_.path()).entryList({u("*.quiral-tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(MotoreBrivo, TellsWhenThereIsNoPrinter) {
    // Only a machine without printers can produce this message, so on any other machine the test
    // is skipped.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "questa macchina ha una stampante";
    const Lavoro l = letto(lavoroScadenze(1));
    QString errore;
    const Impaginazione p(l, *LeggiLayout(l.report, errore));
    MessaggiRegistrati messaggi;
    // Printing fails without a dialog and leaves one message, which also suggests saving as PDF.
    EXPECT_FALSE(StampaSuStampante(p, l.titolo, false, messaggi));
    EXPECT_EQ(messaggi.testi(), QStringList{u("Nessuna stampante installata: impossibile stampare.\r"
                                              "Installare una stampante oppure salvare la stampa come PDF.")});
}

TEST_F(MotoreBrivo, PreviewShowsEveryPage) {
    const Lavoro l = letto(lavoroScadenze(31));
    QString errore;
    MessaggiRegistrati messaggi;
    TAnteprimaBrivoForm f(l, *LeggiLayout(l.report, errore), messaggi, {});
    EXPECT_EQ(f.pagine(), 3);
    // The preview widget counts the same three pages as the form.
    EXPECT_EQ(f.Anteprima->pageCount(), 3);
    // isVisibleTo tells whether the button would show with the form, without the window being
    // shown. Here it reports the button hidden.
    EXPECT_FALSE(f.ButtonMail->isVisibleTo(&f));
}

TEST_F(MotoreBrivo, EditorSavesTheColumnsTitlesWidthsOrderAndVisibility) {
    const Lavoro l = letto(lavoroScadenze(1));
    QString errore;
    const QString file = l.report;
    const LayoutReport prima = *LeggiLayout(file, errore);
    MessaggiRegistrati messaggi;
    // The editor gets the layout file and the job, so it can list the job's fields beside the
    // layout's columns.
    TEditorReportBrivoForm f(file, prima, l, messaggi);
    // The job's fields the layout lacks come last, hidden.
    ASSERT_EQ(f.GridColonne->rowCount(), static_cast<int>(prima.colonne.size()) + 1);
    EXPECT_EQ(f.GridColonne->item(f.GridColonne->rowCount() - 1, 0)->text(), u("RAGSOC1"));
    // Row 0 gets a new title in column 1 and a width of 12 in column 2.
    f.GridColonne->item(0, 1)->setText(u("Numero"));
    f.GridColonne->item(0, 2)->setData(Qt::EditRole, 12.0);
    // Column 3 holds the visibility check box; unchecking it hides row 2.
    f.GridColonne->item(2, 3)->setCheckState(Qt::Unchecked);
    f.GridColonne->setCurrentCell(1, 0);
    // Moves the selected row 1 above row 0, so the edited first column becomes the second.
    f.ButtonSuClick();
    f.ButtonSalvaClick();
    // A valid save records no message.
    EXPECT_TRUE(messaggi.voci().empty());
    const LayoutReport dopo = *LeggiLayout(file, errore);
    // The extra RAGSOC1 row is not saved as a column, so the column count is unchanged.
    ASSERT_EQ(dopo.colonne.size(), prima.colonne.size());
    EXPECT_EQ(dopo.colonne[0].campo, prima.colonne[1].campo);
    EXPECT_EQ(dopo.colonne[1].titolo, u("Numero"));
    EXPECT_EQ(dopo.colonne[1].larghezza, 12.0);
    // Row 2 keeps its place through the swap of rows 0 and 1, and is saved hidden.
    EXPECT_FALSE(dopo.colonne[2].visibile);

    // A width out of range is refused and nothing is written.
    TEditorReportBrivoForm g(file, dopo, l, messaggi);
    // A width of 0 is out of range.
    g.GridColonne->item(0, 2)->setData(Qt::EditRole, 0.0);
    g.ButtonSalvaClick();
    // Exactly one message, since the earlier valid save left none.
    EXPECT_EQ(messaggi.voci().size(), 1u);
    // The file still equals the layout saved before.
    EXPECT_EQ(LeggiLayout(file, errore), dopo);
}

// ---------------------------------------------------------------- summaries

class MotoreBrivoRiepiloghi : public ::testing::Test {
protected:
    // One installation serves every test of the suite. It is built before the first test and
    // deleted after the last.
    static void SetUpTestSuite() { installazione_ = new test::Installazione(); }
    static void TearDownTestSuite() {
        delete installazione_;
        installazione_ = nullptr;
    }
    static test::Installazione *installazione_;
};
test::Installazione *MotoreBrivoRiepiloghi::installazione_ = nullptr;

TEST_F(MotoreBrivoRiepiloghi, ReadsTheRowsOfAPrintSessionFromThePrintTables) {
    // The print tables are in the schema.
    db::Connection &d = installazione_->ditta();
    // Two sessions, 7 and 8, in the header table; only session 7 is asked for below.
    test::esegui(d, u("INSERT INTO ST_RIEPCORR_T VALUES (7, 1, 'Negozio d´Este', 'Marzo', '2024', 1, 3, 300.50)"));
    test::esegui(d, u("INSERT INTO ST_RIEPCORR_T VALUES (8, 1, 'Altro', 'Marzo', '2024', 1, 1, 1)"));
    // Session 7's row 2 is inserted before its row 1.
    test::esegui(d, u("INSERT INTO ST_RIEPCORR_R VALUES (7, 1, 2, '2024-03-02', 0, 0)"));
    test::esegui(d, u("INSERT INTO ST_RIEPCORR_R VALUES (7, 1, 1, '2024-03-01', 3, 300.50)"));
    test::esegui(d, u("INSERT INTO ST_RIEPCORR_R VALUES (8, 1, 1, '2024-03-01', 1, 1)"));

    QString errore;
    // The request names the print tables and the session code, and carries its own mail settings.
    const QByteArray xml = "<RavoForm><NomeReport>x</NomeReport><TitoloStampa>Stampa riepilogo corrispettivi</TitoloStampa>"
                           "<NascondiOpzioniPrint>1</NascondiOpzioniPrint><TabellaTestate>ST_RIEPCORR_T</TabellaTestate>"
                           "<TabellaRighe>ST_RIEPCORR_R</TabellaRighe><CodiceSessione>7</CodiceSessione>"
                           "<MailConPDFDiretta>1</MailConPDFDiretta><FileExport>/tmp/Corr03.pdf</FileExport>"
                           "<UsaApplicativoMailDiDefault>0</UsaApplicativoMailDiDefault><Mail_Smtp>smtp.x.it</Mail_Smtp>"
                           "<Mail_SmtpPorta>587</Mail_SmtpPorta></RavoForm>";
    const auto r = LeggiRichiestaRavoForm(xml, errore);
    ASSERT_TRUE(r) << errore.toStdString();
    // The request's mail elements make the job a mail action that carries its own server and port.
    EXPECT_EQ(r->lavoro.azione, Azione::InvioMail);
    EXPECT_EQ(r->lavoro.file.nome, u("/tmp/Corr03.pdf"));
    EXPECT_TRUE(r->lavoro.mail.impostazioniNelLavoro);
    EXPECT_EQ(r->lavoro.mail.porta, 587);

    // Reads the named header and row tables for the request's session.
    const Lavoro l = CaricaTabelleStampa(d, *r);
    EXPECT_EQ(l.titolo, u("Stampa riepilogo corrispettivi"));
    // Session 8's header is left out.
    ASSERT_EQ(l.testate.size(), 1u);
    // The acute accent stored in the table is kept as it is here.
    EXPECT_EQ(l.valore(u("INTESTAZIONE"), 0), u("Negozio d´Este"));
    // The table's 300.50 comes back with a decimal comma and no trailing zero.
    EXPECT_EQ(l.valore(u("TOTALE_INCASSO"), 0), u("300,5"));
    ASSERT_EQ(l.testate[0].righe.size(), 2u);
    // Row 1 comes first although it was inserted after row 2, so the rows come back ordered rather
    // than as inserted. Dates read as dd/MM/yyyy.
    EXPECT_EQ(l.testate[0].righe[0], (QStringList{u("1"), u("01/03/2024"), u("3"), u("300,5")}));
    EXPECT_EQ(l.testate[0].righe[1][1], u("02/03/2024"));

    // Only the print tables of the list are read.
    RichiestaRavoForm altra = *r;
    altra.tabellaRighe = u("UTENTI");
    // A table outside the print tables' list is refused with an Errore.
    EXPECT_THROW(CaricaTabelleStampa(d, altra), Errore);
}

TEST_F(MotoreBrivoRiepiloghi, InstallationBuilderShipsTheLayouts) {
    const QStringList presenti = QDir(installazione_->cartella() + u("/Report")).entryList(QDir::Files);
    // Every predefined report name must be among the installation's Report files.
    for (const QString &nome : ReportPredefiniti()) EXPECT_TRUE(presenti.contains(nome)) << nome.toStdString();
    EXPECT_TRUE(presenti.contains(u("STRIEPSCADCLI.LST")));
}
