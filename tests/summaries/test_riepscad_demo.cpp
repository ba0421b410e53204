// The demo installation's monthly summaries, built as a user builds it on a
// fixed day: the installments falling due in the current month and those
// of the documents of three months before are there to list, on both
// sides, every payment method known to the summary's titles.

#include "Installazione.h"
#include "Messaggi.h"
#include "RiepScadDati.h"
#include "StampaQt.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

namespace {

TEST(RiepScadDemo, TheCurrentMonthByDueDateAndAnOlderMonthByDocumentDateHaveSummaries) {
    const QDate oggi(2025, 3, 14);
    test::Installazione demo(oggi);
    demo.chiudi();
    MessaggiRegistrati messaggi;
    auto sessione = demo.sessione(messaggi);
    ASSERT_TRUE(sessione->ApriArchivio()) << messaggi.testi().join(QLatin1Char('\n')).toStdString();
    for (const int parte : {0, 1}) {
        SCOPED_TRACE(parte);
        const DescrizioneRiepScad &d = DescrizioneParte(parte);
        for (const auto &[mese, modo] : {std::pair{oggi.addMonths(0), 1}, std::pair{oggi.addMonths(-3), 0}}) {
            SCOPED_TRACE(modo);
            TRiepScadFiltro filtro;
            filtro.Parte = parte;
            filtro.Anno = mese.year();
            filtro.Mese = mese.month();
            filtro.Modo = modo;
            TController controller(*sessione);
            const TMessaggio m = controller.Verifica(filtro);
            EXPECT_EQ(m.Testo, riepscad::kOperazioneCompletata) << controller.Memo().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(controller.Memo().value(0), QStringLiteral("Inizio verifica"));
            db::Transaction tr(sessione->IBDatabase1);
            tr.start();
            db::Statement q(sessione->IBDatabase1, tr,
                            QStringLiteral("SELECT COUNT(*), COUNT(MODALITAPAGAMENTO), COUNT(RAGSOC) FROM %1 WHERE UTENTE=1")
                                .arg(d.tabellaRiepilogo));
            q.execute();
            ASSERT_TRUE(q.fetch());
            EXPECT_GT(q.intero(0), 0);
            EXPECT_EQ(q.intero(1), q.intero(0)) << "every installment has its payment method";
            EXPECT_EQ(q.intero(2), q.intero(0)) << "and its party's name";
            q.close();
            tr.commit();
        }
    }
}

} // namespace
