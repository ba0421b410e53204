// The interrogation printout: the name wrapped into two lines, the rows of
// a page, the print date, and the jobs built from a real session on the
// shared test archive (pages, totals, the alternate customer, history
// snapshots), with the refusals and errors the window shows and the
// session's rows cleared whatever happens.

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "RateSessione.h"
#include "StampaIntScad.h"
#include "Storicizza.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace stampaintscad;
using test::ArchivioDitta;
using test::Sessione;

QString u(const char *testo) { return QString::fromUtf8(testo); }

TEST(RagioneSocialeSuDueRighe, BreaksAfterTheLastBlankHyphenOrFullStopThatKeepsTheLineWithin32) {
    const struct {
        const char *nome, *riga1, *riga2;
    } casi[] = {
        {"ROSSI MARIO", "ROSSI MARIO", ""},
        {"", "", ""},
        // the blank just past the 32nd character is where it breaks
        {"COSTRUZIONI MECCANICHE BRIANZOLE S.R.L.", "COSTRUZIONI MECCANICHE BRIANZOLE", "S.R.L."},
        {"AUTOTRASPORTI FRATELLI BIANCHI-VERDI SNC", "AUTOTRASPORTI FRATELLI BIANCHI-", "VERDI SNC"},
        {"SOC.COOP.AGRICOLA.DEL.VALLE.DEL.PO", "SOC.COOP.AGRICOLA.DEL.VALLE.DEL.", "PO"},
        // never inside a quoted part
        {"STUDIO \"ROSSI BIANCHI E ASSOCIATI\" DI MILANO", "STUDIO", "\"ROSSI BIANCHI E ASSOCIATI\" DI"},
        // a lone apostrophe quotes nothing
        {"DELL'ORTO COSTRUZIONI GENERALI E FIGLI", "DELL'ORTO COSTRUZIONI GENERALI E", "FIGLI"},
        // a word longer than a line stays whole
        {"SUPERCALIFRAGILISTICHESPIRALIDOSO SRL", "SUPERCALIFRAGILISTICHESPIRALIDOSO", "SRL"},
        // only the first two lines
        {"PRIMA RIGA DEL NOME MOLTO LUNGO SECONDA RIGA DEL NOME MOLTO LUNGO TERZA RIGA",
         "PRIMA RIGA DEL NOME MOLTO LUNGO", "SECONDA RIGA DEL NOME MOLTO"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const auto [riga1, riga2] = RagioneSocialeSuDueRighe(u(c.nome));
        EXPECT_EQ(riga1, u(c.riga1));
        EXPECT_EQ(riga2, u(c.riga2));
    }
    for (const QString &riga : AndaACapo(u("PRIMA RIGA DEL NOME MOLTO LUNGO SECONDA RIGA DEL NOME MOLTO LUNGO"), 32))
        EXPECT_LE(riga.size(), 32) << riga.toStdString();
}

TEST(RighePerPagina, KindsTwoAndFourLoseTheOffsetAndAPageHoldsAtLeastOneRow) {
    const struct {
        int tipoReport, righe, offset, attese;
    } casi[] = {
        {1, 15, 4, 15}, {2, 15, 4, 11}, {4, 15, 4, 11}, {3, 15, 4, 15},
        {0, 15, 4, 15}, {2, 15, 20, 1}, {1, 0, 4, 1},  {2, 4, 4, 1},
    };
    for (const auto &c : casi) {
        TImpostazioniPersonali i;
        i.RighePerPag = c.righe;
        i.OffsetRighePerPag = c.offset;
        EXPECT_EQ(RighePerPagina(c.tipoReport, i), c.attese) << c.tipoReport << " " << c.righe << " " << c.offset;
    }
}

TEST(DataStampa, TheStoredDateUnlessTodayIsAskedOrNoneIsStored) {
    const QDate oggi(2025, 6, 30), memorizzata(2024, 3, 5);
    EXPECT_EQ(DataStampa(memorizzata, false, oggi), memorizzata);
    EXPECT_EQ(DataStampa(memorizzata, true, oggi), oggi);
    EXPECT_EQ(DataStampa(std::nullopt, false, oggi), oggi);
}

TEST(FileReport, OneLayoutPerReportKindUnderTheInstallationsReportFolder) {
    EXPECT_EQ(FileReport(u("/opt/quiral/"), 1), u("/opt/quiral/Report/Scadenze.LST"));
    EXPECT_EQ(FileReport(u("/opt/quiral"), 2), u("/opt/quiral/Report/ScadenzeNote.LST"));
    EXPECT_EQ(FileReport(u("/opt/quiral/"), 3), u("/opt/quiral/Report/ScadenzeTotali.LST"));
    EXPECT_EQ(FileReport(u("/opt/quiral/"), 4), u("/opt/quiral/Report/ScadenzeBonifici.LST"));
    EXPECT_EQ(FileReport(u("/opt/quiral/"), 0), QString());
}

// ---------------------------------------------------------------- jobs

class StampaIntScad : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    Avanzamento avanzamento;

    // Customer installments 'da' to 'a', due one day after another from
    // March 1st 2024, each for 100 + code + 0.25.
    void rate(int da, int a, const QVariantMap &altre = {}) {
        for (int c = da; c <= a; ++c)
            test::rataCompleta(archivio, true, c, QDate(2024, 3, 1).addDays(c), QStringLiteral("C1"), altre);
    }

    // The job the printout hands to the engine, nothing when it stops first.
    std::optional<TStRavoStampa> stampa(Sessione &s, std::optional<qint64> id, int tipo = 0, bool storico = false) {
        std::optional<TStRavoStampa> lavoro;
        OpzioniStampa o;
        o.esegui = [&lavoro](const TStRavoStampa &j) {
            lavoro = j;
            return true;
        };
        StampaInterrogazione(*s.dm, tipo, storico, id, avanzamento, o);
        return lavoro;
    }

    int righeEditaSca() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(); }

    static QString campo(const TStRavoRiga &r, const TStRavoStampa &s, const char *nome) {
        const int i = s.Campi.indice(QLatin1String(nome));
        return i < 0 ? QStringLiteral("<assente>") : r.Valori[static_cast<size_t>(i)].testo();
    }
    static QString costante(const TStRavoStampa &s, const char *nome) {
        const TStRavoDato *d = s.Costanti.valore(QLatin1String(nome));
        return d ? d->testo() : QStringLiteral("<assente>");
    }
    static std::vector<size_t> righePerTestata(const TStRavoStampa &s) {
        std::vector<size_t> n;
        for (const TStRavoTestata &t : s.Testate) n.push_back(t.Righe.size());
        return n;
    }
};

// 31 rows at 15 per page: headers of 15, 15 and 1 rows, NRIGA 1 to 31 over
// the whole printout, each header's IMPORTOPAGINA the sum of its rows and
// IMPORTOTOTALE the sum of all; a member of a grouping is left out.
TEST_F(StampaIntScad, ThirtyOneRowsAtFifteenPerPageGiveHeadersOfFifteenFifteenAndOne) {
    rate(1, 31);
    test::rataCompleta(archivio, true, 40, QDate(2024, 3, 10), QStringLiteral("C1"),
                       {{QStringLiteral("RAGGRUPPATO"), 1}, {QStringLiteral("CODICEINTRAGGRUPP"), 5}});
    test::definizione(archivio, true, 1, u("Rate di marzo"), {{QStringLiteral("TIPOREPORT"), 1}});
    Sessione s(archivio.cartella());
    const auto lavoro = stampa(s, 1);
    ASSERT_TRUE(lavoro) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.messaggi.testi().isEmpty());

    EXPECT_EQ(righePerTestata(*lavoro), (std::vector<size_t>{15, 15, 1}));
    QStringList nriga, codici;
    Centesimi totale;
    for (size_t t = 0; t < lavoro->Testate.size(); ++t) {
        Centesimi pagina;
        for (const TStRavoRiga &r : lavoro->Testate[t].Righe) {
            nriga << campo(r, *lavoro, "NRIGA");
            codici << campo(r, *lavoro, "NUMERODOCUMENTO");
            pagina += r.Valori[static_cast<size_t>(lavoro->Campi.indice(QStringLiteral("IMPORTORATA")))].importo();
        }
        ASSERT_EQ(lavoro->Testate[t].Variabili.size(), 1u);
        EXPECT_EQ(lavoro->Testate[t].Variabili[0].nome(), QStringLiteral("IMPORTOPAGINA"));
        EXPECT_EQ(lavoro->Testate[t].Variabili[0].importo(), pagina) << t;
        totale += pagina;
    }
    QStringList attesi, numeri;
    for (int i = 1; i <= 31; ++i) {
        attesi << QString::number(i);
        numeri << QStringLiteral("F%1").arg(i);
    }
    EXPECT_EQ(nriga, attesi);
    EXPECT_EQ(codici, numeri); // in the interrogation's order, without the member F40
    // 31 rows of 100 + code + 0.25: 3100 + 496 + 7.75
    EXPECT_EQ(totale, Centesimi(360375));
    EXPECT_EQ(costante(*lavoro, "IMPORTOTOTALE"), QStringLiteral("3603,75"));
    EXPECT_EQ(lavoro->Testate[0].Variabili[0].testo(), QStringLiteral("1623,75")); // codes 1..15

    // The parameters and constants of the detail list, in their order.
    EXPECT_EQ(lavoro->Parametri.Report, archivio.percorso(QStringLiteral("Report/Scadenze.LST")));
    EXPECT_EQ(lavoro->Parametri.DirectoryTemp, archivio.cartellaTemporanea());
    EXPECT_EQ(lavoro->Parametri.TitoloStampa, QStringLiteral("Stampa interrogazione scadenze"));
    EXPECT_TRUE(lavoro->Parametri.MostraProgressBar);
    EXPECT_FALSE(lavoro->Parametri.MostraPrintDialog);
    EXPECT_EQ(lavoro->Azione, kAzioneFinestra);
    QStringList costanti;
    for (const TStRavoDato &c : lavoro->Costanti.elenco()) costanti << c.nome();
    EXPECT_EQ(costanti, (QStringList{u("TITOLO"), u("DATASTAMPA"), u("IMPORTOTOTALE"), u("RIPORTADATA"),
                                     u("RIPORTATOTALEPARZ"), u("RIPORTATOTALE")}));
    EXPECT_EQ(costante(*lavoro, "TITOLO"), u("Rate di marzo"));
    EXPECT_EQ(lavoro->Campi.elenco().size(), 26u);

    // The session is gone and the interrogation free.
    EXPECT_EQ(righeEditaSca(), 0);
    Sessione altro(archivio.cartella(), 2);
    EXPECT_TRUE(altro.dm->CheckLockIntScaC(QStringLiteral("1"), true));
}

// Kinds 2 and 4 take the offset off each page: 15 less 4 is 11 rows a page,
// an offset of 20 leaves one; kind 1 ignores the offset.
TEST_F(StampaIntScad, ReportKindsTwoAndFourTakeTheOffsetOffEachPage) {
    rate(1, 23);
    test::definizione(archivio, true, 1, u("Rate"));
    Sessione s(archivio.cartella());
    const struct {
        int tipoReport;
        const char *offset;
        std::vector<size_t> attese;
        const char *report;
    } casi[] = {
        {2, "4", {11, 11, 1}, "Report/ScadenzeNote.LST"},
        {4, "4", {11, 11, 1}, "Report/ScadenzeBonifici.LST"},
        {2, "20", std::vector<size_t>(23, 1), "Report/ScadenzeNote.LST"},
        {1, "20", {15, 8}, "Report/Scadenze.LST"},
        {2, "nessuno", {11, 11, 1}, "Report/ScadenzeNote.LST"}, // not a number: 4
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.offset) + " " + std::to_string(c.tipoReport));
        archivio.esegui(QStringLiteral("UPDATE INTSCAC SET TIPOREPORT=? WHERE ID=1"), {c.tipoReport});
        s.sessione->SettaValoreTabX(QStringLiteral("IntScadSt_OffsetRighePerPag"), QLatin1String(c.offset));
        const auto lavoro = stampa(s, 1);
        ASSERT_TRUE(lavoro) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(righePerTestata(*lavoro), c.attese);
        EXPECT_EQ(lavoro->Parametri.Report, archivio.percorso(QLatin1String(c.report)));
    }
}

// Kind 3: one header with the sum of each due date, credit notes negative
// only when the interrogation deducts them; the print date as stored unless
// today's is asked.
TEST_F(StampaIntScad, TotalsByDueDateCountCreditNotesNegativeOnlyWhenDeducted) {
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 5), QStringLiteral("C1"), {{u("IMPORTORATA"), u("1234.50")}});
    test::rataCompleta(archivio, true, 2, QDate(2024, 3, 5), QStringLiteral("C2"),
                       {{u("IMPORTORATA"), u("200.00")}, {u("TIPODOC"), 1}, {u("NUMERODOCUMENTO"), u("NC1")}});
    test::rataCompleta(archivio, true, 3, QDate(2024, 3, 1), QStringLiteral("C3"), {{u("IMPORTORATA"), u("10.05")}});
    test::definizione(archivio, true, 1, u("Totali"),
                      {{u("TIPOREPORT"), 3}, {u("SELEZIONE1"), 2}, {u("DATASTAMPA"), QDate(2024, 2, 1)}});
    Sessione s(archivio.cartella());
    s.sessione->SettaValoreTabX(QStringLiteral("IntScadSt_RiportaData"), QStringLiteral("1"));

    auto righe = [](const TStRavoStampa &l) {
        QStringList r;
        for (const TStRavoRiga &riga : l.Testate.at(0).Righe) r << campo(riga, l, "DATASCADENZA") + u(" ") + campo(riga, l, "IMPORTO");
        return r;
    };
    auto lavoro = stampa(s, 1);
    ASSERT_TRUE(lavoro) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(lavoro->Testate.size(), 1u);
    EXPECT_EQ(righe(*lavoro), (QStringList{u("01/03/2024 10,05"), u("05/03/2024 1434,5")}));
    EXPECT_EQ(lavoro->Parametri.Report, archivio.percorso(QStringLiteral("Report/ScadenzeTotali.LST")));
    QStringList costanti;
    for (const TStRavoDato &c : lavoro->Costanti.elenco()) costanti << c.nome() + u("=") + c.testo();
    EXPECT_EQ(costanti, (QStringList{u("TITOLO=Totali"), u("DATASTAMPA=01/02/2024"), u("RIPORTADATA=1")}));
    EXPECT_TRUE(lavoro->Variabili.vuota());

    archivio.esegui(QStringLiteral("UPDATE INTSCAC SET NOTECREDITODETR=1 WHERE ID=1"));
    s.sessione->SettaValoreTabX(QStringLiteral("IntScadSt_TipoData"), QStringLiteral("Odierna"));
    lavoro = stampa(s, 1);
    ASSERT_TRUE(lavoro);
    EXPECT_EQ(righe(*lavoro), (QStringList{u("01/03/2024 10,05"), u("05/03/2024 1034,5")}));
    EXPECT_EQ(costante(*lavoro, "DATASTAMPA"), QDate::currentDate().toString(u("dd/MM/yyyy")));
    EXPECT_EQ(righeEditaSca(), 0);
}

// The person's data are the alternate customer's only when the company
// works with alternate customers and the row names one; the name is wrapped
// into RAGSOC1 and RAGSOC2, a note's lines joined and cut at 64, and a
// credit note deducted shows as a negative NC row.
TEST_F(StampaIntScad, RowsCarryTheAlternateCustomerOnlyWhenTheCompanyWorksWithIt) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=?, INDIRIZZO=?, CITTA=?, PROVINCIA=?, PI=? WHERE CODICE='C1'"),
                    {u("COSTRUZIONI MECCANICHE BRIANZOLE S.R.L."), u("Via Roma 1"), u("Monza"), u("MB"), u("01234567890")});
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=?, INDIRIZZO=?, CITTA=?, PROVINCIA=? WHERE CODICE='C2'"),
                    {u("Filiale di Lecco"), u("Corso Martiri 7"), u("Lecco"), u("LC")});
    test::rataCompleta(archivio, true, 1, QDate(2024, 3, 5), QStringLiteral("C1"),
                       {{u("NOTE"), u("prima riga\r\nseconda riga, e poi un testo abbastanza lungo da passare i 64 caratteri")},
                        {u("TIPODOC"), 1}});
    test::rataCompleta(archivio, true, 2, QDate(2024, 3, 6), QStringLiteral("C1"), {{u("CODICEPERSONAALTERNATIVO"), QVariant()}});
    test::definizione(archivio, true, 1, u("Alternativi"),
                      {{u("TIPOREPORT"), 1}, {u("SELEZIONE1"), 2}, {u("NOTECREDITODETR"), 1}});
    Sessione s(archivio.cartella());

    auto anagrafica = [](const TStRavoStampa &l) {
        QStringList r;
        for (const TStRavoRiga &riga : l.Testate.at(0).Righe)
            r << QStringList{campo(riga, l, "RAGSOC"), campo(riga, l, "RAGSOC1"), campo(riga, l, "RAGSOC2"),
                             campo(riga, l, "INDIRIZZO"), campo(riga, l, "CITTA"), campo(riga, l, "PROVINCIA")}
                     .join(u("|"));
        return r;
    };
    auto lavoro = stampa(s, 1);
    ASSERT_TRUE(lavoro) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    const QString c1 = u("COSTRUZIONI MECCANICHE BRIANZOLE S.R.L.|COSTRUZIONI MECCANICHE BRIANZOLE|S.R.L.|Via Roma 1|Monza|MB");
    EXPECT_EQ(anagrafica(*lavoro), (QStringList{c1, c1}));
    const TStRavoRiga &prima = lavoro->Testate.at(0).Righe.at(0);
    EXPECT_EQ(campo(prima, *lavoro, "NOTE"), u("prima riga seconda riga, e poi un testo abbastanza lungo da pass"));
    EXPECT_EQ(campo(prima, *lavoro, "TIPODOC"), u("NC"));
    EXPECT_EQ(campo(prima, *lavoro, "IMPORTORATA"), u("-101,25"));
    EXPECT_EQ(campo(prima, *lavoro, "PI"), u("01234567890"));
    EXPECT_EQ(campo(prima, *lavoro, "TIPOPAGAMENTO"), u("RiBa"));
    EXPECT_EQ(campo(prima, *lavoro, "DATADOCUMENTO"), u("10/01/2024"));
    EXPECT_EQ(costante(*lavoro, "IMPORTOTOTALE"), u("1"));

    s.sessione->SettaValoreTabX(QStringLiteral("AbilitaCodPersAlternativo"), QStringLiteral("1"));
    lavoro = stampa(s, 1);
    ASSERT_TRUE(lavoro);
    EXPECT_EQ(anagrafica(*lavoro),
              (QStringList{u("Filiale di Lecco|Filiale di Lecco||Corso Martiri 7|Lecco|LC"), c1}));
    // The fiscal codes stay the person's.
    EXPECT_EQ(campo(lavoro->Testate.at(0).Righe.at(0), *lavoro, "PI"), u("01234567890"));
}

// A history snapshot prints its frozen rows, without probing any lock.
TEST_F(StampaIntScad, PrintsAHistorySnapshotsFrozenRows) {
    rate(1, 3);
    test::definizione(archivio, true, 1, u("Rate"), {{u("TIPOREPORT"), 1}});
    const qint64 storico = storici::ScriviStoricizzazione(archivio.ditta(), 0, 1, u("Fotografia"));
    archivio.esegui(QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO=2"));
    Sessione s(archivio.cartella());
    const auto lavoro = stampa(s, storico, 0, true);
    ASSERT_TRUE(lavoro) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(righePerTestata(*lavoro), std::vector<size_t>{3});
    EXPECT_EQ(costante(*lavoro, "TITOLO"), u("Fotografia"));
    EXPECT_EQ(righeEditaSca(), 0);
}

// What cannot be printed is refused with the window's texts, and nothing is
// left in the session table.
TEST_F(StampaIntScad, RefusesWhatCannotBePrintedWithTheWindowsTexts) {
    rate(1, 2);
    test::definizione(archivio, true, 1, u("Rate"), {{u("TIPOREPORT"), 1}});
    test::definizione(archivio, true, 2, u("Nessuna"), {{u("DATASCADENZAFINALE"), QDate(2000, 1, 1)}});
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (7, 'Vuoto')"));
    Sessione s(archivio.cartella());
    Sessione altro(archivio.cartella(), 2);
    ASSERT_TRUE(altro.dm->CheckLockIntScaC(QStringLiteral("1"), true));

    const struct {
        std::optional<qint64> id;
        bool storico;
        const char *messaggio;
    } casi[] = {
        {std::nullopt, false, "Nessuna interrogazione selezionata"},
        {1, false, "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata eliminata"},
        {99, false, "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata eliminata"},
        {2, false, "Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"},
        {7, true, "Non sono state trovati dettagli per questa storicizzazione"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio);
        s.messaggi.svuota();
        EXPECT_FALSE(stampa(s, c.id, 0, c.storico));
        EXPECT_EQ(s.messaggi.testi(), QStringList{u(c.messaggio)});
        EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
    }
    EXPECT_EQ(righeEditaSca(), 0);
}

// The job reaches the engine as its XML file; a missing engine is told as
// the printout's error; the job file (names, bank coordinates) goes however
// the call ends, and the session is cleared all the same.
TEST_F(StampaIntScad, HandsTheJobFileToTheEngineAndReportsAMissingOne) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE='C1'"), {u("Rossi & Figli à €")});
    rate(1, 2);
    test::definizione(archivio, true, 1, u("Rate <marzo>"), {{u("TIPOREPORT"), 1}});
    Sessione s(archivio.cartella());
    QTemporaryDir dir;
    const QString copia = dir.filePath(u("copia.xml"));
    qputenv("QUIRAL_MOTORE_COPIA", QFile::encodeName(copia));

    OpzioniStampa o;
    o.esegui = [](const TStRavoStampa &j) {
        TStRavoStampa lavoro = j;
        lavoro.setLibreriaMotore(QString::fromUtf8(QUIRAL_MOTORE_PROVA));
        return lavoro.Esegui();
    };
    EXPECT_TRUE(StampaInterrogazione(*s.dm, 0, false, 1, avanzamento, o)) << s.messaggi.testi().join(u("\n")).toStdString();
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(xml.contains(u("<RAGSOC1>Rossi &#38; Figli &#224; &#128;</RAGSOC1>\r\n"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<Valore>Rate &#60;marzo&#62;</Valore>")));
    EXPECT_TRUE(xml.contains(u("<Azione>MostraFinestraBrivo</Azione>")));
    EXPECT_TRUE(QDir(archivio.cartellaTemporanea()).entryList({u("*.xml")}, QDir::Files).isEmpty());
    qunsetenv("QUIRAL_MOTORE_COPIA");

    o.esegui = [](const TStRavoStampa &j) {
        TStRavoStampa lavoro = j;
        lavoro.setLibreriaMotore(u("libMotoreAssente.so"));
        return lavoro.Esegui();
    };
    s.messaggi.svuota();
    EXPECT_FALSE(StampaInterrogazione(*s.dm, 0, false, 1, avanzamento, o));
    EXPECT_EQ(s.messaggi.testi(), QStringList{u("Errore durante la stampa:\rlibMotoreAssente.so non trovata")});
    EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Errore);
    const QStringList lasciati =
        QDir(archivio.cartellaTemporanea()).entryList({u("*.xml"), u("*.quiral-tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(lasciati.isEmpty()) << lasciati.join(u(" ")).toStdString();
    EXPECT_EQ(righeEditaSca(), 0);
}

// The bank data of the customer installments that differ from their
// customer's are listed, one line each, for information: the printout goes
// on. A member of a grouping is not listed.
TEST_F(StampaIntScad, ListsTheBankDataFindingsAndPrintsAnyway) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET CODICEBANCAABI='99999' WHERE CODICE='C1'"));
    rate(1, 2, {{u("CODICEBANCAABI"), u("03069")}});
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEINTRAGGRUPP=1 WHERE CODICEINTERNO=2"));
    test::definizione(archivio, true, 1, u("Rate"), {{u("TIPOREPORT"), 1}});
    Sessione s(archivio.cartella());
    QStringList elencate;
    bool stampata = false;
    OpzioniStampa o;
    o.mostraDiscrepanze = [&](const QStringList &righe) { elencate = righe; };
    o.esegui = [&](const TStRavoStampa &) { return stampata = true; };
    EXPECT_TRUE(StampaInterrogazione(*s.dm, 0, false, 1, avanzamento, o)) << s.messaggi.testi().join(u("\n")).toStdString();
    EXPECT_TRUE(stampata);
    ASSERT_EQ(elencate.size(), 1) << elencate.join(u("\n")).toStdString();
    EXPECT_TRUE(elencate.front().startsWith(u("Doc. F1 del 10/01/2024, cliente C1, rata 1: "))) << elencate.front().toStdString();
    EXPECT_EQ(righeEditaSca(), 0);
}

// With a PDF file asked for, the engine exports the job to it with no window.
TEST_F(StampaIntScad, AsksTheEngineForThePdfFileWhenOneIsGiven) {
    rate(1, 1);
    test::definizione(archivio, true, 1, u("Rate"), {{u("TIPOREPORT"), 1}});
    Sessione s(archivio.cartella());
    std::optional<TStRavoStampa> lavoro;
    OpzioniStampa o;
    o.filePdf = u("/tmp/stampa.pdf");
    o.esegui = [&lavoro](const TStRavoStampa &j) {
        lavoro = j;
        return true;
    };
    ASSERT_TRUE(StampaInterrogazione(*s.dm, 0, false, 1, avanzamento, o));
    ASSERT_TRUE(lavoro);
    EXPECT_EQ(lavoro->Azione, kAzioneExport);
    EXPECT_EQ(lavoro->Parametri.File.Nome, u("/tmp/stampa.pdf"));
    EXPECT_NE(lavoro->Parametri.File.Tipo, 2);
    EXPECT_NE(lavoro->Parametri.File.Tipo, 3);
    EXPECT_TRUE(lavoro->Parametri.File.GeneraImplicitamente);
}

} // namespace
