// The list grid on a table of a million installments: the time from
// opening the grid to its first rows painted and the memory it takes, next
// to the raw query's time to its first row in the same run; the same on a
// table of a hundred rows; and scrolling further into the million.
//
//   bench_grid [ripetizioni] [righe]
//
// QUIRAL_BENCH_ARCHIVIO names a company database to keep between runs (made
// on the first run); otherwise a temporary one is built and removed.

#include "Comune.h"
#include "Finestre.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "Resoconto.h"
#include "Scadenze.h"
#include "TabX.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The grid's lines: longer descriptions, hundredths of a millisecond.
void riga(const char *cosa, const std::vector<double> &valori, const char *unita = "ms") {
    bench::riga(cosa, valori, unita, 2, 58);
}


struct Misura {
    std::vector<double> grezzaPrima, grezzaCento, griglia, grigliaSenzaDisegno, grigliaRss, scorrimento, scorrimentoRss;
    double rssAperta = 0; // of the whole process, grid open
    int righeLette = 0, righeScorse = 0;
};

// The raw statement the grid runs: time to the first row and to the
// first hundred.
void grezza(db::Connection &c, const QString &tabella, Misura &m) {
    db::Transaction tr(c);
    QElapsedTimer t;
    t.start();
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT *\nFROM\n  %1\nORDER BY %1.CODICEINTERNO").arg(tabella));
    q.execute();
    q.fetch();
    m.grezzaPrima.push_back(bench::ms(t));
    for (int i = 1; i < 100 && q.fetch(); ++i) {
        for (int k = 0; k < q.numeroColonne(); ++k) (void)q.valore(k);
    }
    m.grezzaCento.push_back(bench::ms(t));
}

// A list window's grid, from nothing to its first rows painted.
void apriGriglia(db::Connection &c, const QString &tabella, Misura &m, bool scorri) {
    const double memoriaPrima = bench::rss();
    QElapsedTimer t;
    t.start();
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    {
        TRavoQuery query(c, tr);
        TRavoGrid g;
        g.CodiceProgetto = 520;
        g.Utente = 1;
        g.setSituazione(2);
        g.NomeTabella = tabella;
        g.TabellaPiccola = true;
        g.SetSorgenteDati(&query);
        g.resize(1000, 600);
        g.show();
        query.SQL = db::Istruzione(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM"), QStringLiteral("  ") + tabella});
        query.Open();
        m.grigliaSenzaDisegno.push_back(bench::ms(t));
        (void)g.grab(); // paints the rows in view
        m.griglia.push_back(bench::ms(t));
        m.rssAperta = bench::rss();
        m.grigliaRss.push_back(m.rssAperta - memoriaPrima);
        m.righeLette = query.RigheLette();
        if (scorri) {
            // A hundred pages down, as a user holding Page Down.
            QElapsedTimer s;
            s.start();
            for (int i = 0; i < 100; ++i) {
                g.verticalScrollBar()->setValue(g.verticalScrollBar()->value() + g.verticalScrollBar()->pageStep());
                QCoreApplication::processEvents();
                (void)g.grab();
            }
            m.scorrimento.push_back(bench::ms(s) / 100);
            m.scorrimentoRss.push_back(bench::rss() - memoriaPrima);
            m.righeScorse = query.RigheLette();
        }
        query.Close();
    }
    tr.commit();
}

} // namespace

int main(int argc, char **argv) {
    bench::piattaformaPredefinita();
    QApplication app(argc, argv);
    const int ripetizioni = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 righe = argc > 2 ? std::max(1000LL, atoll(argv[2])) : 1000000;
    const QString password = passwordAmministratore(QString());

    QTemporaryDir temporanea;
    db::Connection c;
    const QString percorso = bench::apriArchivioDitta(c, temporanea, password);
    QElapsedTimer t;
    t.start();
    bench::riempiScadenze(c, QStringLiteral("SCADCLI"), righe);
    bench::riempiScadenze(c, QStringLiteral("SCADFOR"), 100);
    std::printf("Archivio %s pronto in %.1f s: SCADCLI %lld righe, SCADFOR %lld righe\n\n", percorso.toUtf8().constData(),
                t.nsecsElapsed() / 1e9, static_cast<long long>(bench::contaRighe(c, QStringLiteral("SCADCLI"))),
                static_cast<long long>(bench::contaRighe(c, QStringLiteral("SCADFOR"))));

    Misura grande, piccola;
    for (int i = 0; i < ripetizioni; ++i) {
        grezza(c, QStringLiteral("SCADCLI"), grande);
        apriGriglia(c, QStringLiteral("SCADCLI"), grande, i == ripetizioni - 1);
        grezza(c, QStringLiteral("SCADFOR"), piccola);
        apriGriglia(c, QStringLiteral("SCADFOR"), piccola, false);
    }

    std::printf("SCADCLI, %lld righe (ordine per chiave primaria, la prima apertura e' a freddo):\n", static_cast<long long>(righe));
    riga("  query grezza: fino alla prima riga", grande.grezzaPrima);
    riga("  query grezza: fino alle prime 100 righe lette", grande.grezzaCento);
    riga("  griglia: dall'apertura alle prime righe dipinte", grande.griglia);
    riga("  di cui query aperta, ordine e aspetto applicati", grande.grigliaSenzaDisegno);
    riga("  griglia: memoria in piu' (RSS) a griglia aperta", grande.grigliaRss, "MiB");
    std::printf("  righe lette dalla griglia all'apertura: %d; RSS del processo a griglia aperta: %.1f MiB\n",
                grande.righeLette, grande.rssAperta);
    riga("  griglia: una pagina giu' (100 pagine di fila)", grande.scorrimento);
    riga("  griglia: memoria in piu' (RSS) dopo 100 pagine", grande.scorrimentoRss, "MiB");
    std::printf("  righe lette dopo 100 pagine: %d\n", grande.righeScorse);
    std::printf("  rapporto griglia / prima riga grezza: %.1f\n\n", bench::rapporto(grande.griglia, grande.grezzaPrima));
    std::printf("SCADFOR, 100 righe:\n");
    riga("  query grezza: fino alla prima riga", piccola.grezzaPrima);
    riga("  griglia: dall'apertura alle prime righe dipinte", piccola.griglia);
    riga("  di cui query aperta, ordine e aspetto applicati", piccola.grigliaSenzaDisegno);
    riga("  griglia: memoria in piu' (RSS) a griglia aperta", piccola.grigliaRss, "MiB");
    std::printf("  RSS del processo a griglia aperta: %.1f MiB\n", piccola.rssAperta);
    std::printf("  rapporto griglia un milione / griglia cento righe: %.2f\n",
                bench::rapporto(grande.griglia, piccola.griglia));
    return 0;
}
