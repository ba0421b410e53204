// How long an installation takes to build and a window to open, next to the
// raw database work underneath: creating the two databases from the schema,
// and attaching to the company database to read one parameter.
//
//   bench_apertura [ripetizioni]

#include "Comune.h"
#include "CreaArchivio.h"
#include "Finestre.h"
#include "Messaggi.h"
#include "ModuloHost.h"
#include "Resoconto.h"
#include "TabX.h"

#include <Connection.h>
#include <Schema.h>
#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    bench::piattaformaPredefinita();
    QApplication app(argc, argv);
    const int ripetizioni = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString password = passwordAmministratore(QString());

    std::vector<double> creaDemo, creaVuota, schemaGrezzo;
    QTemporaryDir base;
    QString ultima;
    for (int i = 0; i < ripetizioni; ++i) {
        MessaggiRegistrati m;
        QElapsedTimer t;
        OpzioniCreaArchivio o;
        o.cartella = base.path() + QStringLiteral("/demo%1").arg(i);
        o.demo = true;
        t.start();
        ultima = o.cartella;
        if (CreaArchivio(o, m).isEmpty()) {
            std::fprintf(stderr, "crea-archivio --demo fallito: %s\n", bench::testi(m).c_str());
            return 1;
        }
        creaDemo.push_back(bench::ms(t));

        o.cartella = base.path() + QStringLiteral("/vuota%1").arg(i);
        o.demo = false;
        t.restart();
        CreaArchivio(o, m);
        creaVuota.push_back(bench::ms(t));

        t.restart();
        {
            db::Connection u, d;
            u.create(base.path() + QStringLiteral("/grezzo-u%1.fdb").arg(i), QStringLiteral("SYSDBA"), password);
            db::applicaScript(u, db::schemaUtenti());
            d.create(base.path() + QStringLiteral("/grezzo-d%1.fdb").arg(i), QStringLiteral("SYSDBA"), password);
            db::applicaScript(d, db::schemaDitta());
        }
        schemaGrezzo.push_back(bench::ms(t));
    }
    bench::riga("crea-archivio --demo", creaDemo);
    bench::riga("crea-archivio (senza dati)", creaVuota);
    bench::riga("grezzo: due database creati dallo schema", schemaGrezzo);

    // One export call on the demo installation, from the call to the shown
    // window, through the host's loader.
    std::vector<double> apertura, grezzo;
    ModuloHost host(ultima, 1);
    for (int i = 0; i < ripetizioni + 1; ++i) {
        QElapsedTimer t;
        t.start();
        QWidget *w = bench::apriDaHost(host, QStringLiteral("ShowPersonalFormX"), QStringLiteral("Personalizzazioni"));
        const double tempo = bench::ms(t);
        if (!w) return 1;
        if (i > 0) apertura.push_back(tempo); // the first call also loads the library
        w->close();
        bench::eliminaDifferiti();

        t.restart();
        {
            db::Connection d;
            d.attach(ultima + QStringLiteral("/ditta/archivio.fdb"), QStringLiteral("SYSDBA"), password);
            db::Transaction tr(d);
            db::Statement q(d, tr, QStringLiteral("SELECT TESTO FROM TABX WHERE NOME=?"));
            q.set(0, QStringLiteral("IntScadSt_RighePerPag")).execute();
            q.fetch();
        }
        if (i > 0) grezzo.push_back(bench::ms(t));
    }
    bench::riga("ShowPersonalFormX: chiamata -> finestra mostrata", apertura);
    bench::riga("grezzo: connessione all'archivio + una lettura", grezzo);
    return 0;
}
