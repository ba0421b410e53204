// The journal writer and the account balance next to the raw database doing
// the same work.
//
// Writing: N entries (10,000 by default) of three lines, registered over a
// year (about 27 a day), measured in the same run:
//
// - the writer: each entry checked for balance, numbered (the counter and
//   the day's next number, read on committed data), inserted and committed
//   (retaining), as the postings write them;
// - raw, same unit of work: the same rows with one prepared INSERT per
//   table, internal codes and numbers computed by the program, one commit
//   (retaining) per entry;
// - raw, one transaction: the same rows committed once at the end.
//
// Each phase starts after the rows of the previous one have been deleted and
// swept, so that no phase pays for another's garbage.
//
// Balance: an account with L lines (100,000 by default) among 2L lines of
// the ledger, one closing in the log; CalcolaSaldo next to the same totals
// query run raw, and next to a plain sum of the account's lines.
//
//   bench_contabilita [registrazioni] [righe del conto] [ripetizioni]

#include "Comune.h"
#include "DMContabF.h"
#include "Installazione.h"
#include "Resoconto.h"
#include "ScriviDBRegistrazione.h"

#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

const QString kBanca = QStringLiteral("05001000001");
const QString kCliente = QStringLiteral("04001000001");
const QString kSpese = QStringLiteral("20003000001");
const QString kVendite = QStringLiteral("30001000001");

// The installation with the accounting's data module in place of the
// schedule's.
struct Ambiente : Installazione {
    std::unique_ptr<TDataModuleContabF> dm; // the one used here; destroyed before the session

    Ambiente() : Installazione(Modulo::Nessuno) {
        dm = std::make_unique<TDataModuleContabF>(*sessione, messaggi);
        if (!dm->Connesso()) throw std::runtime_error("archivio della ditta non aperto");
        db::Connection &c = connessione();
        for (const QString &conto : {kBanca, kCliente, kSpese, kVendite})
            esegui(c, QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES ('%1', 'Conto %1', 3)").arg(conto));
    }
};

// The i-th entry: a collection with its bank charges, three lines.
TRegistrazione registrazione(int i) {
    TRegistrazione r;
    r.PNota.DATAREGISTRAZIONE = QDate(2024, 1, 1).addDays(i % 366);
    r.PNota.ESERCIZIO = QStringLiteral("C");
    r.PNota.CAUSALE = QStringLiteral("21");
    r.PNota.Descrizione = QStringLiteral("Incasso FT N° %1").arg(i);
    r.PNota.CODICECLIENTE = QStringLiteral("C1");
    r.PNota.FLAGCLIFOR = TTipoSoggetto::Cliente;
    const Centesimi importo(10000 + (i * 7919) % 400000);
    const Centesimi spese(250);
    r.PNota.IMPORTO = importo;
    for (const auto &[conto, segno, valore] :
         {std::tuple{kBanca, "D", importo - spese}, std::tuple{kSpese, "D", spese}, std::tuple{kCliente, "A", importo}}) {
        TPNotaMov &m = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
        m.CONTO = conto;
        m.DAREAVERE = QLatin1String(segno);
        m.IMPORTOTOTALE = valore;
    }
    return r;
}

// The same rows through two prepared INSERTs, numbers computed here and
// internal codes too, or drawn from the counter as the writer draws them;
// a commit per entry or one at the end.
void scriviGrezzo(db::Connection &c, const std::vector<TRegistrazione> &elenco, bool commitPerRegistrazione,
                  bool codiciDalContatore = false) {
    db::Transaction t(c, db::kMascheraConcurrencyNoWait);
    t.start();
    db::Statement testa(c, t,
                        QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE, ESERCIZIO, CAUSALE, "
                                       "DESCRIZIONESUPPLEMENTARE, CODICECLIENTE, IMPORTO, FLAGCLIFOR, NOTE) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Statement riga(c, t,
                       QStringLiteral("INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, IMPOSTA, "
                                      "IMPORTOTOTALE) VALUES (?, ?, ?, ?, 0, 0, ?)"));
    db::Statement contatore(c, t, QStringLiteral("SELECT GEN_ID(PNOTACODICEINTERNO,1) FROM RDB$DATABASE"));
    std::vector<int> numeri(366, 0);
    int codice = static_cast<int>(
        conta(c, QStringLiteral("SELECT GEN_ID(PNOTACODICEINTERNO,0) FROM RDB$DATABASE"), {}, kTransazionePredefinita));
    for (size_t i = 0; i < elenco.size(); ++i) {
        const TPNota &p = elenco[i].PNota;
        if (codiciDalContatore) {
            contatore.execute();
            contatore.fetch();
            codice = contatore.intero(0);
            contatore.close();
        } else {
            ++codice;
        }
        testa.set(0, codice)
            .set(1, p.DATAREGISTRAZIONE)
            .set(2, ++numeri[i % 366])
            .set(3, p.ESERCIZIO)
            .set(4, p.CAUSALE)
            .set(5, p.Descrizione.left(30))
            .set(6, p.CODICECLIENTE)
            .set(7, p.IMPORTO)
            .set(8, 0)
            .set(9, p.Descrizione)
            .execute();
        int n = 0;
        for (const TPNotaMov &m : elenco[i].Movimenti)
            riga.set(0, codice).set(1, ++n).set(2, m.CONTO).set(3, m.DAREAVERE).set(4, m.IMPORTOTOTALE).execute();
        if (commitPerRegistrazione) t.commitRetaining();
    }
    t.commit();
}

const char *const kTotali =
    "SELECT\n"
    "  SUM(IIF(A.DAREAVERE='D', IIF(B.CODICE IS NULL, CAST(A.IMPORTOTOTALE AS DECIMAL(18,2)),\n"
    "    CAST(A.IMPOSTA AS DECIMAL(18,2))), 0)) AS TOT_DARE,\n"
    "  SUM(IIF(A.DAREAVERE='A', IIF(B.CODICE IS NULL, CAST(A.IMPORTOTOTALE AS DECIMAL(18,2)),\n"
    "    CAST(A.IMPOSTA AS DECIMAL(18,2))), 0)) AS TOT_AVERE\n"
    "FROM PNOTAMOV A\n"
    "LEFT JOIN CODIVA B ON A.CODICEIVA=B.CODICE\n"
    "INNER JOIN PNOTA C ON A.CODICEREGISTRAZIONE=C.CODICEINTERNO\n"
    "WHERE A.CONTO=? AND C.DATAREGISTRAZIONE>=? AND C.DATAREGISTRAZIONE<=?";

// Debit and credit of the account, as one text to compare.
QString totaliGrezzi(db::Connection &c, const QString &sql, const std::vector<QVariant> &valori) {
    db::Transaction t(c, db::kMascheraLettura);
    db::Statement q(c, t, sql);
    for (size_t i = 0; i < valori.size(); ++i) q.set(static_cast<int>(i), valori[i]);
    q.execute();
    q.fetch();
    return QStringLiteral("%1/%2").arg(q.centesimi(0).valore()).arg(q.centesimi(1).valore());
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int registrazioni = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int righeConto = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    const int ripetizioni = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    try {
        Ambiente a;
        db::Connection &c = a.sessione->IBDatabase1;
        std::vector<TRegistrazione> elenco;
        for (int i = 0; i < registrazioni; ++i) elenco.push_back(registrazione(i));

        auto ripulisci = [&] {
            esegui(c, QStringLiteral("DELETE FROM PNOTAMOV"));
            esegui(c, QStringLiteral("DELETE FROM PNOTA"));
            spazza(c, {"PNOTAMOV", "PNOTA"}, kTransazionePredefinita);
        };
        std::vector<double> modulo, grezzoPerVoce, grezzoContatore, grezzoUnico;
        for (int r = 0; r < ripetizioni; ++r) {
            ripulisci();
            modulo.push_back(millisecondi([&] {
                db::Transaction t(c, db::kMascheraConcurrencyNoWait);
                TScriviDBRegistrazione writer(t, *a.dm);
                for (TRegistrazione reg : elenco) writer.ScriviRegistrazione(reg);
                t.commit();
            }));
            if (conta(c, QStringLiteral("SELECT COUNT(*) FROM PNOTAMOV")) != 3 * registrazioni) throw std::runtime_error("righe mancanti");
            ripulisci();
            grezzoPerVoce.push_back(millisecondi([&] { scriviGrezzo(c, elenco, true); }));
            ripulisci();
            grezzoContatore.push_back(millisecondi([&] { scriviGrezzo(c, elenco, true, true); }));
            ripulisci();
            grezzoUnico.push_back(millisecondi([&] { scriviGrezzo(c, elenco, false); }));
        }
        std::printf("\nScrittura di %d registrazioni di 3 righe, %d ripetizioni\n", registrazioni, ripetizioni);
        bench::riga("TScriviDBRegistrazione (commit per registrazione)", modulo);
        bench::riga("Inserimenti grezzi, commit per registrazione", grezzoPerVoce);
        bench::riga("  gli stessi, codici dal contatore", grezzoContatore);
        bench::riga("Inserimenti grezzi, un solo commit", grezzoUnico);
        std::printf("Rapporto writer / grezzo con commit per registrazione: %.2f\n", bench::rapporto(modulo, grezzoPerVoce));
        std::printf("Rapporto writer / grezzo con codici dal contatore:      %.2f\n", bench::rapporto(modulo, grezzoContatore));
        std::printf("Rapporto writer / grezzo con un solo commit:           %.2f\n", bench::rapporto(modulo, grezzoUnico));
        std::printf("Per registrazione: writer %.3f ms, grezzo %.3f ms\n", bench::mediana(modulo) / registrazioni,
                    bench::mediana(grezzoPerVoce) / registrazioni);

        // The balance: the account's lines and as many others, written raw.
        ripulisci();
        esegui(c, QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2022-12-31')"));
        esegui(c, QStringLiteral(
                      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                      "INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE) "
                      "VALUES (:I + 1, DATEADD(MOD(:I, 730) DAY TO DATE '2022-07-01'), 1 + :I / 730); "
                      "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, IMPOSTA, IMPORTOTOTALE) "
                      "VALUES (:I + 1, 1, '%2', IIF(MOD(:I, 3) = 0, 'A', 'D'), 0, 0, 1 + MOD(:I, 997) / 100.0); "
                      "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, IMPOSTA, IMPORTOTOTALE) "
                      "VALUES (:I + 1, 2, '%3', IIF(MOD(:I, 3) = 0, 'D', 'A'), 0, 0, 1 + MOD(:I, 997) / 100.0); "
                      "I = I + 1; END END")
                      .arg(righeConto)
                      .arg(kBanca, kCliente));
        a.sessione->IBTransaction1.commit();
        spazza(c, {"PNOTAMOV"}, kTransazionePredefinita);

        std::vector<double> saldo, grezzo, somma;
        QString visto, atteso, semplice;
        const QString sommaSemplice = QStringLiteral(
            "SELECT SUM(IIF(DAREAVERE='D', IMPORTOTOTALE, 0)), SUM(IIF(DAREAVERE='A', IMPORTOTOTALE, 0)) FROM PNOTAMOV "
            "WHERE CONTO=?");
        for (int r = 0; r < 5 * ripetizioni; ++r) {
            saldo.push_back(millisecondi([&] {
                const TSaldoConto s = a.dm->CalcolaSaldoConto(kBanca);
                visto = QStringLiteral("%1/%2").arg(s.Progressivi.TotaleDare.valore()).arg(s.Progressivi.TotaleAvere.valore());
            }));
            grezzo.push_back(millisecondi([&] {
                atteso = totaliGrezzi(c, QLatin1String(kTotali), {kBanca, QDate(2023, 1, 1), QDate(2100, 12, 31)});
            }));
            somma.push_back(millisecondi([&] { semplice = totaliGrezzi(c, sommaSemplice, {kBanca}); }));
        }
        if (visto != atteso) throw std::runtime_error("totali diversi: " + visto.toStdString() + " " + atteso.toStdString());
        std::printf("\nSaldo di un conto con %d righe (su %d), dall'ultima chiusura: totali %s (tutte le righe %s)\n",
                    righeConto, 2 * righeConto, qPrintable(visto), qPrintable(semplice));
        bench::riga("CalcolaSaldo", saldo);
        bench::riga("La stessa interrogazione dei totali, grezza", grezzo);
        bench::riga("Somma semplice delle righe del conto (senza date)", somma);
        std::printf("Rapporto CalcolaSaldo / interrogazione grezza: %.2f\n", bench::rapporto(saldo, grezzo));
        std::printf("Rapporto CalcolaSaldo / somma semplice:        %.2f\n", bench::rapporto(saldo, somma));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Errore: %s\n", e.what());
        return 1;
    }
    return 0;
}
