// The generation of installments from invoices next to the raw database
// doing the same writes.
//
// A company with N invoices (10,000 by default), each paid in three
// installments (RiBa 30-60-90 end of month). Measured in the same run:
//
// - the analysis ("Analizza fatture") of the N invoices;
// - the generation run without bank charges: 3N installments computed and
//   inserted in one transaction, committed at the end;
// - the raw side: the same 3N rows, read back, deleted, and inserted again
//   with one prepared INSERT in one transaction;
// - the generation run with bank charges: each invoice also gets its
//   charges written and its totals recomputed before its installments.
//
// Each phase starts after the rows of the previous one have been deleted and
// swept, so that no phase pays for another's garbage.
//
// Memory: the resident set of the process (VmRSS) before and after each
// phase and its peak during the phase (VmHWM, reset before the phase).
//
//   bench_generazione [fatture] [ripetizioni]

#include "Comune.h"
#include "DMQuiralF.h"
#include "GenScadDati.h"
#include "Installazione.h"
#include "Resoconto.h"

#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// Resident memory of the process in KiB, current and peak.
qint64 memoria(const char *voce) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(voce)) return riga.mid(static_cast<int>(qstrlen(voce))).trimmed().split(' ').first().toLongLong();
    return -1;
}
// Starts a new peak from the current resident set.
void azzeraPicco() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Misura {
    double ms = 0, cpu = 0;
    qint64 rssPrima = 0, rssDopo = 0, picco = 0;
};

template <typename F> Misura misura(F &&lavoro) {
    Misura m;
    azzeraPicco();
    m.rssPrima = memoria("VmRSS:");
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    lavoro();
    m.ms = ms(t);
    m.cpu = cpuMs() - cpu;
    m.rssDopo = memoria("VmRSS:");
    m.picco = memoria("VmHWM:");
    return m;
}

// The installation with the schedule's data module and 'fatture' invoices
// of 200 customers, each paid in three RiBa installments.
struct Ambiente : Installazione {
    explicit Ambiente(int fatture) {
        db::Connection &c = connessione();
        db::Transaction t(c);
        t.start();
        auto sql = [&](const QString &testo) {
            db::Statement q(c, t, testo);
            q.execute();
        };
        sql(QStringLiteral("INSERT INTO CODIVA (CODICE, ALIQUOTA, DESCRIZIONERIDOTTA) VALUES (22, 22, 'Iva 22%')"));
        sql(QStringLiteral("INSERT INTO CODIVA (CODICE, ALIQUOTA, DESCRIZIONERIDOTTA) VALUES (10, 10, 'Iva 10%')"));
        sql(QStringLiteral("INSERT INTO TIPIPAG (CODICE, DESCRIZIONE, REGOLE) VALUES (1, 'RiBa', 'TipoPagamentoRiba=SI')"));
        sql(QStringLiteral("INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, TIPOPAGAMENTO, DECORRENZA, NUMERORATE, "
                           "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, SPESEBANCARIE) "
                           "VALUES (1, 'RiBa 30-60-90 fm', 1, 1, 3, 30, 1, 2.50)"));
        sql(QStringLiteral("INSERT INTO LINEE (NOME, TIPO) VALUES ('FT', 'FT')"));
        sql(QStringLiteral("INSERT INTO TIPIDOC (LINEA, TIPODOCUMENTO, FATTURANOTACREDITO) VALUES ('FT', 'FT', 'S')"));
        db::Statement cliente(c, t,
                              QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC, CIN, CODICEIBAN, SPESEINCASSO, NSBANCA) "
                                             "VALUES (?, ?, 'X', 'IT60X0542811101000000123456', 3, 1)"));
        for (int i = 1; i <= 200; ++i)
            cliente.set(0, QStringLiteral("C%1").arg(i)).set(1, QStringLiteral("Cliente %1").arg(i)).execute();
        db::Statement fattura(c, t,
                              QStringLiteral("INSERT INTO FATTURE (ID, LINEA, TIPODOCUMENTO, DATADOCUMENTO, NDOCUMENTO, "
                                             "CODICECLIENTE, PAGAMENTO, DECORRENZAPAGAMENTO, CODICEBANCA, BANCA, "
                                             "CODICEBANCAABI, CODICESPORTELLOCAB, TOTALEIMPONIBILE, TOTALEIVA, "
                                             "TOTALEDOCUMENTO, TOTNETTODAPAGARE) VALUES (?, 'FT', 'FT', ?, ?, ?, 1, ?, 7, "
                                             "'Banca di Forlì', '05428', '11101', ?, ?, ?, ?)"));
        db::Statement riga(c, t, QStringLiteral("INSERT INTO RIGHE (CODICEFATTURA, NRIGA, CODIVA, IMPORTO) VALUES (?, ?, ?, ?)"));
        const QDate inizio(2024, 1, 2);
        for (int i = 1; i <= fatture; ++i) {
            const QDate data = inizio.addDays(i * 360 / fatture);
            const qint64 a = 10000 + (i * 7919) % 400000; // cents at 22%
            const qint64 b = (i % 3) * 5000;              // cents at 10%
            const qint64 iva = (a * 22 + 50) / 100 + (b * 10 + 50) / 100;
            fattura.set(0, i)
                .set(1, data)
                .set(2, QString::number(i))
                .set(3, QStringLiteral("C%1").arg(1 + i % 200))
                .set(4, QDate(data.year(), data.month(), data.daysInMonth()))
                .set(5, Centesimi{a + b})
                .set(6, Centesimi{iva})
                .set(7, Centesimi{a + b + iva})
                .set(8, Centesimi{a + b + iva})
                .execute();
            riga.set(0, i).set(1, 1).set(2, 22).set(3, Centesimi{a}).execute();
            if (b > 0) riga.set(0, i).set(1, 2).set(2, 10).set(3, Centesimi{b}).execute();
        }
        t.commit();
    }
};

// The installments as the run wrote them, to insert them again raw.
struct RigaScad {
    qint64 codice, id, totRate, pagamento, tipoPag, banca, nsBanca, rata;
    QDate data, scadenza;
    QString numero, linea, persona, descrBanca, abi, cab, cin, iban;
    Centesimi importo, documento;
};

const char *const kColonne =
    "CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, IDDOCUMENTO, CODICEPERSONA, "
    "TOTALERATE, DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, IMPORTORATA, IMPORTODOCUMENTO, CODICEBANCAAPPOGGIO, "
    "DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB, CIN, CODICEIBAN, CODICENSBANCA, TIPODOC, "
    "EMESSARICHIESTAPAGAMENTO, PAGATO, CONTABILIZZATO, CONTABILIZZATO_INS, CONTABILIZZATO_PAGINS";

std::vector<RigaScad> leggiRate(db::Connection &c) {
    std::vector<RigaScad> righe;
    db::Transaction t(c);
    db::Statement q(c, t, QStringLiteral("SELECT %1 FROM SCADCLI").arg(QLatin1String(kColonne)));
    q.execute();
    while (q.fetch()) {
        RigaScad r;
        r.codice = q.intero64(0);
        r.data = q.data(1);
        r.numero = q.testo(2);
        r.linea = q.testo(3);
        r.rata = q.intero64(4);
        r.id = q.intero64(5);
        r.persona = q.testo(6);
        r.totRate = q.intero64(7);
        r.scadenza = q.data(8);
        r.pagamento = q.intero64(9);
        r.tipoPag = q.intero64(10);
        r.importo = q.centesimi(11);
        r.documento = q.centesimi(12);
        r.banca = q.intero64(13);
        r.descrBanca = q.testo(14);
        r.abi = q.testo(15);
        r.cab = q.testo(16);
        r.cin = q.testo(17);
        r.iban = q.testo(18);
        r.nsBanca = q.intero64(19);
        righe.push_back(r);
    }
    t.commit();
    return righe;
}

void inserisciGrezzo(db::Connection &c, const std::vector<RigaScad> &righe) {
    db::Transaction t(c, db::kMascheraConcurrencyNoWait);
    t.start();
    db::Statement q(c, t,
                    QStringLiteral("INSERT INTO SCADCLI (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, 0, 0, 0, 0, 0, 0)")
                        .arg(QLatin1String(kColonne)));
    for (const RigaScad &r : righe) {
        q.set(0, r.codice).set(1, r.data).set(2, r.numero).set(3, r.linea).set(4, r.rata).set(5, r.id).set(6, r.persona);
        q.set(7, r.totRate).set(8, r.scadenza).set(9, r.pagamento).set(10, r.tipoPag).set(11, r.importo).set(12, r.documento);
        q.set(13, r.banca).set(14, r.descrBanca).set(15, r.abi).set(16, r.cab).set(17, r.cin).set(18, r.iban).set(19, r.nsBanca);
        q.execute();
    }
    t.commit();
}

std::vector<double> tempi(const std::vector<Misura> &misure) {
    std::vector<double> ms;
    for (const Misura &m : misure) ms.push_back(m.ms);
    return ms;
}
std::vector<double> tempiCpu(const std::vector<Misura> &misure) {
    std::vector<double> ms;
    for (const Misura &m : misure) ms.push_back(m.cpu);
    return ms;
}

// What the charges run writes into each invoice, read back: the same
// update made raw, with one prepared statement.
QStringList colonneTotali() {
    QStringList c{QStringLiteral("SPESEBANCARIE")};
    for (int n = 1; n <= 5; ++n)
        for (const char *nome : {"IMPONIBILE", "CODIVA", "PERCIVA", "IMPOSTA", "ESENZIONE"})
            c << QLatin1String(nome) + QString::number(n);
    for (const char *nome : {"TOTALEMERCE", "NETTOMERCE", "TOTALEIMPONIBILE", "TOTALEIVA", "TOTALEDOCUMENTO",
                             "TOTNETTODAPAGARE"})
        c << QLatin1String(nome);
    return c;
}

std::vector<QVariantList> leggiTotali(db::Connection &c) {
    const QStringList colonne = colonneTotali();
    db::Transaction t(c);
    db::Statement q(c, t, QStringLiteral("SELECT ID, %1 FROM FATTURE ORDER BY ID").arg(colonne.join(QStringLiteral(", "))));
    q.execute();
    std::vector<QVariantList> righe;
    while (q.fetch()) {
        QVariantList r;
        for (int i = 0; i <= colonne.size(); ++i) r << q.valore(i);
        righe.push_back(r);
    }
    t.commit();
    return righe;
}

void aggiornaGrezzo(db::Connection &c, const std::vector<QVariantList> &righe) {
    const QStringList colonne = colonneTotali();
    db::Transaction t(c, db::kMascheraConcurrencyNoWait);
    t.start();
    db::Statement q(c, t, QStringLiteral("UPDATE FATTURE SET %1=? WHERE ID=?").arg(colonne.join(QStringLiteral("=?, "))));
    for (const QVariantList &r : righe) {
        for (int i = 1; i < r.size(); ++i) q.set(i - 1, r[i]);
        q.set(static_cast<int>(r.size()) - 1, r[0]);
        q.execute();
    }
    t.commit();
}

// The median time and the memory of the last trial.
void stampa(const char *cosa, const std::vector<Misura> &misure) {
    const Misura &u = misure.back();
    std::printf("%-46s mediana %9.1f ms (CPU %9.1f ms)  RSS %6lld -> %6lld KiB, picco %6lld KiB (+%lld)\n", cosa,
                bench::mediana(tempi(misure)), bench::mediana(tempiCpu(misure)),
                static_cast<long long>(u.rssPrima), static_cast<long long>(u.rssDopo), static_cast<long long>(u.picco),
                static_cast<long long>(u.picco - u.rssPrima));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int fatture = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int ripetizioni = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    std::printf("Preparazione di %d fatture...\n", fatture);
    std::fflush(stdout);
    Ambiente a(fatture);
    db::Connection &c = a.sessione->IBDatabase1;
    Avanzamento nessuno;

    // Every phase starts from the same state: the rows deleted or changed by
    // the phase before are swept away first, outside the measure (the
    // session's main transaction is ended so that it keeps no old version).
    auto ripulisci = [&](bool ancheFatture) {
        esegui(c, QStringLiteral("DELETE FROM SCADCLI"));
        if (ancheFatture) esegui(c, QStringLiteral("UPDATE FATTURE SET SPESEBANCARIE=NULL"));
        a.sessione->IBTransaction1.commit();
        spazza(c, {"SCADCLI"}, kTransazionePredefinita);
        conta(c, QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE NOTE IS NULL"), {}, kTransazionePredefinita);
    };

    std::vector<Misura> analisi, generazione, grezzo, conSpese, totaliGrezzi;
    for (int r = 0; r < ripetizioni; ++r) {
        ripulisci(r > 0);

        TAnalisiFatture an(*a.dm, TipoGenScad::Fatture);
        analisi.push_back(misura([&] { an.CaricaAnteprima({}, nessuno); }));
        if (an.TotaleDaGenerare != fatture) {
            std::fprintf(stderr, "analisi: %d fatture da generare invece di %d\n", an.TotaleDaGenerare, fatture);
            return 1;
        }

        TGenerazioneScadenze g(*a.dm, TipoGenScad::Fatture);
        bool ok = false;
        generazione.push_back(misura([&] { ok = g.Esegui(an.Righe(), false, nessuno); }));
        if (!ok || g.RateInserite != 3 * fatture) {
            std::fprintf(stderr, "generazione non riuscita: %s\n", testi(a.messaggi).c_str());
            return 1;
        }

        const std::vector<RigaScad> righe = leggiRate(c);
        ripulisci(false);
        grezzo.push_back(misura([&] { inserisciGrezzo(c, righe); }));
        if (conta(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI")) != 3 * fatture) return 1;

        ripulisci(false);
        TGenerazioneScadenze gs(*a.dm, TipoGenScad::Fatture);
        conSpese.push_back(misura([&] { ok = gs.Esegui(an.Righe(), true, nessuno); }));
        if (!ok || conta(c, QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE SPESEBANCARIE=7.5")) != fatture) {
            std::fprintf(stderr, "generazione con spese non riuscita\n");
            return 1;
        }

        // The raw side of the charges run: the same totals written again
        // into the same invoices, after the rows of that run are swept.
        const std::vector<QVariantList> totali = leggiTotali(c);
        ripulisci(true);
        totaliGrezzi.push_back(misura([&] { aggiornaGrezzo(c, totali); }));
        if (leggiTotali(c) != totali) {
            std::fprintf(stderr, "aggiornamento grezzo dei totali diverso\n");
            return 1;
        }
    }

    std::printf("\n%d fatture, %d rate, %d ripetizioni\n", fatture, 3 * fatture, ripetizioni);
    stampa("Analisi fatture (anteprima)", analisi);
    stampa("Generazione scadenze (senza spese)", generazione);
    stampa("Inserimento grezzo delle stesse righe", grezzo);
    stampa("Generazione scadenze (con spese e totali)", conSpese);
    stampa("Aggiornamento grezzo degli stessi totali", totaliGrezzi);
    std::printf("Rapporto generazione / inserimento grezzo: %.1f (CPU %.1f)\n",
                bench::rapporto(tempi(generazione), tempi(grezzo)), bench::rapporto(tempiCpu(generazione), tempiCpu(grezzo)));
    const double grezzoConTotali = bench::mediana(tempi(grezzo)) + bench::mediana(tempi(totaliGrezzi));
    const double grezzoConTotaliCpu = bench::mediana(tempiCpu(grezzo)) + bench::mediana(tempiCpu(totaliGrezzi));
    std::printf("Rapporto con spese e totali / (inserimento + aggiornamento grezzi): %.1f (CPU %.1f)\n",
                bench::mediana(tempi(conSpese)) / grezzoConTotali, bench::mediana(tempiCpu(conSpese)) / grezzoConTotaliCpu);
    std::printf("Per fattura: analisi %.3f ms, generazione %.3f ms, con spese %.3f ms\n",
                bench::mediana(tempi(analisi)) / fatture, bench::mediana(tempi(generazione)) / fatture,
                bench::mediana(tempi(conSpese)) / fatture);
    return 0;
}
