// The searches of the data module through the company module's dialogs:
// the requests, the library loaded by name, the dialog returning the
// chosen key, and what happens when any part is missing or wrong.

#include "Archivio.h"
#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "DMQuiralF_Ricerche.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "RichiestaRavo.h"
#include "Sql.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ricerche::Ricerca;

// ------------------------------------------------------------ requests

TEST(Richieste, RequestTextIsExactlyTheAgreedOne) {
    // The whole request is compared as one string, so any change in element order, labels or
    // numbers fails here. The given key "C01" is written as the value of a PosizionaCampo entry,
    // named after CODICE, the only return field.
    EXPECT_EQ(ricerche::RichiestaRicerca(ricerche::Descrizione(Ricerca::Cliente), 520, QStringLiteral("C01")),
              QStringLiteral("<RavoForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgettoForm>520</CodiceProgettoForm>"
                             "<SituazioneForm>17</SituazioneForm><CodiceProgetto>520</CodiceProgetto>"
                             "<SituazioneRavoGrid>18</SituazioneRavoGrid><CampiRic><CampoRic><Nome>CODICE</Nome>"
                             "<Etichetta>Codice</Etichetta></CampoRic><CampoRic><Nome>RAGSOC</Nome><Etichetta>Rag. Soc."
                             "</Etichetta></CampoRic></CampiRic><FocusIniziale>CODICE</FocusIniziale><CampiRitorno>"
                             "<CampoRitorno>CODICE</CampoRitorno></CampiRitorno><PosizionaCampo><Campo><NomeCampo>CODICE"
                             "</NomeCampo><ValoreCampo>C01</ValoreCampo></Campo></PosizionaCampo></RavoForm>"));
    // With an empty key, no PosizionaCampo element is written at all. The initial focus is
    // DATADOCUMENTO, not ID, which is the first search field.
    EXPECT_EQ(ricerche::RichiestaRicerca(ricerche::Descrizione(Ricerca::FatturaCar), 520, {}),
              QStringLiteral("<RavoForm><NomeTabella>FATTURECAR</NomeTabella><CodiceProgettoForm>520</CodiceProgettoForm>"
                             "<SituazioneForm>11</SituazioneForm><CodiceProgetto>520</CodiceProgetto>"
                             "<SituazioneRavoGrid>12</SituazioneRavoGrid><CampiRic>"
                             "<CampoRic><Nome>ID</Nome><Etichetta>ID</Etichetta></CampoRic>"
                             "<CampoRic><Nome>LINEA</Nome><Etichetta>Linea</Etichetta></CampoRic>"
                             "<CampoRic><Nome>DATADOCUMENTO</Nome><Etichetta>Data doc.</Etichetta></CampoRic>"
                             "<CampoRic><Nome>NDOCUMENTO</Nome><Etichetta>Num. doc.</Etichetta></CampoRic>"
                             "<CampoRic><Nome>CODICEFORNITORE</Nome><Etichetta>Cod. For.</Etichetta></CampoRic>"
                             "</CampiRic><FocusIniziale>DATADOCUMENTO</FocusIniziale><CampiRitorno><CampoRitorno>ID"
                             "</CampoRitorno></CampiRitorno></RavoForm>"));
    // A key with XML's own characters still arrives as it was.
    const QString conSegni = ricerche::RichiestaRicerca(ricerche::Descrizione(Ricerca::Cliente), 520, QStringLiteral("A&<B>"));
    QString errore;
    // LeggiRichiesta takes UTF-8 bytes and gives back a result that tests false on failure, with
    // the reason left in errore. The ASSERT stops the test before the result is dereferenced.
    const auto letta = LeggiRichiesta(conSegni.toUtf8(), errore);
    ASSERT_TRUE(letta) << errore.toStdString();
    // The round trip only holds if the writer escapes &, < and > and the reader turns them back.
    // posizionaValori keeps the raw value, not the escaped text.
    EXPECT_EQ(letta->posizionaValori, (QStringList{"A&<B>"}));
    // Only the two search fields of the customer search are expected, in their written order. The
    // second one keeps its label with the dot and space.
    EXPECT_EQ(letta->campi.size(), 2u);
    EXPECT_EQ(letta->campi[1].etichetta, QStringLiteral("Rag. Soc."));
}

// The requests, in order, are: empty; cut off mid-element; a wrong root; no return field; no
// table; a non-numeric SituazioneForm; and a second root after a complete one. Each must fail and
// must also give a non-empty reason.
TEST(Richieste, MalformedRequestsAreRefusedWithAReason) {
    const char *casi[] = {
        "",
        "<RavoForm><NomeTabella>CLIENTI",
        "<Altro><NomeTabella>CLIENTI</NomeTabella></Altro>",
        "<RavoForm><NomeTabella>CLIENTI</NomeTabella></RavoForm>", // nothing to return
        "<RavoForm><CampiRitorno><CampoRitorno>ID</CampoRitorno></CampiRitorno></RavoForm>",
        "<RavoForm><NomeTabella>CLIENTI</NomeTabella><SituazioneForm>diciassette</SituazioneForm>"
        "<CampiRitorno><CampoRitorno>CODICE</CampoRitorno></CampiRitorno></RavoForm>",
        "<RavoForm><NomeTabella>CLIENTI</NomeTabella><CampiRitorno><CampoRitorno>CODICE</CampoRitorno>"
        "</CampiRitorno></RavoForm><RavoForm>",
    };
    for (const char *c : casi) {
        QString errore;
        EXPECT_FALSE(LeggiRichiesta(QByteArray(c), errore)) << c;
        EXPECT_FALSE(errore.isEmpty()) << c;
    }
}

// ------------------------------------------------------------ through the library

// What the test saw of the company module's dialog.
struct Dialogo {
    // Text of the dialog's window title, compared below with "Ricerca in " followed by the table
    // name.
    QString titolo;
    // Texts of every QLabel, in findChildren order, so the order in which the dialog creates its
    // labels is part of what is checked.
    QStringList etichette;
    // objectName of the widget that has focus in the dialog, left empty when none has it.
    QString focus;
    QString rigaCorrente; // first column of the current row
};

// Runs 'azione' on the company module's dialog once it is up. The dialog
// comes from the loaded library: it is found by name, not by class.
void suDialogo(std::function<void(QWidget *)> azione) {
    // The finder gives back a widget only when the active modal has this objectName. A message box
    // or any other modal that comes up is left alone.
    quandoApertoSe(
        []() -> QWidget * {
            QWidget *w = QApplication::activeModalWidget();
            return w && w->objectName() == QLatin1String("TRavoRicercheForm") ? w : nullptr;
        },
        azione);
}

// The snapshot must be taken inside the handler, before conferma. Once confirmed, the dialog
// closes and the search call returns.
Dialogo descrivi(QWidget *d) {
    Dialogo v;
    v.titolo = d->windowTitle();
    for (QLabel *l : d->findChildren<QLabel *>()) v.etichette << l->text();
    if (QWidget *f = d->focusWidget()) v.focus = f->objectName();
    // rigaCorrente stays empty when there is no grid named "Griglia" or it has no current index.
    auto *griglia = d->findChild<QTableView *>(QStringLiteral("Griglia"));
    if (griglia && griglia->currentIndex().isValid())
        v.rigaCorrente = griglia->model()->index(griglia->currentIndex().row(), 0).data().toString();
    return v;
}

// Relies on a QPushButton named "ButtonConferma" being a child of the dialog.
void conferma(QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("ButtonConferma"))->click(); }

// An installation as the installation builder makes it, the one the company
// module's searches open, with four customers, and the session of a window
// of user 1 on it.
class Ricerche : public ::testing::Test {
protected:
    // The installation is made current before any row is written through the window's session.
    void SetUp() override {
        installazione.rendiCorrente();
        // "A&B" sorts before "C01" ('A' comes before 'C'), so it is the first customer row. The
        // cases below that confirm without moving get "A&B" back, and its key also checks that &
        // reaches the dialog and back.
        for (auto [codice, ragsoc] : {std::pair{"C01", "Bianchi spa"}, std::pair{"C02", "Verdi & figli"},
                                      std::pair{"C03", "Rossi s.r.l."}, std::pair{"A&B", "Segni <speciali>"}})
            esegui("INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES (?, ?)", {QString::fromUtf8(codice), QString::fromUtf8(ragsoc)});
    }
    void esegui(const char *sql, const QVariantList &parametri = {}) {
        test::esegui(ditta(), QString::fromUtf8(sql), parametri);
    }
    db::Connection &ditta() { return finestra.sessione->IBDatabase1; }
    TDataModuleQuiralF &dm() { return *finestra.dm; }

    // Declared before finestra, so it is built first and its folder exists when the session is
    // built. Members are destroyed in reverse order, so the session goes before the installation.
    test::Installazione installazione;
    test::Sessione finestra{installazione.cartella()};
};

// Each searched table gets one row, so confirming the row the dialog starts on returns a known
// key. The key tells which table was opened.
TEST_F(Ricerche, EachSearchOpensItsTableAndReturnsItsKey) {
    esegui("INSERT INTO FORNITO (CODICE, RAGSOC) VALUES ('F01', 'Fornitore uno')");
    esegui("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Banca cinque')");
    esegui("INSERT INTO PAGAMENT (CODICE, DESCRIZIONE) VALUES (7, 'RiBa 30')");
    esegui("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE) VALUES (3, 'SOLL1', 'Primo sollecito')");
    // Customer documents get ID 11 and supplier documents get ID 12, so a search that opens the
    // wrong side returns the other ID.
    for (const char *t : {"FATTURE", "ORDC"})
        esegui((QStringLiteral("INSERT INTO %1 (ID, DATADOCUMENTO, NDOCUMENTO, CODICECLIENTE) VALUES (11, '2024-03-01', '1', 'C01')")
                    .arg(QLatin1String(t)))
                   .toUtf8()
                   .constData());
    for (const char *t : {"FATTURECAR", "ORDF"})
        esegui((QStringLiteral("INSERT INTO %1 (ID, DATADOCUMENTO, NDOCUMENTO, CODICEFORNITORE) VALUES (12, '2024-03-01', '1', 'F01')")
                    .arg(QLatin1String(t)))
                   .toUtf8()
                   .constData());

    // These four labels are shared by the four document searches. Each case adds the label of the
    // customer or supplier column.
    const QStringList documento{"ID", "Linea", "Data doc.", "Num. doc."};
    struct Caso {
        const char *nome;
        std::function<QString()> ricerca;
        QString tabella;
        QStringList etichette;
        QString focus;
        QString chiave;
    } casi[] = {
        {"RicercaFattura", [&] { return dm().RicercaFattura(); }, "FATTURE", documento + QStringList{"Cod. Cli."},
         "EditRicerca_DATADOCUMENTO", "11"},
        {"RicercaFatturaCar", [&] { return dm().RicercaFatturaCar(); }, "FATTURECAR", documento + QStringList{"Cod. For."},
         "EditRicerca_DATADOCUMENTO", "12"},
        {"RicercaOrdineCli", [&] { return dm().RicercaOrdineCli(); }, "ORDC", documento + QStringList{"Cod. Cli."},
         "EditRicerca_DATADOCUMENTO", "11"},
        {"RicercaOrdineFor", [&] { return dm().RicercaOrdineFor(); }, "ORDF", documento + QStringList{"Cod. For."},
         "EditRicerca_DATADOCUMENTO", "12"},
        {"RicercaCliente", [&] { return dm().RicercaCliente(); }, "CLIENTI", {"Codice", "Rag. Soc."}, "EditRicerca_CODICE", "A&B"},
        {"RicercaFornitore", [&] { return dm().RicercaFornitore(); }, "FORNITO", {"Codice", "Rag. Soc."}, "EditRicerca_CODICE", "F01"},
        {"RicercaBanca", [&] { return dm().RicercaBanca(); }, "BANCHE", {"Codice", "Conto", "Descrizione", "ABI", "CAB"},
         "EditRicerca_CODICE", "5"},
        {"RicercaPagamento", [&] { return dm().RicercaPagamento(); }, "PAGAMENT", {"Codice", "Descrizione"}, "EditRicerca_CODICE", "7"},
        {"RicercaFraseSegnalazScad", [&] { return dm().RicercaFraseSegnalazScad(); }, "FRASISEGNALAZSCAD",
         {"Titolo", "Descrizione"}, "EditRicerca_TITOLO", "3"},
    };
    // The handler is set before each search call, because the call shows a modal dialog and
    // returns only after the handler has confirmed it.
    for (const auto &c : casi) {
        Dialogo visto;
        suDialogo([&](QWidget *d) {
            visto = descrivi(d);
            conferma(d);
        });
        EXPECT_EQ(c.ricerca(), c.chiave) << c.nome;
        EXPECT_EQ(visto.titolo, QStringLiteral("Ricerca in ") + c.tabella) << c.nome;
        EXPECT_EQ(visto.etichette, c.etichette) << c.nome;
        EXPECT_EQ(visto.focus, c.focus) << c.nome;
    }
    // None of the nine searches may leave a message in the window's session.
    EXPECT_TRUE(finestra.messaggi.testi().isEmpty()) << finestra.messaggi.testi().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Ricerche, DialogStartsOnTheKeyAndNarrowsAsTheUserTypes) {
    Dialogo visto;
    suDialogo([&](QWidget *d) {
        visto = descrivi(d);
        conferma(d);
    });
    // The key passed as argument is where the dialog starts: its current row is C03 and confirming
    // it returns C03.
    EXPECT_EQ(dm().RicercaCliente(QStringLiteral("C03")), QStringLiteral("C03"));
    EXPECT_EQ(visto.rigaCorrente, QStringLiteral("C03"));

    suDialogo([&](QWidget *d) { conferma(d); });
    EXPECT_EQ(dm().RicercaCliente(QStringLiteral("A&B")), QStringLiteral("A&B"));

    // A name typed in its field: the list narrows, Enter chooses.
    suDialogo([&](QWidget *d) {
        // Only "Verdi & figli" matches "ver" when case is ignored, so getting C02 shows that the
        // narrowing ignores case and that Enter confirms.
        auto *ragsoc = d->findChild<QLineEdit *>(QStringLiteral("EditRicerca_RAGSOC"));
        QTest::keyClicks(ragsoc, QStringLiteral("ver"));
        QTest::keyClick(ragsoc, Qt::Key_Return);
    });
    EXPECT_EQ(dm().RicercaCliente(), QStringLiteral("C02"));

    // Cancelled: nothing chosen.
    suDialogo([&](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla"))->click(); });
    // Cancelling gives back an empty string even though a starting key was given.
    EXPECT_EQ(dm().RicercaCliente(QStringLiteral("C01")), QString());

    // Two return columns come back joined by ";"; the dialog's placement is
    // stored under its own situation.
    const QString richiesta = QStringLiteral(
        "<RavoForm><NomeTabella>clienti</NomeTabella><CodiceProgettoForm>519</CodiceProgettoForm><SituazioneForm>9"
        "</SituazioneForm><CodiceProgetto>519</CodiceProgetto><SituazioneRavoGrid>10</SituazioneRavoGrid><CampiRic>"
        "<CampoRic><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></CampoRic></CampiRic><FocusIniziale>CODICE"
        "</FocusIniziale><CampiRitorno><CampoRitorno>CODICE</CampoRitorno><CampoRitorno>ragsoc</CampoRitorno>"
        "</CampiRitorno><PosizionaCampo><Campo><NomeCampo>CODICE</NomeCampo><ValoreCampo>C02</ValoreCampo></Campo>"
        "</PosizionaCampo></RavoForm>");
    suDialogo([&](QWidget *d) { conferma(d); });
    // The lower-case table and field names are accepted. The result joins the two return fields
    // with ";" in request order, from the row that positioning on C02 selected.
    EXPECT_EQ(dm().RicercaRavoForm(richiesta), QStringLiteral("C02;Verdi & figli"));
    // One placement row for the dialog, stored under the project and SituazioneForm of this
    // request.
    EXPECT_EQ(test::valoreSingolo(ditta(),
                                  QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=519 AND CODICESITUAZIONE=9"))
                  .toInt(),
              1);
    // The grid's layout rows under SituazioneRavoGrid 10 must be as many as the columns of
    // CLIENTI, counted from Firebird's RDB$RELATION_FIELDS.
    EXPECT_EQ(test::valoreSingolo(ditta(),
                                  QStringLiteral("SELECT COUNT(*) FROM STOASP1 WHERE CODICEPROGETTO=519 AND CODICESITUAZIONE=10"))
                  .toInt(),
              test::valoreSingolo(ditta(),
                                  QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='CLIENTI'"))
                  .toInt())
        << "the dialog's grid keeps its layout";
}

TEST_F(Ricerche, PositioningReadsTheListOnlyUpToTheKey) {
    // Adds 3000 customers, K0000 to K2999. LPAD pads the number to four digits, so the text order
    // of the keys follows their numeric order.
    test::esegui(ditta(),
                 QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
                                "INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('K' || LPAD(:I, 4, '0'), 'Cliente ' || :I); "
                                "I = I + 1; END END"));
    // The model's rowCount here is the number of rows read into the grid so far.
    auto righeLette = [](QWidget *d) { return d->findChild<QTableView *>(QStringLiteral("Griglia"))->model()->rowCount(); };
    int lette = 0;
    Dialogo visto;
    suDialogo([&](QWidget *d) {
        visto = descrivi(d);
        lette = righeLette(d);
        conferma(d);
    });
    EXPECT_EQ(dm().RicercaCliente(QStringLiteral("K1500")), QStringLiteral("K1500"));
    EXPECT_EQ(visto.rigaCorrente, QStringLiteral("K1500"));
    // In text order, the four customers from SetUp come first, so K1500 is row 1505 of 3004.
    // Reading it needs more than 1500 rows, and fewer than 3004 shows the list was not read to its
    // end.
    EXPECT_GT(lette, 1500);
    EXPECT_LT(lette, 3004);

    // A key that is not there reads nothing beyond the first rows.
    suDialogo([&](QWidget *d) {
        visto = descrivi(d);
        lette = righeLette(d);
        conferma(d);
    });
    // K9999 is past every key. The dialog stays on the first row, "A&B", and reads fewer than 1000
    // rows.
    EXPECT_EQ(dm().RicercaCliente(QStringLiteral("K9999")), QStringLiteral("A&B"));
    EXPECT_LT(lette, 1000);
}

TEST_F(Ricerche, WrongRequestsWarnAndChooseNothing) {
    // chiudi collects the text of each message the search shows. Each case expects exactly one.
    ChiudiModali chiudi;
    // Each request ends with a valid return field, so only the table or field under test is wrong.
    const QString finale = QStringLiteral("<CampiRitorno><CampoRitorno>CODICE</CampoRitorno></CampiRitorno></RavoForm>");
    struct Caso {
        QString richiesta;
        QString avviso;
    } casi[] = {
        {"<RavoForm><NomeTabella>CLIENTI", "Attenzione: richiesta di ricerca non valida:"},
        {"<RavoForm><NomeTabella>NONESISTE</NomeTabella>" + finale, "Attenzione: la tabella \"NONESISTE\" non esiste nell'archivio"},
        {"<RavoForm><NomeTabella>CLIENTI WHERE 1=0</NomeTabella>" + finale,
         "Attenzione: la tabella \"CLIENTI WHERE 1=0\" non esiste nell'archivio"},
        {"<RavoForm><NomeTabella>CLIENTI</NomeTabella><CampiRic><CampoRic><Nome>RAGSOC) OR (1=1</Nome></CampoRic></CampiRic>" + finale,
         "Attenzione: il campo \"RAGSOC) OR (1=1\" non esiste nella tabella \"CLIENTI\""},
    };
    for (const auto &c : casi) {
        chiudi.testi.clear();
        // The table and field names are checked against the archive, not put into SQL. Text such
        // as "WHERE 1=0" or ") OR (1=1" is reported as a name that does not exist.
        EXPECT_EQ(dm().RicercaRavoForm(c.richiesta), QString()) << c.richiesta.toStdString();
        ASSERT_EQ(chiudi.testi.size(), 1) << c.richiesta.toStdString();
        EXPECT_TRUE(chiudi.testi[0].startsWith(c.avviso)) << chiudi.testi[0].toStdString();
    }
    // After the four requests, CLIENTI still holds only the four customers from SetUp.
    EXPECT_EQ(test::valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM CLIENTI")).toInt(), 4);
}

TEST_F(Ricerche, MissingLibraryOrFunctionIsToldAndGivesNothing) {
    MessaggiRegistrati m;
    EXPECT_EQ(ricerche::ChiamaRicerca("libNonCiSono.so", ricerche::kFunzioneRicerche, 1, QStringLiteral("<RavoForm/>"), m),
              QString());
    EXPECT_EQ(ricerche::ChiamaRicerca(ricerche::kLibreriaDittaF, "ShowRavoRicercheFormZ", 1, QStringLiteral("<RavoForm/>"), m),
              QString());
    // One warning for each call. The second one names the file behind kLibreriaDittaF.
    ASSERT_EQ(m.voci().size(), 2u);
    EXPECT_EQ(m.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(m.voci()[0].testo, QStringLiteral("Attenzione: file \"libNonCiSono.so\" mancante"));
    EXPECT_EQ(m.voci()[1].testo,
              QStringLiteral("Attenzione: funzione \"ShowRavoRicercheFormZ\" non trovata nel file \"libDittaF.so\""));
}

TEST_F(Ricerche, ResultNeverOverflowsTheCallersBuffer) {
    // RTLD_NODELETE keeps the library mapped after dlclose, so whatever it set up in the running
    // application stays valid.
    void *libreria = dlopen(ricerche::kLibreriaDittaF, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(libreria, nullptr) << dlerror();
    auto *f = reinterpret_cast<ShowRavoRicercheFormYFn>(dlsym(libreria, ricerche::kFunzioneRicerche));
    ASSERT_NE(f, nullptr);
    // With no request and no buffer, the function returns -1.
    EXPECT_EQ(f(1, 0, nullptr, nullptr, 0), -1);

    const QByteArray richiesta =
        ricerche::RichiestaRicerca(ricerche::Descrizione(Ricerca::Cliente), 520, QStringLiteral("C02")).toUtf8();
    // Five bytes, with '#' at the end as a marker that must never be overwritten.
    char piccolo[5] = {'x', 'x', 'x', 'x', '#'};
    suDialogo([&](QWidget *d) { conferma(d); });
    // "C02" plus its terminator needs 4 bytes. With room for 3 the function returns -1, writes
    // only an empty string at piccolo[0], and leaves piccolo[3] as it was.
    EXPECT_EQ(f(1, 0, richiesta.constData(), piccolo, 3), -1) << "\"C02\" needs four bytes";
    EXPECT_EQ(piccolo[0], '\0');
    EXPECT_EQ(piccolo[3], 'x');
    suDialogo([&](QWidget *d) { conferma(d); });
    // Each call shows the dialog again, so a handler is set before each one. With room for 4, the
    // function returns the length 3 and piccolo[4] keeps its '#'.
    EXPECT_EQ(f(1, 0, richiesta.constData(), piccolo, 4), 3);
    EXPECT_STREQ(piccolo, "C02");
    EXPECT_EQ(piccolo[4], '#');
    dlclose(libreria);
}

} // namespace
