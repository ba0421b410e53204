// quiral riepilogo-fatture and quiral riepilogo-corrispettivi run as an
// office script runs them: the print engine writes the summary as a PDF
// (read back with poppler's pdftotext) or mails it to an SMTP server on
// loopback; what cannot be printed ends with 1 and the reason on the error
// stream.

#include "Archivio.h"
#include "Layout.h"
#include "Quiral.h"
#include "ServerSmtp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using test::ArchivioDitta;

QString u(const char *testo) { return QString::fromUtf8(testo); }

QString testoPdf(const QString &file) {
    QProcess p;
    p.start(QString::fromUtf8(QUIRAL_PDFTOTEXT), {u("-layout"), file, u("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ComandoRiepiloghi : public ::testing::Test {
protected:
    // Started before the databases are opened: a child process started
    // later would inherit their open files and the embedded engine's lock.
    test::ServerSmtp server{{{}, {}, {QStringLiteral("sconosciuto@studio.it")}, -1}};
    // Members are built in declaration order, so keeping archivio below server is what starts the
    // SMTP server before any database is opened; swapping the two lines would break the order the
    // comment above requires.
    ArchivioDitta archivio;
    // The folder set as the PDF folder of both lines in SetUp; the receipts test reads Corr04.pdf
    // back from here after mailing.
    QString cartellaPdf;

    // Each test gets a fresh archive with the same April 2024 data: invoice 9 for 300.00 and
    // credit note 12 for 100.00 on line FT, and two receipts on CORR1 for 1250.40 and 49.60, which
    // add up to 1300.00.
    void SetUp() override {
        QString errore;
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no command runs
        // without the report layouts.
        ASSERT_TRUE(brivo::InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        cartellaPdf = archivio.percorso(u("pdf"));
        QDir().mkpath(cartellaPdf);
        // CORR1 is the only receipts line; every riepilogo-corrispettivi run in the tests names
        // it.
        archivio.esegui(u("INSERT INTO LINEE (NOME, TIPO) VALUES ('CORR1', 'CORR')"));
        // Default document type of FT, used when --tipi is not given; the second run of the
        // invoice test relies on it to leave the NC note out.
        archivio.esegui(u("UPDATE LINEE SET TIPODOCDEFELAB='FT' WHERE NOME='FT'"));
        archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C1'"), {u("Caseificio Trevigiano Soc. Coop.")});
        test::Fattura fattura;
        fattura.data = QDate(2024, 4, 2);
        fattura.numero = u("9");
        fattura.totaleDocumento = u("300.00");
        // The note copies the invoice, so it keeps the same line and party C1. Its date, 30/04, is
        // the last day of the period, so it still falls inside "Dal 01/04/2024 al 30/04/2024".
        test::Fattura nota = fattura;
        nota.tipo = u("NC");
        nota.data = QDate(2024, 4, 30);
        nota.numero = u("12");
        nota.totaleDocumento = u("100.00");
        archivio.fatture({fattura, nota});
        const char *sql = "INSERT INTO CORRISP (ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TOTALEIVATO) VALUES (?, ?, ?, ?, ?)";
        // Two receipts on the same day, numbered 1 and 2: 1250.40 + 49.60 = 1300.00. This matches
        // "Primo Documento: 1", "Ultimo Documento - 2" and "Totale Somma: 1.300,00" in the mailed
        // text.
        archivio.esegui(u(sql), {1, u("CORR1"), QDate(2024, 4, 3), u("1"), u("1250.40")});
        archivio.esegui(u(sql), {2, u("CORR1"), QDate(2024, 4, 3), u("2"), u("49.60")});
        // The FT settings carry suffix 1 and the CORR1 settings suffix 3; the shared suffix ties a
        // line to its heading and its PDF folder.
        imposta({{"RiepFTLinea1", u("FT")}, {"RiepFTIntestazione1", u("NEGOZIO MONZA")}, {"RiepFTDirPDF1", cartellaPdf},
                 {"RiepCorrLinea3", u("CORR1")}, {"RiepCorrIntestazione3", u("BAR CENTRALE")},
                 {"RiepCorrDirPDF3", cartellaPdf}});
    }

    // Company-wide parameters, written on the test's own attachment.
    void imposta(const QList<std::pair<const char *, QString>> &valori) {
        // Each name is deleted before it is inserted, so it keeps a single row. A later call, such
        // as the one that corrects RiepMailDest, replaces the earlier value instead of adding
        // beside it.
        for (const auto &[nome, valore] : valori) {
            archivio.esegui(u("DELETE FROM TABX WHERE NOME=?"), {u(nome)});
            archivio.esegui(u("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER,1), ?, ?)"),
                            {u(nome), valore});
        }
    }

    // The archive is closed before each run, so the child quiral process finds the databases not
    // held open by this process. argomenti is taken by value, so appending --installazione leaves
    // the caller's list untouched, as the reused list in the mail test needs.
    test::EsitoComando esegui(const char *comando, QStringList argomenti) {
        archivio.chiudi();
        argomenti << u("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{u(comando)} + argomenti);
    }
};

TEST_F(ComandoRiepiloghi, InvoiceSummaryIsWrittenAsAPdfWithTheCreditNoteDeducted) {
    const QString pdf = archivio.percorso(u("fatture.pdf"));
    // Month 4 with --giorno-inizio 1 gives the period 01/04/2024 to 30/04/2024.
    const test::EsitoComando e = esegui("riepilogo-fatture", {u("--linea"), u("FT"), u("--anno"), u("2024"), u("--mese"), u("4"),
                                                              u("--giorno-inizio"), u("1"), u("--tipi"), u("FT,NC"),
                                                              u("--pdf"), pdf});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    const QString testo = testoPdf(pdf);
    // Amounts come out in Italian format with a decimal comma. -100,00 is the credit note shown as
    // a deduction, and 200,00 is 300,00 - 100,00.
    for (const char *atteso : {"NEGOZIO MONZA - Riepilogo fatture Aprile 2024", "Dal 01/04/2024 al 30/04/2024",
                               "Caseificio Trevigiano Soc. Coop.", "02/04/2024", "300,00", "-100,00", "200,00"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
    // After a successful run the command leaves no rows in ST_RIEPFT_R.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_RIEPFT_R")).toInt(), 0);

    // Without --tipi, the line's default type alone: the credit note is
    // left out. The file of the first run is replaced as --si asks.
    const test::EsitoComando d = esegui("riepilogo-fatture", {u("--linea"), u("FT"), u("--anno"), u("2024"), u("--mese"), u("4"),
                                                              u("--giorno-inizio"), u("1"), u("--pdf"), pdf, u("--si")});
    ASSERT_EQ(d.codice, 0) << d.errori.toStdString();
    // Only FT documents this time, so the deducted note is absent from the replaced file.
    EXPECT_FALSE(testoPdf(pdf).contains(u("-100,00")));
}

TEST_F(ComandoRiepiloghi, ReceiptsSummaryIsMailedWithThePdfAttached) {
    // RiepMailDest is a comma-separated list. Each address gets its own message, in list order, as
    // the two checks on ricevute show.
    imposta({{"RiepMailDest", u("titolare@bar-centrale.it, commercialista@studio.it")},
             {"SmtpSegnala", u("127.0.0.1")},
             {"PortaSmtpSegnala", QString::number(server.porta())},
             {"IndirizzoSegnala", u("amministrazione@ditta.it")},
             {"DescrAccountSegnala", u("Amministrazione")}});
    const test::EsitoComando e =
        esegui("riepilogo-corrispettivi", {u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--mail")});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    const auto ricevute = server.ricevute();
    ASSERT_EQ(ricevute.size(), 2u);
    EXPECT_EQ(ricevute[0].destinatari, QStringList{u("titolare@bar-centrale.it")});
    EXPECT_EQ(ricevute[1].destinatari, QStringList{u("commercialista@studio.it")});
    const auto &m = ricevute[0];
    EXPECT_EQ(m.mittente, u("amministrazione@ditta.it"));
    EXPECT_EQ(m.oggetto, u("Riepilogo corrispettivi BAR CENTRALE Aprile 2024"));
    EXPECT_EQ(m.testo.trimmed(), u("BAR CENTRALE - Primo Documento: 1 - Ultimo Documento - 2 - Totale Documenti: 2 - "
                                   "Totale Somma: 1.300,00 euro"));
    ASSERT_EQ(m.allegati.size(), 1u);
    EXPECT_EQ(m.allegati[0].first, u("Corr04.pdf"));
    // The attachment's bytes start with the PDF header, so a real PDF was attached and not a text
    // file.
    EXPECT_TRUE(m.allegati[0].second.startsWith("%PDF"));
    // The PDF stays in the line's folder, and reads back with every day.
    const QString testo = testoPdf(QDir(cartellaPdf).filePath(u("Corr04.pdf")));
    for (const char *atteso : {"BAR CENTRALE - Riepilogo corrispettivi Aprile 2024", "03/04/2024", "1.300,00", "30/04/2024"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
}

// A summary mailed to several recipients: each gets it once, a refused one
// does not stop the others, the result is told per recipient, and a run
// again sends only to those who did not get it.
TEST_F(ComandoRiepiloghi, MailedSummaryReachesEachRecipientOnce) {
    // The middle address is the one the server was built to refuse, so it sits between two that
    // are accepted.
    imposta({{"RiepMailDest", u("titolare@bar-centrale.it, sconosciuto@studio.it, commercialista@studio.it")},
             {"SmtpSegnala", u("127.0.0.1")},
             {"PortaSmtpSegnala", QString::number(server.porta())},
             {"IndirizzoSegnala", u("amministrazione@ditta.it")}});
    const QStringList argomenti{u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--mail")};
    // The server keeps every message across runs, so this list grows only when a run actually
    // sends mail.
    const auto destinatari = [&] {
        QStringList a;
        for (const auto &m : server.ricevute()) a << m.destinatari;
        return a;
    };

    const test::EsitoComando primo = esegui("riepilogo-corrispettivi", argomenti);
    // Exit code 1 because one recipient failed, even though the other two were still sent their
    // copies.
    EXPECT_EQ(primo.codice, 1);
    for (const char *atteso : {"Mail inviata a \"titolare@bar-centrale.it\"", "Mail non inviata a \"sconosciuto@studio.it\":",
                               "Il server SMTP ha rifiutato il destinatario \"sconosciuto@studio.it\"",
                               "Mail inviata a \"commercialista@studio.it\""})
        EXPECT_TRUE(primo.errori.contains(u(atteso))) << atteso << "\n" << primo.errori.toStdString();
    // The refused address is absent and the order of the setting is kept.
    EXPECT_EQ(destinatari(), (QStringList{u("titolare@bar-centrale.it"), u("commercialista@studio.it")}));

    // Again (the PDF replaced with --si): nobody gets it twice.
    const test::EsitoComando secondo = esegui("riepilogo-corrispettivi", argomenti + QStringList{u("--si")});
    // The refused address fails again, so the code stays 1. The total of 2 received messages
    // checked below shows nothing was resent.
    EXPECT_EQ(secondo.codice, 1);
    // "già inviata ... il " is followed by the date of the earlier send, so each successful
    // delivery is remembered between runs.
    EXPECT_TRUE(secondo.errori.contains(u("Mail già inviata a \"titolare@bar-centrale.it\" il "))) << secondo.errori.toStdString();
    EXPECT_TRUE(secondo.errori.contains(u("Mail non inviata a \"sconosciuto@studio.it\"")));
    EXPECT_EQ(destinatari().size(), 2);

    // The recipients corrected: only the new one gets it.
    imposta({{"RiepMailDest", u("titolare@bar-centrale.it, commercialista@studio.it, socio@bar-centrale.it")}});
    // With no failing recipient the code is 0, and the per-recipient messages are checked on
    // standard output instead of the error stream.
    const test::EsitoComando terzo = esegui("riepilogo-corrispettivi", argomenti + QStringList{u("--si")});
    EXPECT_EQ(terzo.codice, 0) << terzo.errori.toStdString();
    EXPECT_TRUE(terzo.uscita.contains(u("Mail inviata a \"socio@bar-centrale.it\""))) << terzo.uscita.toStdString();
    EXPECT_TRUE(terzo.uscita.contains(u("Mail già inviata a \"commercialista@studio.it\" il ")));
    EXPECT_EQ(destinatari(), (QStringList{u("titolare@bar-centrale.it"), u("commercialista@studio.it"), u("socio@bar-centrale.it")}));
}

// The PDF is written only where it may be: a device, a pipe, a link at its
// path are refused, an existing file is replaced only with --si; nothing is
// left beside it.
TEST_F(ComandoRiepiloghi, PdfIsWrittenOnlyWhereAllowed) {
    const QString cartella = archivio.percorso(u("uscita"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString fuori = QDir(cartella).filePath(u("fuori.pdf"));
    {
        // A regular file with known content. The link below points at it, and its bytes are
        // checked afterwards to prove neither the link run nor the run without --si wrote into it.
        QFile f(fuori);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("da non toccare");
    }
    const QString dispositivo = QDir(cartella).filePath(u("dispositivo.pdf"));
    const QString pipe = QDir(cartella).filePath(u("pipe.pdf"));
    const QString link = QDir(cartella).filePath(u("link.pdf"));
    // mknod usually needs root, so a failure only sets conDispositivo and the device case is
    // skipped below instead of failing the test.
    const bool conDispositivo = ::mknod(QFile::encodeName(dispositivo).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(fuori, link));
    const QStringList riepilogo{u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--pdf")};
    for (const QString &file : {dispositivo, pipe, link}) {
        if (file == dispositivo && !conDispositivo) continue; // a device node needs root
        SCOPED_TRACE(file.toStdString());
        // --si is given, so these paths are refused even when replacing is allowed.
        const test::EsitoComando e = esegui("riepilogo-corrispettivi", riepilogo + QStringList{file, u("--si")});
        EXPECT_EQ(e.codice, 1);
        EXPECT_TRUE(e.errori.contains(u("Il percorso \"%1\" esiste e non è un file normale: non viene sostituito").arg(file)))
            << e.errori.toStdString();
    }
    // The refused runs left the link as a link and did not turn the pipe into a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo(pipe).isFile());

    // An existing regular file without --si is refused, and its content is left as it was.
    const test::EsitoComando senzaSi = esegui("riepilogo-corrispettivi", riepilogo + QStringList{fuori});
    EXPECT_EQ(senzaSi.codice, 1);
    EXPECT_TRUE(senzaSi.errori.contains(u("Il file \"%1\" esiste già: indicare --si per sostituirlo").arg(fuori)))
        << senzaSi.errori.toStdString();
    QFile f(fuori);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("da non toccare"));
    f.close();

    const test::EsitoComando conSi = esegui("riepilogo-corrispettivi", riepilogo + QStringList{fuori, u("--si")});
    ASSERT_EQ(conSi.codice, 0) << conSi.errori.toStdString();
    EXPECT_TRUE(testoPdf(fuori).contains(u("BAR CENTRALE - Riepilogo corrispettivi Aprile 2024")));
    // Hidden and system entries are listed too, so a leftover file ending in .quiral-tmp would
    // show up after the successful run.
    const QStringList resto = QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &nome : resto) EXPECT_FALSE(nome.endsWith(u(".quiral-tmp"))) << nome.toStdString();
}

TEST_F(ComandoRiepiloghi, RefusalsEndWithOneAndTheReason) {
    struct Caso {
        const char *comando;
        QStringList argomenti;
        int codice;
        const char *motivo;
    };
    const QString pdf = archivio.percorso(u("x.pdf"));
    // Code 1 marks refusals about content: an unknown line FTS, a start on day 31 of a 30-day
    // April, and no RiepMailDest set in SetUp. Code 2 marks bad arguments: neither --pdf nor
    // --mail, and month 13.
    const Caso casi[] = {
        {"riepilogo-fatture", {u("--linea"), u("FTS"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--tipi"), u("FT"), u("--pdf"), pdf},
         1, "Linea non prevista dalle configurazioni"},
        {"riepilogo-fatture", {u("--linea"), u("FT"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--giorno-inizio"), u("31"),
                               u("--pdf"), pdf}, 1, "Inizio periodo non valido"},
        {"riepilogo-corrispettivi", {u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("4"), u("--mail")}, 1,
         "Manca l'impostazione del destionatario mail"},
        {"riepilogo-corrispettivi", {u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("4")}, 2,
         "Indicare --pdf FILE oppure --mail"},
        {"riepilogo-corrispettivi", {u("--linea"), u("CORR1"), u("--anno"), u("2024"), u("--mese"), u("13"), u("--mail")}, 2,
         "Mese non valido: \"13\""},
    };
    for (const Caso &c : casi) {
        // Labels each failure with its case's reason, since all cases share one loop.
        SCOPED_TRACE(c.motivo);
        const test::EsitoComando e = esegui(c.comando, c.argomenti);
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_TRUE(e.errori.contains(u(c.motivo))) << e.errori.toStdString();
    }
    // None of the refused runs may leave x.pdf behind, not even the two that named it with --pdf.
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
