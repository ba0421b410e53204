// Statements as values on a table of installments: counting the rows of an
// interrogation-like statement (a join, a date condition and an order)
// through db::Istruzione, next to the raw database counting the same rows;
// and the same statement counted with its order kept inside the derived
// table, as a plain wrapping of the text would.
//
//   bench_istruzione [ripetizioni] [righe]
//
// QUIRAL_BENCH_ARCHIVIO names a company database to keep between runs (made
// on the first run); otherwise a temporary one is built and removed.

#include "Comune.h"
#include "Resoconto.h"
#include "Scadenze.h"
#include "TabX.h"

#include <Connection.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

const QStringList kInterrogazione{
    QStringLiteral("SELECT AA.*"), QStringLiteral("FROM SCADCLI AA"),
    QStringLiteral("LEFT JOIN CLIENTI BB ON AA.CODICEPERSONA=BB.CODICE"),
    QStringLiteral("WHERE AA.CODICEINTERNO IS NOT NULL"), QStringLiteral("AND AA.DATASCADENZA>=?"),
    QStringLiteral("ORDER BY AA.DATASCADENZA")};
const QDate kDal(2016, 1, 1);

// The raw database: the same count written by hand, values bound.
qint64 grezzo(db::Connection &c, const QString &sql, std::vector<double> &tempi) {
    QElapsedTimer t;
    t.start();
    db::Transaction tr(c, db::kMascheraLettura);
    db::Statement q(c, tr, sql);
    q.set(0, kDal).execute();
    q.fetch();
    const qint64 n = q.intero64(0);
    q.close();
    tr.commit();
    tempi.push_back(bench::ms(t));
    return n;
}

qint64 valore(db::Connection &c, std::vector<double> &tempi) {
    QElapsedTimer t;
    t.start();
    db::Transaction tr(c, db::kMascheraLettura);
    const qint64 n = db::Istruzione(kInterrogazione, {kDal}).conta(c, tr);
    tr.commit();
    tempi.push_back(bench::ms(t));
    return n;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int ripetizioni = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 righe = argc > 2 ? std::max(1000LL, atoll(argv[2])) : 300000;
    const QString password = passwordAmministratore(QString());

    QTemporaryDir temporanea;
    db::Connection c;
    bench::apriArchivioDitta(c, temporanea, password);
    bench::riempiScadenze(c, QStringLiteral("SCADCLI"), righe);
    std::printf("SCADCLI: %lld righe\n\n", static_cast<long long>(bench::contaRighe(c, QStringLiteral("SCADCLI"))));

    const QString corpo = kInterrogazione.mid(0, 5).join(QLatin1Char('\n'));
    const QString senzaOrdine = QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(corpo);
    const QString conOrdine =
        QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(kInterrogazione.join(QLatin1Char('\n')));
    std::vector<double> tGrezzo, tValore, tConOrdine;
    qint64 nGrezzo = 0, nValore = 0, nConOrdine = 0;
    for (int i = 0; i < ripetizioni; ++i) {
        nGrezzo = grezzo(c, senzaOrdine, tGrezzo);
        nValore = valore(c, tValore);
        nConOrdine = grezzo(c, conOrdine, tConOrdine);
    }
    std::printf("Conteggio di un'interrogazione (%lld righe contate):\n", static_cast<long long>(nValore));
    bench::riga("  grezzo: COUNT(*) della tabella derivata senza ordine", tGrezzo);
    bench::riga("  Istruzione::conta", tValore);
    bench::riga("  grezzo: COUNT(*) con l'ORDER BY nella tabella derivata", tConOrdine);
    std::printf("  rapporto Istruzione / grezzo: %.2f\n", bench::rapporto(tValore, tGrezzo));
    std::printf("  rapporto con ORDER BY / grezzo: %.2f\n", bench::rapporto(tConOrdine, tGrezzo));
    return nGrezzo == nValore && nValore == nConOrdine ? 0 : 1;
}
