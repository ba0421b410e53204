// The schedule window on a table of 200,000 customer installments: the time
// from opening it to its first rows shown, next to the raw query the window
// runs (attach, statement, first rows) in the same run.
//
//   bench_scadenze [ripetizioni] [righe]
//
// Two ways in: the export the host calls (session, company database and
// window, as a user opens it), and the window alone on a data module already
// connected (what the window itself costs). Then the cursor put back on the
// last installment, as after saving a new one: time and memory of reading
// every row before it.

#include "Comune.h"
#include "CreaArchivio.h"
#include "DMQuiralF.h"
#include "Finestre.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "ModuloHost.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "Resoconto.h"
#include "Scadenze.h"
#include "Scad.h"
#include "TabX.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kSelect = QStringLiteral("SELECT *\nFROM\n  SCADCLI\nWHERE\n  CODICEINTERNO IS NOT NULL\nORDER BY SCADCLI.CODICEINTERNO");

// The raw work under the window: the window's statement up to its first
// 'righe' rows read (every value converted), with or without attaching first.
double grezza(const QString &archivio, const QString &password, db::Connection *connessa, int righe = 100) {
    QElapsedTimer t;
    t.start();
    db::Connection propria;
    db::Connection &c = connessa ? *connessa : propria;
    if (!connessa) c.attach(archivio, QStringLiteral("SYSDBA"), password);
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    db::Statement q(c, tr);
    q.prepare(kSelect);
    q.execute();
    for (int i = 0; i < righe && q.fetch(); ++i)
        for (int k = 0; k < q.numeroColonne(); ++k) (void)q.valore(k);
    const double tempo = bench::ms(t);
    q.close();
    tr.commit();
    return tempo;
}

// The window's grid painted with its first rows; the rows read. The window
// an export opens lives in the module library, whose classes are its own:
// its grid is found as a plain table view.
int dipingi(QWidget *finestra) {
    auto *griglia = finestra ? finestra->findChild<QTableView *>() : nullptr;
    if (!griglia || !griglia->model()) return 0;
    (void)griglia->grab();
    return griglia->model()->rowCount();
}

// A window's session and data module on the installation in 'cartella';
// nullptr, with the reason printed, when its company database does not open.
std::unique_ptr<bench::Finestra> apriFinestra(const QString &cartella) {
    try {
        return std::make_unique<bench::Finestra>(cartella);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return nullptr;
    }
}

} // namespace

int main(int argc, char **argv) {
    bench::piattaformaPredefinita();
    QApplication app(argc, argv);
    const int ripetizioni = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 righe = argc > 2 ? std::max(1000LL, atoll(argv[2])) : 200000;
    const QString password = passwordAmministratore(QString());

    QTemporaryDir base;
    MessaggiRegistrati messaggi;
    OpzioniCreaArchivio o;
    o.cartella = base.path() + QStringLiteral("/installazione");
    const QString archivio = CreaArchivio(o, messaggi);
    if (archivio.isEmpty()) {
        std::fprintf(stderr, "crea-archivio fallito: %s\n", bench::testi(messaggi).c_str());
        return 1;
    }
    {
        db::Connection c;
        c.attach(archivio, QStringLiteral("SYSDBA"), password);
        bench::riempiScadenze(c, QStringLiteral("SCADCLI"), righe);
        std::printf("SCADCLI: %lld righe\n\n", static_cast<long long>(bench::contaRighe(c, QStringLiteral("SCADCLI"))));
    }

    // Through the export, as the host opens it.
    std::vector<double> export_, grezzaConAttach;
    int righeMostrate = 0;
    {
        ModuloHost host(o.cartella, 1);
        for (int i = 0; i < ripetizioni + 1; ++i) {
            QElapsedTimer t;
            t.start();
            QWidget *w = bench::apriDaHost(host, QStringLiteral("ShowScadCliFormX"), QStringLiteral("Gestione scadenze clienti"));
            if (!w) return 1;
            righeMostrate = dipingi(w);
            const double tempo = bench::ms(t);
            if (righeMostrate == 0) {
                std::fprintf(stderr, "la finestra non mostra righe\n");
                return 1;
            }
            if (i > 0) export_.push_back(tempo); // the first call also loads the library
            w->close();
            bench::eliminaDifferiti();
            const double g = grezza(archivio, password, nullptr);
            if (i > 0) grezzaConAttach.push_back(g);
        }
    }

    // The window alone, on a data module already connected.
    std::vector<double> finestra, grezzaConnessa;
    {
        const auto f = apriFinestra(o.cartella);
        if (!f) return 1;
        for (int i = 0; i < ripetizioni; ++i) {
            QElapsedTimer t;
            t.start();
            auto w = std::make_unique<TScadForm>(*f->dm, 0);
            w->show();
            const int n = dipingi(w.get());
            finestra.push_back(bench::ms(t));
            if (n == 0) {
                std::fprintf(stderr, "la finestra non mostra righe: %s\n", bench::testi(f->messaggi).c_str());
                return 1;
            }
            w->hide();
            w.reset();
            bench::eliminaDifferiti();
            grezzaConnessa.push_back(grezza(archivio, password, &f->sessione->IBDatabase1));
        }
    }

    // The cursor put back on the last installment of the list, as the save
    // of a new installment does: every row before it is read.
    std::vector<double> posiziona, posizionaRss, tutteGrezze;
    int righeLette = 0;
    {
        const auto f = apriFinestra(o.cartella);
        if (!f) return 1;
        for (int i = 0; i < ripetizioni; ++i) {
            auto w = std::make_unique<TScadForm>(*f->dm, 0);
            w->show();
            dipingi(w.get());
            const double memoriaPrima = bench::rss();
            QElapsedTimer t;
            t.start();
            if (!w->Posiziona(QString::number(righe))) {
                std::fprintf(stderr, "ultima scadenza non trovata\n");
                return 1;
            }
            (void)w->Griglia()->grab();
            posiziona.push_back(bench::ms(t));
            posizionaRss.push_back(bench::rss() - memoriaPrima);
            righeLette = w->Query()->RigheLette();
            w->hide();
            w.reset();
            bench::eliminaDifferiti();
            tutteGrezze.push_back(grezza(archivio, password, &f->sessione->IBDatabase1, righeLette));
        }
    }

    std::printf("Finestra scadenze clienti su %lld righe (%d righe lette all'apertura):\n", static_cast<long long>(righe),
                righeMostrate);
    bench::riga("  ShowScadCliFormX: chiamata -> prime righe mostrate", export_);
    bench::riga("  grezza: connessione + query + prime 100 righe", grezzaConAttach);
    std::printf("  rapporto: %.2f\n", bench::rapporto(export_, grezzaConAttach));
    bench::riga("  TScadForm su data module connesso -> prime righe", finestra);
    bench::riga("  grezza: query + prime 100 righe (stessa connessione)", grezzaConnessa);
    std::printf("  rapporto: %.2f\n", bench::rapporto(finestra, grezzaConnessa));
    bench::riga("  cursore sull'ultima scadenza (come dopo un nuovo)", posiziona);
    bench::riga("  grezza: query + le stesse righe lette", tutteGrezze);
    bench::riga("  memoria in piu' (RSS) dopo il posizionamento", posizionaRss, "MiB");
    std::printf("  righe lette per posizionarsi: %d\n", righeLette);
    return 0;
}
