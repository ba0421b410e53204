// The insertion dialog of a new installment on the offscreen platform:
// documents attached through the company module's real search dialog, the
// proposed installment number, "X", the supplier panel, the checks of "Ok"
// and what the schedule window reads afterwards.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "StampaQt.h"
#include "TipiScadenza.h"
#include "ScadIns.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <dlfcn.h>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Fattura;
using test::Sessione;

const QDate kData(2024, 1, 15);
// The warning shown when the references match an installment already stored, checked by several
// tests below.
const QString kEsiste = QString::fromUtf8("Attenzione: esiste già una scadenza con questi riferimenti");

// Answers the company module's search dialogs as they open, with one
// scripted action each. A dialog nobody expected is cancelled and counted,
// so that a wrong call fails the test instead of hanging it.
class Ricerche {
public:
    using Azione = std::function<void(QWidget *)>;

    // Polls every 5 ms; since a QTimer also fires inside the nested event loop of a modal dialog,
    // the scripted actions reach search dialogs opened by a blocking click.
    Ricerche() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { rispondi(); });
        timer_.start();
    }
    // Actions are queued in order: each search dialog that opens takes the one at the front.
    void poi(Azione azione) { azioni_.push_back(std::move(azione)); }
    // Types in one of the dialog's search fields and confirms the first row.
    void scegli(const QString &campo, const QString &testo) {
        // Captures by value because the action runs later, from the timer, after the caller has
        // returned.
        poi([campo, testo](QWidget *d) {
            // The search field's object name is EditRicerca_ followed by the column, for example
            // EditRicerca_NDOCUMENTO.
            d->findChild<QLineEdit *>(QStringLiteral("EditRicerca_") + campo)->setText(testo);
            conferma(d);
        });
    }
    void annulla() {
        poi([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla"))->click(); });
    }
    static void conferma(QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("ButtonConferma"))->click(); }

    QStringList titoli; // of every dialog that opened
    // Dialogs that opened with no action left; TearDown requires zero.
    int inattese = 0;
    bool esaurite() const { return azioni_.empty(); }

private:
    // Only the search dialog, known by its object name, is answered; ultima_ holds the last one
    // answered, so a dialog still active on the next tick before it closes is not given a second
    // action.
    void rispondi() {
        QWidget *d = QApplication::activeModalWidget();
        if (!d || d->objectName() != QLatin1String("TRavoRicercheForm") || d == ultima_) return;
        ultima_ = d;
        titoli << d->windowTitle();
        // No action left: cancelling lets the blocking call return, and the count makes TearDown
        // fail with the titles seen.
        if (azioni_.empty()) {
            ++inattese;
            d->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla"))->click();
            return;
        }
        // Taken off the queue before it runs, so esaurite already reports true while the last
        // action is running.
        Azione azione = std::move(azioni_.front());
        azioni_.pop_front();
        azione(d);
    }

    QTimer timer_;
    std::deque<Azione> azioni_;
    // A QPointer becomes null when its dialog is deleted, so a later dialog at the same address is
    // not mistaken for the one already answered.
    QPointer<QWidget> ultima_;
};

class FinestraScadIns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The searches load the company module by name; the build puts it
        // beside the host program. Loaded here once, the module's own lookup
        // finds it already in the process.
        const QString libreria = QStringLiteral(QUIRAL_CARTELLA_BIN "/libDittaF.so");
        // RTLD_NODELETE keeps the module mapped even if it is closed later; if loading fails the
        // whole suite stops with the loader's error text.
        ASSERT_NE(dlopen(libreria.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE), nullptr) << dlerror();
    }
    // Set per test, since each test has its own database folder.
    void SetUp() override { qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8()); }
    // The checks run first, then every top-level widget still open is deleted and deferred
    // deletions are flushed, so no dialog leaks into the next test.
    void TearDown() override {
        EXPECT_EQ(ricerche.inattese, 0) << ricerche.titoli.join(", ").toStdString();
        EXPECT_TRUE(ricerche.esaurite()) << "a scripted search never opened";
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An installment stored in the kind's table.
    void rata(int tipo, const QString &numero, const QVariant &linea, int numeroRata,
              const QVariant &persona = QStringLiteral("C1"), const QDate &data = kData) {
        // The same insertion as in the data tests, with the date last and defaulting to kData.
        const auto &d = scadenze::Descrizione(tipo);
        archivio.esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                       "NUMERORATA, CODICEPERSONA, IMPORTORATA) VALUES (GEN_ID(%2,1), ?, ?, ?, ?, ?, 10)")
                            .arg(d.tabella, d.generatore),
                        {data, numero, linea, numeroRata, persona});
    }
    // A document of the kind's document table.
    void documento(int tipo, int id, const QVariant &linea, const QString &numero, const QString &persona,
                   const QDate &data = kData) {
        const auto &d = scadenze::Descrizione(tipo);
        // The person column follows the kind: CODICECLIENTE for customer kinds, CODICEFORNITORE
        // otherwise.
        archivio.esegui(QStringLiteral("INSERT INTO %1 (ID, LINEA, DATADOCUMENTO, NDOCUMENTO, %2) VALUES (?, ?, ?, ?, ?)")
                            .arg(d.tabellaDocumenti, d.clienti ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE")),
                        {id, linea, data, numero, persona});
    }

    // The dialog, shown and active as the schedule window opens it.
    std::unique_ptr<TScadInsForm> apri(int tipo) {
        auto f = std::make_unique<TScadInsForm>(*s.dm, tipo);
        f->show();
        f->activateWindow();
        // An EXPECT rather than an ASSERT because gtest's ASSERT macros need a function returning
        // void; the wait matters for the focus checks and for activeModalWidget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }

    static QStringList voci(const QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // The Base role is the background colour of an edit field.
    static QColor sfondo(const QWidget *w) { return w->palette().color(QPalette::Base); }
    // Read-only and grey, as the identifier always is.
    static bool bloccato(const TScadInsForm &f, const QLineEdit *e) {
        // Compared with the identifier's own colour instead of a fixed grey, so the test does not
        // depend on the exact shade.
        return e->isReadOnly() && sfondo(e) != QColor(Qt::white) && sfondo(e) == sfondo(f.EditIdDocumento);
    }
    static bool libero(const QLineEdit *e) { return !e->isReadOnly() && sfondo(e) == QColor(Qt::white); }

    ArchivioDitta archivio;
    Sessione s{archivio.cartella()};
    Ricerche ricerche;
};

// The loop opens each kind in turn; the unique_ptr closes the previous dialog before the next one
// is built.
TEST_F(FinestraScadIns, OpensModalAndCentredOnNoLineaWithTheSupplierPanelOnlyForSupplierKinds) {
    for (int tipo : {0, 1, 2, 3}) {
        SCOPED_TRACE(tipo);
        auto f = apri(tipo);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Inserimento nuova scadenza"));
        EXPECT_TRUE(f->isModal());
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        // A tolerance of 2 pixels allows for rounding when the frame is centred on the available
        // screen area.
        EXPECT_LE((f->frameGeometry().center() - schermo.center()).manhattanLength(), 2);

        EXPECT_EQ(voci(f->ComboLineaDocumento), (QStringList{"NO LINEA", "FCAR", "FT", "FTS"}));
        EXPECT_EQ(f->ComboLineaDocumento->currentText(), QStringLiteral("NO LINEA"));
        EXPECT_TRUE(f->ComboLineaDocumento->isEnabled());
        EXPECT_FALSE(f->ButtonRimuoviDocumento->isVisible());
        // The supplier panel is shown only for the supplier kinds 1 and 3.
        EXPECT_EQ(f->PanelFornitore->isVisible(), tipo == 1 || tipo == 3);

        EXPECT_TRUE(f->EditIdDocumento->isReadOnly());
        EXPECT_NE(sfondo(f->EditIdDocumento), QColor(Qt::white));
        EXPECT_EQ(sfondo(f->MemoRagSocFornitore), sfondo(f->EditIdDocumento));
        EXPECT_TRUE(f->MemoRagSocFornitore->isReadOnly());
        // The cast gives the braced list a single element type; EditDataDocumento is used through
        // its QLineEdit base.
        for (QLineEdit *e : {static_cast<QLineEdit *>(f->EditDataDocumento), f->EditNumeroDocumento, f->EditNumeroRata,
                             f->EditCodiceFornitore})
            EXPECT_TRUE(libero(e)) << e->objectName().toStdString();

        EXPECT_EQ(f->ButtonAgganciaDocumento->text(), QStringLiteral("Aggancia &documento"));
        EXPECT_EQ(f->ButtonRimuoviDocumento->text(), QStringLiteral("X"));
        EXPECT_EQ(f->ButtonFornitore->text(), QStringLiteral("Cod. &Fornitore"));
        EXPECT_EQ(f->ButtonNumeroRata->text(), QString::fromUtf8("N° rata"));
        EXPECT_EQ(f->LabelIdDocumento->text(), QStringLiteral("ID doc."));
    }
    EXPECT_TRUE(s.messaggi.voci().empty());
}

// Each kind must open its own search, shown by the dialog title, and count only the installments
// of its own table; the expected numbers are one more than the rows stored for that kind and
// supplier.
TEST_F(FinestraScadIns, EachKindAttachesFromItsOwnSearchAndProposesTheNextNumber) {
    // The same ID and number in the four document tables: each kind reads
    // its own, and counts only its own installments.
    documento(0, 40, "FT", "77", "C1");
    documento(1, 40, "FCAR", "77", "F1");
    documento(2, 40, "FTS", "77", "C2");
    documento(3, 40, "FCAR", "77", "F2");
    rata(0, "77", "FT", 1);
    rata(1, "77", "FCAR", 1, "F1");
    rata(1, "77", "FCAR", 2, "F1");
    rata(3, "77", "FCAR", 1, "F2");
    rata(3, "77", "FCAR", 2, "F2");
    rata(3, "77", "FCAR", 3, "F2");
    const struct {
        int tipo;
        const char *titolo, *linea, *fornitore, *rata;
    } casi[] = {
        {0, "Ricerca in FATTURE", "FT", "", "2"},
        {1, "Ricerca in FATTURECAR", "FCAR", "F1", "3"},
        {2, "Ricerca in ORDC", "FTS", "", "1"},
        {3, "Ricerca in ORDF", "FCAR", "F2", "4"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        auto f = apri(c.tipo);
        // Cleared after the dialog opened, so only the searches started by this click are
        // compared.
        ricerche.titoli.clear();
        ricerche.scegli("NDOCUMENTO", "77");
        // The click blocks in the search dialog's own event loop until the Ricerche timer confirms
        // it.
        f->ButtonAgganciaDocumento->click();
        EXPECT_EQ(ricerche.titoli, QStringList{QLatin1String(c.titolo)});
        EXPECT_EQ(f->EditIdDocumento->text(), QStringLiteral("40"));
        EXPECT_EQ(f->EditDataDocumento->text(), QStringLiteral("15/01/2024"));
        EXPECT_EQ(f->EditNumeroDocumento->text(), QStringLiteral("77"));
        EXPECT_EQ(f->ComboLineaDocumento->currentText(), QLatin1String(c.linea));
        EXPECT_EQ(f->EditCodiceFornitore->text(), QLatin1String(c.fornitore));
        EXPECT_EQ(f->EditNumeroRata->text(), QLatin1String(c.rata));
    }
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
}

TEST_F(FinestraScadIns, AttachedInvoiceLocksItsReferencesAndXGivesThemBack) {
    Fattura due;
    due.numero = QStringLiteral("10");
    const int idDue = archivio.fattura(due);
    Fattura nessuna;
    nessuna.numero = QStringLiteral("11");
    nessuna.linea = QStringLiteral("FTS");
    const int idNessuna = archivio.fattura(nessuna);
    rata(0, "10", "FT", 1);
    rata(0, "10", "FT", 2);
    rata(0, "10", "NO LINEA", 5); // another line: it does not count
    rata(0, "11", "FT", 4);       // the line of another invoice

    auto f = apri(0);
    // A number typed before attaching is replaced by the proposal.
    f->EditNumeroRata->setText(QStringLiteral("9"));
    ricerche.scegli("NDOCUMENTO", "10");
    f->ButtonAgganciaDocumentoClick();
    EXPECT_EQ(f->EditIdDocumento->text(), QString::number(idDue));
    EXPECT_EQ(f->EditDataDocumento->text(), QStringLiteral("15/01/2024"));
    EXPECT_EQ(f->EditNumeroDocumento->text(), QStringLiteral("10"));
    EXPECT_EQ(f->ComboLineaDocumento->currentText(), QStringLiteral("FT"));
    // FT holds installments 1 and 2 of invoice 10, so 3 is proposed; the 5 in NO LINEA and the 4
    // of invoice 11 are ignored.
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("3"));
    // After attaching, the focus goes to the installment number, the only reference still to
    // choose.
    EXPECT_EQ(f->focusWidget(), f->EditNumeroRata);
    EXPECT_TRUE(bloccato(*f, f->EditDataDocumento));
    EXPECT_TRUE(bloccato(*f, f->EditNumeroDocumento));
    EXPECT_FALSE(f->ComboLineaDocumento->isEnabled());
    EXPECT_TRUE(libero(f->EditNumeroRata));
    EXPECT_TRUE(f->ButtonRimuoviDocumento->isVisible());

    // A search closed without a choice changes nothing.
    ricerche.annulla();
    // A search cancelled while a document is attached leaves both the document and the proposal as
    // they were.
    f->ButtonAgganciaDocumentoClick();
    EXPECT_EQ(f->EditIdDocumento->text(), QString::number(idDue));
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("3"));

    // "X" clears the attached references, unlocks them, puts the line back on NO LINEA and hides
    // itself.
    f->ButtonRimuoviDocumento->click();
    EXPECT_EQ(f->EditIdDocumento->text(), QString());
    EXPECT_EQ(f->EditDataDocumento->text(), QString());
    EXPECT_EQ(f->EditNumeroDocumento->text(), QString());
    EXPECT_TRUE(libero(f->EditDataDocumento));
    EXPECT_TRUE(libero(f->EditNumeroDocumento));
    EXPECT_TRUE(f->ComboLineaDocumento->isEnabled());
    EXPECT_EQ(f->ComboLineaDocumento->currentText(), QStringLiteral("NO LINEA"));
    EXPECT_FALSE(f->ButtonRimuoviDocumento->isVisible());
    EXPECT_EQ(f->IdDocumento(), QString());

    // An invoice without installments in its line starts from 1.
    ricerche.scegli("NDOCUMENTO", "11");
    f->ButtonAgganciaDocumentoClick();
    // Invoice 11 is in FTS and its only installment is in FT, so the count starts again from 1.
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("1"));
    // An accepted dialog hides itself, and its getters then return the attached document's
    // references.
    f->ButtonOk->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->IdDocumento(), QString::number(idNessuna));
    EXPECT_EQ(f->DataDocumento(), kData);
    EXPECT_EQ(f->NumeroDocumento(), QStringLiteral("11"));
    EXPECT_EQ(f->LineaDocumento(), QStringLiteral("FTS"));
    EXPECT_EQ(f->NumeroRata(), 1);
    EXPECT_EQ(f->CodiceFornitore(), QString());
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
}

// A document whose line is null or absent from LINEE keeps, for its installments, the line they
// are stored under rather than a list entry.
TEST_F(FinestraScadIns, DocumentWithoutAListedLineKeepsItsInstallmentsLine) {
    documento(0, 50, QVariant(), "20", "C1");              // no line: its installments are "NO LINEA"
    documento(0, 51, QStringLiteral("VECCHIA"), "21", "C1"); // a line no longer in LINEE
    rata(0, "20", "NO LINEA", 1);
    rata(0, "21", "VECCHIA", 1);
    rata(0, "21", "VECCHIA", 2);

    auto f = apri(0);
    ricerche.scegli("NDOCUMENTO", "20");
    f->ButtonAgganciaDocumentoClick();
    EXPECT_EQ(f->ComboLineaDocumento->currentText(), QStringLiteral("NO LINEA"));
    // The null line counts as NO LINEA: its installment 1 gives 2.
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("2"));

    f->ButtonRimuoviDocumentoClick();
    ricerche.scegli("NDOCUMENTO", "21");
    f->ButtonAgganciaDocumentoClick();
    // The list has no VECCHIA entry, so nothing is selected, yet the getter returns the document's
    // line and the count uses it: rows 1 and 2 give 3.
    EXPECT_EQ(f->ComboLineaDocumento->currentIndex(), -1) << "no entry of the list is the document's line";
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("3"));
    EXPECT_EQ(f->LineaDocumento(), QStringLiteral("VECCHIA"));
    f->EditNumeroRata->setText(QStringLiteral("2"));
    // The existence check also uses VECCHIA, so number 2 is refused while 3 is accepted.
    f->ButtonOkClick();
    EXPECT_EQ(s.messaggi.testi(), QStringList{kEsiste});
    f->EditNumeroRata->setText(QStringLiteral("3"));
    f->ButtonOkClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->LineaDocumento(), QStringLiteral("VECCHIA"));

    // After "X" the list is back on its entries.
    f->ButtonRimuoviDocumentoClick();
    // Once the document is removed the getter reads the list again, back on NO LINEA.
    EXPECT_EQ(f->LineaDocumento(), QStringLiteral("NO LINEA"));
}

// A document deleted between the search listing it and the confirmation is reported with a warning
// and nothing is attached.
TEST_F(FinestraScadIns, DocumentGoneBeforeTheChoiceIsToldAndChangesNothing) {
    documento(0, 60, "FT", "30", "C1");
    auto f = apri(0);
    f->EditNumeroDocumento->setText(QStringLiteral("scritto"));
    // The deletion happens inside the search dialog, after its rows were read and before the row
    // is confirmed.
    ricerche.poi([this](QWidget *d) {
        archivio.esegui(QStringLiteral("DELETE FROM FATTURE WHERE ID=60"));
        Ricerche::conferma(d);
    });
    f->ButtonAgganciaDocumentoClick();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8("Attenzione: il documento scelto non esiste più")});
    EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
    // The text typed before the search survives and the field stays editable.
    EXPECT_EQ(f->EditNumeroDocumento->text(), QStringLiteral("scritto"));
    EXPECT_EQ(f->EditIdDocumento->text(), QString());
    EXPECT_TRUE(libero(f->EditNumeroDocumento));
    EXPECT_FALSE(f->ButtonRimuoviDocumento->isVisible());
}

// For the supplier kinds the supplier comes from the attached document and is locked; only with no
// document attached can it be typed or chosen through the search.
TEST_F(FinestraScadIns, SupplierComesFromTheAttachedInvoiceOrFromTheSearchOnlyWithoutOne) {
    Fattura carico;
    carico.carico = true;
    carico.linea = QStringLiteral("FCAR");
    carico.tipo = QStringLiteral("FTA");
    carico.numero = QStringLiteral("10");
    carico.persona = QStringLiteral("F1");
    const int id = archivio.fattura(carico);
    rata(1, "10", "FCAR", 1, "F1");
    // Installments of another supplier with the same number and line do not count: only F1's
    // single row is seen, so 2 is proposed.
    rata(1, "10", "FCAR", 1, "F2"); // the same number of another supplier
    rata(1, "10", "FCAR", 2, "F2");
    rata(1, "10", "FCAR", 3, "F2");

    auto f = apri(1);
    ricerche.scegli("NDOCUMENTO", "10");
    f->ButtonAgganciaDocumentoClick();
    EXPECT_EQ(f->EditCodiceFornitore->text(), QStringLiteral("F1"));
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QStringLiteral("Fornitore F1")) << "shown at once";
    // The name is filled at once when attaching, without waiting for the supplier timer.
    EXPECT_FALSE(f->TimerFornitore->isActive());
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("2"));
    EXPECT_TRUE(bloccato(*f, f->EditCodiceFornitore));
    EXPECT_FALSE(f->ButtonFornitore->isEnabled());
    // The slot itself does nothing while a document is attached, not only the disabled button.
    f->ButtonFornitoreClick(); // no search while a document is attached
    EXPECT_EQ(f->EditCodiceFornitore->text(), QStringLiteral("F1"));

    f->ButtonRimuoviDocumento->click();
    EXPECT_EQ(f->EditCodiceFornitore->text(), QString());
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QString());
    EXPECT_TRUE(libero(f->EditCodiceFornitore));
    ASSERT_TRUE(f->ButtonFornitore->isEnabled());

    // The search opens on the typed code and its choice is shown at once.
    f->EditCodiceFornitore->setText(QStringLiteral("F2"));
    QString rigaIniziale;
    // Records which row the search grid starts on, to show that it opens positioned on the typed
    // code.
    ricerche.poi([&](QWidget *d) {
        auto *griglia = d->findChild<QTableView *>(QStringLiteral("Griglia"));
        rigaIniziale = griglia->model()->index(griglia->currentIndex().row(), 0).data().toString();
        Ricerche::conferma(d);
    });
    f->ButtonFornitore->click();
    EXPECT_EQ(rigaIniziale, QStringLiteral("F2"));
    EXPECT_EQ(f->EditCodiceFornitore->text(), QStringLiteral("F2"));
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QStringLiteral("Fornitore F2"));
    EXPECT_FALSE(f->TimerFornitore->isActive());
    ricerche.annulla();
    // A cancelled supplier search leaves the typed code unchanged.
    f->ButtonFornitoreClick();
    EXPECT_EQ(f->EditCodiceFornitore->text(), QStringLiteral("F2")) << "nothing chosen";

    // The references of an existing installment of that supplier...
    f->EditDataDocumento->setText(QStringLiteral("15/01/2024"));
    f->EditNumeroDocumento->setText(QStringLiteral("10"));
    f->ComboLineaDocumento->setCurrentText(QStringLiteral("FCAR"));
    f->EditNumeroRata->setText(QStringLiteral("3"));
    // Refused because F2 already has installment 3 of number 10 in FCAR on that date; the dialog
    // stays open.
    f->ButtonOkClick();
    EXPECT_EQ(s.messaggi.testi(), QStringList{kEsiste});
    EXPECT_TRUE(f->isVisible());
    // ...are free for another one, and the new installment has no document.
    s.messaggi.svuota();
    f->EditCodiceFornitore->setText(QStringLiteral("F1"));
    // F1 has only installment 1 of that number, so the same references are accepted for it.
    f->ButtonOkClick();
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->IdDocumento(), QString());
    EXPECT_EQ(f->CodiceFornitore(), QStringLiteral("F1"));
    EXPECT_EQ(f->LineaDocumento(), QStringLiteral("FCAR"));
    EXPECT_EQ(f->NumeroRata(), 3);
    (void)id;
}

// The pause of the supplier timer runs out (no waiting: its timeout is
// delivered as the timer would).
void scade(TScadInsForm &f) {
    ASSERT_TRUE(f.TimerFornitore->isActive());
    f.TimerFornitore->stop();
    // Emitting the signal by name runs the connected slot at once, since the timer lives in the
    // test's own thread.
    QMetaObject::invokeMethod(f.TimerFornitore, "timeout");
}

// Typing a supplier code empties the shown name and restarts a single-shot 200 ms timer; only its
// timeout looks the code up.
TEST_F(FinestraScadIns, TypedSupplierCodeIsDecodedAfterThePause) {
    // A code containing the acute accent, to show that a code typed with an apostrophe finds it.
    archivio.esegui(QStringLiteral("INSERT INTO FORNITO (CODICE, RAGSOC) VALUES (?, ?)"),
                    {QString::fromUtf8("D´A"), QString::fromUtf8("Dell´Acqua snc")});
    auto f = apri(3);
    EXPECT_EQ(f->TimerFornitore->interval(), 200);
    EXPECT_TRUE(f->TimerFornitore->isSingleShot());
    f->MemoRagSocFornitore->setPlainText(QStringLiteral("vecchio"));
    QTest::keyClicks(f->EditCodiceFornitore, QStringLiteral("F2"));
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QString()) << "typing empties the name";
    ASSERT_TRUE(f->TimerFornitore->isActive());
    scade(*f);
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QStringLiteral("Fornitore F2"));

    // One more key restarts the timer and empties the name again; F2X matches no supplier, so the
    // name stays empty.
    QTest::keyClicks(f->EditCodiceFornitore, QStringLiteral("X"));
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QString());
    scade(*f);
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QString()) << "no supplier F2X";

    // Setting the text also starts the timer, like typing; the apostrophe finds the code stored
    // with the acute accent.
    f->EditCodiceFornitore->setText(QStringLiteral("D'A"));
    scade(*f);
    EXPECT_EQ(f->MemoRagSocFornitore->toPlainText(), QString::fromUtf8("Dell´Acqua snc"));
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
}

// The dialog shows the same warning as ControllaOk and moves the focus to the field it returned,
// staying open and not accepted.
TEST_F(FinestraScadIns, OkRefusesWithItsMessageAndPutsTheFocusOnTheField) {
    rata(0, "10", "FT", 1);
    auto f = apri(0);
    QWidget *data = f->EditDataDocumento, *numero = f->EditNumeroDocumento, *numeroRata = f->EditNumeroRata;
    const struct {
        const char *data, *numero, *linea, *rata;
        QString messaggio;
        QWidget *campo;
    } casi[] = {
        {"", "", "FT", "", "E' necessario impostare una data documento", data},
        {"30/02/2024", "10", "FT", "1", "E' necessario impostare una data documento valida", data},
        {"15/01/2024", "", "FT", "1", "E' necessario impostare un numero documento", numero},
        {"15/01/2024", "10", "FT", "", "E' necessario impostare un numero rata", numeroRata},
        {"15/01/2024", "10", "FT", "1a", "E' necessario impostare una numero rata valido", numeroRata},
        {"15/01/2024", "10", "FT", "1", kEsiste, numeroRata},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio.toStdString());
        s.messaggi.svuota();
        f->EditDataDocumento->setText(QLatin1String(c.data));
        f->EditNumeroDocumento->setText(QLatin1String(c.numero));
        f->ComboLineaDocumento->setCurrentText(QLatin1String(c.linea));
        f->EditNumeroRata->setText(QLatin1String(c.rata));
        // The focus is put elsewhere first, so the check afterwards proves that "Ok" moved it.
        f->ComboLineaDocumento->setFocus();
        f->ButtonOk->click();
        ASSERT_EQ(s.messaggi.voci().size(), 1u);
        EXPECT_EQ(s.messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
        EXPECT_EQ(s.messaggi.voci()[0].testo, c.messaggio);
        EXPECT_EQ(f->focusWidget(), c.campo);
        EXPECT_TRUE(f->isVisible());
        EXPECT_NE(f->result(), QDialog::Accepted);
    }
    // The same references in "NO LINEA" are another installment.
    s.messaggi.svuota();
    // The installment stored in FT does not block the same references in NO LINEA, so the dialog
    // is accepted.
    f->ComboLineaDocumento->setCurrentText(QStringLiteral("NO LINEA"));
    f->ButtonOk->click();
    EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Each caption button only gives the focus to its field: the dialog stays open.
TEST_F(FinestraScadIns, CaptionButtonsOnlyMoveTheFocus) {
    auto f = apri(1);
    const std::pair<QPushButton *, QWidget *> casi[] = {{f->ButtonDataDocumento, f->EditDataDocumento},
                                                        {f->ButtonNumeroDocumento, f->EditNumeroDocumento},
                                                        {f->ButtonLineaDocumento, f->ComboLineaDocumento},
                                                        {f->ButtonNumeroRata, f->EditNumeroRata}};
    for (const auto &[pulsante, campo] : casi) {
        SCOPED_TRACE(pulsante->text().toStdString());
        // The focus starts on another field each time, so a button that did nothing would fail.
        f->EditCodiceFornitore->setFocus();
        pulsante->click();
        EXPECT_EQ(f->focusWidget(), campo);
    }
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FinestraScadIns, ExecReturnsAcceptedWithTheTypedReferences) {
    TScadInsForm f(*s.dm, 1);
    // A zero-delay timer runs only once exec's event loop has started, so the fields are filled
    // and "Ok" is clicked inside the modal loop.
    QTimer::singleShot(0, &f, [&f] {
        // Typed key by key: a two-digit year with day and month unpadded is read as 3 February
        // 2024.
        QTest::keyClicks(f.EditDataDocumento, QStringLiteral("3/2/24"));
        f.EditNumeroDocumento->setText(QStringLiteral("A'1"));
        f.ComboLineaDocumento->setCurrentText(QStringLiteral("FCAR"));
        // Surrounding spaces in the installment number are ignored, giving 4.
        f.EditNumeroRata->setText(QStringLiteral(" 4 "));
        f.ButtonOk->click();
    });
    ASSERT_EQ(f.exec(), QDialog::Accepted) << s.messaggi.testi().join('\n').toStdString();
    EXPECT_EQ(f.IdDocumento(), QString());
    EXPECT_EQ(f.DataDocumento(), QDate(2024, 2, 3));
    // The apostrophe typed in the number is returned by the getter exactly as typed.
    EXPECT_EQ(f.NumeroDocumento(), QStringLiteral("A'1"));
    EXPECT_EQ(f.LineaDocumento(), QStringLiteral("FCAR"));
    EXPECT_EQ(f.NumeroRata(), 4);
    EXPECT_EQ(f.CodiceFornitore(), QString()) << "an empty supplier is accepted here";

    // "Cancel" closes without OK.
    TScadInsForm annullata(*s.dm, 0);
    // Cancel ends exec with Rejected, without running the checks of "Ok".
    QTimer::singleShot(0, &annullata, [&annullata] { annullata.ButtonCancel->click(); });
    EXPECT_EQ(annullata.exec(), QDialog::Rejected);
}

} // namespace
