// quiral riepilogo-scadenze, run as an office script runs it at month end:
// the verification memo on standard output, the summary printed by the
// print engine into a PDF (read back with poppler's pdftotext), and what
// stops the summary ending with 1 and the reason on the error stream.

#include "Layout.h"
#include "Quiral.h"
#include "RateRiepilogo.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

using test::ArchivioDitta;
using test::Rata;

QString u(const char *testo) { return QString::fromUtf8(testo); }

// The text of a PDF as poppler reads it, empty when it cannot.
QString testoPdf(const QString &file) {
    QProcess p;
    p.start(QString::fromUtf8(QUIRAL_PDFTOTEXT), {u("-layout"), file, u("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The lines of the error stream that the command wrote (Qt's own notes on
// the graphical application left out).
QStringList errori(const test::EsitoComando &e) {
    QStringList r = e.righeErrori();
    r.removeIf([](const QString &riga) { return riga.startsWith(u("QStandardPaths:")); });
    return r;
}

class ComandoRiepilogoScadenze : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    void SetUp() override {
        QString errore;
        ASSERT_TRUE(brivo::InstallaReport(archivio.percorso(u("Report")), errore)) << errore.toStdString();
        archivio.esegui(u("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP12' WHERE CODICE=1"));
        archivio.esegui(u("UPDATE PAGAMENT SET MODALITAPAGAMENTO='MP05' WHERE CODICE=2"));
        archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C1'"), {u("Caseificio Trevigiano Soc. Coop.")});
        archivio.esegui(u("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C2'"), {u("Vetreria Muranese & Figli")});
        Rata r;
        r.numero = u("12");
        r.importo = u("1234.50");
        test::rata(archivio, r);
        test::fatturaDi(archivio, r, u("1234.50"));
        r.numero = u("13");
        r.persona = u("C2");
        r.importo = u("10.05");
        r.pagamento = 2;
        r.scadenza = QDate(2024, 3, 5);
        test::rata(archivio, r);
        test::fatturaDi(archivio, r, u("10.05"));
    }

    test::EsitoComando esegui(QStringList argomenti) {
        archivio.chiudi();
        argomenti << u("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{u("riepilogo-scadenze")} + argomenti);
    }
    QString pdf() const { return archivio.percorso(u("riepilogo.pdf")); }
};

TEST_F(ComandoRiepilogoScadenze, WritesTheMemoAndThePdfOfTheMonth) {
    const test::EsitoComando e =
        esegui({u("--tipo"), u("0"), u("--anno"), u("2024"), u("--mese"), u("3"), u("--pdf"), pdf()});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    EXPECT_EQ(e.righe(), (QStringList{u("Inizio verifica"), u("Fine verifica")}));
    const QString testo = testoPdf(pdf());
    for (const char *atteso : {"Scadenze documenti emessi nel mese di MARZO 2024", "Riba", "bonifico",
                               "Caseificio Trevigiano Soc. Coop.", "Vetreria Muranese & Figli", "05/03/2024",
                               "30/04/2024", "1.234,50", "10,05", "Totale generale", "1.244,55"})
        EXPECT_TRUE(testo.contains(u(atteso))) << atteso << "\n" << testo.toStdString();
    // The print tables keep nothing.
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM ST_RIEPSCADCLI_R")).toInt(), 0);
    EXPECT_EQ(archivio.valore(u("SELECT COUNT(*) FROM RIEPSCADCLI WHERE UTENTE=1")).toInt(), 2);
}

TEST_F(ComandoRiepilogoScadenze, FindingsAndRefusalsEndWithOneAndTheMessageOnTheErrorStream) {
    // A month without installments.
    test::EsitoComando e = esegui({u("--tipo"), u("1"), u("--anno"), u("2024"), u("--mese"), u("3")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(errori(e), (QStringList{u("Operazione non consentita"), u("Nessuna scadenza individuata con il filtro impostato")}))
        << e.errori.toStdString();

    // A finding: the memo lists it, the PDF is written with the note.
    Rata r;
    r.numero = u("14");
    test::rata(archivio, r);
    e = esegui({u("--tipo"), u("0"), u("--anno"), u("2024"), u("--mese"), u("3"), u("--pdf"), pdf()});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.righe(), (QStringList{u("Inizio verifica"), u("Rilevate scadenze collegate a documenti mancanti:"),
                                      u("- Doc. n° \"14\" del 05/03/2024"), u("Fine verifica")}));
    EXPECT_EQ(errori(e), QStringList{u("Operazione completata")});
    EXPECT_TRUE(testoPdf(pdf()).contains(u("segnalazioni di errore")));

    // The same invoice twice in the register stops everything.
    Rata doppia;
    doppia.numero = u("12");
    test::fatturaDi(archivio, doppia, u("1234.50"));
    e = esegui({u("--tipo"), u("0"), u("--anno"), u("2024"), u("--mese"), u("3")});
    EXPECT_EQ(e.codice, 1);
    EXPECT_TRUE(e.righe().contains(u("Rilevati documenti presenti in ricorrenze multiple:"))) << e.uscita.toStdString();
    EXPECT_EQ(errori(e), (QStringList{u("Operazione non consentita"), u("Situazione bloccante")}));

    EXPECT_EQ(esegui({u("--tipo"), u("2"), u("--anno"), u("2024"), u("--mese"), u("3")}).codice, 2);
    EXPECT_EQ(esegui({u("--tipo"), u("0"), u("--anno"), u("2024"), u("--mese"), u("13")}).codice, 2);
    EXPECT_EQ(esegui({u("--tipo"), u("0"), u("--anno"), u("2024")}).codice, 2);
}

} // namespace
