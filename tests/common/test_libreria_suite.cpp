// The loader of the suite's libraries: by name, beside the program, and the
// caller's warnings when the library or its entry is missing.

#include "LibreriaSuite.h"
#include "Messaggi.h"
#include "StampaQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using Somma = std::int32_t (*)(std::int32_t, std::int32_t);
const LibreriaSuite::Avvisi kAvvisi{QStringLiteral("Attenzione: file \"libLibreriaProva.so\" mancante"),
                                    QStringLiteral("Attenzione: funzione \"Manca\" non trovata nel file \"libLibreriaProva.so\"")};

} // namespace

TEST(LibreriaSuite, LoadsByNameOrBesideTheProgram) {
    // A library the dynamic linker finds by itself.
    LibreriaSuite sistema(QStringLiteral("libm.so.6"));
    ASSERT_TRUE(sistema.carica()) << sistema.motivo().toStdString();
    auto *coseno = sistema.funzione<double (*)(double)>("cos");
    ASSERT_NE(coseno, nullptr);
    EXPECT_EQ(coseno(0.0), 1.0);

    // One that only sits beside the program.
    LibreriaSuite prova(QStringLiteral("libLibreriaProva.so"));
    EXPECT_FALSE(prova.caricata());
    MessaggiRegistrati messaggi;
    auto *somma = prova.funzione<Somma>("QuiralProvaSomma", messaggi, kAvvisi);
    ASSERT_NE(somma, nullptr);
    EXPECT_EQ(somma(2, 3), 5);
    EXPECT_TRUE(prova.caricata());
    EXPECT_TRUE(prova.motivo().isEmpty());
    EXPECT_TRUE(messaggi.voci().empty());
}

TEST(LibreriaSuite, WarnsWithTheCallersMessages) {
    MessaggiRegistrati messaggi;
    LibreriaSuite prova(QStringLiteral("libLibreriaProva.so"));
    EXPECT_EQ(prova.funzione<Somma>("Manca", messaggi, kAvvisi), nullptr);
    LibreriaSuite assente(QStringLiteral("libNonEsiste.so"));
    EXPECT_EQ(assente.funzione<Somma>("QuiralProvaSomma", messaggi, kAvvisi), nullptr);
    EXPECT_FALSE(assente.motivo().isEmpty());
    ASSERT_EQ(messaggi.voci().size(), 2u);
    EXPECT_EQ(messaggi.voci()[0].tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(messaggi.testi(), (QStringList{kAvvisi.funzioneMancante, kAvvisi.libreriaMancante}));
}

// A file beside the program that does not load tells why.
TEST(LibreriaSuite, AFileThatDoesNotLoadTellsWhy) {
    const QString nome = QStringLiteral("libRottaQuiral%1.so").arg(QCoreApplication::applicationPid());
    const QString percorso = QDir(QCoreApplication::applicationDirPath()).filePath(nome);
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non una libreria");
    }
    LibreriaSuite rotta(nome);
    EXPECT_FALSE(rotta.carica());
    EXPECT_TRUE(rotta.motivo().contains(percorso)) << rotta.motivo().toStdString();
    QFile::remove(percorso);
}
