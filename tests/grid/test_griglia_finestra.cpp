// The list grid as the user works it, offscreen, on a real company database:
// layouts stored and applied, sorting by the titles, the search dialog, the
// customisation window and the grid's keys.

#include "AcqAspettoDaRavoGrid.h"
#include "AvRavoGr.h"
#include "ChiudiModali.h"
#include "Colori.h"
#include "DbTest.h"
#include "Messaggi.h"
#include "ModelloAspetto.h"
#include "PRavoGrid.h"
#include "QueryRavoGrid.h"
#include "RRavoGrid.h"
#include "RavoGrid.h"
#include "Sql.h"
#include "StampaGriglia.h"
#include "StampaQt.h"
#include "Layout.h"

#include <Transaction.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {


// Four clients inserted out of key order, C03 first, so a key-ordered list visibly differs from
// the insert order. C04's name contains the acute accent the search tests look for.
class Griglia : public test::DbTest {
protected:
    void SetUp() override {
        transazione = std::make_unique<db::Transaction>(ditta());
        for (auto [codice, ragsoc, citta] : {std::tuple{"C03", "Rossi s.r.l.", "Milano"}, std::tuple{"C01", "Bianchi spa", "Roma"},
                                             std::tuple{"C02", "Verdi & figli", "Torino"}, std::tuple{"C04", "Neri l´artigiano", "Roma"}})
            test::esegui(ditta(), QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC, CITTA) VALUES (?, ?, ?)"),
                         {QString::fromUtf8(codice), QString::fromUtf8(ragsoc), QString::fromUtf8(citta)});
    }
    // Teardown goes grid, query, transaction: the grid uses the query as its source, and the query
    // was built on the transaction.
    void TearDown() override {
        griglia.reset();
        query.reset();
        transazione.reset();
    }

    // The window's part: the statement, the grid's settings, the source.
    TRavoGrid &apri(const QStringList &sql = {"SELECT CODICE, RAGSOC, CITTA", "FROM", "  CLIENTI"},
                    const QString &tabella = QStringLiteral("CLIENTI"), int utente = 1,
                    std::vector<griglia::ColonnaProgetto> progetto = {}) {
        // Each open builds a new query on the shared transaction and a new grid.
        query = std::make_unique<TRavoQuery>(ditta(), *transazione);
        griglia = std::make_unique<TRavoGrid>();
        // The design layout, project, user, situation, table name and small-table flag are all set
        // before SetSorgenteDati, which reads the grid's settings when the source is attached.
        griglia->AspettoProgetto = std::move(progetto);
        griglia->CodiceProgetto = 520;
        griglia->Utente = utente;
        griglia->setSituazione(2);
        griglia->NomeTabella = tabella;
        griglia->TabellaPiccola = true;
        griglia->setMessaggi(&messaggi);
        griglia->SetSorgenteDati(query.get());
        // The statement carries no ORDER BY. The grid adds one when the query opens, as the tests
        // read it from the statement's last line.
        query->SQL = db::Istruzione(sql);
        query->Open();
        griglia->resize(900, 300);
        // The grid is shown and exposed so the header has real section positions for the simulated
        // double clicks.
        griglia->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(griglia.get()));
        return *griglia;
    }
    // Reopens the list the way a window does: the plain statement without order or search, so
    // anything still there afterwards was put back by the grid.
    void riapri() {
        query->Close();
        query->SQL = db::Istruzione(QStringList{"SELECT CODICE, RAGSOC, CITTA", "FROM", "  CLIENTI"});
        query->Open();
    }
    // Only the rows read so far are listed, not the whole table.
    QStringList colonna(int campo = 0) const {
        QStringList out;
        for (int r = 0; r < query->RigheLette(); ++r) out << query->Valore(r, campo).toString();
        return out;
    }
    // Titles in on-screen order: logicalIndex maps each visual position back to its model column.
    QStringList titoli() const {
        QStringList out;
        const QHeaderView *h = griglia->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) out << griglia->modelloAspetto()->titolo(h->logicalIndex(v));
        return out;
    }
    // The click lands at the middle of the column's title. sectionViewportPosition takes the
    // logical column, so campo is a model column, not a screen position.
    void doppioClicTitolo(int campo, Qt::KeyboardModifiers m = {}) {
        QHeaderView *h = griglia->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(campo) + h->sectionSize(campo) / 2, h->height() / 2);
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, m, p);
    }
    // Number of stored layout rows for one situation and user of project 520.
    int righeAspetto(int situazione = 2, int utente = 1) {
        return test::valoreSingolo(ditta(), QStringLiteral("SELECT COUNT(*) FROM STOASP1 WHERE CODICEPROGETTO=520 AND "
                                                           "CODICESITUAZIONE=? AND CODICEUTENTE=?"),
                                   {situazione, utente})
            .toInt();
    }
    // Transaction numbers that wrote the grid's stored rows: they change
    // only when the rows are written again.
    QString versioniAspetto() {
        return test::valoreSingolo(ditta(), QStringLiteral("SELECT LIST(RDB$RECORD_VERSION) FROM STOASP1 WHERE CODICESITUAZIONE=2"))
            .toString();
    }
    // The stored sort mark of one field for user 1, situation 2; a NULL mark reads as nullopt.
    std::optional<int> marca(const QString &campo) {
        const QVariant v = test::valoreSingolo(
            ditta(), QStringLiteral("SELECT ORDINAMENTO FROM STOASP1 WHERE CODICESITUAZIONE=2 AND CODICEUTENTE=1 AND NOMECAMPO=?"),
            {campo});
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    }
    // A SETGRID row with the timer off. The search tests rely on this to see the statement change
    // right after each key instead of after the timer.
    void senzaTimer() {
        test::esegui(ditta(), QStringLiteral("INSERT INTO SETGRID (CODICEUTENTE, CODICEPROGETTO, ABILITATIMERRIC) VALUES (1, 520, 0)"));
    }

    // Collects the grid's messages so tests can check their text and kind instead of facing a
    // message box.
    MessaggiRegistrati messaggi;
    std::unique_ptr<db::Transaction> transazione;
    std::unique_ptr<TRavoQuery> query;
    std::unique_ptr<TRavoGrid> griglia;
};

// ------------------------------------------------------------ layout and order

TEST_F(Griglia, FirstOpenOrdersByKeyAndStoresTheLayoutOnceAtClose) {
    // The first open, with nothing stored, orders by the table's key.
    apri();
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CODICE"));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C02", "C03", "C04"}));
    // The layout is not written at open.
    EXPECT_EQ(righeAspetto(), 0) << "nothing is stored before the list closes";

    query->Close();
    // Close writes one row per column: field, origin and visibility, in position order.
    EXPECT_EQ(righeAspetto(), 3);
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT LIST(NOMECAMPO || ':' || ORIGINE || ':' || VISIBILE, ' ') FROM "
                                           "(SELECT * FROM STOASP1 ORDER BY POSIZIONE)")
                  .toString(),
              QStringLiteral("CODICE:CLIENTI.CODICE:1 RAGSOC:CLIENTI.RAGSOC:1 CITTA:CLIENTI.CITTA:1"));
    const QString versioni = versioniAspetto();

    // Reopening and closing with no change leaves every record version as it was.
    query->Open();
    query->Close();
    EXPECT_EQ(versioniAspetto(), versioni) << "closing again without changes writes nothing";

    // A column moved by the user: written once, then left alone.
    query->Open();
    // moveSection(2, 0) brings CITTA to the front; the close writes that once.
    griglia->horizontalHeader()->moveSection(2, 0);
    query->Close();
    const QString spostata = versioniAspetto();
    EXPECT_NE(spostata, versioni);
    query->Open();
    // The reopened grid shows the stored order, and closing again writes nothing more.
    EXPECT_EQ(titoli(), (QStringList{"CITTA", "CODICE", "RAGSOC"}));
    query->Close();
    EXPECT_EQ(versioniAspetto(), spostata);
}

TEST_F(Griglia, LayoutIsStoredHoweverTheWindowIsTornDown) {
    // Field name stored at position 0, the first column on screen.
    auto primo = [this] {
        return test::valoreSingolo(ditta(), "SELECT NOMECAMPO FROM STOASP1 WHERE CODICESITUAZIONE=2 AND POSIZIONE=0").toString();
    };
    // The grid goes first, its query still open...
    apri();
    // Destroying the grid while its query is open still stores the moved layout, with CITTA first.
    griglia->horizontalHeader()->moveSection(2, 0);
    griglia.reset();
    EXPECT_EQ(primo(), QStringLiteral("CITTA"));
    query.reset();
    // ...or the query goes first.
    apri();
    // The new grid starts from the stored order CITTA, CODICE, RAGSOC. Moving screen position 2 to
    // the front then brings RAGSOC first.
    EXPECT_EQ(titoli(), (QStringList{"CITTA", "CODICE", "RAGSOC"}));
    griglia->horizontalHeader()->moveSection(2, 0);
    // Destroying the query first also stores the layout, and neither way leaves a message.
    query.reset();
    EXPECT_EQ(primo(), QStringLiteral("RAGSOC"));
    EXPECT_TRUE(messaggi.testi().isEmpty());
}

// The stored rows put RAGSOC first with width 150 and colour 255, CODICE with title "Cod." and
// colour 0, CITTA hidden, and a fourth field the statement no longer has.
TEST_F(Griglia, StoredLayoutComesBackAfterEveryOpen) {
    // Another session stored: RAGSOC first, hidden CITTA, a title and a colour.
    test::esegui(ditta(), QStringLiteral(
        "INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSIZIONE, NOMECAMPO, LARGHEZZA, NOMECOLONNA, "
        "ORDINAMENTO, VISIBILE, COLORECOLONNA, ORIGINE) SELECT 520, 2, 1, P, N, L, T, NULL, V, C, O FROM (SELECT 0 AS P, "
        "CAST('RAGSOC' AS VARCHAR(64)) AS N, 150 AS L, CAST('Ragione sociale' AS VARCHAR(64)) AS T, 1 AS V, 255 AS C, "
        "CAST('CLIENTI.RAGSOC' AS VARCHAR(100)) AS O FROM RDB$DATABASE UNION ALL "
        "SELECT 1, 'CODICE', 60, 'Cod.', 1, 0, 'CLIENTI.CODICE' FROM RDB$DATABASE UNION ALL "
        "SELECT 2, 'CITTA', 90, 'Città', 0, NULL, 'CLIENTI.CITTA' FROM RDB$DATABASE UNION ALL "
        "SELECT 3, 'SPARITA', 90, 'Non più nella query', 1, NULL, 'CLIENTI.SPARITA' FROM RDB$DATABASE)"));
    apri();
    QHeaderView *h = griglia->horizontalHeader();
    // The missing field is dropped: only the three columns of the statement appear, in stored
    // order with stored titles.
    EXPECT_EQ(titoli(), (QStringList{"Ragione sociale", "Cod.", "Città"}));
    // Sections are logical columns: 1 is RAGSOC with its stored width, 2 is CITTA, hidden.
    EXPECT_EQ(h->sectionSize(1), 150);
    EXPECT_TRUE(h->isSectionHidden(2));
    EXPECT_EQ(query->index(0, 1).data(Qt::BackgroundRole).isValid(), false) << "the query itself has no colours";
    // Colours live in the grid's model over the query. Stored 255 shows as QColor(255, 0, 0), so
    // the low byte of the stored value is red.
    EXPECT_EQ(griglia->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(griglia->model()->index(0, 0).data(Qt::BackgroundRole).isValid()) << "colour 0 is the grid's own";

    // The hidden column keeps its width when the layout is stored again.
    h->resizeSection(1, 170);
    query->Close();
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT LIST(NOMECAMPO || '=' || LARGHEZZA, ' ') FROM (SELECT * FROM STOASP1 "
                                           "ORDER BY POSIZIONE)")
                  .toString(),
              QStringLiteral("RAGSOC=170 CODICE=60 CITTA=90"));
}

// Names in order are Bianchi, Neri, Rossi, Verdi, so sorting by RAGSOC lists C01, C04, C03, C02.
// The mark is stored at once, without closing the query.
TEST_F(Griglia, DoubleClicksOnTitlesSortAndColourTheTitles) {
    apri();
    doppioClicTitolo(1);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.RAGSOC"));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04", "C03", "C02"}));
    EXPECT_EQ(marca("RAGSOC"), 1);
    // A second double click on the same title turns it descending, stores mark 2 and colours the
    // title red.
    doppioClicTitolo(1);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.RAGSOC DESC"));
    EXPECT_EQ(marca("RAGSOC"), 2);
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(1), griglia::kRosso);

    // With Ctrl: city, then name, then code; the single sort comes along first.
    doppioClicTitolo(2, Qt::ControlModifier);
    doppioClicTitolo(0, Qt::ControlModifier);
    EXPECT_EQ(marca("RAGSOC"), -10);
    EXPECT_EQ(marca("CITTA"), 20);
    EXPECT_EQ(marca("CODICE"), 30);
    // Ctrl on RAGSOC again turns it ascending (10), so the ORDER BY lists all three columns
    // ascending in mark order.
    doppioClicTitolo(1, Qt::ControlModifier);
    EXPECT_EQ(marca("RAGSOC"), 10);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.RAGSOC,CLIENTI.CITTA,CLIENTI.CODICE"));
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(1), griglia::kRosso);
    // Each position of a multi sort has its own title colour. 0xB4B4F3 appears in the header as
    // QColor(0xF3, 0xB4, 0xB4): the stored value's low byte is red.
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(2), 0xB4B4F3);
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(0), 0x77A4FF);
    EXPECT_EQ(griglia->model()->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xF3, 0xB4, 0xB4));

    // The order survives the window reopening its list.
    riapri();
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.RAGSOC,CLIENTI.CITTA,CLIENTI.CODICE"));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04", "C03", "C02"}));
}

// The stored origin is a table column followed by extra statement text. It matches no field of the
// statement, so the mark is ignored and the key order is used.
TEST_F(Griglia, StoredOrderUsesOnlyFieldsOfTheStatement) {
    // A stored mark whose origin the statement does not have never reaches
    // its text: the key order takes over.
    test::esegui(ditta(), QStringLiteral("INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSIZIONE, "
                                         "NOMECAMPO, LARGHEZZA, ORDINAMENTO, VISIBILE, ORIGINE) VALUES "
                                         "(520, 2, 1, 0, 'RAGSOC', 80, 1, 1, 'CLIENTI.RAGSOC; DELETE FROM CLIENTI')"));
    apri();
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CODICE"));

    // An aliased table is ordered through its alias; a custom expression
    // replaces the origin.
    query->Close();
    griglia.reset();
    query.reset();
    // With the table aliased as C, the key order is written through the alias.
    apri({"SELECT C.CODICE, C.RAGSOC AS NOME", "FROM CLIENTI C"});
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY C.CODICE"));
    // The custom field NOME is sorted by its own expression in place of its origin, giving the
    // same name order as before.
    griglia->CampiPersonalizzati = {"NOME"};
    griglia->CampiPersonalizzatiDecodifica = {"UPPER(C.RAGSOC)"};
    doppioClicTitolo(1);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY UPPER(C.RAGSOC)"));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04", "C03", "C02"}));
}

// Switched to a large table whose indexed fields are CODICE and CITTA. The lower-case "codice"
// still counts, as its yellow title below shows.
TEST_F(Griglia, LargeTableRefusesColumnsThatAreNotIndexed) {
    apri();
    griglia->TabellaPiccola = false;
    griglia->CampiIndicizzati = QStringLiteral("codice;CITTA");
    const QString prima = query->testoSql();
    QSignalSpy inizio(griglia.get(), &TRavoGrid::OnInizioRicerca);
    QSignalSpy fine(griglia.get(), &TRavoGrid::OnFineRicerca);

    // Sorting by RAGSOC and searching on it are both refused, each with the same warning, and the
    // statement stays unchanged.
    doppioClicTitolo(1);
    griglia->setCurrentIndex(griglia->model()->index(0, 1));
    griglia->RicercaSuCampoCorrente();
    const QString testo = QStringLiteral("Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una "
                                         "tabella di grandi dimensioni");
    EXPECT_EQ(messaggi.testi(), (QStringList{testo, testo}));
    EXPECT_EQ(query->testoSql(), prima);
    // Between them the two refusals give one search start and one search end, so listeners are
    // never left in a search.
    EXPECT_EQ(inizio.count(), 1);
    EXPECT_EQ(fine.count(), 1) << "a refused search ends as it began";

    // An indexed column can be sorted.
    doppioClicTitolo(2);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CITTA"));
    query->Close();
    // Attaching the source again reads the changed settings.
    griglia->SetSorgenteDati(query.get()); // settings are read with the source
    query->Open();
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(0), griglia::kGiallo);
    // CODICE is coloured as indexed; CITTA carries the sort colour over its index colour.
    EXPECT_EQ(griglia->modelloAspetto()->coloreTitolo(2), griglia::kRosso) << "the sort colour comes after the index colour";
}

// The TABX parameter for user 1 disables layout memory.
TEST_F(Griglia, DisabledMemoryKeepsTheUsersLayoutUntouched) {
    test::esegui(ditta(), QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'DisabilitaMemPosGriglie', '1', 1)"));
    apri();
    // The grid works under the negated situation, -2, while Situazione still reports 2.
    EXPECT_EQ(griglia->SituazioneEffettiva(), -2);
    EXPECT_EQ(griglia->Situazione(), 2);
    // Unlike the normal case, three rows are written under -2 at open.
    EXPECT_EQ(righeAspetto(-2), 3);
    griglia->horizontalHeader()->moveSection(2, 0);
    query->Close();
    // The moved layout goes to -2, CITTA first, and nothing is written under the user's situation
    // 2.
    EXPECT_EQ(righeAspetto(2), 0);
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT NOMECAMPO FROM STOASP1 WHERE CODICESITUAZIONE=-2 AND POSIZIONE=0").toString(),
              QStringLiteral("CITTA"));
}

// ------------------------------------------------------------ search dialog

TEST_F(Griglia, SearchOnTheCurrentColumnBindsTheTextAndRemembersItsChoices) {
    // With the timer off, each typed key searches at once, so the statement can be read inside the
    // dialog.
    senzaTimer();
    apri();
    const QStringList iniziale = griglia->IstruzioneIniziale().righe();
    griglia->setCurrentIndex(griglia->model()->index(0, 1));
    QSignalSpy inizio(griglia.get(), &TRavoGrid::OnInizioRicerca);
    QSignalSpy fine(griglia.get(), &TRavoGrid::OnFineRicerca);
    QStringList visti;
    // The handler runs when the search dialog opens. It checks the defaults: ">=", upper-case,
    // ascending, and Esegui disabled for a single-column search. It chooses Contiene, types "l'a"
    // and confirms with Return.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        visti << d->windowTitle();
        EXPECT_TRUE(d->RadioMaggioreUguale->isChecked());
        EXPECT_TRUE(d->CheckUpper->isChecked());
        EXPECT_TRUE(d->RadioCresc->isChecked());
        EXPECT_FALSE(d->ButtonEsegui->isEnabled());
        EXPECT_TRUE(griglia->RicercaInCorso());
        d->RadioLikeContiene->setChecked(true);
        QTest::keyClicks(d->EditRicerca, QStringLiteral("l'a"));
        visti << d->EditRicerca->text();
        visti << query->testoSql();
        QTest::keyClick(d->EditRicerca, Qt::Key_Return);
    });
    // The dialog is modal: this call returns only after the handler has closed it.
    griglia->RicercaSuCampoCorrente();
    ASSERT_EQ(visti.size(), 3);
    EXPECT_EQ(visti[0], QStringLiteral("Ricerca su RAGSOC"));
    // The apostrophe is already shown as the acute accent in the edit box.
    EXPECT_EQ(visti[1], QString::fromUtf8("l\u00B4a"));
    // The search adds its condition and an upper-cased order to the initial statement and binds
    // "%L´A%". Only "Neri l´artigiano" matches.
    EXPECT_EQ(visti[2], (iniziale + QStringList{"WHERE(UPPER(CLIENTI.RAGSOC) LIKE ?)", "ORDER BY UPPER(CLIENTI.RAGSOC)"})
                            .join(QLatin1Char('\n')));
    EXPECT_EQ(query->SQL.parametri(), (db::Valori{QString::fromUtf8("%L\u00B4A%")}));
    EXPECT_EQ(colonna(), (QStringList{"C04"}));
    EXPECT_EQ(inizio.count(), 1);
    EXPECT_EQ(fine.count(), 1);
    EXPECT_FALSE(griglia->RicercaInCorso());
    EXPECT_TRUE(griglia->RicercaAttiva());
    // The dialog's choices are written to the grid's STOPOS1 row for this situation.
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT INFO3 || INFO4 || INFO1 FROM STOPOS1 WHERE CODICESITUAZIONE=2").toString(),
              QStringLiteral("111"));

    // The list keeps the search when the window reopens it unchanged...
    query->Close();
    query->Open();
    EXPECT_EQ(colonna(), (QStringList{"C04"}));
    // ...and the next dialog starts from the last choices; Escape gives the
    // initial statement back.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        visti << d->EditRicerca->text() << (d->RadioLikeContiene->isChecked() ? "%%" : "?");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    griglia->RicercaSuCampoCorrente();
    EXPECT_EQ(visti.mid(3), (QStringList{QString::fromUtf8("l\u00B4a"), "%%"}));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C02", "C03", "C04"}));
    EXPECT_FALSE(griglia->RicercaAttiva());
    EXPECT_EQ(fine.count(), 2);
}

// No senzaTimer here: the default settings keep the timer on.
TEST_F(Griglia, TimedSearchWaitsForTheLastKey) {
    apri();
    griglia->setCurrentIndex(griglia->model()->index(0, 0));
    QString subito, dopo;
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        // Right after typing, the timer runs and the statement has no search yet.
        QTest::keyClicks(d->EditRicerca, QStringLiteral("c03"));
        subito = query->testoSql();
        EXPECT_TRUE(d->TimerRicerca->isActive());
        EXPECT_EQ(d->TimerRicerca->interval(), 1000);
        // Waits up to three seconds for the one-second timer to fire, after which the search is in
        // the statement.
        QTRY_VERIFY_WITH_TIMEOUT(!d->TimerRicerca->isActive(), 3000);
        dopo = query->testoSql();
        QTest::keyClick(d, Qt::Key_Return);
    });
    griglia->RicercaSuCampoCorrente();
    EXPECT_FALSE(subito.contains(QStringLiteral("UPPER")));
    EXPECT_TRUE(dopo.contains(QStringLiteral("WHERE(UPPER(CLIENTI.CODICE) >= ?)")));
    // Upper-cased "C03" with ">=" keeps C03 and C04.
    EXPECT_EQ(colonna(), (QStringList{"C03", "C04"}));
}

TEST_F(Griglia, DateAndNumberColumnsAdaptTheDialog) {
    senzaTimer();
    test::esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA, IMPORTORATA) VALUES (1, '2024-01-03', 10)"));
    test::esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA, IMPORTORATA) VALUES (2, '2024-03-01', 20)"));
    test::esegui(ditta(), QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATASCADENZA, IMPORTORATA) VALUES (3, '2024-04-01', 30)"));
    apri({"SELECT CODICEINTERNO, DATASCADENZA, IMPORTORATA", "FROM SCADCLI", "WHERE", "  CODICEINTERNO IS NOT NULL"},
         QStringLiteral("SCADCLI"));
    // The query formats a number with two decimals and a comma, and a date as day/month/year.
    EXPECT_EQ(query->index(0, 2).data().toString(), QStringLiteral("10,00"));
    EXPECT_EQ(query->index(1, 1).data().toString(), QStringLiteral("01/03/2024"));

    griglia->setCurrentIndex(griglia->model()->index(0, 1));
    QStringList visti;
    // For a date column the dialog shows two date fields, hides the text edit and the search-kind
    // group, and changes its label.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        EXPECT_EQ(d->LabelRicerca->text(), QStringLiteral("Inserisci una data compresa tra:"));
        EXPECT_FALSE(d->EditRicerca->isVisible());
        EXPECT_TRUE(d->LabelData2->isVisible());
        EXPECT_FALSE(d->GroupTipoRicerca->isVisible());
        // Nine characters are not yet a full date, so no condition is added.
        QTest::keyClicks(d->EditData1, QStringLiteral("01/03/202"));
        visti << query->testoSql();
        // The final digit completes 01/03/2024. The condition joins the statement's own WHERE with
        // AND and binds a QDate, keeping rows 2 and 3.
        QTest::keyClicks(d->EditData1, QStringLiteral("4"));
        visti << query->testoSql();
        QTest::keyClick(d, Qt::Key_Return);
    });
    griglia->RicercaSuCampoCorrente();
    EXPECT_FALSE(visti[0].contains(QStringLiteral(">="))) << "an incomplete date does not search";
    EXPECT_TRUE(visti[1].contains(QStringLiteral("AND(SCADCLI.DATASCADENZA >= ?)")));
    EXPECT_EQ(query->SQL.parametri(), (db::Valori{QDate(2024, 3, 1)}));
    EXPECT_EQ(colonna(), (QStringList{"2", "3"}));

    // The date search is cancelled before the number column is tried.
    griglia->AnnullaRicerca();
    griglia->setCurrentIndex(griglia->model()->index(0, 2));
    // For a number column only Contiene is offered beside ">=", and IniziaCon is hidden.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        EXPECT_TRUE(d->RadioLikeContiene->isVisible());
        EXPECT_FALSE(d->RadioLikeInizio->isVisible());
        d->RadioDecres->setChecked(true);
        QTest::keyClicks(d->EditRicerca, QStringLiteral("20"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    griglia->RicercaSuCampoCorrente();
    // ">= 20" with descending order gives 30 then 20.
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY SCADCLI.IMPORTORATA DESC"));
    EXPECT_EQ(colonna(), (QStringList{"3", "2"}));
}

TEST_F(Griglia, GenericSearchRunsOnEseguiAndCancellingItRestoresTheList) {
    senzaTimer();
    apri();
    QSignalSpy inizio(griglia.get(), &TRavoGrid::OnInizioRicerca);
    QSignalSpy fine(griglia.get(), &TRavoGrid::OnFineRicerca);
    // In generic mode the title changes, Esegui is enabled, and the order group and ButtonPiu are
    // unavailable. Typing alone does not search; Esegui does, and Escape afterwards restores the
    // list.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        d->CheckGenerica->setChecked(true);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ricerca su TUTTI i campi"));
        EXPECT_TRUE(d->ButtonEsegui->isEnabled());
        EXPECT_FALSE(d->ButtonPiu->isVisible());
        EXPECT_FALSE(d->GroupOrdinamento->isEnabled());
        QTest::keyClicks(d->EditRicerca, QStringLiteral("roma"));
        EXPECT_EQ(query->RigheLette(), 4) << "the generic search runs on Esegui only";
        d->ButtonEsegui->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    griglia->RicercaSuCampoCorrente();
    // Escape after a search gives the initial statement back.
    EXPECT_EQ(query->RigheLette(), 4);

    // Return in generic mode runs the search: one CONTAINING per column, ORed, so "roma" finds the
    // two clients in Roma.
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        d->CheckGenerica->setChecked(true);
        QTest::keyClicks(d->EditRicerca, QStringLiteral("roma"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    griglia->RicercaSuCampoCorrente();
    EXPECT_TRUE(query->testoSql().contains(QStringLiteral("WHERE(\n(CLIENTI.CODICE CONTAINING ?)\nOR(CLIENTI.RAGSOC CONTAINING ?)\n"
                                                          "OR(CLIENTI.CITTA CONTAINING ?)\n)")));
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04"}));

    // Cancelling restores all four rows and the key order.
    griglia->AnnullaRicerca();
    EXPECT_EQ(colonna(), (QStringList{"C01", "C02", "C03", "C04"}));
    EXPECT_FALSE(griglia->RicercaAttiva());
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CODICE"));
    // Five starts against three ends are what these two dialogs and the cancellation emit.
    EXPECT_EQ(inizio.count(), fine.count() + 2) << "Esegui announces a search of its own, twice here";
    EXPECT_EQ(fine.count(), 3);
}

TEST_F(Griglia, WindowRebuildingItsStatementStartsAfresh) {
    senzaTimer();
    apri();
    // The window composes its list before every open, as the list windows do.
    QObject::connect(query.get(), &TRavoQuery::BeforeOpen, [this] {
        if (!griglia->RicercaInCorso())
            query->SQL = db::Istruzione(QStringList{"SELECT CODICE, RAGSOC, CITTA", "FROM CLIENTI", "WHERE CITTA=?"},
                                        {QStringLiteral("Roma")});
    });
    riapri();
    // Reopening applies the window's filter: C01 and C04.
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04"}));
    griglia->setCurrentIndex(griglia->model()->index(0, 0));
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) {
        QTest::keyClicks(d->EditRicerca, QStringLiteral("C02"));
        QTest::keyClick(d, Qt::Key_Return);
    });
    griglia->RicercaSuCampoCorrente();
    // The search keeps the window's bound value first and adds its own. Only C04 is at least C02
    // among the Roma clients.
    EXPECT_EQ(query->SQL.parametri(), (db::Valori{QStringLiteral("Roma"), QStringLiteral("C02")}));
    EXPECT_EQ(colonna(), (QStringList{"C04"}));
    // The next reopen rebuilds the statement, so the search is gone.
    riapri();
    EXPECT_EQ(colonna(), (QStringList{"C01", "C04"}));
}

// ------------------------------------------------------------ customisation

TEST_F(Griglia, CustomisationChangesTitlesColoursAndVisibility) {
    apri();
    // The handler edits the customisation window: a title for row 1, CITTA hidden, a colour for
    // rows 0 and 1, then the default colour for row 1.
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Personalizzazione Griglia"));
        EXPECT_LE(f->font().pointSizeF(), 10.0);
        ASSERT_EQ(f->Modello->rowCount(), 3);
        EXPECT_FALSE(f->Modello->item(0, TPRavoGridForm::NomeCampo)->isEditable());
        f->Modello->item(1, TPRavoGridForm::NomeColonna)->setText(QStringLiteral("Ragione sociale"));
        f->Modello->item(2, TPRavoGridForm::Visibile)->setCheckState(Qt::Unchecked);
        // The colour picker is replaced by a function returning 0x00FF00, so no colour dialog
        // opens.
        f->sceltaColore = [](int) { return std::optional<int>(0x00FF00); };
        f->setRigaCorrente(0);
        f->ButtonCambiaColore->click();
        f->setRigaCorrente(1);
        f->ButtonCambiaColore->click();
        f->ButtonColoreDefault->click();
        f->ButtonChiudi->click();
    });
    griglia->PersonalizzaGriglia();
    // Stored: CODICE with 65280 (0x00FF00), RAGSOC with its new title and no colour (NULL read as
    // -1), CITTA hidden with colour 0.
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT LIST(COALESCE(NOMECOLONNA, '-') || '/' || COALESCE(COLORECOLONNA, -1) || '/' "
                                           "|| VISIBILE, ' ') FROM (SELECT * FROM STOASP1 ORDER BY POSIZIONE)")
                  .toString(),
              QStringLiteral("CODICE/65280/1 Ragione sociale/-1/1 CITTA/0/0"));
    EXPECT_EQ(titoli(), (QStringList{"CODICE", "Ragione sociale", "CITTA"}));
    EXPECT_TRUE(griglia->horizontalHeader()->isSectionHidden(2));
    // 0x00FF00 shows as pure green, the same either way round.
    EXPECT_EQ(griglia->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 0));
}

TEST_F(Griglia, BaseLayoutBringsBackTheDesignAndTheCentredDialog) {
    senzaTimer();
    apri();
    // Everything Aspetto Base must undo is set up here: a moved column, a width, a sort and a
    // saved dialog state.
    griglia->horizontalHeader()->moveSection(2, 0);
    griglia->horizontalHeader()->resizeSection(1, 333);
    doppioClicTitolo(1);
    griglia->setCurrentIndex(griglia->model()->index(0, 0));
    quandoAperto<TRRavoGridForm>([&](TRRavoGridForm *d) { QTest::keyClick(d, Qt::Key_Escape); });
    griglia->RicercaSuCampoCorrente();
    // Escaping the search dialog still leaves its state row in STOPOS1.
    ASSERT_EQ(test::valoreSingolo(ditta(), "SELECT COUNT(*) FROM STOPOS1 WHERE CODICESITUAZIONE=2").toInt(), 1);

    bool avvisoVisto = false;
    // Inside the customisation window, Aspetto Base raises a warning; Ok on it restores the base
    // layout in the window's model.
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        quandoAperto<TAvRavoGrForm>([&](TAvRavoGrForm *a) {
            avvisoVisto = a->windowTitle() == QLatin1String("Avviso") &&
                          a->LabelAvviso->text().startsWith(QStringLiteral("ATTENZIONE CON QUESTA OPERAZIONE"));
            a->ButtonOk->click();
        });
        f->ButtonAspettoBase->click();
        EXPECT_EQ(f->Modello->rowCount(), 3) << "the window shows the base layout stored";
        f->ButtonChiudi->click();
    });
    griglia->PersonalizzaGriglia();
    EXPECT_TRUE(avvisoVisto);
    // After the window closes, order, width and sort are back to the design and key order. The
    // dialog state row is deleted and no stored row keeps a mark.
    EXPECT_EQ(titoli(), (QStringList{"CODICE", "RAGSOC", "CITTA"}));
    EXPECT_NE(griglia->horizontalHeader()->sectionSize(1), 333);
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CODICE"));
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT COUNT(*) FROM STOPOS1 WHERE CODICESITUAZIONE=2").toInt(), 0);
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT COUNT(*) FROM STOASP1 WHERE CODICESITUAZIONE=2 AND ORDINAMENTO IS NULL").toInt(), 3);

    // Cancel on the warning leaves everything as it is.
    doppioClicTitolo(2);
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        quandoAperto<TAvRavoGrForm>([&](TAvRavoGrForm *a) { a->ButtonCancel->click(); });
        f->ButtonAspettoBase->click();
        f->ButtonChiudi->click();
    });
    griglia->PersonalizzaGriglia();
    EXPECT_EQ(marca("CITTA"), 1);
}

// The window's design layout: a user with nothing stored sees its headings,
// order, widths and hidden columns (a column the query lacks is skipped, the
// ones it does not name follow); it is stored as the user's at close; the
// user's own layout wins from then on; "Aspetto Base" brings the design back.
TEST_F(Griglia, DesignLayoutIsTheFirstAndTheBaseLook) {
    // A design column can set a title, a width in characters and visibility. SPARITA is not in the
    // statement, and RAGSOC is not named in the design.
    const std::vector<griglia::ColonnaProgetto> progetto{
        {QStringLiteral("CITTA"), QStringLiteral("Città"), 20},
        {QStringLiteral("SPARITA"), QStringLiteral("Non nella query"), 10},
        {QStringLiteral("CODICE"), QStringLiteral("Cod."), 6, false},
        {QStringLiteral("ALTRO"), QStringLiteral("Dato interno con un titolo lungo")},
    };
    apri({"SELECT CODICE, RAGSOC, CITTA, CAP AS ALTRO", "FROM", "  CLIENTI"}, QStringLiteral("CLIENTI"), 1, progetto);
    const QFontMetrics fm = griglia->fontMetrics();
    QHeaderView *h = griglia->horizontalHeader();
    auto comeProgetto = [&] {
        // Design order first, skipping SPARITA, then RAGSOC at the end.
        EXPECT_EQ(titoli(), (QStringList{"Città", "Cod.", "Dato interno con un titolo lungo", "RAGSOC"}));
        // CITTA's design width of 20 becomes twenty '0' widths plus 12 pixels.
        EXPECT_EQ(h->sectionSize(2), fm.horizontalAdvance(QLatin1Char('0')) * 20 + 12);
        EXPECT_TRUE(h->isSectionHidden(0));
        // A column with no width is made wide enough for its title plus 16 pixels.
        EXPECT_GE(h->sectionSize(3), fm.horizontalAdvance(QStringLiteral("Dato interno con un titolo lungo")) + 16);
        EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CODICE")) << "the order stays the key's";
    };
    comeProgetto();
    // The design is stored as the user's layout at close, with its titles and CODICE hidden.
    query->Close();
    EXPECT_EQ(test::valoreSingolo(ditta(), "SELECT LIST(NOMECAMPO || ':' || NOMECOLONNA || ':' || VISIBILE, ' ') FROM "
                                           "(SELECT * FROM STOASP1 ORDER BY POSIZIONE)")
                  .toString(),
              QStringLiteral("CITTA:Città:1 CODICE:Cod.:0 ALTRO:Dato interno con un titolo lungo:1 RAGSOC:RAGSOC:1"));

    // The user's own layout.
    query->Open();
    // RAGSOC (logical 1) is moved to the front and CODICE shown. After close and open, the user's
    // own layout wins over the design.
    h->moveSection(h->visualIndex(1), 0);
    h->setSectionHidden(0, false);
    query->Close();
    query->Open();
    EXPECT_EQ(titoli(), (QStringList{"RAGSOC", "Città", "Cod.", "Dato interno con un titolo lungo"}));
    EXPECT_FALSE(h->isSectionHidden(0));

    // Aspetto Base, confirmed on the warning, loads the design into the customisation window and
    // then into the grid.
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        quandoAperto<TAvRavoGrForm>([&](TAvRavoGrForm *a) { a->ButtonOk->click(); });
        f->ButtonAspettoBase->click();
        EXPECT_EQ(f->Modello->item(0, TPRavoGridForm::NomeColonna)->text(), QStringLiteral("Città"));
        f->ButtonChiudi->click();
    });
    griglia->PersonalizzaGriglia();
    comeProgetto();
    EXPECT_TRUE(messaggi.testi().isEmpty()) << messaggi.testi().join(u'|').toStdString();
}

TEST_F(Griglia, AnotherUsersLayoutIsTakenOverWithItsOrder) {
    // User 7 moves RAGSOC first and double clicks CITTA twice, a descending sort, stored at close.
    apri({"SELECT CODICE, RAGSOC, CITTA", "FROM", "  CLIENTI"}, QStringLiteral("CLIENTI"), 7);
    griglia->horizontalHeader()->moveSection(1, 0);
    doppioClicTitolo(2);
    doppioClicTitolo(2);
    query->Close();
    griglia.reset();
    query.reset();

    apri();
    QStringList utenti;
    // User 1 takes over a layout in the customisation window. The picker lists only user 7, and
    // after confirming the window shows RAGSOC first.
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        quandoAperto<TAcqAspettoDaRavoGridForm>([&](TAcqAspettoDaRavoGridForm *a) {
            EXPECT_EQ(a->windowTitle(), QStringLiteral("Informazione richiesta"));
            for (int i = 0; i < a->ComboUtenti->count(); ++i) utenti << a->ComboUtenti->itemText(i);
            a->ButtonConferma->click();
        });
        f->ButtonAcqAspettoDa->click();
        EXPECT_EQ(f->Modello->item(0, TPRavoGridForm::NomeCampo)->text(), QStringLiteral("RAGSOC"));
        f->ButtonChiudi->click();
    });
    griglia->PersonalizzaGriglia();
    EXPECT_EQ(utenti, (QStringList{"7"}));
    // The takeover brings user 7's order too: CITTA descending, stored as mark 2.
    EXPECT_EQ(titoli(), (QStringList{"RAGSOC", "CODICE", "CITTA"}));
    EXPECT_EQ(query->SQL.righe().last(), QStringLiteral("ORDER BY CLIENTI.CITTA DESC"));
    EXPECT_EQ(colonna(2), (QStringList{"Torino", "Roma", "Roma", "Milano"}));
    EXPECT_EQ(marca("CITTA"), 2);

    // A copy that fails says so.
    test::esegui(ditta(), QStringLiteral("CREATE EXCEPTION COPIA_VIETATA 'copia vietata'"));
    test::esegui(ditta(), QStringLiteral("CREATE TRIGGER STOASP1_NO FOR STOASP1 BEFORE INSERT AS BEGIN "
                                         "IF (NEW.CODICEUTENTE = 1) THEN EXCEPTION COPIA_VIETATA; END"));
    quandoAperto<TPRavoGridForm>([&](TPRavoGridForm *f) {
        quandoAperto<TAcqAspettoDaRavoGridForm>([&](TAcqAspettoDaRavoGridForm *a) { a->ButtonConferma->click(); });
        f->ButtonAcqAspettoDa->click();
        f->ButtonChiudi->click();
    });
    messaggi.svuota();
    griglia->PersonalizzaGriglia();
    // The failure is reported once, as an error, with its heading, a carriage return and the
    // server's exception text.
    ASSERT_EQ(messaggi.voci().size(), 1u);
    EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Errore);
    EXPECT_TRUE(messaggi.voci()[0].testo.startsWith(QStringLiteral("Fallito azzeramento aspetto griglia:\r")));
    EXPECT_TRUE(messaggi.voci()[0].testo.contains(QStringLiteral("copia vietata")));
    // The failed copy leaves user 1's three rows in place.
    EXPECT_EQ(righeAspetto(2, 1), 3) << "the user's own layout is still there";
}

// ------------------------------------------------------------ keys, menu, query window, fetching

TEST_F(Griglia, KeysWorkAndMenuItemsAreEnabledOnlyWhenUsable) {
    apri();
    griglia->setFocus();
    griglia->setCurrentIndex(griglia->model()->index(0, 1));
    const int larghezza = griglia->horizontalHeader()->sectionSize(1);
    // F9 halves the width of the current column.
    QTest::keyClick(griglia.get(), Qt::Key_F9);
    EXPECT_EQ(griglia->horizontalHeader()->sectionSize(1), larghezza / 2);

    // F8 opens the query window as a child of the grid. It shows the statement read-only and has
    // its own query with all four rows.
    QTest::keyClick(griglia.get(), Qt::Key_F8);
    auto finestre = griglia->findChildren<TQueryRavoGridForm *>();
    ASSERT_EQ(finestre.size(), 1);
    EXPECT_TRUE(finestre[0]->MemoIstruzione->isReadOnly());
    EXPECT_EQ(finestre[0]->MemoIstruzione->toPlainText(), query->testoSql());
    EXPECT_EQ(finestre[0]->query().RigheLette(), 4);
    finestre[0]->close();
    // Deleting the closed window is deferred, so posted deletions are processed to have it gone
    // before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QSignalSpy fine(griglia.get(), &TRavoGrid::OnFineRicerca);
    // F6 ends the search: one end signal.
    QTest::keyClick(griglia.get(), Qt::Key_F6);
    EXPECT_EQ(fine.count(), 1);

    QMenu menuFinestra;
    menuFinestra.addAction(QStringLiteral("Nuovo"));
    // The window's own menu actions come first in the grid menu, then a separator, then the grid's
    // items; only visible actions are listed.
    griglia->setMenuFinestra(&menuFinestra);
    std::unique_ptr<QMenu> menu(griglia->costruisciMenu(nullptr));
    QStringList voci;
    for (QAction *a : menu->actions())
        if (a->isVisible()) voci << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(voci, (QStringList{"Nuovo", "-", "Ricerca su campo Corrente", "Annulla ricerca", "Query",
                                 "Dimezza larghezza colonna", "Personalizza Griglia", "Stampa"}));
    EXPECT_TRUE(griglia->AzioneStampa->isEnabled());
    // AzioneRicercaChiave is disabled in this setup.
    EXPECT_FALSE(griglia->AzioneRicercaChiave->isEnabled());

    // No table named after FROM and none given: no query window.
    query->Close();
    // With no table name and a sub-select after FROM the grid has no table, so Query and Stampa
    // are disabled.
    griglia->NomeTabella.clear();
    query->SQL = db::Istruzione(QStringLiteral("SELECT * FROM (SELECT CODICE FROM CLIENTI)"));
    query->Open();
    menu.reset(griglia->costruisciMenu(nullptr));
    EXPECT_FALSE(griglia->AzioneQuery->isEnabled());
    EXPECT_FALSE(griglia->AzioneStampa->isEnabled());
    // With the query closed there are no columns, so search and halving are disabled.
    query->Close();
    menu.reset(griglia->costruisciMenu(nullptr));
    EXPECT_FALSE(griglia->AzioneRicerca->isEnabled());
    EXPECT_FALSE(griglia->AzioneDimezza->isEnabled());
}

TEST_F(Griglia, RowsAreReadAsTheyAreScrolledIntoView) {
    // Five thousand rows, codes 1 to 5000.
    test::esegui(ditta(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                                         "INSERT INTO SCADCLI (CODICEINTERNO) VALUES (:I); I = I + 1; END END"));
    apri({"SELECT CODICEINTERNO, DATASCADENZA", "FROM SCADCLI"}, QStringLiteral("SCADCLI"));
    // Lets the view make its first fetches before the clicks.
    QCoreApplication::processEvents();
    // A double click on a data row is the window's.
    QSignalSpy riga(griglia.get(), &TRavoGrid::doppioClicRiga);
    const QPoint punto = griglia->visualRect(griglia->model()->index(2, 1)).center();
    // A single click first, then the double click on row 2's cell, which the grid hands on as the
    // row number.
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, punto);
    ASSERT_EQ(riga.count(), 1);
    EXPECT_EQ(riga[0][0].toInt(), 2);

    // The first rows read cover the visible part, under a thousand.
    const int lette = query->RigheLette();
    EXPECT_LT(lette, 1000);
    QScrollBar *barra = griglia->verticalScrollBar();
    // Each jump to the bottom fetches more rows. Three jumps read more than before but not the
    // whole table.
    for (int i = 0; i < 3; ++i) {
        barra->setValue(barra->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_GT(query->RigheLette(), lette);
    EXPECT_LT(query->RigheLette(), 5000);
    // The last value read equals the number read, so rows arrive as 1, 2, 3… in the key order the
    // grid adds.
    EXPECT_EQ(query->Valore(query->RigheLette() - 1, 0).toInt(), query->RigheLette()) << "read in key order";

}

} // namespace

// ------------------------------------------------------------ printout

TEST_F(Griglia, PrintoutTakesTheRowsAndVisibleColumnsAsTheGridShowsThem) {
    apri();
    // The grid is set up as the user would leave it: sorted by name, town first, code hidden,
    // RAGSOC renamed and 150 wide.
    griglia->OrdinaPerColonna(1, false); // by name
    griglia->horizontalHeader()->moveSection(2, 0); // town first
    griglia->horizontalHeader()->hideSection(0);    // no code
    griglia->modelloAspetto()->setTitolo(1, QStringLiteral("Ragione sociale"));
    griglia->horizontalHeader()->resizeSection(1, 150);
    // The install directory, a title and the company name go in. The report path is that directory
    // plus "Report/Griglia.LST", and the action is a preview.
    const TStRavoStampa s =
        LavoroStampaGriglia(*query, griglia->colonne(), {QStringLiteral("/inst/"), QStringLiteral("Clienti"), QStringLiteral("ROSSI SRL")});
    EXPECT_EQ(s.Parametri.Report, QStringLiteral("/inst/Report/Griglia.LST"));
    EXPECT_EQ(s.Azione, kAzioneAnteprima);
    // Only visible columns are printed, in on-screen order: CITTA, then RAGSOC.
    ASSERT_EQ(s.Campi.elenco().size(), 2u);
    EXPECT_EQ(s.Campi.elenco()[0].Nome, QStringLiteral("CITTA"));
    EXPECT_EQ(s.Campi.elenco()[1].Nome, QStringLiteral("RAGSOC"));
    // Each printed field gets TITOLO_ and LARGHEZZA_ constants with its title and width, and the
    // company name is given as DITTA.
    EXPECT_EQ(s.Costanti.valore(QStringLiteral("TITOLO_RAGSOC"))->testo(), QStringLiteral("Ragione sociale"));
    EXPECT_EQ(s.Costanti.valore(QStringLiteral("LARGHEZZA_RAGSOC"))->testo(), QStringLiteral("150"));
    EXPECT_EQ(s.Costanti.valore(QStringLiteral("DITTA"))->testo(), QStringLiteral("ROSSI SRL"));
    ASSERT_EQ(s.Testate.size(), 1u);
    QStringList nomi;
    // Value 1 of each row is RAGSOC, the second printed field, and rows follow the grid's name
    // order.
    for (const TStRavoRiga &r : s.Testate[0].Righe) nomi << r.Valori[1].testo();
    EXPECT_EQ(nomi, (QStringList{"Bianchi spa", "Neri l´artigiano", "Rossi s.r.l.", "Verdi & figli"}));
}

TEST_F(Griglia, PrintCommandOpensTheEnginesPreviewOrSaysWhyNot) {
    QTemporaryDir dir;
    QString errore;
    // The reports are installed into a temporary directory so the print finds them.
    ASSERT_TRUE(brivo::InstallaReport(dir.filePath(QStringLiteral("Report")), errore));
    apri();
    // The trailing slash is needed, since the report path is appended straight onto this
    // directory.
    griglia->DirectoryInstallazione = dir.path() + QLatin1Char('/');
    griglia->LibreriaMotore = QStringLiteral(QUIRAL_MOTORE);
    // The preview is the engine library's own window: found by its class
    // name, read through its widgets.
    QString pagina;
    // The first function picks out the preview among modal widgets by its class name. The second
    // reads its page label and accepts it.
    quandoApertoSe(
        [] {
            QWidget *w = QApplication::activeModalWidget();
            return w && QLatin1String(w->metaObject()->className()) == QLatin1String("brivo::TAnteprimaBrivoForm")
                       ? qobject_cast<QDialog *>(w)
                       : nullptr;
        },
        [&](QDialog *f) {
            if (auto *l = f->findChild<QLabel *>(QStringLiteral("LabelPagina"))) pagina = l->text();
            f->accept();
        });
    // Triggering the menu action prints one page with no message.
    griglia->AzioneStampa->trigger();
    EXPECT_EQ(pagina, QStringLiteral("Pagina 1 di 1"));
    EXPECT_TRUE(messaggi.voci().empty()) << messaggi.testi().join(QLatin1Char('|')).toStdString();

    // A library that cannot be loaded makes Stampa report one error message naming the library.
    griglia->LibreriaMotore = QStringLiteral("libBrivoMancante.so");
    griglia->Stampa();
    EXPECT_EQ(messaggi.testi(), QStringList{QStringLiteral("Errore durante la stampa:\rlibBrivoMancante.so non trovata")});
}
