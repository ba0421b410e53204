// Editing sessions and history snapshots next to the raw database doing
// the same work, in one run on one company database.
//
// The customer installments (SCADCLI) are filled to the smaller size first
// (10,000 by default), where the fill alone is measured, then to the larger
// (100,000), where everything is measured. The interrogation selects every
// installment, by due date. Measured, each as the median of the trials:
//
// - opening a session (TSessioneEditaScad::Apri: interrogation lock, count,
//   session code, clear, fill, installment lock and the check of the rows
//   against the locked installments), with the time of each step, next to
//   the raw INSERT INTO EDITASCA ... SELECT of the same rows numbered with
//   ROW_NUMBER;
// - the fill alone (EditaScad_InizializzaSessione) at both sizes, next to
//   the raw insert, and its cost per thousand rows;
// - writing the session back (EditaStad_SalvaSessione, every row changed in
//   the session) next to the raw MERGE of the same rows, and next to the
//   raw MERGE run in a transaction that locked the rows first, as the
//   session's write runs in the transaction that holds its lock;
// - a history snapshot (storici::ScriviStoricizzazione) next to the raw
//   insert of its header and rows;
// - the memory: the resident set with the session open and its grid's query
//   open on the session's rows (first block read, as the window opens it),
//   at both sizes. The engine is embedded: its page cache is in the process
//   too.
//
// Every trial starts after the garbage of the one before has been swept
// (a full read of the tables touched), outside the measure; the module's
// and the raw trials alternate.
//
//   bench_sessione [righe piccole] [righe grandi] [ripetizioni]

#include "Avanzamento.h"
#include "Comune.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "Interrogazione.h"
#include "RavoQuery.h"
#include "Resoconto.h"
#include "Scadenze.h"
#include "SessioneEdita.h"
#include "SessioneGrezza.h"
#include "Storicizza.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// The old versions a trial leaves, swept before the next one.
void spazzaProva(db::Connection &c) { spazza(c, {"SCADCLI", "EDITASCA", "STOSCACLIR", "STOSCACLIT"}); }

// The progress of an opening: the time at which each step ended.
struct Tappe : Avanzamento {
    QElapsedTimer orologio;
    std::map<int, double> fine;
    void inizio(const QString &) override { orologio.start(); }
    void posizione(int percentuale) override { fine[percentuale] = ms(orologio); }
};

// The installation with the schedule's data module.
struct Ambiente : Installazione {
    Ambiente() {
        db::Connection &c = connessione();
        // The customers the installments name, and the interrogation of
        // all of them (invoices and credit notes, by due date).
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN "
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC) VALUES ('C' || LPAD(:I, 5, '0'), "
                                 "'Cliente ' || :I); I = I + 1; END END"));
        esegui(c, QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE1) VALUES (1, 'Tutte', 2)"));
    }
};

// The raw statements: what the database is asked to do, written by hand.
QString riempimentoGrezzo(const QString &tabella, const QString &chiave) {
    return QStringLiteral("INSERT INTO %1 (%2, NRIGA, %3) SELECT CAST(? AS INTEGER), ROW_NUMBER() OVER (ORDER BY "
                          "DATASCADENZA, CODICEINTERNO), %3 FROM SCADCLI")
        .arg(tabella, chiave, colonneSessione());
}

struct Misure {
    std::vector<double> apertura, grezzo, riempimento, riempimentoGrezzo, scrittura, mergeGrezzo, mergeBloccate,
        storico, storicoGrezzo;
    std::map<int, std::vector<double>> tappe;
};

// The fill alone, module and raw, 'ripetizioni' times each.
void misuraRiempimento(Ambiente &a, int ripetizioni, Misure &m) {
    db::Connection &c = a.sessione->IBDatabase1;
    const auto &d = interrogazioni::Descrizione(0, false);
    const auto def = interrogazioni::LeggiDefinizione(c, d, 1);
    for (int r = 0; r < ripetizioni; ++r) {
        TSessioneEditaScad s(*a.dm, 0, false);
        s.NuovoCodiceSessione();
        spazzaProva(c);
        QElapsedTimer t;
        t.start();
        s.EditaScad_InizializzaSessione(*def);
        m.riempimento.push_back(ms(t));
        s.EditaScad_AzzeraSessione();

        spazzaProva(c);
        t.start();
        esegui(c, riempimentoGrezzo(QStringLiteral("EDITASCA"), QStringLiteral("CODICESESSIONE")), {999999});
        m.riempimentoGrezzo.push_back(ms(t));
        esegui(c, QStringLiteral("DELETE FROM EDITASCA"));
    }
    spazzaProva(c);
}

// Resident memory with a session open on every row and its grid's query
// open, in MiB.
double memoriaSessioneAperta(Ambiente &a) {
    TSessioneEditaScad s(*a.dm, 0, false);
    Tappe tappe;
    if (!s.Apri(1, tappe)) throw std::runtime_error(testi(a.messaggi));
    TRavoQuery query(a.sessione->IBDatabase1, a.sessione->IBTransaction1);
    query.SQL = s.IstruzioneGriglia();
    query.Open();
    const double mib = bench::rss();
    query.Close();
    s.Chiudi(); // nothing changed: no question

    return mib;
}

} // namespace

int main(int argc, char **argv) {
    // The grid's query is a Qt model: it wants an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 piccole = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const qint64 grandi = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    const int ripetizioni = argc > 3 ? std::max(1, atoi(argv[3])) : 3;

    try {
        Ambiente a;
        db::Connection &c = a.sessione->IBDatabase1;
        Misure piccolo, grande;
        std::printf("Rate clienti: %lld, poi %lld; %d ripetizioni\n", static_cast<long long>(piccole),
                    static_cast<long long>(grandi), ripetizioni);
        std::fflush(stdout);

        bench::riempiScadenze(c, QStringLiteral("SCADCLI"), piccole);
        misuraRiempimento(a, ripetizioni, piccolo);
        const double memoriaPiccola = memoriaSessioneAperta(a);

        bench::riempiScadenze(c, QStringLiteral("SCADCLI"), grandi);
        spazzaProva(c);
        misuraRiempimento(a, ripetizioni, grande);
        const double memoriaGrande = memoriaSessioneAperta(a);

        const QString merge = bench::mergeGrezzo();
        for (int r = 0; r < ripetizioni; ++r) {
            // Opening, module.
            TSessioneEditaScad s(*a.dm, 0, false);
            Tappe tappe;
            spazzaProva(c);
            a.messaggi.rispondi(true);
            QElapsedTimer t;
            t.start();
            if (!s.Apri(1, tappe)) throw std::runtime_error(testi(a.messaggi));
            grande.apertura.push_back(ms(t));
            double prima = 0;
            for (const auto &[tappa, fine] : tappe.fine) {
                grande.tappe[tappa].push_back(fine - prima);
                prima = fine;
            }
            if (conta(c, QStringLiteral("SELECT COUNT(*) FROM EDITASCA")) != grandi)
                throw std::runtime_error("la sessione non ha tutte le righe");

            // Writing back, module: every row changed in the session.
            esegui(c, QStringLiteral("UPDATE EDITASCA SET NOTE='Sessione ' || CODICESESSIONE, PAGATO=MOD(NRIGA, 2), "
                                     "CODICENSBANCA=?"),
                   {r + 1});
            s.Modificato = true;
            spazzaProva(c);
            t.start();
            s.EditaStad_SalvaSessione();
            grande.scrittura.push_back(ms(t));
            a.messaggi.rispondi(false);
            s.Chiudi();

            // Opening and writing back, raw.
            spazzaProva(c);
            t.start();
            esegui(c, riempimentoGrezzo(QStringLiteral("EDITASCA"), QStringLiteral("CODICESESSIONE")), {999999});
            grande.grezzo.push_back(ms(t));
            esegui(c, QStringLiteral("UPDATE EDITASCA SET NOTE='Grezzo', PAGATO=MOD(NRIGA + 1, 2), CODICENSBANCA=?"),
                   {r + 100});
            spazzaProva(c);
            t.start();
            esegui(c, merge, {999999});
            grande.mergeGrezzo.push_back(ms(t));
            // The same MERGE in a transaction that first locked the rows as
            // the session does (a no-op update of each), as the module's
            // write-back runs: what the database itself charges for writing
            // rows that transaction already holds.
            esegui(c, QStringLiteral("UPDATE EDITASCA SET NOTE='Grezzo bloccato', PAGATO=MOD(NRIGA, 2), CODICENSBANCA=?"),
                   {r + 200});
            {
                db::Transaction blocco(c, a.dm->TransactionLockEditaScaCli.maschera());
                blocco.start();
                db::Istruzione(bench::bloccoGrezzo(), {999999})
                    .esegui(c, blocco);
                spazzaProva(c);
                t.start();
                db::Istruzione(merge, {999999}).esegui(c, blocco);
                blocco.commit();
                grande.mergeBloccate.push_back(ms(t));
            }
            esegui(c, QStringLiteral("DELETE FROM EDITASCA"));

            // Snapshot, module and raw.
            spazzaProva(c);
            t.start();
            storici::ScriviStoricizzazione(c, 0, 1, QStringLiteral("Prova %1").arg(r));
            grande.storico.push_back(ms(t));
            esegui(c, QStringLiteral("DELETE FROM STOSCACLIR"));
            esegui(c, QStringLiteral("DELETE FROM STOSCACLIT"));
            spazzaProva(c);
            t.start();
            {
                db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
                tr.start();
                db::Istruzione(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO, SELEZIONE1) VALUES (?, ?, 2)"),
                               {1000 + r, QStringLiteral("Grezzo %1").arg(r)})
                    .esegui(c, tr);
                db::Istruzione(riempimentoGrezzo(QStringLiteral("STOSCACLIR"), QStringLiteral("CODICETESTATA")), {1000 + r})
                    .esegui(c, tr);
                tr.commit();
            }
            grande.storicoGrezzo.push_back(ms(t));
            esegui(c, QStringLiteral("DELETE FROM STOSCACLIR"));
            esegui(c, QStringLiteral("DELETE FROM STOSCACLIT"));
        }

        auto perMille = [](const std::vector<double> &v, qint64 righe) { return bench::mediana(v) * 1000.0 / static_cast<double>(righe); };
        std::printf("\n");
        bench::riga("Riempimento sessione (piccola)", piccolo.riempimento);
        bench::riga("INSERT ... SELECT grezzo (piccola)", piccolo.riempimentoGrezzo);
        bench::riga("Riempimento sessione (grande)", grande.riempimento);
        bench::riga("INSERT ... SELECT grezzo (grande)", grande.riempimentoGrezzo);
        std::printf("Riempimento per 1000 righe: piccola %.2f ms, grande %.2f ms (grezzo %.2f, %.2f)\n",
                    perMille(piccolo.riempimento, piccole), perMille(grande.riempimento, grandi),
                    perMille(piccolo.riempimentoGrezzo, piccole), perMille(grande.riempimentoGrezzo, grandi));
        std::printf("\n");
        bench::riga("Apertura sessione (tutto)", grande.apertura);
        const std::map<int, const char *> nomi{{10, "  conteggio, domanda, codice, pulizia, azzeramento"},
                                               {60, "  riempimento"},
                                               {80, "  blocco delle scadenze"},
                                               {100, "  confronto con le scadenze bloccate"}};
        for (const auto &[tappa, tempi] : grande.tappe) bench::riga(nomi.count(tappa) ? nomi.at(tappa) : "  ?", tempi);
        bench::riga("INSERT ... SELECT grezzo", grande.grezzo);
        std::printf("Rapporto apertura / grezzo: %.2f\n\n", bench::rapporto(grande.apertura, grande.grezzo));
        bench::riga("Scrittura della sessione (MERGE)", grande.scrittura);
        bench::riga("MERGE grezzo", grande.mergeGrezzo);
        bench::riga("MERGE grezzo su righe bloccate dalla stessa transazione", grande.mergeBloccate);
        std::printf("Rapporto scrittura / grezzo: %.2f; / grezzo su righe bloccate: %.2f\n\n",
                    bench::rapporto(grande.scrittura, grande.mergeGrezzo),
                    bench::rapporto(grande.scrittura, grande.mergeBloccate));
        bench::riga("Storicizzazione", grande.storico);
        bench::riga("Inserimento grezzo di testata e righe", grande.storicoGrezzo);
        std::printf("Rapporto storicizzazione / grezzo: %.2f\n\n", bench::rapporto(grande.storico, grande.storicoGrezzo));
        std::printf("Memoria con la sessione e la sua griglia aperte: %.1f MiB (%lld righe), %.1f MiB (%lld righe)\n",
                    memoriaPiccola, static_cast<long long>(piccole), memoriaGrande, static_cast<long long>(grandi));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Errore: %s\n", e.what());
        return 1;
    }
    return 0;
}
