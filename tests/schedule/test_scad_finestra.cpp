// The schedule window on the offscreen platform, over a real installation:
// opened by its exports, the list and the consultation frame, new, edit and
// delete with their locks, the search page with its selection bar, refresh.

#include "Archivio.h"
#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "FinestraQuiral.h"
#include "MostraFinestra.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "StampaQt.h"
#include "TabX.h"
#include "Scad.h"
#include "ScadEdit1.h"
#include "ScadEdit2.h"
#include "ScadIns.h"
#include "ScadRicerche.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// The message each refused edit or delete is expected to record when another session locks the row
// or the row is already gone. It is recorded once per refusal, so two refusals give it twice in
// the session's texts.
const QString kInUso =
    QStringLiteral("Attenzione: la scadenza selezionata è in uso da parte di un altro utente o è già stata eliminata");
// The message a close attempt records while an insert or edit is in progress. In that state
// close() returns false and the window stays visible.
const QString kChiusura = QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra");

// Runs pending deleteLater() requests, then the remaining events, so a window closed by its own
// button is destroyed before a QPointer to it is tested or the next case opens. Without this the
// pointer would still be live.
void eliminaDifferiti() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}


// Indexed by the window kind 0..3, in the order the title checks below use: customers, suppliers,
// customers from orders, suppliers from orders. kGeneratori must keep the same order, because
// scadenza() pairs kTabelle[tipo] with kGeneratori[tipo].
const char *const kTabelle[] = {"SCADCLI", "SCADFOR", "SCADCLIO", "SCADFORO"};
const char *const kGeneratori[] = {"CODICEINTERNOSCADCLICOUNTER", "CODICEINTERNOSCADFORCOUNTER",
                                   "CODICEINTERNOSCADCLIOCOUNTER", "CODICEINTERNOSCADFOROCOUNTER"};

// Each test gets a fresh ArchivioDitta. Rows are written through it, outside any window's session,
// and the windows opened afterwards are expected to read them.
class FinestraScad : public ::testing::Test {
protected:
    // Deletes every top-level widget still alive, such as windows opened through exports that a
    // failed assertion left open. It then runs the deferred deletes, so nothing from one test
    // reaches the next.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        eliminaDifferiti();
    }

    // An installment of the kind's table; returns its code.
    int scadenza(int tipo, const QString &numero, const QString &persona = QStringLiteral("C1"),
                 const QString &importo = QStringLiteral("100.00")) {
        // Takes the next value of the kind's generator before inserting. The returned code is
        // therefore the new row's CODICEINTERNO, and the tests can look the row up by it.
        const int codice = archivio
                               .valore(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(kGeneratori[tipo])))
                               .toInt();
        // Document date, line 'FT' and installment 1 are fixed. The same text fills IMPORTORATA
        // and IMPORTODOCUMENTO, so for example "1234.50" is later shown by the window as
        // "1.234,50".
        archivio.esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                                       "CODICEPERSONA, DATASCADENZA, IMPORTORATA, IMPORTODOCUMENTO) "
                                       "VALUES (?, '2024-01-15', ?, 'FT', 1, ?, '2024-02-29', ?, ?)")
                            .arg(QLatin1String(kTabelle[tipo])),
                        {codice, numero, persona, importo, importo});
        return codice;
    }
    // Counts the rows of the kind's table through the fixture's own access, independent of any
    // window's transaction.
    int righe(int tipo = 0) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(kTabelle[tipo]))).toInt();
    }
    // True only when exactly one row has the code. Used after cancel and delete to check whether
    // the window really removed or kept the row.
    bool esiste(int codice, int tipo = 0) {
        return archivio
                   .valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODICEINTERNO=?").arg(QLatin1String(kTabelle[tipo])),
                           {codice})
                   .toInt() == 1;
    }

    // What the list shows in a column, every row read.
    static QStringList colonna(TScadForm &f, const QString &campo = QStringLiteral("NUMERODOCUMENTO")) {
        // Reads through the window's own query. It calls fetchMore until FineRisultato, so rows
        // beyond the first fetched block are included; otherwise a long list would compare short.
        TRavoQuery &q = *f.QueryScad;
        while (!q.FineRisultato()) q.fetchMore({});
        QStringList out;
        for (int r = 0; r < q.RigheLette(); ++r) out << q.Valore(r, campo).toString();
        return out;
    }
    // Reads the key of the grid's current row, not the frame's edit field. This shows where the
    // cursor lands after a delete, save or refresh.
    static QString codiceCorrente(TScadForm &f) { return f.RigaCorrente().value(QStringLiteral("CODICEINTERNO")).toString(); }
    // The consultation frame's "new" button stands for consultation mode. The tests below expect
    // it disabled while inserting, editing or on the search page.
    static bool consultazioneAttiva(TScadForm &f) { return f.ScadEdit1Frame->ButtonNuovo->isEnabled(); }

    // The folder of this archive is handed to every Sessione and to QUIRAL_INSTALLAZIONE, so
    // windows and checks work on the same data.
    ArchivioDitta archivio;
};

// ------------------------------------------------------------ opening

TEST_F(FinestraScad, ExportsOpenEachKindWithTitleAndListAndStoreTheirLayouts) {
    // Opening through an export finds the installation through this variable, so it must point at
    // the fixture's folder before MostraFinestra runs.
    qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8());
    // Collects the text of any modal that appears during the loop; the test ends by requiring that
    // none did.
    ChiudiModali modali;
    // One entry per kind, in tipo order: the factory given to MostraFinestra, the title suffix,
    // the person button captions on the consultation and search frames, and whether the
    // bank-transfer fields are expected visible (only tipo 0).
    const struct {
        std::function<TFinestraQuiral *(TDataModuleQuiralF &)> costruisci;
        const char *titolo;
        const char *persona;
        const char *ricercaPersona;
        bool giro;
    } casi[] = {
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadCliForm(dm); }, "clienti", "Cod. Cliente",
         "Cod. &Cliente", true},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadForForm(dm); }, "fornitori", "Cod. Fornitore",
         "Cod. &Fornitore", false},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadCliOForm(dm); }, "clienti da ordini",
         "Cod. Cliente", "Cod. &Cliente", false},
        {[](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadForOForm(dm); }, "fornitori da ordini",
         "Cod. Fornitore", "Cod. &Fornitore", false},
    };
    for (int tipo = 0; tipo < 4; ++tipo) {
        const auto &c = casi[tipo];
        SCOPED_TRACE(c.titolo);
        // Odd kinds get person F1 and even kinds C1. The amount 1234.50 is used to check the
        // thousands and decimal separators below.
        const int codice = scadenza(tipo, QStringLiteral("A/%1").arg(tipo), tipo % 2 ? QStringLiteral("F1") : QStringLiteral("C1"),
                                    QStringLiteral("1234.50"));
        // MostraFinestra returns the window it built. QPointer lets the test see that window
        // destroyed after its own close button.
        QPointer<TScadForm> f = qobject_cast<TScadForm *>(MostraFinestra(1, 0, c.costruisci));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Tipo(), tipo);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->apertaDaExport());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Gestione scadenze ") + QLatin1String(c.titolo) +
                                        QStringLiteral(" - Utente: Amministratore - Ditta: ROSSI SRL"));
        // Worked example: tipo 0 uses grid situation 2 and tipo 3 uses 8. The close checks below
        // find the list's columns under this code and one STOPOS1 row under 2*tipo+1.
        EXPECT_EQ(f->Griglia()->Situazione(), 2 * tipo + 2);
        EXPECT_EQ(f->Griglia()->NomeTabella, QLatin1String(kTabelle[tipo]));
        EXPECT_EQ(colonna(*f, QStringLiteral("CODICEINTERNO")), QStringList{QString::number(codice)});

        // Amounts as ",0.00"; the frame shows the first row.
        const int importo = f->QueryScad->IndiceCampo(QStringLiteral("IMPORTORATA"));
        // The grid cell and the frame's edit both show the stored 1234.50 with a point for
        // thousands and a comma for decimals.
        EXPECT_EQ(f->Griglia()->model()->index(0, importo).data().toString(), QStringLiteral("1.234,50"));
        EXPECT_EQ(f->ScadEdit1Frame->EditCodiceInterno->text(), QString::number(codice));
        EXPECT_EQ(f->ScadEdit1Frame->EditImportoRata->text(), QStringLiteral("1.234,50"));
        EXPECT_EQ(f->ScadEdit1Frame->ButtonCodicePersona->text(), QLatin1String(c.persona));
        EXPECT_EQ(f->ScadRicercheFrame->ButtonCodicePersona->text(), QLatin1String(c.ricercaPersona));
        // isVisibleTo(f) makes the result depend only on the kind's setup, not on which page
        // happens to be showing.
        EXPECT_EQ(f->ScadEdit1Frame->EditIdGiroEffettoABanca->isVisibleTo(f), c.giro);
        EXPECT_EQ(f->ScadEdit1Frame->LabelGiroEffettoABanca->isVisibleTo(f), c.giro);

        // Consultation on page one; no selection bar.
        EXPECT_EQ(f->StatoInterfaccia(), TScadForm::Consultazione);
        EXPECT_EQ(f->PageControl->currentWidget(), f->TabScadenze);
        EXPECT_EQ(f->PageControlScad->currentWidget(), f->TabConsultazione);
        EXPECT_EQ(f->PageControlScad->tabText(0), QStringLiteral("Consultazione"));
        EXPECT_EQ(f->PageControlScad->tabText(1), QStringLiteral("Inserimento"));
        EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Ricerche"));
        EXPECT_FALSE(f->PanelSelezione->isVisibleTo(f));
        EXPECT_TRUE(consultazioneAttiva(*f));
        EXPECT_FALSE(f->ScadEdit2Frame->ButtonMemorizza->isEnabled());
        EXPECT_FALSE(f->ScadRicercheFrame->ButtonAttivaSelez->isEnabled());

        // Moves the window by a per-kind offset before closing. The close must then leave exactly
        // one STOPOS1 row for this kind under 2*tipo+1.
        f->move(30 + tipo, 40);
        f->ScadEdit1Frame->ButtonChiudi->click();
        eliminaDifferiti();
        // Only true after eliminaDifferiti. Closing deletes the window later, not at once.
        EXPECT_TRUE(f.isNull()) << "closed, with its session and data module";
        EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOPOS1 WHERE CODICEPROGETTO=520 AND CODICEUTENTE=1 "
                                                 "AND CODICESITUAZIONE=?"),
                                  {2 * tipo + 1})
                      .toInt(),
                  1);
        // 30 is a lower bound on the table's column count. Exceeding it shows the layout is stored
        // as one row per column, not as a single row.
        EXPECT_GT(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM STOASP1 WHERE CODICEPROGETTO=520 AND CODICEUTENTE=1 "
                                                 "AND CODICESITUAZIONE=?"),
                                  {2 * tipo + 2})
                      .toInt(),
                  30)
            << "one stored column per column of the table";
    }
    // The joined texts are printed on failure, so any unexpected dialog is named.
    EXPECT_TRUE(modali.testi.isEmpty()) << modali.testi.join(QLatin1Char('\n')).toStdString();
}

// A user who has stored no layout sees every column of the list under an
// Italian heading, due date, person and amount first, the internal codes
// last; the headings are what the layout stores and brings back.
TEST_F(FinestraScad, ListOpensWithItalianHeadingsUntilTheUserHasALayout) {
    // Opening through exports needs the installation folder in this variable, as in the previous
    // test.
    qputenv("QUIRAL_INSTALLAZIONE", archivio.cartella().toUtf8());
    ChiudiModali modali;
    // Same order as kTabelle, so costruttori[tipo] opens the window whose table is kTabelle[tipo].
    const std::function<TFinestraQuiral *(TDataModuleQuiralF &)> costruttori[] = {
        [](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadCliForm(dm); },
        [](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadForForm(dm); },
        [](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadCliOForm(dm); },
        [](TDataModuleQuiralF &dm) -> TFinestraQuiral * { return new TScadForOForm(dm); },
    };
    // The expected second heading: customer code for even kinds, supplier code for odd ones.
    const QString persona[] = {QStringLiteral("Cod. cliente"), QStringLiteral("Cod. fornitore"),
                               QStringLiteral("Cod. cliente"), QStringLiteral("Cod. fornitore")};
    for (int tipo = 0; tipo < 4; ++tipo) {
        SCOPED_TRACE(kTabelle[tipo]);
        // One row so the list has data. scadenza's default person C1 is used even for supplier
        // kinds, since only headings are checked here.
        scadenza(tipo, QStringLiteral("A/1"));
        // Collects the visible headings in visual order by mapping each visual position through
        // logicalIndex. A layout that reorders columns is thus read as the user sees it, and
        // hidden sections are skipped.
        auto intestazioni = [](TScadForm &f) {
            QStringList out;
            const QHeaderView *h = f.Griglia()->horizontalHeader();
            for (int v = 0; v < h->count(); ++v)
                if (!h->isSectionHidden(h->logicalIndex(v)))
                    out << f.Griglia()->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
            return out;
        };
        QPointer<TScadForm> f = qobject_cast<TScadForm *>(MostraFinestra(1, 0, costruttori[tipo]));
        ASSERT_TRUE(f);
        const QStringList titoli = intestazioni(*f);
        // With no stored layout nothing is hidden, so there must be as many headings as query
        // fields.
        ASSERT_EQ(titoli.size(), f->QueryScad->NumeroCampi()) << "every column shown";
        EXPECT_EQ(titoli.mid(0, 3), (QStringList{QStringLiteral("Data scad."), persona[tipo], QStringLiteral("Importo rata")}));
        // Worked example: with n headings, "Codice" sits at n-6 for tipo 0 and at n-5 for the
        // other kinds. Tipo 0 has one more column after it.
        EXPECT_EQ(titoli.indexOf(QStringLiteral("Codice")), titoli.size() - (tipo == 0 ? 6 : 5));
        // No heading is a column's raw name (but the CIN, which is its name).
        for (int c = 0; c < f->QueryScad->NumeroCampi(); ++c) {
            // CIN is the one field allowed to show its raw name, since its heading equals that
            // name.
            const QString nome = f->QueryScad->Campo(c).nome;
            if (nome != QLatin1String("CIN")) {
                EXPECT_FALSE(titoli.contains(nome)) << nome.toStdString();
            }
        }
        f->ScadEdit1Frame->ButtonChiudi->click();
        eliminaDifferiti();
        // Closing stores the headings. The stored NOMECOLONNA of DATASCADENZA under 2*tipo+2 must
        // be the Italian heading, not the field name.
        EXPECT_EQ(archivio.valore(QStringLiteral("SELECT NOMECOLONNA FROM STOASP1 WHERE CODICEPROGETTO=520 AND "
                                                 "CODICEUTENTE=1 AND CODICESITUAZIONE=? AND NOMECAMPO='DATASCADENZA'"),
                                  {2 * tipo + 2})
                      .toString(),
                  QStringLiteral("Data scad."));

        // Reopened with a stored layout, the same headings must come back in the same order. The
        // QPointer is reused after the first window was destroyed.
        f = qobject_cast<TScadForm *>(MostraFinestra(1, 0, costruttori[tipo]));
        ASSERT_TRUE(f);
        EXPECT_EQ(intestazioni(*f), titoli);
        f->close();
        eliminaDifferiti();
    }
    EXPECT_TRUE(modali.testi.isEmpty()) << modali.testi.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FinestraScad, ConsultationFrameShowsTheCurrentRowAndItsDescriptions) {
    // Turns on the TABX switch that the alternate-person field of the consultation frame is tested
    // under.
    archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'AbilitaCodPersAlternativo', '1')"));
    archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Banca Nostra')"));
    const int primo = scadenza(0, QStringLiteral("1"));
    // Gives the first row non-default payment, bank, flags and a note with the character U+00B4.
    // The frame's radios, checks and note then show something other than their defaults.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEPERSONAALTERNATIVO='C2', CODICEPAGAMENTO=1, TIPOPAGAMENTO=1, "
                                   "CODICENSBANCA=5, PAGATO=2, TIPODOC=1, CONTABILIZZATO=1, ID_CONTABILIZZATO=77, "
                                   "NOTE='l´acconto' WHERE CODICEINTERNO=?"),
                    {primo});
    // The second row has person C3 and no payment data, so the derived texts can be seen cleared
    // and refilled.
    scadenza(0, QStringLiteral("2"), QStringLiteral("C3"));

    // Here the window is built directly on a session's data module, not through an export, so no
    // environment variable is set.
    Sessione s(archivio.cartella());
    // Built for tipo 0 and never shown. The list is already open and the frame already shows the
    // first row.
    TScadForm f(*s.dm, 0);
    TScadEdit1Frame &c = *f.ScadEdit1Frame;
    EXPECT_EQ(c.EditNumeroDocumento->text(), QStringLiteral("1"));
    EXPECT_EQ(c.EditDataDocumento->text(), QStringLiteral("15/01/2024"));
    EXPECT_EQ(c.EditDataScadenza->text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(c.EditTipoPagamento->text(), QStringLiteral("RiBa"));
    EXPECT_TRUE(c.RadioInsoluto->isChecked());
    EXPECT_TRUE(c.RadioNotaCredito->isChecked());
    EXPECT_TRUE(c.CheckContabilizzato->isChecked());
    EXPECT_FALSE(c.CheckRaggruppato->isChecked());
    EXPECT_EQ(c.EditIdContabilizzato->text(), QStringLiteral("77"));
    EXPECT_EQ(c.MemoNote->toPlainText(), QString::fromUtf8("l\u00B4acconto"));
    EXPECT_TRUE(c.EditCodicePersonaAlternativo->isVisibleTo(&f));
    EXPECT_EQ(c.LabelCodicePersonaAlternativo->text(), QStringLiteral("CLI. SCAD. ALT.:"));

    // The derived texts come with their timers.
    EXPECT_TRUE(c.TimerPersona->isActive());
    c.TimerPersonaTimer();
    c.TimerPagamentoTimer();
    c.TimerNsBancaTimer();
    EXPECT_EQ(c.LabelRagSoc->text(), QStringLiteral("Cliente C1"));
    EXPECT_EQ(c.LabelDescrizionePagamento->text(), QStringLiteral("RiBa 30-60-90 fm"));
    EXPECT_EQ(c.LabelDescrizioneNsBanca->text(), QStringLiteral("Banca Nostra"));

    // The second row: the texts go at once and come back decoded.
    f.GridScad->setRigaCorrente(1);
    EXPECT_EQ(c.EditNumeroDocumento->text(), QStringLiteral("2"));
    EXPECT_EQ(f.ScadRicercheFrame->EditNumeroDocumentoCorrente->text(), QStringLiteral("2"));
    EXPECT_TRUE(c.LabelRagSoc->text().isEmpty());
    EXPECT_TRUE(c.LabelDescrizionePagamento->text().isEmpty());
    EXPECT_TRUE(c.EditTipoPagamento->text().isEmpty());
    EXPECT_FALSE(c.EditCodicePersonaAlternativo->isVisibleTo(&f)) << "no alternate customer on this row";
    EXPECT_TRUE(c.RadioDaPagare->isChecked());
    EXPECT_TRUE(c.RadioFattura->isChecked());
    c.TimerPersonaTimer();
    EXPECT_EQ(c.LabelRagSoc->text(), QStringLiteral("Cliente C3"));
    f.ScadRicercheFrame->TimerPersonaCorrenteTimer();
    EXPECT_EQ(f.ScadRicercheFrame->LabelRagSocCorrente->text(), QStringLiteral("Cliente C3"));
    // No message may have been recorded while the frame loaded both rows.
    EXPECT_TRUE(s.messaggi.testi().isEmpty()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
}

// ------------------------------------------------------------ new, edit, delete

TEST_F(FinestraScad, NewThroughTheDialogThenCancelRemovesTheRowAndClosingWaits) {
    // One existing row, so the row count shows whether the cancelled dialog or the cancelled
    // insert left anything behind.
    scadenza(0, QStringLiteral("1"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    // The window is shown; ButtonNuovo opens the insert dialog, and the action given to
    // quandoAperto is applied to that dialog.
    f.show();

    // Dialog cancelled: nothing happens.
    quandoAperto<TScadInsForm>([](TScadInsForm *d) { d->reject(); });
    // A rejected dialog leaves the window in consultation and the table at one row.
    f.ScadEdit1Frame->ButtonNuovo->click();
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_EQ(righe(), 1);

    // Accepting with the dialog's defaults must create and commit a row at once, before any save,
    // as esiste confirms.
    quandoAperto<TScadInsForm>([](TScadInsForm *d) { d->done(QDialog::Accepted); });
    f.ScadEdit1Frame->ButtonNuovo->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Inserimento) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    const int nuovo = f.CodiceCorrente().toInt();
    EXPECT_TRUE(esiste(nuovo)) << "committed at once";
    EXPECT_EQ(f.PageControlScad->currentWidget(), f.TabInserimento);
    EXPECT_FALSE(f.GridScad->isEnabled());
    EXPECT_FALSE(consultazioneAttiva(f));
    EXPECT_TRUE(f.ScadEdit2Frame->ButtonMemorizza->isEnabled());
    EXPECT_TRUE(f.ScadEdit2Frame->ButtonAnnulla->isEnabled());
    EXPECT_FALSE(f.ButtonAnnullaSelezione->isEnabled());

    // While inserting, close() is refused and records kChiusura once.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(s.messaggi.testi(), QStringList{kChiusura});

    // Cancelling an insert deletes the already committed row, so the table is back to one row.
    // Cancelling an edit, tested later, deletes nothing.
    f.ScadEdit2Frame->ButtonAnnulla->click();
    EXPECT_FALSE(esiste(nuovo));
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_EQ(f.PageControlScad->currentWidget(), f.TabConsultazione);
    EXPECT_TRUE(f.GridScad->isEnabled());
    EXPECT_TRUE(consultazioneAttiva(f));
    EXPECT_FALSE(f.ScadEdit2Frame->ButtonMemorizza->isEnabled());
    // Back in consultation, close() succeeds.
    EXPECT_TRUE(f.close());
}

// Inserts through InserisciNuova directly, without the dialog. The row exists in SCADFOR at once,
// but the list is not re-read until the save.
TEST_F(FinestraScad, NewSupplierInstallmentIsListedAfterSave) {
    const int esistente = scadenza(1, QStringLiteral("1"), QStringLiteral("F1"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 1);
    scadenze::NuovaScadenza n;
    n.DataDocumento = QDate(2024, 6, 1);
    n.NumeroDocumento = QStringLiteral("FA/9");
    // "NO LINEA" is the same line the dialog path stores when the user leaves the line unset.
    n.LineaDocumento = QStringLiteral("NO LINEA");
    n.NumeroRata = 1;
    n.CodiceFornitore = QStringLiteral("F2");
    ASSERT_TRUE(f.InserisciNuova(n)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    const QString nuovo = f.CodiceCorrente();
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CODICEPERSONA FROM SCADFOR WHERE CODICEINTERNO=?"), {nuovo.toInt()}),
              QStringLiteral("F2"));
    // The list still holds only the existing row; the new one is listed only once it is saved.
    EXPECT_EQ(colonna(f, QStringLiteral("CODICEINTERNO")), QStringList{QString::number(esistente)})
        << "listed only once saved";

    // Saving re-reads the list and puts the cursor on the new row, which comes after the existing
    // one.
    f.ScadEdit2Frame->ButtonMemorizza->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(colonna(f, QStringLiteral("CODICEINTERNO")), (QStringList{QString::number(esistente), nuovo}));
    EXPECT_EQ(codiceCorrente(f), nuovo);
    EXPECT_TRUE(f.GridScad->isEnabled());
    EXPECT_TRUE(esiste(nuovo.toInt(), 1));
}

// The whole path of a user: "&Nuovo", the references typed in the dialog,
// the installment completed in the editor, "&Memorizza"; the row holds what
// was typed, in the stored encoding, and the list shows it.
TEST_F(FinestraScad, NewInstallmentTypedByTheUserIsStoredAsTypedAndListed) {
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.show();
    // Fills the dialog's fields and presses OK through its handler. The line is left unset and is
    // stored as "NO LINEA".
    quandoAperto<TScadInsForm>([](TScadInsForm *d) {
        d->EditDataDocumento->ImpostaData(QDate(2024, 3, 5));
        d->EditNumeroDocumento->setText(QStringLiteral("A/77"));
        d->EditNumeroRata->setText(QStringLiteral("2"));
        d->ButtonOkClick();
    });
    f.ScadEdit1Frame->ButtonNuovo->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Inserimento) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    const int nuovo = f.CodiceCorrente().toInt();
    TScadEdit2Frame &e = *f.ScadEdit2Frame;
    EXPECT_EQ(e.EditNumeroDocumento->text(), QStringLiteral("A/77"));
    EXPECT_EQ(e.EditNumeroRata->text(), QStringLiteral("2"));

    e.EditCodicePersona->setText(QStringLiteral("C1"));
    e.EditDataScadenza->ImpostaData(QDate(2024, 4, 30));
    // Typed with a decimal comma and one decimal digit; the stored value is 1234.50.
    e.EditImportoRata->setText(QStringLiteral("1234,5"));
    // Typed with a plain apostrophe. Both the stored note and the frame are expected to hold
    // U+00B4 in its place.
    e.MemoNote->setPlainText(QStringLiteral("Rata dell'acconto"));
    e.ButtonMemorizza->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();

    const QVariantList chiave{nuovo};
    const auto letto = [&](const char *colonna) {
        return archivio.testo(QStringLiteral("SELECT %1 FROM SCADCLI WHERE CODICEINTERNO=?").arg(QLatin1String(colonna)), chiave);
    };
    EXPECT_EQ(letto("NUMERODOCUMENTO"), QStringLiteral("A/77"));
    EXPECT_EQ(letto("LINEADOCUMENTO"), QStringLiteral("NO LINEA"));
    EXPECT_EQ(letto("NUMERORATA"), QStringLiteral("2"));
    // testo reads "<NULL>" for a null column. This path never sets IDDOCUMENTO or
    // IMPORTODOCUMENTO, unlike the fixture's scadenza rows.
    EXPECT_EQ(letto("IDDOCUMENTO"), QStringLiteral("<NULL>"));
    EXPECT_EQ(letto("CODICEPERSONA"), QStringLiteral("C1"));
    EXPECT_EQ(letto("IMPORTORATA"), QStringLiteral("1234.50"));
    EXPECT_EQ(letto("IMPORTODOCUMENTO"), QStringLiteral("<NULL>"));
    EXPECT_EQ(letto("NOTE"), QStringLiteral("Rata dell\u00B4acconto"));
    // Dates are compared as QDate through valore, so the check does not depend on a text format.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT DATASCADENZA FROM SCADCLI WHERE CODICEINTERNO=?"), chiave).toDate(),
              QDate(2024, 4, 30));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT DATADOCUMENTO FROM SCADCLI WHERE CODICEINTERNO=?"), chiave).toDate(),
              QDate(2024, 3, 5));

    EXPECT_EQ(colonna(f, QStringLiteral("CODICEINTERNO")), QStringList{QString::number(nuovo)});
    EXPECT_EQ(codiceCorrente(f), QString::number(nuovo));
    // The consultation frame shows it back as the user reads it.
    EXPECT_EQ(f.ScadEdit1Frame->EditImportoRata->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f.ScadEdit1Frame->MemoNote->toPlainText(), QStringLiteral("Rata dell\u00B4acconto"));
}

TEST_F(FinestraScad, EditOfARowHeldByAnotherSessionIsRefused) {
    scadenza(0, QStringLiteral("1"));
    const int codice = scadenza(0, QStringLiteral("2"));
    Sessione s(archivio.cartella());
    // A second session, for user 2, on the same archive. It takes and releases locks independently
    // of the window's session.
    Sessione altro(archivio.cartella(), 2);
    TScadForm f(*s.dm, 0);
    f.GridScad->setRigaCorrente(1);
    const QString chiave = QString::number(codice);

    // With true, CheckLockScadenza asks for the row's lock and reports whether it got it. It
    // returns false while the window's edit holds the row. With false it gives the lock back.
    ASSERT_TRUE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true));
    f.ScadEdit1Frame->ButtonEdit->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{kInUso});
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_EQ(f.PageControlScad->currentWidget(), f.TabConsultazione);
    EXPECT_TRUE(f.GridScad->isEnabled());
    // Deleting it is refused the same way, without a question.
    f.ScadEdit1Frame->ButtonElimina->click();
    // Delete is refused before any confirmation question, so the only new text is a second kInUso.
    EXPECT_EQ(s.messaggi.testi(), (QStringList{kInUso, kInUso}));
    EXPECT_TRUE(esiste(codice));

    // Released: the edit starts and holds the row until it ends.
    scadenze::CheckLockScadenza(*altro.dm, 0, chiave, false);
    // svuota clears the recorded texts, so the next check sees only new messages.
    s.messaggi.svuota();
    f.ScadEdit1Frame->ButtonEdit->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Editazione) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.CodiceCorrente(), chiave);
    EXPECT_EQ(f.PageControlScad->currentWidget(), f.TabInserimento);
    EXPECT_FALSE(f.GridScad->isEnabled());
    // While the window edits the row it holds the lock, so the other session's request fails.
    EXPECT_FALSE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true));
    EXPECT_FALSE(f.close());
    EXPECT_EQ(s.messaggi.testi(), QStringList{kChiusura});

    f.ScadEdit2Frame->ButtonAnnulla->click();
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_TRUE(esiste(codice)) << "cancelling an edit deletes nothing";
    // Cancelling released the lock. The other session takes it and returns it at once, so the next
    // edit can start.
    EXPECT_TRUE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true));
    scadenze::CheckLockScadenza(*altro.dm, 0, chiave, false);

    // Edit and save: back on the same row, the row free again.
    f.ScadEdit1Frame->ButtonEdit->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Editazione);
    f.ScadEdit2Frame->ButtonMemorizza->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // After the save the cursor is back on the edited row, and the lock is free.
    EXPECT_EQ(codiceCorrente(f), chiave);
    EXPECT_TRUE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true));
}

TEST_F(FinestraScad, ARefusedSaveKeepsTheRowLockedUntilTheEditEnds) {
    // No person code: the editor's checks refuse to save it.
    const int codice = scadenza(0, QStringLiteral("1"));
    // A row without a person code, so the editor's checks may refuse the save.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEPERSONA=NULL WHERE CODICEINTERNO=?"), {codice});
    const QString chiave = QString::number(codice);
    Sessione s(archivio.cartella());
    Sessione altro(archivio.cartella(), 2);
    TScadForm f(*s.dm, 0);
    f.show();
    f.ScadEdit1Frame->ButtonEdit->click();
    ASSERT_EQ(f.StatoInterfaccia(), TScadForm::Editazione);
    f.ScadEdit2Frame->ButtonMemorizza->click();
    // Both outcomes are accepted. If the save was refused, the window is still editing, must still
    // hold the lock, and is cancelled. If the save went through, it is already in consultation.
    if (f.StatoInterfaccia() == TScadForm::Editazione) {
        EXPECT_FALSE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true)) << "still editing, still ours";
        f.ScadEdit2Frame->ButtonAnnulla->click();
    }
    // Saved or cancelled, the row is free.
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_TRUE(scadenze::CheckLockScadenza(*altro.dm, 0, chiave, true));
    EXPECT_TRUE(esiste(codice));
}

TEST_F(FinestraScad, RowDeletedByAnotherUserIsNeitherEditedNorDeleted) {
    scadenza(0, QStringLiteral("1"));
    const int sparita = scadenza(0, QStringLiteral("2"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.GridScad->setRigaCorrente(1);
    // Deleted behind the window's back. The list still shows the row until it is re-read.
    archivio.esegui(QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO=?"), {sparita});

    // The edit finds the row gone, reports kInUso and re-reads the list, which now shows only "1".
    f.ScadEdit1Frame->ButtonEdit->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{kInUso});
    EXPECT_EQ(f.StatoInterfaccia(), TScadForm::Consultazione);
    EXPECT_EQ(colonna(f), QStringList{QStringLiteral("1")}) << "the refresh shows it gone";

    f.GridScad->setRigaCorrente(0);
    // Empties the table while the cursor is on the remaining row. The delete finds that row gone
    // and reports it without asking.
    archivio.esegui(QStringLiteral("DELETE FROM SCADCLI"));
    f.ScadEdit1Frame->ButtonElimina->click();
    EXPECT_EQ(s.messaggi.testi(), (QStringList{kInUso, kInUso})) << "no question about a row that is gone";

    // An empty list has nothing to edit or delete.
    s.messaggi.svuota();
    f.ScadEdit1Frame->ButtonEdit->click();
    f.ScadEdit1Frame->ButtonElimina->click();
    // After the refreshes the list is empty. Both buttons report that no installment is selected
    // instead of kInUso.
    EXPECT_EQ(s.messaggi.testi(), (QStringList{"Nessuna scadenza selezionata", "Nessuna scadenza selezionata"}));
}

TEST_F(FinestraScad, DeleteAsksAndKeepsThePosition) {
    const int a = scadenza(0, QStringLiteral("1"));
    const int b = scadenza(0, QStringLiteral("2"));
    const int c = scadenza(0, QStringLiteral("3"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.GridScad->setRigaCorrente(1);

    // rispondi sets the answer given to the next confirmation question; here the user declines.
    s.messaggi.rispondi(false);
    f.ScadEdit1Frame->ButtonElimina->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Confermare l'eliminazione della scadenza?")});
    // The first recorded message is a question, not an error.
    EXPECT_EQ(s.messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Domanda);
    EXPECT_TRUE(esiste(b));
    EXPECT_EQ(codiceCorrente(f), QString::number(b));

    s.messaggi.rispondi(true);
    f.ScadEdit1Frame->ButtonElimina->click();
    EXPECT_FALSE(esiste(b));
    EXPECT_EQ(colonna(f, QStringLiteral("CODICEINTERNO")), (QStringList{QString::number(a), QString::number(c)}));
    // Worked example: the list is a, b, c with the cursor at position 1. Deleting b leaves a, c,
    // and position 1 now holds c.
    EXPECT_EQ(codiceCorrente(f), QString::number(c)) << "the cursor stays at the same position";
    EXPECT_EQ(f.ScadEdit1Frame->EditCodiceInterno->text(), QString::number(c));

    // The last row: the cursor moves back to the new last one.
    s.messaggi.rispondi(true);
    f.ScadEdit1Frame->ButtonElimina->click();
    EXPECT_EQ(codiceCorrente(f), QString::number(a));
    // Three texts, one confirmation question per delete attempt.
    EXPECT_EQ(s.messaggi.testi().size(), 3);
}

// ------------------------------------------------------------ search page

TEST_F(FinestraScad, SearchCriteriaNarrowTheListAndTheBarFollows) {
    // Numbers A/12, 120 and 21. "12" with CONTAINING matches the first two; "21" is matched alone
    // later.
    const int a12 = scadenza(0, QStringLiteral("A/12"));
    scadenza(0, QStringLiteral("120"), QStringLiteral("C2"));
    const int v21 = scadenza(0, QStringLiteral("21"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.show();
    // Waits until the window is exposed, so visibility checks and the Return key on the search
    // page act on a mapped window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TScadRicercheFrame &r = *f.ScadRicercheFrame;
    // The third row is made current; the search page shows its number as the current one.
    f.GridScad->setRigaCorrente(2);

    // Switching to the search page moves the grid onto that page.
    f.ScadEdit1Frame->ButtonRicerche->click();
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabRicerche);
    EXPECT_TRUE(f.TabRicerche->isAncestorOf(f.GridScad)) << "the list goes with the page";
    EXPECT_TRUE(f.GridScad->isVisible());
    EXPECT_TRUE(r.ButtonAttivaSelez->isEnabled());
    EXPECT_TRUE(r.ButtonCodicePersona->isEnabled());
    EXPECT_FALSE(consultazioneAttiva(f));
    EXPECT_EQ(r.EditNumeroDocumentoCorrente->text(), QStringLiteral("21"));

    // An invalid date is ignored; Enter in a field activates the selection.
    r.EditDataDocumento->setText(QStringLiteral("31/02/2024"));
    r.EditNumeroDocumento->setText(QStringLiteral("12"));
    QTest::keyClick(r.EditNumeroDocumento, Qt::Key_Return);
    EXPECT_TRUE(f.SelezioneAttiva());
    EXPECT_TRUE(f.PanelSelezione->isVisible());
    EXPECT_EQ(f.LabelSelezione->text(), QStringLiteral("SELEZIONE ATTIVA:"));
    // The summary lists each active criterion as field, operator and value, each ended by ';'.
    EXPECT_EQ(f.EditSelezione->text(), QStringLiteral("NUMERODOCUMENTO CONTAINING 12;"));
    EXPECT_EQ(colonna(f), (QStringList{"A/12", "120"}));

    // Back to page one with the filtered list and the bar.
    r.ButtonRitorna->click();
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabScadenze);
    EXPECT_TRUE(f.TabScadenze->isAncestorOf(f.GridScad));
    EXPECT_TRUE(f.PanelSelezione->isVisible());
    EXPECT_EQ(colonna(f), (QStringList{"A/12", "120"}));
    EXPECT_TRUE(consultazioneAttiva(f));
    EXPECT_FALSE(r.ButtonAttivaSelez->isEnabled());

    // More criteria: their summary in order.
    f.ScadEdit1Frame->ButtonRicerche->click();
    r.EditCodicePersona->setText(QStringLiteral("C1"));
    // A non-numeric internal code is left out of the summary; only number and person remain, in
    // that order.
    r.EditCodiceInterno->setText(QStringLiteral("x"));
    r.ButtonAttivaSelez->click();
    EXPECT_EQ(f.EditSelezione->text(), QStringLiteral("NUMERODOCUMENTO CONTAINING 12;CODICEPERSONA=C1;"));
    // Number and person together match only A/12.
    EXPECT_EQ(colonna(f, QStringLiteral("CODICEINTERNO")), QStringList{QString::number(a12)});
    r.TimerPersonaTimer();
    EXPECT_EQ(r.LabelRagSoc->text(), QStringLiteral("Cliente C1"));

    // "Ch&iudi": criteria, bar and filter gone, back on page one.
    r.ButtonChiudi->click();
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabScadenze);
    EXPECT_FALSE(f.SelezioneAttiva());
    EXPECT_FALSE(f.PanelSelezione->isVisible());
    EXPECT_TRUE(f.EditSelezione->text().isEmpty());
    EXPECT_TRUE(r.Criteri().NumeroDocumento.isEmpty());
    EXPECT_EQ(colonna(f).size(), 3);
    EXPECT_EQ(codiceCorrente(f), QString::number(a12)) << "the cursor stays on the row it was on";

    // A selection that finds nothing: "&Ritorna" stays on the search page.
    f.ScadEdit1Frame->ButtonRicerche->click();
    r.EditNumeroDocumento->setText(QStringLiteral("nessuno"));
    r.ButtonAttivaSelez->click();
    EXPECT_TRUE(colonna(f).isEmpty());
    // With an empty result, &Ritorna refuses to leave: it records the message and stays on the
    // search page.
    r.ButtonRitorna->click();
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Nessun record trovato")});
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabRicerche);

    // The bar's own button cancels the selection too.
    r.EditNumeroDocumento->setText(QStringLiteral("21"));
    r.ButtonAttivaSelez->click();
    r.ButtonRitorna->click();
    f.ButtonAnnullaSelezione->click();
    EXPECT_FALSE(f.PanelSelezione->isVisible());
    EXPECT_EQ(colonna(f).size(), 3);
    // After cancelling through the bar, the cursor stays on v21, the only row of the cancelled
    // selection.
    EXPECT_EQ(codiceCorrente(f), QString::number(v21));
}

TEST_F(FinestraScad, GridKeysWorkOnBothPages) {
    scadenza(0, QStringLiteral("1"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.show();
    // Makes the window active so key clicks reach the grid.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (int pagina = 0; pagina < 2; ++pagina) {
        SCOPED_TRACE(pagina);
        // On the second pass the grid sits on the search page, so the keys are tried there too.
        if (pagina == 1) f.ScadEdit1Frame->ButtonRicerche->click();
        TRavoGrid &g = *f.GridScad;
        g.setFocus();
        const int campo = f.QueryScad->IndiceCampo(QStringLiteral("NUMERODOCUMENTO"));
        g.setCurrentIndex(g.model()->index(0, campo));
        // The width is read anew on each pass, so the second pass starts from whatever width the
        // first pass left.
        const int larghezza = g.horizontalHeader()->sectionSize(campo);
        // F7 must leave the current column's width unchanged.
        QTest::keyClick(&g, Qt::Key_F7);
        EXPECT_EQ(g.horizontalHeader()->sectionSize(campo), larghezza);
        QTest::keyClick(&g, Qt::Key_F9);
        // F9 must halve the width with integer division; for example 121 becomes 60.
        EXPECT_EQ(g.horizontalHeader()->sectionSize(campo), larghezza / 2);
    }
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
}

// ------------------------------------------------------------ refresh

TEST_F(FinestraScad, RefreshShowsWhatAnotherUserCommitted) {
    scadenza(0, QStringLiteral("1"));
    const int codice = scadenza(0, QStringLiteral("2"));
    Sessione s(archivio.cartella());
    TScadForm f(*s.dm, 0);
    f.GridScad->setRigaCorrente(1);
    // Committed by the fixture after the window's session has read the list, together with the new
    // row below.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET NUMERODOCUMENTO='2bis' WHERE CODICEINTERNO=?"), {codice});
    const int altra = scadenza(0, QStringLiteral("3"));

    // ApriLista re-reads inside the session's transaction, which still shows "2" and no third row.
    f.ApriLista();
    EXPECT_EQ(colonna(f), (QStringList{"1", "2"})) << "the list reads within the session's transaction";

    f.GridScad->setRigaCorrente(1);
    // Aggiorna shows what the other user committed and keeps the cursor on the same code, now
    // "2bis".
    f.ScadEdit1Frame->ButtonAggiorna->click();
    EXPECT_EQ(colonna(f), (QStringList{"1", "2bis", "3"}));
    EXPECT_EQ(codiceCorrente(f), QString::number(codice));
    EXPECT_EQ(f.ScadEdit1Frame->EditNumeroDocumento->text(), QStringLiteral("2bis"));
    EXPECT_TRUE(esiste(altra));
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
}

} // namespace
