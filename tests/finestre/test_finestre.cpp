// The show sequence, the common window set-up and the two settings windows,
// offscreen, on a real installation.

#include "Archivio.h"
#include "ChiudiModali.h"
#include "DMQuiralF.h"
#include "FinestraQuiral.h"
#include "Funzioni.h"
#include "Installazione.h"
#include "ModuloHost.h"
#include "MostraFinestra.h"
#include "ParScad.h"
#include "Personal.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

void eliminaDifferiti() {
    // Runs pending deleteLater requests first, because processEvents alone does not handle
    // deferred deletions here. Tests call this after close() so that a window deleted on close,
    // and whatever it owns, is really gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// An installation as the installation builder makes it, the one the
// module's exports open, and the windows shown on it closed after each test.
class Finestre : public ::testing::Test {
protected:
    // Makes this test's installation the current one, so the exports and test::Sessione open its
    // folder rather than another test's.
    void SetUp() override { installazione.rendiCorrente(); }
    void TearDown() override {
        // Deletes every top-level widget that is still around, including windows a failed
        // assertion left open, so each test starts with no windows; the flush then runs any
        // deletions those destructors posted.
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        eliminaDifferiti();
    }

    // The window as its export opens it; 'modulo' receives the data module
    // the show sequence made for it.
    template <typename F> F *apri(int utente = 1, int idFinestra = 0, TDataModuleQuiralF **modulo = nullptr) {
        // The lambda is the factory MostraFinestra calls with the data module it prepared; the new
        // window is built on that module's TabX session and message sink, and the module's address
        // is handed back through 'modulo' when the caller asks for it.
        TFinestraQuiral *f = MostraFinestra(utente, idFinestra, [modulo](TDataModuleQuiralF &dm) -> TFinestraQuiral * {
            if (modulo) *modulo = &dm;
            return new F(dm.TabX(), dm.messaggi());
        });
        // This is null when MostraFinestra opened nothing, as with a missing archive, or when the
        // window is not an F.
        return qobject_cast<F *>(f);
    }

    const QString &cartella() const { return installazione.cartella(); }

    // The transaction number that wrote the current version of the placement row.
    qint64 versionePosizione(int situazione) {
        test::Sessione s(cartella());
        // Reads the version column of the placement row for form 'situazione', user 1 and project
        // 520; a change of this value means the row was rewritten.
        db::Statement q(s.sessione->IBDatabase1, s.sessione->IBTransaction1,
                        QStringLiteral("SELECT RDB$RECORD_VERSION FROM STOPOS1 WHERE CODICESITUAZIONE=? AND CODICEUTENTE=1 "
                                       "AND CODICEPROGETTO=520"));
        q.set(0, situazione).execute();
        // -1 means the row does not exist yet, which is the state before a window was ever closed.
        const qint64 v = q.fetch() ? q.intero64(0) : -1;
        q.close();
        return v;
    }

    test::Installazione installazione;
};

TEST_F(Finestre, ShowSequenceTitlesRegistersAndOwnsItsSession) {
    // Holds the identifier the host wrote, which is passed to the export as its window number.
    qint64 id = 0;
    {
        // The host's log row for this opening.
        db::Connection utenti;
        utenti.attach(cartella() + QStringLiteral("/user/user.fdb"), QStringLiteral("SYSDBA"), passwordAmministratore(cartella()));
        db::Transaction tr(utenti);
        // Stands in for the host's log entry for this opening; the show sequence is expected to
        // find it by IDFINESTRA and fill in its window handle.
        db::Statement q(utenti, tr, QStringLiteral("INSERT INTO VESKOLOGFUNZ (IDFINESTRA, UTENTE) VALUES (77, 1)"));
        q.execute();
        tr.commit();
        id = 77;
    }
    // Sets a locale whose decimal point is '.', so the check below proves that the show sequence
    // sets the default locale itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QPointer<TPersonalForm> f = apri<TPersonalForm>(1, static_cast<int>(id));
    ASSERT_TRUE(f);
    // With the English locale set just before, a comma here can only come from the show sequence.
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_TRUE(f->apertaDaExport());
    // The title is built from the form's name, the user's name and the company's name.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Personalizzazioni - Utente: Amministratore - Ditta: ROSSI SRL"));
    EXPECT_FALSE(f->windowIcon().isNull());
    {
        db::Connection utenti;
        utenti.attach(cartella() + QStringLiteral("/user/user.fdb"), QStringLiteral("SYSDBA"), passwordAmministratore(cartella()));
        db::Transaction tr(utenti);
        db::Statement q(utenti, tr, QStringLiteral("SELECT HANDLEFINESTRA FROM VESKOLOGFUNZ WHERE IDFINESTRA=77"));
        q.execute();
        ASSERT_TRUE(q.fetch());
        // The handle is stored as the decimal text of the native window id.
        EXPECT_EQ(q.testo(0), QString::number(static_cast<qint64>(f->winId())));
    }
    f->close();
    eliminaDifferiti();
    EXPECT_TRUE(f.isNull()); // the window, its data module and session are gone
}

TEST_F(Finestre, UnknownWindowIdentifierStillOpens) {
    // Identifier 424242 has no log row: the window must still open, with user 2 as well.
    QPointer<TParScadForm> f = apri<TParScadForm>(2, 424242);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(Finestre, MissingArchiveWarnsAndOpensNothing) {
    {
        test::Sessione s(cartella());
        // Points the company's archive parameter at a file that does not exist, so the show
        // sequence has to stop before it builds any window.
        s.sessione->ScriviParametroMerivo(s.sessione->Ditta, QStringLiteral("Archivio"), cartella() + QStringLiteral("/manca.fdb"));
    }
    ChiudiModali modali;
    const int prima = static_cast<int>(QApplication::topLevelWidgets().size());
    EXPECT_EQ(apri<TPersonalForm>(), nullptr);
    // Exactly one warning is expected, with this text; ChiudiModali's list of texts is compared as
    // a whole.
    EXPECT_EQ(modali.testi, QStringList{QStringLiteral("Attenzione: l'archivio non è stato trovato.\nImpossibile procedere")});
    // The number of top-level widgets is the same as before the call: no half-built window is left
    // behind.
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), prima);
}

TEST_F(Finestre, TwoExportsOfOneUserConflictLikeTwoUsers) {
    TDataModuleQuiralF *dmA = nullptr, *dmB = nullptr;
    TPersonalForm *a = apri<TPersonalForm>(1, 0, &dmA);
    TPersonalForm *b = apri<TPersonalForm>(1, 0, &dmB);
    ASSERT_TRUE(a && b && dmA && dmB);
    TTabXForm &sa = a->sessione();
    TTabXForm &sb = b->sessione();
    // Each window works on the TabX session of its own data module, and the two sessions use
    // different database connections, so they can block each other like two users.
    ASSERT_EQ(&dmA->TabX(), &sa);
    ASSERT_EQ(&dmB->TabX(), &sb);
    ASSERT_NE(&sa.IBDatabase1, &sb.IBDatabase1);
    ASSERT_TRUE(sa.SettaValoreTabX(QStringLiteral("Riga"), QStringLiteral("x")));

    // A no-op update still locks the row for the transaction that runs it, so the first window
    // holds row 'Riga' and the second one conflicts with it.
    const QString blocco = QStringLiteral("UPDATE TABX SET NOME=NOME WHERE NOME='Riga'");
    // Each lock starts from a fresh snapshot, as the lock operations do.
    dmA->TransactionLockScadCli.riavvia();
    dmB->TransactionLockScadCli.riavvia();
    db::Statement la(sa.IBDatabase1, dmA->TransactionLockScadCli, blocco);
    la.execute();
    db::Statement lb(sb.IBDatabase1, dmB->TransactionLockScadCli, blocco);
    try {
        lb.execute();
        // Reached only if the second update went through, which would mean the two sessions share
        // a lock.
        FAIL() << "the second window took a row the first one holds";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.conflittoDiLock()) << e.messaggio().toStdString();
    }
    // Restarting A's transaction releases its lock, so the same statement on B now succeeds.
    dmA->TransactionLockScadCli.riavvia();
    EXPECT_NO_THROW(lb.execute());
}

TEST_F(Finestre, PlacementRestoredAndWrittenOnlyWhenChanged) {
    TPersonalForm *f = apri<TPersonalForm>();
    ASSERT_TRUE(f);
    // No placement row exists before the first close: opening a window writes nothing.
    EXPECT_EQ(versionePosizione(37), -1);
    f->move(123, 45);
    f->resize(900, 700);
    f->close();
    eliminaDifferiti();
    const qint64 prima = versionePosizione(37);
    // Closing after a move and a resize writes the row, so its version becomes positive.
    EXPECT_GT(prima, 0);

    f = apri<TPersonalForm>();
    ASSERT_TRUE(f);
    // The next opening puts the window back where it was closed, with the same size.
    EXPECT_EQ(f->pos(), QPoint(123, 45));
    EXPECT_EQ(f->size(), QSize(900, 700));
    f->close(); // not moved: nothing written
    eliminaDifferiti();
    // Same version means the row was not rewritten: an unchanged placement is not saved.
    EXPECT_EQ(versionePosizione(37), prima);

    f = apri<TPersonalForm>();
    f->move(130, 45); // moved only
    f->close();
    eliminaDifferiti();
    // A change of position alone, with the size as it was, is enough to rewrite the row.
    EXPECT_GT(versionePosizione(37), prima);
}

TEST_F(Finestre, PersonalFormShowsAndSavesItsNineSettings) {
    {
        test::Sessione s(cartella());
        // Stored values the form cannot use: text where a number is expected, and words outside
        // the combo boxes' choices.
        s.sessione->SettaValoreTabX(QStringLiteral("IntScadSt_RighePerPag"), QStringLiteral("non numero"));
        s.sessione->SettaValoreTabX(QStringLiteral("IntScadSt_TipoData"), QStringLiteral("Odierna"));
        s.sessione->SettaValoreTabX(QStringLiteral("StdContabScad"), QStringLiteral("x"));
    }
    TPersonalForm *f = apri<TPersonalForm>();
    ASSERT_TRUE(f);
    // The invalid rows per page falls back to 15 and the offset shows 4; "Odierna" maps to index 1
    // and the unknown "x" to index 0.
    EXPECT_EQ(f->SpinRighePerPag->value(), 15);
    EXPECT_EQ(f->SpinOffset->value(), 4);
    EXPECT_EQ(f->ComboTipoData->currentIndex(), 1);
    EXPECT_FALSE(f->ComboTipoData->isEnabled()); // only while "Riporta data stampa" is ticked
    EXPECT_EQ(f->ComboStdContabScad->currentIndex(), 0);

    f->SpinRighePerPag->setValue(20);
    f->SpinOffset->setValue(0);
    // click() toggles the box and emits its signal, which setChecked would not do for a user's
    // click; the date kind combo becomes editable only through that toggle.
    f->CheckRiportaData->click();
    EXPECT_TRUE(f->ComboTipoData->isEnabled());
    f->ComboTipoData->setCurrentIndex(0);
    f->CheckRiportaTotale->setChecked(true);
    f->ComboStdContabScad->setCurrentIndex(1);
    f->ComboTipoControlloContabScad->setCurrentIndex(1);
    f->CheckAbilitaCodPersAlternativo->setChecked(true);
    // The guard becomes null once Ok has closed and deleted the window.
    QPointer<TPersonalForm> guardia = f;
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    eliminaDifferiti();
    EXPECT_TRUE(guardia.isNull());

    test::Sessione s(cartella());
    // One expected row per setting, nine in all; an index is stored as its number and a check box
    // as "0" or "1", and the date kind at index 0 is stored as "Creazione".
    const std::pair<const char *, const char *> attesi[] = {
        {"IntScadSt_RighePerPag", "20"},   {"IntScadSt_OffsetRighePerPag", "0"}, {"IntScadSt_RiportaData", "1"},
        {"IntScadSt_TipoData", "Creazione"}, {"IntScadSt_RiportaTotaleParz", "0"}, {"IntScadSt_RiportaTotale", "1"},
        {"StdContabScad", "1"},            {"TipoControlloContabScad", "1"},    {"AbilitaCodPersAlternativo", "1"}};
    for (const auto &[nome, valore] : attesi)
        EXPECT_EQ(s.sessione->ValoreTabX(QLatin1String(nome)), QLatin1String(valore)) << nome;
}

// The nine settings are saved together: when one of them fails (another
// user is changing its row) none is kept, the failure is shown and the
// window stays open for another try.
TEST_F(Finestre, PersonalFormSavesAllOrNothingAndStaysOpenWhenTheSaveFails) {
    // A second session as user 2 writes the shared row (UTENTE IS NULL) of
    // TipoControlloContabScad, so the row exists before it is locked.
    test::Sessione altro(cartella(), 2);
    ASSERT_TRUE(altro.sessione->SettaValoreTabX(QStringLiteral("TipoControlloContabScad"), QStringLiteral("0")));
    const QString righePrima = altro.sessione->ValoreTabX(QStringLiteral("IntScadSt_RighePerPag"));
    // A no-wait transaction that keeps an update on that row pending: the form's save then fails
    // at once with a lock conflict instead of waiting.
    db::Transaction tiene(altro.sessione->IBDatabase1, db::kMascheraConcurrencyNoWait);
    tiene.start();
    db::Statement q(altro.sessione->IBDatabase1, tiene,
                    QStringLiteral("UPDATE TABX SET TESTO='0' WHERE NOME='TipoControlloContabScad' AND UTENTE IS NULL"));
    q.execute();

    TPersonalForm *f = apri<TPersonalForm>();
    ASSERT_TRUE(f);
    f->SpinRighePerPag->setValue(21);
    f->ComboTipoControlloContabScad->setCurrentIndex(1);
    QPointer<TPersonalForm> guardia = f;
    {
        ChiudiModali modali;
        QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
        eliminaDifferiti();
        // The failed save keeps the window: it is not deleted and stays visible.
        ASSERT_FALSE(guardia.isNull());
        EXPECT_TRUE(f->isVisible());
        ASSERT_EQ(modali.testi.size(), 1) << modali.testi.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(modali.testi.first().startsWith(QStringLiteral("Errore interno durante il salvataggio delle impostazioni")))
            << modali.testi.first().toStdString();
    }
    // Releases the row, so the second Ok below can write it.
    tiene.rollback();
    {
        test::Sessione s(cartella());
        // Rows per page, which on its own would have saved, keeps its old value: the nine writes
        // are undone together.
        EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("IntScadSt_RighePerPag")), righePrima);
        EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("TipoControlloContabScad")), QStringLiteral("0"));
    }
    // The other user is done: the same Ok saves everything and closes.
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    eliminaDifferiti();
    EXPECT_TRUE(guardia.isNull());
    test::Sessione s(cartella());
    EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("IntScadSt_RighePerPag")), QStringLiteral("21"));
    EXPECT_EQ(s.sessione->ValoreTabX(QStringLiteral("TipoControlloContabScad")), QStringLiteral("1"));
}

TEST_F(Finestre, PersonalFormCancelStoresNothing) {
    TPersonalForm *f = apri<TPersonalForm>();
    ASSERT_TRUE(f);
    f->SpinRighePerPag->setValue(33);
    QTest::mouseClick(f->ButtonCancel, Qt::LeftButton);
    eliminaDifferiti();
    test::Sessione s(cartella());
    EXPECT_NE(s.sessione->ValoreTabX(QStringLiteral("IntScadSt_RighePerPag")), QStringLiteral("33"));
}

TEST_F(Finestre, ParScadFormChecksTheSeparatorAndSavesEveryParameter) {
    {
        test::Sessione s(cartella());
        // Values outside the radio groups' ranges: the form is expected to show its defaults, 1
        // for the CIN position and 0 for the separator.
        s.sessione->SettaValoreTabX(QStringLiteral("RIBA_PosCinRecord14"), QStringLiteral("x"));
        s.sessione->SettaValoreTabX(QStringLiteral("RIBA_SeparatoreDecimali"), QStringLiteral("?"));
    }
    TParScadForm *f = apri<TParScadForm>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametri flussi scadenzario - Utente: Amministratore - Ditta: ROSSI SRL"));
    EXPECT_EQ(f->RadioPosCinRecord14->checkedId(), 1);
    EXPECT_EQ(f->RadioSeparatoreDecimali->checkedId(), 0);

    f->EditCodFissoTestaRiba->setText(QStringLiteral("RB"));
    f->EditCodiceSIACliente->setText(QStringLiteral("A1B2C"));
    f->RadioPosCinRecord14->button(3)->setChecked(true);
    f->EditNomeSupporto->setText(QStringLiteral("SSRIBAAT"));
    f->EditCodFissoCodaRiba->setText(QStringLiteral("EF"));
    f->EditProvinciaIntendenza->setText(QStringLiteral("L'Aquila"));
    f->EditNumAutorizzIntendenza->setText(QStringLiteral("12345"));
    f->EditDataConcessIntendenza->setText(QStringLiteral("05/03/2024"));
    f->CheckProvinciaSeparata->setChecked(true);
    // Choice 3 is the separator the user types in, and its field is still empty.
    f->RadioSeparatoreDecimali->button(3)->setChecked(true);
    // Makes the window active; without it focusWidget() stays null and the focus check below
    // cannot pass.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));

    ChiudiModali modali;
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    // The empty typed separator is refused with one warning, before anything is written.
    EXPECT_EQ(modali.testi, QStringList{QStringLiteral("Attenzione: E' necessario specificare un separatore decimale")});
    // Lets the focus change that follows the warning take effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->focusWidget(), f->EditSeparatoreSpecificato);
    EXPECT_TRUE(f->isVisible());
    {
        test::Sessione s(cartella());
        // The refused Ok saved none of the parameters, not even the ones that were valid.
        EXPECT_NE(s.sessione->ValoreTabX(QStringLiteral("RIBA_CodFissoTestaRiba")), QStringLiteral("RB")); // nothing stored
    }

    f->EditSeparatoreSpecificato->setText(QStringLiteral("."));
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    eliminaDifferiti();
    test::Sessione s(cartella());
    // The typed apostrophe is stored as an acute accent; the date of export at position 40 was not
    // touched and is stored as "0".
    const std::pair<const char *, QString> attesi[] = {
        {"RIBA_CodFissoTestaRiba", QStringLiteral("RB")},   {"RIBA_CodiceSIACliente", QStringLiteral("A1B2C")},
        {"RIBA_PosCinRecord14", QStringLiteral("3")},       {"RIBA_NomeSupporto", QStringLiteral("SSRIBAAT")},
        {"RIBA_CodFissoCodaRiba", QStringLiteral("EF")},    {"RIBA_ProvinciaIntendenza", QStringLiteral("L´Aquila")},
        {"RIBA_NumAutorizzIntendenza", QStringLiteral("12345")}, {"RIBA_DataConcessIntendenza", QStringLiteral("05/03/2024")},
        {"RIBA_ProvinciaSeparata", QStringLiteral("1")},    {"RIBA_DataEsportazionePos40", QStringLiteral("0")},
        {"RIBA_SeparatoreDecimali", QStringLiteral("3")},   {"RIBA_SeparatoreSpecificato", QStringLiteral(".")}};
    for (const auto &[nome, valore] : attesi) EXPECT_EQ(s.sessione->ValoreTabX(QLatin1String(nome)), valore) << nome;
}

TEST_F(Finestre, HostLoadsTheLibraryByNameAndCallsTheExport) {
    // Loads the module's library for this installation and user 1, as the host program does.
    ModuloHost host(cartella(), 1);
    const int prima = static_cast<int>(QApplication::topLevelWidgets().size());
    QString errore;
    // TrovaFunzione finds an export by name and returns a pointer that is dereferenced here
    // unchecked, so every name passed to it has to be one the module exports.
    ASSERT_TRUE(host.apri(*TrovaFunzione(QStringLiteral("ShowParScadFormX")), &errore)) << errore.toStdString();
    QWidget *aperta = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Parametri flussi scadenzario"))) aperta = w;
    ASSERT_NE(aperta, nullptr);
    // Exactly one new top-level widget: the export opens its window and nothing else.
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), prima + 1);

    ASSERT_TRUE(host.apri(*TrovaFunzione(QStringLiteral("ShowScadForFormX")), &errore)) << errore.toStdString();
    QWidget *scadenze = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Gestione scadenze fornitori - Utente: "))) scadenze = w;
    ASSERT_NE(scadenze, nullptr);

    // The four variants of the interrogation window, by their titles.
    for (const auto &[esportazione, titolo] :
         {std::pair{"ShowIntScadCliFormX", "Interrogazioni scadenze clienti - Utente: "},
          std::pair{"ShowIntScadForFormX", "Interrogazioni scadenze fornitori - Utente: "},
          std::pair{"ShowStoScadCliFormX", "Storico interrogazioni scadenze clienti - Utente: "},
          std::pair{"ShowStoScadForFormX", "Storico interrogazioni scadenze fornitori - Utente: "}}) {
        // Each variant is opened, found by its title, then closed and deleted before the next, so
        // an earlier one cannot be mistaken for the window looked for.
        SCOPED_TRACE(esportazione);
        ASSERT_TRUE(host.apri(*TrovaFunzione(QLatin1String(esportazione)), &errore)) << errore.toStdString();
        QWidget *interrogazioni = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().startsWith(QLatin1String(titolo))) interrogazioni = w;
        ASSERT_NE(interrogazioni, nullptr);
        interrogazioni->close();
        eliminaDifferiti();
    }

    ASSERT_TRUE(host.apri(*TrovaFunzione(QStringLiteral("ShowFrasiSegnalazScadFormX")), &errore)) << errore.toStdString();
    QWidget *frasi = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Frasi segnalazioni scadenze - Utente: "))) frasi = w;
    ASSERT_NE(frasi, nullptr);
    frasi->close();
    eliminaDifferiti();

    ASSERT_TRUE(host.apri(*TrovaFunzione(QStringLiteral("ShowRiepCorrFormX")), &errore)) << errore.toStdString();
    QWidget *corrispettivi = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Riepilogo corrispettivi - Utente: ")))
            corrispettivi = w;
    ASSERT_NE(corrispettivi, nullptr);
    corrispettivi->close();
    eliminaDifferiti();
    // The scadenze and parameters windows stay open through the loop; they are closed last.
    scadenze->close();
    aperta->close();
    eliminaDifferiti();
}

// ---- every window fits its controls on a 1366x768 screen

// The windows the exports open.
const char *const kFinestreDisponibili[] = {
    "ShowScadCliFormX",  "ShowScadForFormX",  "ShowScadCliOFormX",  "ShowScadForOFormX",
    "ShowPersonalFormX", "ShowParScadFormX",  "ShowGenScadFTFormX", "ShowGenScadFTCarFormX",
    "ShowIntScadCliFormX", "ShowIntScadForFormX", "ShowStoScadCliFormX", "ShowStoScadForFormX",
    "ShowFrasiSegnalazScadFormX", "ShowRiepCorrFormX", "ShowRiepFTFormX",
    "ShowRiepScadFormCliFormX", "ShowRiepScadFormForFormX",
};

// The controls of a window: what the user reads, types in or presses.
bool controllo(const QWidget *w) {
    // Buttons, text and number fields, combo boxes, labels, group boxes, tab widgets and anything
    // with a scroll area: the widgets whose size the user sees.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w) ||
           qobject_cast<const QTabWidget *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

// The parts of Qt's composite controls (the field of a combo box or spin
// box, the headers and scroll bars of a view) are sized by their control.
bool parteDiUnControllo(const QWidget *w, const QWidget *finestra) {
    // Walks up the parents, stopping before the window itself; a widget anywhere inside a scroll
    // area, spin box or combo box is skipped, and that includes the contents of a scroll area.
    for (const QWidget *p = w->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// Names a widget in failure messages: its class, then its object name, or when that is empty the
// first 30 characters of a label's text, a button's text or a group box's title.
QString descrivi(const QWidget *w) {
    QString nome = w->objectName();
    if (nome.isEmpty()) {
        if (const auto *l = qobject_cast<const QLabel *>(w)) nome = l->text().left(30);
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) nome = b->text();
        else if (const auto *g = qobject_cast<const QGroupBox *>(w)) nome = g->title();
    }
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + nome;
}

std::vector<QWidget *> controlliVisibili(QWidget *finestra) {
    std::vector<QWidget *> out;
    for (QWidget *w : finestra->findChildren<QWidget *>())
        if (w->isVisible() && !w->isWindow() && controllo(w) && !parteDiUnControllo(w, finestra)) out.push_back(w);
    return out;
}

// The visible controls smaller than their minimum size: the one the layout
// gives them (a minimum size set on the control, else its minimum size
// hint), and for text that wraps the height its width needs.
QStringList schiacciati(QWidget *finestra) {
    QStringList out;
    for (QWidget *w : controlliVisibili(finestra)) {
        // Example: a label with no minimum set, a hint of 80x16 and a width of 60 is reported as
        // "QLabel name: 60x16, minimo 80x16".
        const QSize suggerito = w->minimumSizeHint();
        // An explicit minimum wins, otherwise the hint is used; a negative hint, which means no
        // hint, becomes 0.
        const int larghezza = w->minimumWidth() > 0 ? w->minimumWidth() : qMax(0, suggerito.width());
        int altezza = w->minimumHeight() > 0 ? w->minimumHeight() : qMax(0, suggerito.height());
        // A label that wraps can need more lines at its present width than its hint shows, so its
        // height is checked against what that width requires.
        if (w->hasHeightForWidth()) altezza = qMax(altezza, w->heightForWidth(w->width()));
        if (w->width() < larghezza || w->height() < altezza)
            out << QStringLiteral("%1: %2x%3, minimo %4x%5")
                       .arg(descrivi(w))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(larghezza)
                       .arg(altezza);
    }
    return out;
}

// Where each visible control is, in the window's coordinates.
QHash<QWidget *, QRect> posizioni(QWidget *finestra) {
    QHash<QWidget *, QRect> out;
    // Positions are mapped to the window, not the parent, so a control is seen as moved even when
    // only one of its containers moved.
    for (QWidget *w : controlliVisibili(finestra)) out.insert(w, QRect(w->mapTo(finestra, QPoint(0, 0)), w->size()));
    return out;
}

void applicaLayout() {
    // Three rounds, because a layout that resizes its children posts new layout requests for
    // nested layouts, which one round would leave pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Every combination of pages worth seeing: each page of each notebook, the
// others on their first page.
template <typename F> void perOgniPagina(QWidget *finestra, F verifica) {
    const QList<QTabWidget *> quaderni = finestra->findChildren<QTabWidget *>();
    // All notebooks start on their first page, so the first check sees the default view.
    for (QTabWidget *q : quaderni) q->setCurrentIndex(0);
    applicaLayout();
    verifica(QStringLiteral("prima pagina"));
    for (QTabWidget *q : quaderni) {
        for (int i = 1; i < q->count(); ++i) {
            q->setCurrentIndex(i);
            applicaLayout();
            // A notebook lying on a page of another notebook that is not shown is invisible and is
            // skipped. Example: with a visible notebook of 3 pages and a hidden one of 2, verifica
            // runs three times.
            if (q->isVisible()) verifica(q->objectName() + QLatin1Char('/') + q->tabText(i));
        }
        // Resets this notebook before the next one is walked, so only one notebook at a time is
        // away from page 0.
        q->setCurrentIndex(0);
    }
}

TEST_F(Finestre, EveryWindowFitsItsControlsOnTheScreen) {
    const QScreen *schermo = QGuiApplication::primaryScreen();
    // The screen comes from the offscreen configuration written in main; any other size means the
    // checks below do not measure what they claim.
    ASSERT_EQ(schermo->geometry().size(), QSize(1366, 768));
    ModuloHost host(cartella(), 1);
    // Any message box raised by any window is collected for the final check of each window.
    ChiudiModali modali;
    for (const char *esportazione : kFinestreDisponibili) {
        SCOPED_TRACE(esportazione);
        const QWidgetList prima = QApplication::topLevelWidgets();
        QString errore;
        ASSERT_TRUE(host.apri(*TrovaFunzione(QLatin1String(esportazione)), &errore)) << errore.toStdString();
        QWidget *finestra = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!prima.contains(w) && w->isVisible()) finestra = w;
        ASSERT_NE(finestra, nullptr);
        applicaLayout();
        // The whole frame, title bar included, must lie in the screen's available area.
        EXPECT_TRUE(schermo->availableGeometry().contains(finestra->frameGeometry()))
            << finestra->frameGeometry().width() << 'x' << finestra->frameGeometry().height();

        perOgniPagina(finestra, [&](const QString &pagina) {
            const QStringList piccoli = schiacciati(finestra);
            EXPECT_TRUE(piccoli.isEmpty()) << pagina.toStdString() << ":\n" << piccoli.join(u'\n').toStdString();

            // Texts read from the database (the labels that open empty)
            // take the room they are given: a long one moves nothing.
            const QHash<QWidget *, QRect> dove = posizioni(finestra);
            std::vector<QLabel *> dati;
            for (QWidget *w : controlliVisibili(finestra))
                if (auto *l = qobject_cast<QLabel *>(w); l && l->text().isEmpty()) dati.push_back(l);
            for (QLabel *l : dati) l->setText(QStringLiteral("SOCIETÀ COOPERATIVA AGRICOLA DI TRASFORMAZIONE E "
                                                            "COMMERCIALIZZAZIONE DEI PRODOTTI ORTOFRUTTICOLI"));
            applicaLayout();
            QStringList spostati;
            for (auto it = dove.cbegin(); it != dove.cend(); ++it) {
                const QRect ora(it.key()->mapTo(finestra, QPoint(0, 0)), it.key()->size());
                // The filled labels may grow; every other control must keep both its place and its
                // size.
                if (ora != it.value() && !std::count(dati.begin(), dati.end(), it.key())) spostati << descrivi(it.key());
            }
            EXPECT_TRUE(spostati.isEmpty()) << pagina.toStdString() << ":\n" << spostati.join(u'\n').toStdString();
            // The labels are emptied and laid out again, so the next page is checked from the
            // state it opened in.
            for (QLabel *l : dati) l->clear();
            applicaLayout();
        });
        // No window may show a message while it opens or while its pages are turned.
        EXPECT_TRUE(modali.testi.isEmpty()) << modali.testi.join(u'|').toStdString();
        finestra->close();
        eliminaDifferiti();
    }
}

} // namespace

// The screen of the windows' tests: 1366x768, the smallest the module's
// windows must fit on.
QString configurazioneSchermo(const QString &cartella) {
    // Writes the screen description that Qt's offscreen platform reads from a configuration file:
    // one 1366x768 screen at 96 dpi and a pixel ratio of 1.
    const QString file = cartella + QStringLiteral("/schermo.json");
    QFile f(file);
    // Returns an empty path when the file cannot be written.
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(R"({"screens": [{"name": "schermo", "x": 0, "y": 0, "width": 1366, "height": 768,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return file;
}

int main(int argc, char **argv) {
    // The temporary folder lives until main returns, so the configuration file exists for the
    // whole run.
    QTemporaryDir cartella;
    const QString schermo = configurazioneSchermo(cartella.path());
    // The platform is chosen through the environment, which only works if it is set before
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + schermo).toLocal8Bit());
    // QApplication is built before gtest reads the arguments, and the tests need it for every
    // widget they open.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
