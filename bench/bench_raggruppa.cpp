// "Ragruppa tutto" next to the raw database finding the same groups, in one
// run on one company database.
//
// The customer installments (SCADCLI) are invoices and
// credit notes (one in ten) of one customer every 25 installments (2,000
// customers for 50,000), due on six month ends, at one debtor bank and
// one bank of ours: each customer has a handful of installments due on each
// date, so nearly every customer and date makes a group. An editing session
// is opened on all of them (not measured), then measured, at the smaller
// and at the larger size (25,000 and 50,000 by default):
//
// - the preview (TRaggTuttoDati::CaricaAnteprima: one reading of the
//   session's rows, candidates found and groups planned) next to the raw
//   GROUP BY that finds the same groups and their totals;
// - the making of every group (TRaggTuttoDati::Raggruppa: for each group
//   its members read, a head numbered, inserted and linked), with its cost
//   per group.
//
// The session is discarded after each size. The cost per row of both
// sizes shows whether it grows with the rows or with their square.
//
//   bench_raggruppa [righe piccole] [righe grandi]

#include "Avanzamento.h"
#include "Comune.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "RaggruppaDati.h"
#include "Scadenze.h"
#include "SessioneEdita.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using namespace bench;

// The raw statement: the groups of the session's free rows that hold an
// invoice to start from, with their size and signed total.
const QString kGruppiGrezzi = QStringLiteral(
    "SELECT COUNT(*), SUM(N), SUM(T) FROM (SELECT COUNT(*) AS N, SUM(IIF(COALESCE(TIPODOC,0)=1, -IMPORTORATA, "
    "IMPORTORATA)) AS T FROM EDITASCA WHERE CODICESESSIONE=? AND COALESCE(EMESSARICHIESTAPAGAMENTO,0)=0 AND "
    "COALESCE(PAGATO,0)=0 AND COALESCE(CONTABILIZZATO,0)=0 AND COALESCE(RAGGRUPPATO,0)=0 AND "
    "COALESCE(CODICEINTRAGGRUPP,0)=0 GROUP BY CODICEPERSONA, DATASCADENZA, COALESCE(CODICEBANCAAPPOGGIO,0), "
    "COALESCE(CODICENSBANCA,0) HAVING COUNT(*)>1 AND SUM(IIF(COALESCE(TIPODOC,0)=0,1,0))>0)");

// 'righe' installments of righe / 25 customers (2,000 for 50,000): about
// four of each customer due on each of six month ends.
void riempi(db::Connection &c, qint64 righe) {
    const qint64 clienti = std::max<qint64>(1, righe / 25);
    esegui(c, QStringLiteral("DELETE FROM SCADCLI"));
    esegui(c, QStringLiteral(
                  "EXECUTE BLOCK (A INTEGER = ?, K INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < A) DO BEGIN "
                  "INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                  "CODICEPERSONA, TOTALERATE, DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, IMPORTORATA, "
                  "IMPORTODOCUMENTO, CODICEBANCAAPPOGGIO, CODICENSBANCA, PAGATO, TIPODOC) VALUES (:I + 1, "
                  "DATEADD(MOD(:I, 300) DAY TO DATE '2024-01-01'), 'FT' || :I, 'FT', 1, 'C' || LPAD(MOD(:I, :K), 5, '0'), "
                  "1, DATEADD(MOD(:I / :K, 6) MONTH TO DATE '2024-01-31'), 1, 1, 100 + MOD(:I, 1000) / 7.0, 500, 7, 5, "
                  "0, IIF(MOD(:I, 10) = 0, 1, 0)); I = I + 1; END END"),
           {righe, clienti});
    esegui(c, QStringLiteral("SET GENERATOR CODICEINTERNOSCADCLICOUNTER TO 10000000"));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const qint64 piccole = argc > 1 ? std::max(1, atoi(argv[1])) : 25000;
    const qint64 grandi = argc > 2 ? std::max(1, atoi(argv[2])) : 50000;
    try {
        Installazione a;
        db::Connection &c = a.connessione();
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('C' || LPAD(:I, 5, '0'), "
                                 "'Cliente ' || :I); I = I + 1; END END"));
        esegui(c, QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE1) VALUES (1, 'Tutte', 2)"));

        std::printf("%-44s %10s %10s\n", "", "righe", "ms");
        for (const qint64 righe : {piccole, grandi}) {
            riempi(c, righe);
            Avanzamento avanzamento;
            TSessioneEditaScad s(*a.dm, 0, false);
            a.messaggi.svuota();
            if (!s.Apri(1, avanzamento)) throw std::runtime_error(testi(a.messaggi));

            TRaggTuttoDati tutto(s);
            QElapsedTimer t;
            t.start();
            tutto.CaricaAnteprima(avanzamento);
            const double anteprima = ms(t);
            qint64 membri = 0;
            Centesimi totale;
            for (const auto &g : tutto.Gruppi()) {
                membri += static_cast<qint64>(g.membri.size()) + 1;
                totale += g.totale;
            }

            t.start();
            db::Transaction tr(c, db::kMascheraLettura);
            auto q = db::Istruzione(kGruppiGrezzi, {s.CodiceSessione()}).apri(c, tr);
            q->fetch();
            const qint64 gruppiGrezzi = q->intero64(0), membriGrezzi = q->intero64(1);
            const Centesimi totaleGrezzo = q->centesimi(2);
            q->close();
            tr.commit();
            const double grezzo = ms(t);

            std::vector<size_t> tutti(tutto.Gruppi().size());
            for (size_t i = 0; i < tutti.size(); ++i) tutti[i] = i;
            t.start();
            tutto.Raggruppa(tutti, avanzamento, false);
            const double fatti = ms(t);

            std::printf("%-44s %10lld %10.1f  (%zu gruppi, %lld scadenze, totale %lld cent.)\n",
                        "anteprima (Ragruppa tutto)", static_cast<long long>(righe), anteprima, tutto.Gruppi().size(),
                        static_cast<long long>(membri), static_cast<long long>(totale.valore()));
            std::printf("%-44s %10lld %10.1f  (%lld gruppi, %lld scadenze, totale %lld cent.)\n",
                        "  grezzo: GROUP BY degli stessi gruppi", static_cast<long long>(righe), grezzo,
                        static_cast<long long>(gruppiGrezzi), static_cast<long long>(membriGrezzi),
                        static_cast<long long>(totaleGrezzo.valore()));
            std::printf("%-44s %10lld %10.1f  (%zu capigruppo, %.3f ms per gruppo)\n", "raggruppamento di tutti",
                        static_cast<long long>(righe), fatti, tutto.Capigruppo().size(),
                        tutto.Capigruppo().empty() ? 0.0 : fatti / static_cast<double>(tutto.Capigruppo().size()));
            std::printf("%-44s %10lld %10.4f\n", "  anteprima per riga", static_cast<long long>(righe),
                        anteprima / static_cast<double>(righe));
            std::printf("%-44s %10lld %10.4f\n", "  raggruppamento per riga", static_cast<long long>(righe),
                        fatti / static_cast<double>(righe));
            if (s.Modificato) a.messaggi.rispondi(false); // the session is thrown away
            s.Chiudi();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
