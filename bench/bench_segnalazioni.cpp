// The generation of mail reminders next to the raw database doing the same
// writes.
//
// A company with N customer installments (10,000 by default) and a saved
// interrogation that selects them all. Measured in the same run, each
// phase after the rows of the previous one have been deleted:
//
// - the module: "&Genera segnalaz." answered Yes (count, list, one contact
//   per installment with its template filled, one membership each, one
//   transaction);
// - the raw side: the same list, contact and membership rows, read back
//   from the module's run, inserted again with plain prepared INSERTs in
//   one transaction.
//
//   bench_segnalazioni [rate] [ripetizioni]

#include "Avanzamento.h"
#include "Comune.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "Interrogazione.h"
#include "MailScadCliDati.h"
#include "Resoconto.h"

#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// The installation with the schedule's data module, 'rate' installments of
// 200 customers with their mail, and the template of a reminder.
struct Ambiente : Installazione {
    explicit Ambiente(int rate) {
        db::Connection &c = connessione();
        db::Transaction t(c);
        t.start();
        const auto sql = [&](const QString &testo) {
            db::Statement q(c, t, testo);
            q.execute();
        };
        sql(QStringLiteral("INSERT INTO LINCON (CODICE, DESCRIZIONE, COLORE) VALUES (2, 'SEGNALAZIONI', 12632319)"));
        sql(QStringLiteral("INSERT INTO OPERATOR (CODICE, DESCRIZIONE) VALUES ('1', 'Amministratore')"));
        sql(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES (1, 'SOLL', 'Sollecito pagamento', "
                           "'Gentile Cliente,\nda un controllo della nostra contabilità risulta non ancora saldata la rata n. "
                           "<NUMERORATA> della fattura n. <NUMERODOCUMENTO> del <DATADOCUMENTO>, scaduta il <DATASCADENZA>, "
                           "per un importo di euro <IMPORTORATA>.\nLa preghiamo di voler provvedere al pagamento.\n"
                           "Ufficio amministrazione')"));
        sql(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE, SELEZIONE1) VALUES (1, 'Tutte', 4, 2)"));
        db::Statement cliente(c, t, QStringLiteral("INSERT INTO CLIENTI (CODICE, RAGSOC, EMAIL) VALUES (?, ?, ?)"));
        for (int i = 1; i <= 200; ++i)
            cliente.set(0, QStringLiteral("C%1").arg(i))
                .set(1, QStringLiteral("Cliente %1 S.r.l.").arg(i))
                .set(2, QStringLiteral("cliente%1@example.com").arg(i))
                .execute();
        db::Statement rata(c, t,
                           QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                          "NUMERORATA, CODICEPERSONA, TOTALERATE, DATASCADENZA, IMPORTORATA, IMPORTODOCUMENTO, TIPODOC) "
                                          "VALUES (?, ?, ?, 'FT', ?, ?, 3, ?, ?, ?, 0)"));
        const QDate inizio(2024, 1, 2);
        for (int i = 1; i <= rate; ++i) {
            const QDate data = inizio.addDays((i / 3) * 360 / (rate / 3 + 1));
            rata.set(0, i)
                .set(1, data)
                .set(2, QString::number(i / 3 + 1))
                .set(3, 1 + i % 3)
                .set(4, QStringLiteral("C%1").arg(1 + (i / 3) % 200))
                .set(5, data.addMonths(1 + i % 3))
                .set(6, Centesimi{10000 + (i * 7919) % 400000})
                .set(7, Centesimi{30000 + (i * 7919) % 1200000})
                .execute();
        }
        t.commit();
    }
};

const char *const kColonneContatto =
    "CODICE, LINEA, DATACONTATTO, ORACONTATTO, OPERATORE, DESTINATARIO, CLIFOR, CODICECLIFOR, RAGSOC, TITOLO, NOTE, PRATICA, "
    "OP1, OP2, CODICEDESTPERRAGG, COLORE, INIZIOCONTATTO, FINECONTATTO";

std::vector<QVariantList> leggi(db::Connection &c, const QString &sql) {
    std::vector<QVariantList> righe;
    db::Transaction t(c);
    db::Statement q(c, t, sql);
    q.execute();
    while (q.fetch()) {
        QVariantList r;
        for (int i = 0; i < q.numeroColonne(); ++i) r << q.valore(i);
        righe.push_back(std::move(r));
    }
    t.commit();
    return righe;
}

void svuota(db::Connection &c) {
    esegui(c, QStringLiteral("DELETE FROM CONTATT_LISTE_DETT"));
    esegui(c, QStringLiteral("DELETE FROM CONTATT"));
    esegui(c, QStringLiteral("DELETE FROM CONTATT_LISTE"));
    // The garbage of the deleted rows is collected now, not by the next phase.
    // The rows must be fetched for the engine to read, and sweep, them.
    spazza(c, {"CONTATT", "CONTATT_LISTE_DETT"});
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rate = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int ripetizioni = argc > 2 ? std::atoi(argv[2]) : 3;
    try {
        Ambiente a(rate);
        db::Connection &c = a.sessione->IBDatabase1;
        const auto &d = interrogazioni::Descrizione(0, false);
        const auto def = interrogazioni::LeggiDefinizione(c, d, 1);
        const db::Istruzione istruzione = interrogazioni::ComponiSQLInterrogazione(d, *def);
        std::vector<double> modulo, grezzo, moduloCpu, grezzoCpu;
        for (int k = 0; k < ripetizioni; ++k) {
            TMailScadCliDati dati(*a.dm, istruzione);
            Avanzamento nessuno;
            a.messaggi.svuota();
            QElapsedTimer t;
            double cpu = cpuMs();
            t.start();
            const auto lista = dati.GeneraSegnalazioni(QStringLiteral("Solleciti"), QStringLiteral("1"), nessuno);
            modulo.push_back(ms(t));
            moduloCpu.push_back(cpuMs() - cpu);
            if (!lista) throw std::runtime_error(testi(a.messaggi));

            // The same rows, read back and written again raw.
            const auto liste = leggi(c, QStringLiteral("SELECT ID, DATAORA, OPERATORE, TITOLO FROM CONTATT_LISTE"));
            const auto contatti = leggi(c, QStringLiteral("SELECT %1 FROM CONTATT ORDER BY CODICE").arg(QLatin1String(kColonneContatto)));
            const auto membri = leggi(c, QStringLiteral("SELECT ID, IDLISTA, CODICECONTATTO FROM CONTATT_LISTE_DETT ORDER BY ID"));
            if (static_cast<int>(contatti.size()) != rate || static_cast<int>(membri.size()) != rate)
                throw std::runtime_error("righe scritte diverse dalle scadenze");
            svuota(c);

            cpu = cpuMs();
            t.restart();
            {
                db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
                tr.start();
                db::Statement l(c, tr, QStringLiteral("INSERT INTO CONTATT_LISTE (ID, DATAORA, OPERATORE, TITOLO) VALUES (?, ?, ?, ?)"));
                for (const auto &r : liste) {
                    for (int i = 0; i < r.size(); ++i) l.set(i, r[i]);
                    l.execute();
                }
                db::Statement ct(c, tr,
                                 QStringLiteral("INSERT INTO CONTATT (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(QLatin1String(kColonneContatto)));
                db::Statement m(c, tr, QStringLiteral("INSERT INTO CONTATT_LISTE_DETT (ID, IDLISTA, CODICECONTATTO) VALUES (?, ?, ?)"));
                for (size_t j = 0; j < contatti.size(); ++j) {
                    for (int i = 0; i < contatti[j].size(); ++i) ct.set(i, contatti[j][i]);
                    ct.execute();
                    for (int i = 0; i < membri[j].size(); ++i) m.set(i, membri[j][i]);
                    m.execute();
                }
                tr.commit();
            }
            grezzo.push_back(ms(t));
            grezzoCpu.push_back(cpuMs() - cpu);
            svuota(c);
        }
        std::printf("Segnalazioni mail per %d scadenze (%d prove)\n", rate, ripetizioni);
        bench::riga("modulo: Genera segnalaz. (tempo)", modulo);
        bench::riga("grezzo: INSERT delle stesse righe (tempo)", grezzo);
        bench::riga("modulo: Genera segnalaz. (processore)", moduloCpu);
        bench::riga("grezzo: INSERT delle stesse righe (processore)", grezzoCpu);
        std::printf("rapporto modulo/grezzo: tempo %.2f, processore %.2f\n", bench::rapporto(modulo, grezzo),
                    bench::rapporto(moduloCpu, grezzoCpu));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
