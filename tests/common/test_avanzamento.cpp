// The progress line of the command line.

#include "Avanzamento.h"
#include "StampaQt.h"

#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

struct ChiudiFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, ChiudiFile>;

QByteArray contenuto(std::FILE *f) {
    std::fflush(f);
    std::rewind(f);
    QByteArray dati;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) dati.append(buffer, static_cast<qsizetype>(n));
    return dati;
}

} // namespace

// On a terminal the line is rewritten in place, only when it changes, and
// cleared at the end of the step.
TEST(AvanzamentoTerminale, LineIsRewrittenInPlaceOnATerminal) {
    File f(std::tmpfile());
    ASSERT_TRUE(f);
    {
        AvanzamentoTerminale a(f.get(), true);
        EXPECT_TRUE(a.terminale());
        a.inizio(QStringLiteral("Generazione scadenze in corso"));
        a.posizione(0);
        a.posizione(5);
        a.posizione(5);
        a.posizione(150);
        a.messaggio(QStringLiteral("Altro passo"));
        a.fine();
        a.fine();
        a.posizione(7); // no step under way
    }
    EXPECT_EQ(contenuto(f.get()), QByteArray("\r\033[KGenerazione scadenze in corso    0%"
                                             "\r\033[KGenerazione scadenze in corso    5%"
                                             "\r\033[KGenerazione scadenze in corso  100%"
                                             "\r\033[KAltro passo  100%"
                                             "\r\033[K"));

    // A step still shown when the object goes is cleared.
    File g(std::tmpfile());
    ASSERT_TRUE(g);
    { AvanzamentoTerminale(g.get(), true).inizio(QStringLiteral("Passo")); }
    EXPECT_EQ(contenuto(g.get()), QByteArray("\r\033[KPasso    0%\r\033[K"));
}

// A stream that is a file or a pipe gets nothing.
TEST(AvanzamentoTerminale, NothingIsWrittenWithoutATerminal) {
    File f(std::tmpfile());
    ASSERT_TRUE(f);
    AvanzamentoTerminale a(f.get());
    EXPECT_FALSE(a.terminale());
    a.inizio(QStringLiteral("Caricamento anteprima in corso"));
    a.posizione(50);
    a.fine();
    EXPECT_EQ(contenuto(f.get()), QByteArray());
}

// A step ends however its block is left.
TEST(FaseAvanzamento, EndsEvenWhenTheStepFails) {
    struct Registro : Avanzamento {
        QStringList voci;
        void inizio(const QString &testo) override { voci << QStringLiteral("inizio ") + testo; }
        void fine() override { voci << QStringLiteral("fine"); }
    } registro;
    try {
        FaseAvanzamento fase(registro, QStringLiteral("Generazione scadenze in corso"));
        throw std::runtime_error("interrotta");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(registro.voci, (QStringList{"inizio Generazione scadenze in corso", "fine"}));
}
