// The installment editor frame on the offscreen platform, inside a plain
// widget as the schedule window holds it: set-up for editing and insertion,
// the filling from customer, bank and payment terms when a field is left,
// the delayed descriptions, the IBAN field and window, and the save.

#include "Archivio.h"
#include "ChiudiModali.h"
#include "RigaSessione.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "Errore.h"
#include "TabX.h"
#include "TipiScadenza.h"
#include "Iban.h"
#include "ScadEdit2.h"

#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// Drives the installment editor frame through its own handlers on the offscreen platform and
// checks both the widgets and the rows it writes. Each test calls apri to build a fresh session, a
// container widget and the frame, and must do so before nuovaRiga, which goes through the
// session's data module. Tests type with real key events so the frame's focus-out handling runs,
// call the timer slots directly instead of waiting, and read rows back with riga, testoRiga and
// colonna after Memorizza. Every message the frame shows is recorded by the session, where tests
// read it, clear it and choose the answer to questions.
const QString kIbanItaliano = QStringLiteral("IT60X0542811101000000123456");

// Collects the combo's item texts in index order, so a test can compare the whole list at once; an
// empty combo gives an empty list.
QStringList voci(const QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}


// Fixture for every test below: SetUp seeds the shared data, apri opens the frame, and the helpers
// type, leave fields and read the stored row; TearDown may also be called inside a test to reopen
// the frame for another kind.
class FinestraScadEdit2 : public ::testing::Test {
protected:
    // Seeds two banks, 5 and 7, and customer C9, whose bank is 7, payment terms 2, our bank 5 and
    // INFO10 value C3; the customer's CAB 11101 and CIN X differ from bank 7's 13200 and K, so a
    // test can tell which source filled a field.
    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, CODICEBANCAABI, CODICESPORTELLOCAB, "
                                       "CODICECIN) VALUES (5, 'Banca Nostra', '03069', '11101', 'X')"));
        // Bank 7 has leading blanks in its description and an agency, so the bank test can check
        // the left trim and the " Ag. " join it expects.
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, AGENZIA, CODICEBANCAABI, "
                                       "CODICESPORTELLOCAB, CODICECIN) VALUES (7, '  Banca di Forlì', 'Centro', "
                                       "'05428', '13200', 'K')"));
        // A customer with every payment datum.
        archivio.esegui(QStringLiteral(
            "INSERT INTO CLIENTI (CODICE, RAGSOC, INDIRIZZO, CITTA, CODICEBANCA, DESCRIZIONEBANCA, CODICEBANCAABI, "
            "CODICESPORTELLOCAB, CIN, NCONTOCORRENTE, NSBANCA, CODICEIBAN, CODICEPAGAMENTO, INFO10) VALUES ('C9', "
            "'Bianchi spa', 'Via Roma 1', 'Forlì', 7, 'Banca di Forlì Ag. Centro', '05428', '11101', 'X', "
            "'000000123456', 5, 'IT60X0542811101000000123456', 2, 'C3')"));
    }
    // The container goes first, destroying the frame it parents while the session and its data
    // module still exist; a second call resets empty pointers and does nothing, so the loops that
    // call it and the framework's own call do not clash.
    void TearDown() override {
        contenitore.reset();
        sessione.reset();
    }

    // The frame of a kind, shown in an active window. 'alternativo' turns
    // the alternate customer on for the company.
    void apri(int tipo, bool alternativo = false) {
        // The company setting is written before the session and frame are built; UPDATE OR INSERT
        // with MATCHING keeps a repeated call from adding a second row 90.
        if (alternativo)
            archivio.esegui(QStringLiteral("UPDATE OR INSERT INTO TABX (CODICE, NOME, TESTO) "
                                           "VALUES (90, 'AbilitaCodPersAlternativo', '1') MATCHING (CODICE)"));
        sessione = std::make_unique<Sessione>(archivio.cartella());
        contenitore = std::make_unique<QWidget>();
        // The container owns the frame as its child, which is why f is a plain pointer and is
        // never deleted here.
        f = new TScadEdit2Frame(contenitore.get());
        auto *l = new QVBoxLayout(contenitore.get());
        l->addWidget(f);
        // Inizializza takes the kind (0 to 3), which sets the captions, the visible fields and
        // whether the person code can be typed, as the first test checks.
        f->Inizializza(*sessione->dm, tipo);
        contenitore->show();
        // The window must be active for setFocus, hasFocus and Tab to behave as for a user; a
        // failed ASSERT here ends only apri, not the calling test.
        contenitore->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(contenitore.get()));
    }
    TDataModuleQuiralF &dm() { return *sessione->dm; }
    MessaggiRegistrati &messaggi() { return sessione->messaggi; }
    // Joins the recorded texts with '|' so a failed check prints every message on one line.
    QString messaggiTesto() { return messaggi().testi().join(QLatin1Char('|')); }

    // Types into a field as the user does, then leaves it with Tab.
    void digita(QLineEdit *campo, const QString &testo, bool esci = true) {
        campo->setFocus(Qt::MouseFocusReason);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, testo);
        if (esci) QTest::keyClick(campo, Qt::Key_Tab);
    }
    // Enters and leaves a field without changing it, to check what the frame does on an unchanged
    // leave.
    void esci(QLineEdit *campo) {
        campo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(campo, Qt::Key_Tab);
    }

    // The tests pass column names in altre and their values in valori in matching length and
    // order, as kColonneComplete and kValoriCompleti do.
    QString nuovaRiga(int tipo, const QString &persona, const QString &altre = {}, const QVariantList &valori = {}) {
        return test::nuovaRigaDiSessione(dm(), tipo, persona, altre, valori);
    }

    // The row as the window's grid hands it over: column -> value.
    scadenze::RigaScadenza riga(int tipo, const QString &codice) {
        db::Transaction tr(archivio.ditta());
        db::Statement q(archivio.ditta(), tr);
        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE CODICEINTERNO=?").arg(scadenze::Descrizione(tipo).tabella), false);
        q.set(0, codice.toLongLong()).execute();
        scadenze::RigaScadenza r;
        if (q.fetch())
            for (int i = 0; i < q.numeroColonne(); ++i) r.insert(q.nomeColonna(i), q.valore(i));
        return r;
    }
    // Every column as text, to compare a row before and after.
    QStringList testoRiga(int tipo, const QString &codice) {
        QStringList l;
        const scadenze::RigaScadenza r = riga(tipo, codice);
        for (auto it = r.begin(); it != r.end(); ++it)
            l << it.key() + QLatin1Char('=') + (it.value().isNull() ? QStringLiteral("<NULL>") : it.value().toString());
        l.sort();
        return l;
    }
    // Reads one column as text; the tests expect "<NULL>" back for a NULL value, as testoRiga
    // renders it.
    QString colonna(int tipo, const QString &codice, const char *nome) {
        return archivio.testo(QStringLiteral("SELECT %1 FROM %2 WHERE CODICEINTERNO=?")
                                  .arg(QLatin1String(nome), scadenze::Descrizione(tipo).tabella),
                              {codice.toLongLong()});
    }

    ArchivioDitta archivio;
    // Created by apri and reset by TearDown; TearDown frees the container first.
    std::unique_ptr<Sessione> sessione;
    std::unique_ptr<QWidget> contenitore;
    // Non-owning; valid only between apri and the next TearDown.
    TScadEdit2Frame *f = nullptr;
};

// A row with every column set, as the grid gives it.
const QString kColonneComplete = QStringLiteral(
    "CODICEPERSONAALTERNATIVO, TOTALERATE, DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, IMPORTORATA, "
    "IMPORTODOCUMENTO, CODICEBANCAAPPOGGIO, DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB, NCONTOCORRENTE, "
    "NOTE, EMESSARICHIESTAPAGAMENTO, PAGATO, CODICENSBANCA, CONTABILIZZATO, RIEMISSIONE, TIPODOC, RAGGRUPPATO, "
    "CODICEINTRAGGRUPP, CIN, CODICEIBAN, CONTABILIZZATO_INS, CONTABILIZZATO_PAGINS, ID_CONTABILIZZATO, "
    "ID_CONTABILIZZATO_INS, ID_CONTABILIZZATO_PAGINS, ID_GIRO_EFFETTO_A_BANCA");
// Pairs with kColonneComplete position by position, 29 values for 29 columns: e.g. PAGATO 2 checks
// RadioInsoluto, TIPODOC 1 checks RadioNotaCredito, CONTABILIZZATO_PAGINS 0 leaves its box
// unchecked while its ID 103 still shows, and the amounts are texts with a point that the editor
// shows with a comma.
const QVariantList kValoriCompleti{
    QStringLiteral("C3"), 3, QDate(2024, 4, 30), 2, 2, QStringLiteral("1234.5"), QStringLiteral("3703.5"), 7,
    QStringLiteral("Banca di Forlì Ag. Centro"), QStringLiteral("05428"), QStringLiteral("13200"),
    QStringLiteral("000000123456"), QStringLiteral("Telefonare prima\nall´amministrazione"), 1, 2, 5, 1, 1, 1, 1,
    812, QStringLiteral("X"), kIbanItaliano, 1, 0, 101, 102, 103, 104};

// ------------------------------------------------------------------ set-up

TEST_F(FinestraScadEdit2, InitialisationFollowsTheKind) {
    // Kinds 0 and 2 are customer kinds and 1 and 3 supplier kinds; only kind 0 shows the
    // remittance ID field and its label.
    const struct {
        int tipo;
        const char *persona, *edita;
        bool giro;
    } casi[] = {
        {0, "Cod. &Cliente", "Edita cli.", true},
        {1, "Cod. &Fornitore", "Edita for.", false},
        {2, "Cod. &Cliente", "Edita cli.", false},
        {3, "Cod. &Fornitore", "Edita for.", false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        apri(c.tipo);
        EXPECT_EQ(f->ButtonCodicePersona->text(), QLatin1String(c.persona));
        EXPECT_EQ(f->ButtonEditaPersona->text(), QLatin1String(c.edita));
        EXPECT_EQ(f->EditIDGiroEffetto->isVisible(), c.giro);
        EXPECT_EQ(f->LabelGiroEffetto->isVisible(), c.giro);
        EXPECT_EQ(voci(f->ComboTipoPagamento), (QStringList{"RiBa", "Rimessa diretta"}));
        EXPECT_EQ(f->ComboTipoPagamento->currentIndex(), -1);
        // Only customer kinds let the person code be typed and reached with Tab; for suppliers it
        // is read-only and out of the Tab order.
        const bool clienti = c.tipo == 0 || c.tipo == 2;
        EXPECT_EQ(f->EditCodicePersona->isReadOnly(), !clienti);
        EXPECT_EQ((f->EditCodicePersona->focusPolicy() & Qt::TabFocus) != 0, clienti) << "skipped by Tab";
        EXPECT_FALSE(f->CodiceAlternativoAbilitato());
        // Frees the frame and session so the next iteration's apri starts clean.
        TearDown();
    }
}

// The buttons beside the plain fields only move the focus.
TEST_F(FinestraScadEdit2, CaptionButtonsMoveTheFocus) {
    apri(0);
    // Each caption button is paired with the field it should focus; the clicks run in order and
    // each is checked before the next.
    const std::pair<QPushButton *, QWidget *> coppie[] = {
        {f->ButtonDataScadenza, f->EditDataScadenza}, {f->ButtonTotaleRate, f->EditTotaleRate},
        {f->ButtonImportoRata, f->EditImportoRata},   {f->ButtonImportoDocumento, f->EditImportoDocumento},
        {f->ButtonABI, f->EditABI},                   {f->ButtonCAB, f->EditCAB},
        {f->ButtonCIN, f->EditCIN},                   {f->ButtonContoCorrente, f->EditContoCorrente},
        {f->ButtonTipoPagamento, f->ComboTipoPagamento}, {f->ButtonNote, f->MemoNote},
    };
    for (const auto &[pulsante, campo] : coppie) {
        QTest::mouseClick(pulsante, Qt::LeftButton);
        EXPECT_TRUE(campo->hasFocus()) << pulsante->text().toStdString();
    }
}

// Editing shows every column of the row; saving it untouched writes the
// row back exactly as it was.
TEST_F(FinestraScadEdit2, EditingShowsEveryColumnAndSavesItBackUnchanged) {
    // The alternate customer is switched on so its field and label can be checked as visible.
    apri(0, true);
    const QString codice = nuovaRiga(0, QStringLiteral("C9"), kColonneComplete, kValoriCompleti);
    // Snapshot of every column before editing, for the round-trip check after Memorizza.
    const QStringList prima = testoRiga(0, codice);
    f->SettaPerEditazione(riga(0, codice));

    EXPECT_EQ(f->EditDataDocumento->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(f->EditNumeroDocumento->text(), test::kNumeroDocumentoLungo);
    EXPECT_EQ(f->EditLineaDocumento->text(), QStringLiteral("FT"));
    EXPECT_EQ(f->EditIDDocumento->text(), QStringLiteral("41"));
    EXPECT_EQ(f->EditCodiceInterno->text(), codice);
    EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("2"));
    EXPECT_EQ(f->EditCodicePersona->text(), QStringLiteral("C9"));
    EXPECT_EQ(f->EditCodicePersonaAlternativo->text(), QStringLiteral("C3"));
    EXPECT_TRUE(f->EditCodicePersonaAlternativo->isVisible());
    EXPECT_TRUE(f->LabelCodicePersonaAlternativo->isVisible());
    EXPECT_EQ(f->EditDataScadenza->text(), QStringLiteral("30/04/2024"));
    EXPECT_EQ(f->EditTotaleRate->text(), QStringLiteral("3"));
    // The stored "1234.5" is shown with a decimal comma, and the same conversion must be undone on
    // save for the final comparison to hold.
    EXPECT_EQ(f->EditImportoRata->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(f->EditImportoDocumento->text(), QStringLiteral("3703,5"));
    EXPECT_EQ(f->EditCodiceBanca->text(), QStringLiteral("7"));
    EXPECT_EQ(f->MemoDescrizioneBanca->toPlainText(), QStringLiteral("Banca di Forlì Ag. Centro"));
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("05428"));
    EXPECT_EQ(f->EditCAB->text(), QStringLiteral("13200"));
    EXPECT_EQ(f->EditCIN->text(), QStringLiteral("X"));
    EXPECT_EQ(f->EditContoCorrente->text(), QStringLiteral("000000123456"));
    EXPECT_EQ(f->EditIBAN->text(), kIbanItaliano);
    EXPECT_EQ(f->EditCodicePagamento->text(), QStringLiteral("2"));
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("Rimessa diretta"));
    EXPECT_EQ(f->EditCodiceNsBanca->text(), QStringLiteral("5"));
    EXPECT_EQ(f->MemoNote->toPlainText(), QStringLiteral("Telefonare prima\nall´amministrazione"));
    EXPECT_TRUE(f->RadioNotaCredito->isChecked());
    EXPECT_TRUE(f->CheckEmessaRichPag->isChecked());
    EXPECT_TRUE(f->RadioInsoluto->isChecked());
    EXPECT_TRUE(f->CheckContabilizzato->isChecked());
    EXPECT_EQ(f->EditIDContabilizzato->text(), QStringLiteral("101"));
    EXPECT_TRUE(f->CheckContabilizzatoIns->isChecked());
    EXPECT_EQ(f->EditIDContabilizzatoIns->text(), QStringLiteral("102"));
    EXPECT_FALSE(f->CheckContabilizzatoPagIns->isChecked());
    EXPECT_EQ(f->EditIDContabilizzatoPagIns->text(), QStringLiteral("103"));
    EXPECT_EQ(f->EditIDGiroEffetto->text(), QStringLiteral("104"));
    EXPECT_TRUE(f->CheckRaggruppato->isChecked());
    EXPECT_EQ(f->EditCodiceRaggruppamento->text(), QStringLiteral("812"));
    // The descriptions follow after their delays.
    EXPECT_TRUE(f->TimerPersona->isActive());
    f->TimerPersonaTimer();
    f->TimerNsBancaTimer();
    f->TimerPagamentoTimer();
    EXPECT_EQ(f->EditRagSoc->text(), QStringLiteral("Bianchi spa"));
    EXPECT_EQ(f->EditDescrizioneNsBanca->text(), QStringLiteral("Banca Nostra"));
    EXPECT_EQ(f->EditDescrizionePagamento->text(), QStringLiteral("Rimessa diretta"));

    // Memorizza gets the row code and a mode, which the tests set to 2 after SettaPerEditazione
    // and to 1 after SettaPerInserimento.
    ASSERT_TRUE(f->Memorizza(codice, 2)) << messaggiTesto().toStdString();
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
    // Every column, nulls included, must come back exactly as before, so display conversions such
    // as the amount comma must be reversible.
    EXPECT_EQ(testoRiga(0, codice), prima);
}

// A supplier's row: no alternate customer, no remittance field; a payment
// type that is not in the list selects nothing and is written as NULL.
TEST_F(FinestraScadEdit2, SupplierRowHidesCustomerFieldsAndUnknownPaymentTypeIsNull) {
    apri(1, true);
    // TIPOPAGAMENTO 9 matches neither combo entry and PAGATO is NULL in the stored row.
    const QString codice =
        nuovaRiga(1, QStringLiteral("F1"), QStringLiteral("TIPOPAGAMENTO, IMPORTORATA, PAGATO"), {9, QStringLiteral("10"), QVariant()});
    scadenze::RigaScadenza r = riga(1, codice);
    // Added to the map after reading, to show the supplier kind ignores an alternate even when the
    // row carries one.
    r.insert(QStringLiteral("CODICEPERSONAALTERNATIVO"), QStringLiteral("C3")); // not shown for suppliers
    f->SettaPerEditazione(r);
    EXPECT_EQ(f->EditCodicePersona->text(), QStringLiteral("F1"));
    EXPECT_TRUE(f->EditCodicePersonaAlternativo->text().isEmpty());
    EXPECT_FALSE(f->EditCodicePersonaAlternativo->isVisible());
    EXPECT_EQ(f->ComboTipoPagamento->currentIndex(), -1);
    // A NULL PAGATO selects RadioDaPagare, and saving then writes 0, as checked below.
    EXPECT_TRUE(f->RadioDaPagare->isChecked());
    f->TimerPersonaTimer();
    EXPECT_EQ(f->EditRagSoc->text(), QStringLiteral("Fornitore F1"));

    ASSERT_TRUE(f->Memorizza(codice, 2)) << messaggiTesto().toStdString();
    // With no combo entry selected, the payment type is written as NULL rather than as 9.
    EXPECT_EQ(colonna(1, codice, "TIPOPAGAMENTO"), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna(1, codice, "PAGATO"), QStringLiteral("0"));
    EXPECT_EQ(colonna(1, codice, "CODICEPERSONA"), QStringLiteral("F1"));
}

// Insertion empties what the previous row left and shows the new row's
// references; the supplier comes from the row, read-only.
TEST_F(FinestraScadEdit2, InsertionEmptiesEverythingAndShowsTheReferences) {
    // Runs for one customer and one supplier kind, each with its own frame.
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        apri(tipo, true);
        const QString persona = tipo == 0 ? QStringLiteral("C9") : QStringLiteral("F2");
        // The earlier row sets notes, bank, payment state, document kind and grouping, so every
        // one of them must be cleared by SettaPerInserimento.
        QString vecchia = nuovaRiga(tipo, persona, QStringLiteral("TIPOPAGAMENTO, NOTE, DESCRIZIONEBANCA, PAGATO, TIPODOC, "
                                                                  "CONTABILIZZATO, RAGGRUPPATO, CODICEINTRAGGRUPP"),
                                    {1, QStringLiteral("nota"), QStringLiteral("banca"), 3, 1, 1, 1, 5});
        f->SettaPerEditazione(riga(tipo, vecchia));
        // An alternate typed over the loaded row must also be dropped by the insertion set-up.
        f->EditCodicePersonaAlternativo->setText(QStringLiteral("C3"));

        const QString nuova = nuovaRiga(tipo, persona);
        f->SettaPerInserimento(nuova);
        EXPECT_EQ(f->EditCodiceInterno->text(), nuova);
        EXPECT_EQ(f->EditDataDocumento->text(), QStringLiteral("15/03/2024"));
        EXPECT_EQ(f->EditNumeroDocumento->text(), test::kNumeroDocumentoLungo);
        EXPECT_EQ(f->EditLineaDocumento->text(), QStringLiteral("FT"));
        EXPECT_EQ(f->EditNumeroRata->text(), QStringLiteral("2"));
        EXPECT_EQ(f->EditIDDocumento->text(), QStringLiteral("41"));
        // Both new rows are created with a person, yet only the supplier's is shown; the customer
        // code is left empty for the user to type.
        EXPECT_EQ(f->EditCodicePersona->text(), tipo == 0 ? QString() : persona);
        EXPECT_EQ(f->EditCodicePersona->isReadOnly(), tipo == 1);
        // The cast lets the date edit join the initializer list of QLineEdit pointers.
        for (QLineEdit *e : {f->EditCodiceRaggruppamento, f->EditIDContabilizzato, f->EditImportoRata,
                             static_cast<QLineEdit *>(f->EditDataScadenza), f->EditCodicePersonaAlternativo})
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        EXPECT_FALSE(f->EditCodicePersonaAlternativo->isVisible());
        EXPECT_TRUE(f->MemoNote->toPlainText().isEmpty());
        EXPECT_TRUE(f->MemoDescrizioneBanca->toPlainText().isEmpty());
        EXPECT_EQ(f->ComboTipoPagamento->currentIndex(), -1);
        EXPECT_TRUE(f->RadioFattura->isChecked());
        EXPECT_TRUE(f->RadioDaPagare->isChecked());
        // Every checkbox in the frame, whatever its caption, must be unchecked after insertion
        // set-up.
        for (QCheckBox *c : f->findChildren<QCheckBox *>()) EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
        TearDown();
    }
}

// ------------------------------------------------------------------ leaving fields

// Leaving a changed customer code shows the customer and fills only the
// empty fields; the terms are attached and their type selected; the
// alternate customer is replaced. Leaving it unchanged does nothing.
TEST_F(FinestraScadEdit2, LeavingTheCustomerFillsTheEmptyFields) {
    apri(0, true);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    // Pre-filled fields: after the leave both must keep their values, as only empty fields are
    // filled from the customer.
    f->EditABI->setText(QStringLiteral("11111"));
    f->MemoDescrizioneBanca->setPlainText(QStringLiteral("Banca scritta a mano"));
    digita(f->EditCodicePersona, QStringLiteral("C9"));

    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
    EXPECT_EQ(f->EditRagSoc->text(), QStringLiteral("Bianchi spa"));
    EXPECT_EQ(f->EditIndirizzo->text(), QStringLiteral("Via Roma 1"));
    EXPECT_EQ(f->EditCitta->text(), QStringLiteral("Forlì"));
    EXPECT_EQ(f->EditCodiceBanca->text(), QStringLiteral("7"));
    EXPECT_EQ(f->MemoDescrizioneBanca->toPlainText(), QStringLiteral("Banca scritta a mano"));
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("11111"));
    // CAB and CIN come from the customer row (11101, X), not from its bank 7 (13200, K).
    EXPECT_EQ(f->EditCAB->text(), QStringLiteral("11101"));
    EXPECT_EQ(f->EditCIN->text(), QStringLiteral("X"));
    EXPECT_EQ(f->EditContoCorrente->text(), QStringLiteral("000000123456"));
    EXPECT_EQ(f->EditCodiceNsBanca->text(), QStringLiteral("5"));
    EXPECT_EQ(f->EditIBAN->text(), kIbanItaliano);
    EXPECT_EQ(f->EditCodicePagamento->text(), QStringLiteral("2"));
    EXPECT_EQ(f->EditDescrizionePagamento->text(), QStringLiteral("Rimessa diretta"));
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("Rimessa diretta"));
    // The alternate shown is C3, the value SetUp stores in the customer's INFO10.
    EXPECT_EQ(f->EditCodicePersonaAlternativo->text(), QStringLiteral("C3"));
    EXPECT_TRUE(f->EditCodicePersonaAlternativo->isVisible());

    // Back in the field and out again without a change: nothing is filled.
    f->EditCAB->clear();
    esci(f->EditCodicePersona);
    EXPECT_TRUE(f->EditCAB->text().isEmpty());

    // Another customer: its alternate (none) replaces the shown one, its
    // missing terms leave "0" and attach nothing; the chosen type stays.
    f->EditCodicePagamento->clear();
    digita(f->EditCodicePersona, QStringLiteral("C3"));
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
    EXPECT_EQ(f->EditCodicePagamento->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->EditDescrizionePagamento->text().isEmpty());
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("Rimessa diretta"));
    EXPECT_TRUE(f->EditCodicePersonaAlternativo->text().isEmpty());
    EXPECT_FALSE(f->EditCodicePersonaAlternativo->isVisible());

    // An unknown customer is told, and fills nothing.
    f->EditCAB->clear();
    digita(f->EditCodicePersona, QStringLiteral("ZZ"));
    // Exactly one message, so an unknown code is reported once per leave.
    EXPECT_EQ(messaggi().testi(), QStringList{QStringLiteral("Attenzione: il cliente impostato non esiste")});
    EXPECT_TRUE(f->EditCAB->text().isEmpty());
}

// The customer chosen with the person button fills the same way; the
// alternate customer stays hidden while the company has it off.
TEST_F(FinestraScadEdit2, ChosenCustomerFillsLikeATypedOne) {
    // Kind 2 without the alternate setting: the alternate stays empty and hidden even though C9
    // has one.
    apri(2);
    f->SettaPerInserimento(nuovaRiga(2, QString()));
    // The choice handler fills as a typed and left code does, with bank 7 and the terms' type.
    f->ClienteScelto(QStringLiteral("C9"));
    EXPECT_EQ(f->EditCodicePersona->text(), QStringLiteral("C9"));
    EXPECT_EQ(f->EditRagSoc->text(), QStringLiteral("Bianchi spa"));
    EXPECT_EQ(f->EditCodiceBanca->text(), QStringLiteral("7"));
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("Rimessa diretta"));
    EXPECT_TRUE(f->EditCodicePersonaAlternativo->text().isEmpty());
    EXPECT_FALSE(f->EditCodicePersonaAlternativo->isVisible());
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
}

// The supplier of an installment is fixed: its button does nothing.
TEST_F(FinestraScadEdit2, SupplierCannotBeChanged) {
    apri(3);
    f->SettaPerInserimento(nuovaRiga(3, QStringLiteral("F1")));
    // The button is clicked and a choice delivered anyway; the supplier code and bank stay as they
    // were and no message is shown.
    f->ButtonCodicePersonaClick();
    f->ClienteScelto(QStringLiteral("C9"));
    EXPECT_EQ(f->EditCodicePersona->text(), QStringLiteral("F1"));
    EXPECT_TRUE(f->EditCodiceBanca->text().isEmpty());
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
}

// A bank code fills the empty bank fields, the branch after " Ag. " and
// the whole trimmed on the left; an unknown typed code is told.
TEST_F(FinestraScadEdit2, LeavingTheBankFillsItsEmptyFields) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    // CAB is already set, so bank 7 must fill only the other empty fields and keep 22222.
    f->EditCAB->setText(QStringLiteral("22222"));
    digita(f->EditCodiceBanca, QStringLiteral("7"));
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
    EXPECT_EQ(f->MemoDescrizioneBanca->toPlainText(), QStringLiteral("Banca di Forlì Ag. Centro"));
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("05428"));
    EXPECT_EQ(f->EditCAB->text(), QStringLiteral("22222"));
    // CIN K comes from bank 7's own row here, since no customer is involved.
    EXPECT_EQ(f->EditCIN->text(), QStringLiteral("K"));

    // A numeric code with no bank row gives one message; a non-numeric text gives none, checked
    // after svuota empties the log.
    digita(f->EditCodiceBanca, QStringLiteral("99"));
    EXPECT_EQ(messaggi().testi(), QStringList{QStringLiteral("Attenzione: la banca impostata non esiste")});
    messaggi().svuota();
    digita(f->EditCodiceBanca, QStringLiteral("banca")); // not a code: nothing happens
    EXPECT_TRUE(messaggi().voci().empty());

    // A bank chosen with "Banca" fills the same way.
    f->MemoDescrizioneBanca->clear();
    f->EditABI->clear();
    f->BancaScelta(QStringLiteral("5"));
    EXPECT_EQ(f->EditCodiceBanca->text(), QStringLiteral("5"));
    EXPECT_EQ(f->MemoDescrizioneBanca->toPlainText(), QStringLiteral("Banca Nostra"));
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("03069"));
    EXPECT_TRUE(messaggi().voci().empty());
}

// Terms typed or chosen show their description and select their type only
// when none is selected.
TEST_F(FinestraScadEdit2, AttachedPaymentTermsShowTheirDescriptionAndType) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    // No type is selected yet, so terms 1 select theirs in the combo.
    digita(f->EditCodicePagamento, QStringLiteral("1"));
    EXPECT_EQ(f->EditDescrizionePagamento->text(), QStringLiteral("RiBa 30-60-90 fm"));
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("RiBa"));

    // Terms 2 would select the other type, but since RiBa is already selected the combo keeps it
    // while the description changes.
    f->PagamentoScelto(QStringLiteral("2"));
    EXPECT_EQ(f->EditCodicePagamento->text(), QStringLiteral("2"));
    EXPECT_EQ(f->EditDescrizionePagamento->text(), QStringLiteral("Rimessa diretta"));
    EXPECT_EQ(f->ComboTipoPagamento->currentText(), QStringLiteral("RiBa"));
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();

    // Unknown terms give exactly one message.
    digita(f->EditCodicePagamento, QStringLiteral("99"));
    EXPECT_EQ(messaggi().testi(), QStringList{QStringLiteral("Attenzione: il pagamento impostato non esiste")});
}

// Our bank is decoded at every leave, changed or not.
TEST_F(FinestraScadEdit2, LeavingOurBankDecodesItEveryTime) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    digita(f->EditCodiceNsBanca, QStringLiteral("5"));
    EXPECT_EQ(f->EditDescrizioneNsBanca->text(), QStringLiteral("Banca Nostra"));
    // Code 8 matches no bank: the typed leave and the unchanged leave after it each report it, two
    // messages in all.
    digita(f->EditCodiceNsBanca, QStringLiteral("8"));
    esci(f->EditCodiceNsBanca);
    EXPECT_EQ(messaggi().testi(), (QStringList{QStringLiteral("Attenzione: la ns. banca impostata non esiste"),
                                               QStringLiteral("Attenzione: la ns. banca impostata non esiste")}));
    messaggi().svuota();
    // The chosen bank sets the code and description with no message.
    f->NsBancaScelta(QStringLiteral("5"));
    EXPECT_EQ(f->EditCodiceNsBanca->text(), QStringLiteral("5"));
    EXPECT_EQ(f->EditDescrizioneNsBanca->text(), QStringLiteral("Banca Nostra"));
    EXPECT_TRUE(messaggi().voci().empty());
}

// A refused IBAN is told on leaving and the focus goes back to it.
TEST_F(FinestraScadEdit2, LeavingARefusedIbanKeepsTheFocusThere) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    // The grouped form with blanks is refused at the first blank, and the recorded message is
    // compared as the frame writes it.
    digita(f->EditIBAN, QStringLiteral("IT60 X054 2811 1010 0000 0123 456"));
    EXPECT_EQ(messaggi().testi(), QStringList{QStringLiteral("Codice IBAN errato: il carattere \" \" non èvalido")});
    // The focus is returned to the IBAN field so the user must correct it before moving on.
    EXPECT_TRUE(f->EditIBAN->hasFocus());
    messaggi().svuota();
    // Lower case is accepted, the focus moves on, and the text is kept exactly as typed, not
    // upper-cased.
    digita(f->EditIBAN, QStringLiteral("it60x0542811101000000123456"));
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
    EXPECT_FALSE(f->EditIBAN->hasFocus());
    EXPECT_EQ(f->EditIBAN->text(), QStringLiteral("it60x0542811101000000123456")); // kept as typed
}

// "IBAN" opens the bank coordinates window on the four fields: OK brings
// them back, Cancel keeps the editor's; the focus then goes to the IBAN.
TEST_F(FinestraScadEdit2, IbanWindowExchangesTheFourFields) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    f->EditABI->setText(QStringLiteral("05428"));
    // Receives the four fields the window was opened with, for the check after it closes.
    TCampiIBAN visti;
    // The handler must be set up before ButtonIBANClick, which does not return while the window is
    // open; here it edits the IBAN and cancels.
    quandoAperto<TIbanForm>([&](TIbanForm *w) {
        visti = w->Campi();
        w->EditIBAN->setText(QStringLiteral("BE68539007547034"));
        w->ButtonCancel->click();
    });
    f->ButtonIBANClick();
    // Only ABI had a value, so the window got it with empty CAB, CIN and IBAN; Cancel leaves all
    // four editor fields untouched.
    EXPECT_EQ(visti, (TCampiIBAN{QStringLiteral("05428"), {}, {}, {}}));
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("05428"));
    EXPECT_TRUE(f->EditIBAN->text().isEmpty());

    // ABI is cleared so that OK must bring it back from the IBAN accepted in the window.
    f->EditABI->clear();
    quandoAperto<TIbanForm>([](TIbanForm *w) {
        w->EditIBAN->setText(kIbanItaliano);
        w->ButtonOk->click();
    });
    f->ButtonIBANClick();
    EXPECT_EQ(f->EditABI->text(), QStringLiteral("05428"));
    EXPECT_EQ(f->EditCAB->text(), QStringLiteral("11101"));
    EXPECT_EQ(f->EditCIN->text(), QStringLiteral("X"));
    EXPECT_EQ(f->EditIBAN->text(), kIbanItaliano);
    // After the window closes the container's focus widget is the IBAN field.
    EXPECT_EQ(contenitore->focusWidget(), f->EditIBAN);
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
}

// A foreign IBAN through the window: the editor gets the whole codes, the
// installment keeps them as the editor writes them (cut to ABI and CAB), and
// editing the installment again never asks about them nor loses the IBAN.
TEST_F(FinestraScadEdit2, ForeignIbanThroughTheWindowIsKept) {
    apri(0);
    // The row carries the full set of values, CIN X included, so the window's results must replace
    // them.
    const QString codice = nuovaRiga(0, QStringLiteral("C9"), kColonneComplete, kValoriCompleti);
    const struct {
        QString iban, abi, cab;
    } casi[] = {{QStringLiteral("DE89370400440532013000"), QStringLiteral("37040044"), {}},
                {QStringLiteral("GB29NWBK60161331926819"), QStringLiteral("NWBK"), QStringLiteral("601613")},
                {QStringLiteral("PT50000201231234567890154"), QStringLiteral("00020123"), {}}};
    // Any question is answered No; the check right after each OK also shows none is asked.
    messaggi().rispondi(false);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.iban.toStdString());
        // The second pass reloads the row the first pass wrote, with its codes already cut, and
        // must handle the same IBAN again without questions or losses.
        for (int volta = 0; volta < 2; ++volta) {
            f->SettaPerEditazione(riga(0, codice));
            quandoAperto<TIbanForm>([&](TIbanForm *w) {
                w->EditIBAN->setText(c.iban);
                w->ButtonOk->click();
            });
            f->ButtonIBANClick();
            EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
            // The editor shows the codes as the window gives them: 8 characters for the German and
            // Portuguese cases, a 4-letter bank and 6-digit branch for the British one.
            EXPECT_EQ(f->EditABI->text(), c.abi);
            EXPECT_EQ(f->EditCAB->text(), c.cab);
            EXPECT_EQ(f->EditIBAN->text(), c.iban);
            ASSERT_TRUE(f->Memorizza(codice, 2)) << messaggiTesto().toStdString();
            EXPECT_EQ(colonna(0, codice, "CODICEIBAN"), c.iban);
            // Empty fields are stored as NULL.
            EXPECT_EQ(colonna(0, codice, "CODICEBANCAABI"), c.abi.left(5));
            EXPECT_EQ(colonna(0, codice, "CODICESPORTELLOCAB"), c.cab.isEmpty() ? QStringLiteral("<NULL>") : c.cab.left(5));
            // CIN, set to X in the row, is NULL after each of these IBANs.
            EXPECT_EQ(colonna(0, codice, "CIN"), QStringLiteral("<NULL>"));
        }
    }
}

// Typing empties the descriptions and restarts their timers; when a timer
// fires the description is shown, and nothing is filled.
TEST_F(FinestraScadEdit2, DescriptionsAreShownWhenTheirTimersFire) {
    apri(0);
    f->SettaPerInserimento(nuovaRiga(0, QString()));
    // Each case names a code field, the text to type, its timer with the expected interval, a way
    // to fire the timer, and the description fields with the texts they should show.
    const struct {
        QLineEdit *campo;
        QString testo;
        QTimer *timer;
        int intervallo;
        std::function<void()> scade;
        QList<QLineEdit *> descrizioni;
        QStringList attese;
    } casi[] = {
        {f->EditCodicePersona, QStringLiteral("C9"), f->TimerPersona, 200, [&] { f->TimerPersonaTimer(); },
         {f->EditRagSoc, f->EditIndirizzo, f->EditCitta}, {"Bianchi spa", "Via Roma 1", "Forlì"}},
        {f->EditCodiceNsBanca, QStringLiteral("5"), f->TimerNsBanca, 200, [&] { f->TimerNsBancaTimer(); },
         {f->EditDescrizioneNsBanca}, {"Banca Nostra"}},
        {f->EditCodicePagamento, QStringLiteral("1"), f->TimerPagamento, 1000, [&] { f->TimerPagamentoTimer(); },
         {f->EditDescrizionePagamento}, {"RiBa 30-60-90 fm"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        // Typed without entering the field, so that no leave handling runs.
        c.campo->clear();
        // Stale descriptions are set so the test can see typing empty them.
        for (QLineEdit *d : c.descrizioni) d->setText(QStringLiteral("vecchia"));
        QTest::keyClicks(c.campo, c.testo);
        for (QLineEdit *d : c.descrizioni) EXPECT_TRUE(d->text().isEmpty());
        EXPECT_TRUE(c.timer->isActive());
        // The person and our bank wait 200 ms and the terms 1000 ms, each as a single shot
        // restarted by every key.
        EXPECT_EQ(c.timer->interval(), c.intervallo);
        EXPECT_TRUE(c.timer->isSingleShot());
        // Fires the slot directly rather than waiting out the interval.
        c.scade();
        QStringList mostrate;
        for (QLineEdit *d : c.descrizioni) mostrate << d->text();
        EXPECT_EQ(mostrate, c.attese);
    }
    // The timers only show descriptions: the customer's bank and the terms' type are left unset.
    EXPECT_TRUE(f->EditCodiceBanca->text().isEmpty()) << "the timer fills nothing";
    EXPECT_EQ(f->ComboTipoPagamento->currentIndex(), -1);
    EXPECT_TRUE(messaggi().voci().empty()) << messaggiTesto().toStdString();
}

// ------------------------------------------------------------------ save

// The field being typed in is left before the checks: a customer typed
// and saved at once fills the row's payment data.
TEST_F(FinestraScadEdit2, SaveLeavesTheActiveFieldFirst) {
    apri(0);
    const QString codice = nuovaRiga(0, QString());
    f->SettaPerInserimento(codice);
    // The customer is typed but not left, so only Memorizza's own leave can fill the payment data.
    digita(f->EditCodicePersona, QStringLiteral("C9"), false);
    ASSERT_TRUE(f->Memorizza(codice, 1)) << messaggiTesto().toStdString();
    EXPECT_EQ(colonna(0, codice, "CODICEPERSONA"), QStringLiteral("C9"));
    // Terms 2, type 2, bank 7 and the IBAN all come from customer C9, showing the leave ran before
    // the row was written.
    EXPECT_EQ(colonna(0, codice, "CODICEPAGAMENTO"), QStringLiteral("2"));
    EXPECT_EQ(colonna(0, codice, "TIPOPAGAMENTO"), QStringLiteral("2"));
    EXPECT_EQ(colonna(0, codice, "CODICEBANCAAPPOGGIO"), QStringLiteral("7"));
    EXPECT_EQ(colonna(0, codice, "CODICEIBAN"), kIbanItaliano);
}

// A refused check is told, puts the focus on its field and writes nothing.
TEST_F(FinestraScadEdit2, RefusedSaveFocusesTheField) {
    apri(0);
    const QString codice = nuovaRiga(0, QStringLiteral("C9"));
    f->SettaPerEditazione(riga(0, codice));
    // Each case puts the same invalid text into one field, which is an impossible date for the
    // date field and a non-integer or invalid ID for the others.
    const std::pair<QLineEdit *, QString> casi[] = {
        {f->EditDataScadenza, QStringLiteral("Attenzione: impostare una data valida per Data scadenza")},
        {f->EditTotaleRate, QStringLiteral("Attenzione: impostare un numero intero valido per Tot.rate")},
        {f->EditIDGiroEffetto,
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione giro effetto a banca non valido")},
    };
    for (const auto &[campo, messaggio] : casi) {
        messaggi().svuota();
        // The field is cleared after its case, so each later case fails only on its own field; an
        // empty date and total are therefore accepted.
        campo->setText(QStringLiteral("31/02/2024"));
        EXPECT_FALSE(f->Memorizza(codice, 2));
        EXPECT_EQ(messaggi().testi(), QStringList{messaggio});
        // The refused field receives the focus as well as the message.
        EXPECT_TRUE(campo->hasFocus()) << campo->objectName().toStdString();
        campo->clear();
    }
    // PAGATO is still NULL, so none of the refused saves wrote the row; a written row would have 0
    // there, as the supplier test shows.
    EXPECT_EQ(colonna(0, codice, "PAGATO"), QStringLiteral("<NULL>"));
}

// Unchecking "Raggruppato" over code 812: Yes empties the field and writes
// NULL, No keeps 812.
TEST_F(FinestraScadEdit2, SaveAsksWhetherToDropTheGroupingCode) {
    apri(0);
    // Each answer gets its own new row with grouping on and code 812.
    for (bool risposta : {true, false}) {
        SCOPED_TRACE(risposta);
        const QString codice =
            nuovaRiga(0, QStringLiteral("C9"), QStringLiteral("RAGGRUPPATO, CODICEINTRAGGRUPP"), {1, 812});
        f->SettaPerEditazione(riga(0, codice));
        f->CheckRaggruppato->setChecked(false);
        messaggi().svuota();
        // Sets the answer the recorded question receives: true for Yes, false for No.
        messaggi().rispondi(risposta);
        ASSERT_TRUE(f->Memorizza(codice, 2));
        // The question text is compared as the frame builds it, with its CR LF.
        EXPECT_EQ(messaggi().testi(), QStringList{QStringLiteral("Il flag raggruppato risulta deselezionato.\r\n"
                                                                 "Posso eliminare il valore in codice raggruppamento?")});
        EXPECT_EQ(f->EditCodiceRaggruppamento->text(), risposta ? QString() : QStringLiteral("812"));
        // RAGGRUPPATO is written as 0 whichever answer is given; only the code depends on it.
        EXPECT_EQ(colonna(0, codice, "RAGGRUPPATO"), QStringLiteral("0"));
        EXPECT_EQ(colonna(0, codice, "CODICEINTRAGGRUPP"), risposta ? QStringLiteral("<NULL>") : QStringLiteral("812"));
    }
}

// The bank description is one line: Enter does not break it and a pasted
// line break is saved as a blank.
TEST_F(FinestraScadEdit2, BankDescriptionIsOneLine) {
    apri(0);
    const QString codice = nuovaRiga(0, QStringLiteral("C9"));
    f->SettaPerEditazione(riga(0, codice));
    f->MemoDescrizioneBanca->setFocus();
    QTest::keyClicks(f->MemoDescrizioneBanca, QStringLiteral("Banca"));
    // Return typed in the description adds no line break, so the text reads as one line.
    QTest::keyClick(f->MemoDescrizioneBanca, Qt::Key_Return);
    QTest::keyClicks(f->MemoDescrizioneBanca, QStringLiteral(" Uno"));
    EXPECT_EQ(f->MemoDescrizioneBanca->toPlainText(), QStringLiteral("Banca Uno"));
    // A line break set directly, as a paste would, stays in the widget and is turned into a blank
    // when saved.
    f->MemoDescrizioneBanca->setPlainText(QStringLiteral("Banca\nDue"));
    ASSERT_TRUE(f->Memorizza(codice, 2));
    EXPECT_EQ(colonna(0, codice, "DESCRIZIONEBANCA"), QStringLiteral("Banca Due"));
}

// A failed write reaches the window as Errore; in insertion the new row is
// gone.
TEST_F(FinestraScadEdit2, FailedWriteIsRaisedAndTheNewRowRemoved) {
    // The added constraint makes a negative amount fail in the database rather than in the frame's
    // own checks.
    archivio.esegui(QStringLiteral("ALTER TABLE SCADCLI ADD CONSTRAINT SCADCLI_IMPORTO_POSITIVO "
                                   "CHECK (IMPORTORATA IS NULL OR IMPORTORATA >= 0)"));
    apri(0);
    const QString codice = nuovaRiga(0, QString());
    f->SettaPerInserimento(codice);
    f->EditCodicePersona->setText(QStringLiteral("C9"));
    // A negative amount passes the frame's checks and is refused only by the constraint.
    f->EditImportoRata->setText(QStringLiteral("-10"));
    try {
        // Must throw Errore; the FAIL after it runs only when the save returns normally.
        f->Memorizza(codice, 1);
        FAIL() << "salvataggio riuscito";
    } catch (const Errore &e) {
        EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n")))
            << e.testo().toStdString();
    }
    // No row with the new code is left, so insertion removes its row when the write fails.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CODICEINTERNO=?"), {codice.toLongLong()})
                  .toInt(),
              0);
}

TEST_F(FinestraScadEdit2, EnablingTogglesTheEditorCommands) {
    apri(0);
    for (bool abilita : {false, true}) {
        // Off then on; the three editor commands follow the flag each time.
        f->AbilitaControlli(abilita);
        EXPECT_EQ(f->ButtonMemorizza->isEnabled(), abilita);
        EXPECT_EQ(f->ButtonAnnulla->isEnabled(), abilita);
        EXPECT_EQ(f->ButtonCodicePersona->isEnabled(), abilita);
        // The bank button stays enabled in both states.
        EXPECT_TRUE(f->ButtonBanca->isEnabled());
    }
    EXPECT_EQ(f->ButtonMemorizza->text(), QStringLiteral("&Memorizza"));
    EXPECT_EQ(f->ButtonAnnulla->text(), QStringLiteral("&Annulla"));
}

} // namespace
