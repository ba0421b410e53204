// The date field, the date dialog and the notice window, on the offscreen
// platform.

#include "Comunicazione.h"
#include "EditData.h"
#include "InsData.h"
#include "Messaggi.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs 'azione' on the modal dialog as soon as it is open.
void sulDialogoModale(std::function<void(QWidget *)> azione) {
    QTimer::singleShot(0, [azione] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        azione(w);
    });
}

} // namespace

// ---- Reformatting rule ----

TEST(RiformattaData, ReformatsByTheLengthOfTheText) {
    struct Caso {
        const char *testo;
        const char *atteso;     // text afterwards
        bool riformattato;      // cursor to the end
        int selInizio, selLunghezza;
    };
    const Caso casi[] = {
        {"", "", false, -1, 0},
        {"5", "5", false, -1, 0},
        {"05", "05/", true, -1, 0},
        {"5/", "05/", true, -1, 0},
        {"31", "31/", true, -1, 0},
        {"32", "32", false, 0, 2},   // no such day: the text is selected
        {"00", "00", false, 0, 2},
        {"ab", "ab", false, 0, 2},
        {"05/1", "05/1", false, -1, 0},
        {"05/12", "05/12/", true, -1, 0},
        {"05/1/", "05/01/", true, -1, 0},
        {"05/13", "05/13", false, 3, 2}, // the month part is selected
        {"05/00", "05/00", false, 3, 2},
        {"05/12/2", "05/12/2", false, -1, 0},
        {"05/12/24", "05/12/2024", true, -1, 0},
        {"05/12/87", "05/12/1987", true, -1, 0},
        {"05/12/49", "05/12/2049", true, -1, 0},
        {"05/12/50", "05/12/1950", true, -1, 0},
        {"05/12/00", "05/12/2000", true, -1, 0},
        {"05/12/20", "05/12/20", false, -1, 0}, // the start of 20xx
        {"05/12/19", "05/12/19", false, -1, 0}, // the start of 19xx
        {"05/12/2x", "05/12/2x", false, 6, 2},  // the year part is selected
        {"05/12/202", "05/12/202", false, -1, 0},
        {"05/12/2024", "05/12/2024", false, -1, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const TRiformattazioneData r = RiformattaData(QString::fromLatin1(c.testo));
        EXPECT_EQ(r.testo, QString::fromLatin1(c.atteso));
        EXPECT_EQ(r.riformattato, c.riformattato);
        EXPECT_EQ(r.selezioneInizio, c.selInizio);
        if (c.selInizio >= 0) {
            EXPECT_EQ(r.selezioneLunghezza, c.selLunghezza);
        }
    }
}

// ---- The field while typing ----

// Typing digits and slashes completes the date as it goes.
TEST(EditData, TypingCompletesTheDate) {
    struct Caso {
        const char *tasti, *atteso;
    };
    const Caso casi[] = {
        {"5", "5"},
        {"05", "05/"},
        {"0512", "05/12/"},
        {"05122024", "05/12/2024"},
        {"051224", "05/12/2024"},
        {"051287", "05/12/1987"},
        {"5/3/24", "05/03/2024"},
        {"051220", "05/12/20"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tasti);
        TEditData campo;
        QTest::keyClicks(&campo, QString::fromLatin1(c.tasti));
        EXPECT_EQ(campo.text(), QString::fromLatin1(c.atteso));
        EXPECT_EQ(campo.cursorPosition(), campo.text().size());
    }
}

// A wrong month is selected, so the next digit replaces it.
TEST(EditData, WrongMonthIsSelectedAndRetyped) {
    TEditData campo;
    QTest::keyClicks(&campo, QStringLiteral("0513"));
    EXPECT_EQ(campo.text(), QStringLiteral("05/13"));
    EXPECT_EQ(campo.selectedText(), QStringLiteral("13"));
    QTest::keyClicks(&campo, QStringLiteral("11"));
    EXPECT_EQ(campo.text(), QStringLiteral("05/11/"));
}

// Editing keys leave the text alone: deleting the slash after the day does
// not bring it back, nor does moving the cursor over a bare day.
TEST(EditData, EditingKeysDoNotReformat) {
    struct Caso {
        Qt::Key tasto;
        const char *prima;
        int cursore;
        const char *dopo;
    };
    const Caso casi[] = {
        {Qt::Key_Backspace, "05/", 3, "05"},
        {Qt::Key_Delete, "05/", 2, "05"},
        {Qt::Key_Backspace, "05/12/", 6, "05/12"},
        {Qt::Key_Left, "05", 2, "05"},
        {Qt::Key_Right, "05", 1, "05"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.prima);
        SCOPED_TRACE(c.tasto);
        TEditData campo;
        campo.setText(QString::fromLatin1(c.prima));
        campo.setCursorPosition(c.cursore);
        QTest::keyClick(&campo, c.tasto);
        EXPECT_EQ(campo.text(), QString::fromLatin1(c.dopo));
    }
    // Any other key released on a two-character day completes it.
    TEditData campo;
    campo.setText(QStringLiteral("07"));
    QTest::keyClick(&campo, Qt::Key_Shift);
    EXPECT_EQ(campo.text(), QStringLiteral("07/"));
}

// ---- Date dialog ----

// "Ok" refuses an empty field and a text that is not a date, and stays open;
// a date closes it confirmed.
TEST(InsData, OkChecksTheField) {
    MessaggiRegistrati messaggi;
    TInsDataForm dialogo(nullptr, &messaggi);
    dialogo.show();

    QTest::mouseClick(dialogo.ButtonOk, Qt::LeftButton);
    EXPECT_EQ(messaggi.testi(), QStringList{QStringLiteral("Inserire una data")});
    EXPECT_TRUE(dialogo.isVisible());

    messaggi.svuota();
    for (const QString &testo : {QStringLiteral("31/02/2024"), QStringLiteral("05/12/2"), QStringLiteral("oggi")}) {
        dialogo.EditData->setText(testo);
        QTest::mouseClick(dialogo.ButtonOk, Qt::LeftButton);
        EXPECT_TRUE(dialogo.isVisible()) << testo.toStdString();
    }
    EXPECT_EQ(messaggi.testi(), QStringList(3, QStringLiteral("Inserire una data valida")));
    EXPECT_EQ(messaggi.voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);

    dialogo.EditData->setText(QStringLiteral("29/02/2024"));
    QTest::mouseClick(dialogo.ButtonOk, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.DataInserita, QDate(2024, 2, 29));
}

// InserisciData shows title and prompt, starts from the given date (empty
// without one), stores the typed date on "Ok" and keeps the old one on
// "Cancel".
TEST(InsData, InserisciDataReturnsTheConfirmedDate) {
    MessaggiRegistrati messaggi;
    QString visto;

    QDate data(2024, 3, 5);
    sulDialogoModale([&](QWidget *w) {
        auto *d = qobject_cast<TInsDataForm *>(w);
        ASSERT_NE(d, nullptr);
        visto = d->windowTitle() + QLatin1Char('|') + d->LabelPrompt->text() + QLatin1Char('|') + d->EditData->text();
        d->EditData->clear();
        QTest::keyClicks(d->EditData, QStringLiteral("100424"));
        QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
    });
    EXPECT_TRUE(InserisciData(QStringLiteral("Pagamento"), QStringLiteral("Data del pagamento"), data, nullptr, &messaggi));
    EXPECT_EQ(visto, QStringLiteral("Pagamento|Data del pagamento|05/03/2024"));
    EXPECT_EQ(data, QDate(2024, 4, 10));

    sulDialogoModale([&](QWidget *w) {
        auto *d = qobject_cast<TInsDataForm *>(w);
        ASSERT_NE(d, nullptr);
        d->EditData->setText(QStringLiteral("01/01/2025"));
        QTest::mouseClick(d->ButtonCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(InserisciData(QStringLiteral("Pagamento"), QStringLiteral("Data"), data, nullptr, &messaggi));
    EXPECT_EQ(data, QDate(2024, 4, 10));

    QDate nessuna;
    sulDialogoModale([&](QWidget *w) {
        auto *d = qobject_cast<TInsDataForm *>(w);
        ASSERT_NE(d, nullptr);
        visto = d->EditData->text();
        QTest::mouseClick(d->ButtonCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(InserisciData(QStringLiteral("T"), QStringLiteral("P"), nessuna, nullptr, &messaggi));
    EXPECT_TRUE(visto.isEmpty());
    EXPECT_FALSE(nessuna.isValid());
    EXPECT_TRUE(messaggi.voci().empty());
}

// ---- Notice window ----

TEST(Comunicazione, ShowsItsMessageAndProgressBar) {
    auto proprietario = std::make_unique<QWidget>();
    QPointer<TComunicazioneForm> avviso = new TComunicazioneForm(proprietario.get(), true, QStringLiteral("Attendere..."));
    avviso->Mostra();
    EXPECT_EQ(avviso->windowTitle(), QStringLiteral("Comunicazione"));
    EXPECT_TRUE(avviso->isWindow());
    // No title-bar buttons: the user cannot close it.
    EXPECT_FALSE(avviso->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(avviso->ProgressBar->isVisible());
    EXPECT_EQ(avviso->LabelMessaggio->text(), QStringLiteral("Attendere..."));

    avviso->Messaggio(QStringLiteral("Generazione scadenze in corso"));
    EXPECT_EQ(avviso->LabelMessaggio->text(), QStringLiteral("Generazione scadenze in corso"));
    avviso->Posizione(40);
    EXPECT_EQ(avviso->ProgressBar->value(), 40);
    avviso->Posizione(140);
    EXPECT_EQ(avviso->ProgressBar->value(), 100);

    TComunicazioneForm senzaBarra(nullptr, false, QStringLiteral("Attendere..."));
    senzaBarra.Mostra();
    EXPECT_FALSE(senzaBarra.ProgressBar->isVisible());

    // It goes with its owner.
    proprietario.reset();
    EXPECT_TRUE(avviso.isNull());
}

// The progress of an operation in the notice window: one notice per step,
// over its owner, the bar following the progress, gone when the step ends
// or its owner goes.
TEST(Comunicazione, FollowsTheProgressOfAnOperation) {
    auto proprietario = std::make_unique<QWidget>();
    AvanzamentoComunicazione avanzamento(proprietario.get());
    EXPECT_EQ(avanzamento.notifica(), nullptr);
    {
        FaseAvanzamento fase(avanzamento, QStringLiteral("Caricamento anteprima in corso"));
        QPointer<TComunicazioneForm> notifica = avanzamento.notifica();
        ASSERT_NE(notifica, nullptr);
        EXPECT_TRUE(notifica->isVisible());
        EXPECT_EQ(notifica->parentWidget(), proprietario.get());
        EXPECT_TRUE(notifica->ProgressBar->isVisible());
        EXPECT_EQ(notifica->LabelMessaggio->text(), QStringLiteral("Caricamento anteprima in corso"));
        avanzamento.posizione(35);
        EXPECT_EQ(notifica->ProgressBar->value(), 35);
        avanzamento.messaggio(QStringLiteral("Generazione scadenze in corso"));
        EXPECT_EQ(notifica->LabelMessaggio->text(), QStringLiteral("Generazione scadenze in corso"));
        EXPECT_EQ(notifica->ProgressBar->value(), 35);

        // A new step replaces the notice.
        avanzamento.inizio(QStringLiteral("Secondo passo"));
        EXPECT_TRUE(notifica.isNull());
        ASSERT_NE(avanzamento.notifica(), nullptr);
        EXPECT_EQ(avanzamento.notifica()->ProgressBar->value(), 0);
    }
    EXPECT_EQ(avanzamento.notifica(), nullptr);

    avanzamento.inizio(QStringLiteral("Passo interrotto"));
    proprietario.reset();
    EXPECT_EQ(avanzamento.notifica(), nullptr);
    avanzamento.posizione(50); // nothing left to move
    avanzamento.fine();
}
