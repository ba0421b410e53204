// The demo installation is ready for a first RiBa file: its saved
// interrogation exported by the command as it stands, then found empty
// once its bills are marked as issued.

#include "Installazione.h"
#include "Quiral.h"
#include "RibaDemo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EsportaRibaDemo, DemoInterrogationExportsOutOfTheBox) {
    test::Installazione demo(QDate(2025, 3, 14));
    demo.chiudi();
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("RIBA.TXT"));
    auto esporta = [&] {
        return test::eseguiQuiral({QStringLiteral("esporta-riba"), QStringLiteral("--titolo"), kTitoloRibaDemo,
                                   QStringLiteral("--file"), file, QStringLiteral("--segna-emessa"),
                                   QStringLiteral("--installazione"), demo.cartella()});
    };
    const auto prima = esporta();
    ASSERT_EQ(prima.codice, 0) << prima.errori.toStdString();
    const QStringList ultima = prima.righe().last().split(QLatin1Char(';'));
    ASSERT_EQ(ultima.size(), 2);
    const int ricevute = ultima[0].toInt();
    EXPECT_GT(ricevute, 0);
    EXPECT_TRUE(ultima[1].contains(QLatin1Char(','))) << ultima[1].toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> record = f.readAll().split('\n');
    ASSERT_TRUE(record.takeLast().isEmpty());
    ASSERT_EQ(record.size(), 2 + 7 * ricevute);
    for (const QByteArray &r : record) EXPECT_EQ(r.size(), 121); // 120 and the carriage return
    EXPECT_EQ(record.first().mid(1, 2), "IB");
    EXPECT_EQ(record.last().mid(1, 2), "EF");

    // Its bills are marked now: the interrogation of bills still to present
    // finds none, and nothing is written over the file.
    const auto seconda = esporta();
    EXPECT_EQ(seconda.codice, 1);
    EXPECT_TRUE(seconda.errori.contains(QStringLiteral("Non sono state trovate scadenze"))) << seconda.errori.toStdString();
}

} // namespace
