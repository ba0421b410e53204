// The payment posting of an editing session next to the raw database
// writing the same rows, in one run on one company database.
//
// N paid customer installments (10,000 by default) of 2,000 customers,
// due over a year, are posted one entry each with a payment causale that
// copies the document and composes a description and has charges (three
// lines per entry). An editing session is opened on them (not measured),
// then measured:
//
// - the module: the preview (TContPagDati::CaricaAnteprima), the checks and
//   the entries, each written with the marks of its installment (on
//   SCADCLI and on the session's row) in one unit of work, in the
//   transaction that holds the session's lock, taken again after every
//   commit of the series (TContPagDati::Contabilizza), and the closing of
//   the session (TSessioneEditaScad::Chiudi);
// - raw, same unit of work: the installments read, then per entry one
//   prepared INSERT into PNOTA, three into PNOTAMOV and the UPDATE of the
//   installment's mark, codes and numbers computed by the program, one
//   commit (retaining) per entry;
// - raw, one transaction: the same statements committed once at the end.
//
// The ledger and the marks are cleared (and swept) before each phase.
//
//   bench_contabilizza [scadenze] [ripetizioni]

#include "Avanzamento.h"
#include "Comune.h"
#include "ContPagDati.h"
#include "DMQuiralF.h"
#include "Installazione.h"
#include "Messaggi.h"
#include "Resoconto.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Utilita.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

const QString kBanca = QStringLiteral("05001000001");
const QString kSpese = QStringLiteral("20003000001");

void prepara(db::Connection &c, qint64 righe) {
    esegui(c, QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES (?, 'Banca', 3)"), {kBanca});
    esegui(c, QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES (?, 'Spese', 3)"), {kSpese});
    esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                             "INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES ('04001' || LPAD(:I, 6, '0'), "
                             "'Cliente ' || :I, 3); "
                             "INSERT INTO CLIENTI (CODICE, RAGSOC, CONTO) VALUES ('C' || LPAD(:I, 5, '0'), "
                             "'Cliente ' || :I, '04001' || LPAD(:I, 6, '0')); I = I + 1; END END"));
    esegui(c, QStringLiteral("INSERT INTO CAUSALI (CODICE, DESCRIZIONE, MOVIMENTACPARTITA, CONTO1, DA1, TIPOIMPORTO1) "
                             "VALUES (50, 'Incasso', 0, ?, 'D', 6)"),
           {kBanca});
    esegui(c, QStringLiteral("INSERT INTO CAUPAGC (ID, TITOLO, CAUSALECONTABILE, SPESEAGGIUNTIVEDA, CONTOSPESEAGGIUNTIVE, "
                             "IMPORTOSPESEAGGIUNTIVE, RIPDATANUM, RIPDATANUMDESC) VALUES (1, 'RIBA', 50, 'D', ?, 1.90, "
                             "1, 1)"),
           {kSpese});
    esegui(c, QStringLiteral(
                  "EXECUTE BLOCK (A INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < A) DO BEGIN "
                  "INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                  "CODICEPERSONA, TOTALERATE, DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, IMPORTORATA, "
                  "IMPORTODOCUMENTO, PAGATO, EMESSARICHIESTAPAGAMENTO, CONTABILIZZATO, TIPODOC) VALUES (:I + 1, "
                  "DATEADD(MOD(:I, 300) DAY TO DATE '2024-01-01'), 'FT' || :I, 'FT', 1, 'C' || LPAD(MOD(:I, 2000), 5, "
                  "'0'), 1, DATEADD(MOD(:I, 365) DAY TO DATE '2024-02-01'), 1, 1, 100 + MOD(:I, 1000) / 7.0, 500, 1, 1, "
                  "0, 0); I = I + 1; END END"),
           {righe});
    esegui(c, QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE1) VALUES (1, 'Tutte', 2)"));
}

// Back to the installments to post and an empty ledger, its garbage swept.
void azzera(db::Connection &c) {
    esegui(c, QStringLiteral("DELETE FROM PNOTAMOV"));
    esegui(c, QStringLiteral("DELETE FROM PNOTA"));
    esegui(c, QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO=0, ID_CONTABILIZZATO=NULL"));
    spazza(c, {"PNOTAMOV", "PNOTA", "SCADCLI"}, kTransazionePredefinita);
}

struct Rata {
    qint64 codice;
    QDate data, dataDoc;
    QString numero, conto;
    Centesimi importo;
};

// The raw work: the same heads, lines and marks.
double grezzo(db::Connection &c, bool commitPerRegistrazione) {
    QElapsedTimer t;
    t.start();
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    tr.start();
    std::vector<Rata> rate;
    {
        auto q = db::Istruzione(QStringLiteral("SELECT A.CODICEINTERNO, A.DATASCADENZA, A.DATADOCUMENTO, "
                                               "A.NUMERODOCUMENTO, B.CONTO, A.IMPORTORATA FROM SCADCLI A JOIN CLIENTI B "
                                               "ON B.CODICE=A.CODICEPERSONA WHERE A.PAGATO=1 AND "
                                               "COALESCE(A.CONTABILIZZATO,0)=0 ORDER BY A.DATASCADENZA, A.CODICEINTERNO"))
                     .apri(c, tr);
        while (q->fetch())
            rate.push_back({q->intero64(0), q->data(1), q->data(2), q->testo(3), q->testo(4), q->centesimi(5)});
    }
    db::Statement testa(c, tr), riga(c, tr), marca(c, tr);
    testa.prepare(QStringLiteral("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, ESERCIZIO, CAUSALE, "
                                 "DESCRIZIONESUPPLEMENTARE, NDOCUMENTO, DATADOCUMENTO, IMPORTO, CODICEINTERNO, NOTE) "
                                 "VALUES (?, ?, 'C', 50, ?, ?, ?, ?, ?, ?)"),
                  false);
    riga.prepare(QStringLiteral("INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPORTOTOTALE) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 false);
    marca.prepare(QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO=1, ID_CONTABILIZZATO=? WHERE CODICEINTERNO=?"), false);
    const Centesimi spese(190);
    int codice = 1;
    QDate giorno;
    int numero = 0;
    for (const Rata &r : rate) {
        numero = r.data == giorno ? numero + 1 : 1;
        giorno = r.data;
        const QString descrizione = QStringLiteral("FT N° ") + r.numero + QStringLiteral(" del ") +
                                    r.dataDoc.toString(QStringLiteral("dd/MM/yyyy"));
        testa.set(0, r.data).set(1, numero).set(2, descrizione.left(30)).set(3, r.numero).set(4, r.dataDoc);
        testa.set(5, r.importo).set(6, codice).set(7, descrizione);
        testa.execute();
        riga.set(0, codice).set(1, 1).set(2, kBanca).set(3, QStringLiteral("D")).set(4, r.importo).execute();
        riga.set(0, codice).set(1, 2).set(2, r.conto).set(3, QStringLiteral("A")).set(4, r.importo + spese).execute();
        riga.set(0, codice).set(1, 3).set(2, kSpese).set(3, QStringLiteral("D")).set(4, spese).execute();
        marca.set(0, codice).set(1, r.codice).execute();
        if (commitPerRegistrazione) tr.commitRetaining();
        ++codice;
    }
    tr.commit();
    return ms(t);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const qint64 righe = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int ripetizioni = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    try {
        Installazione a;
        db::Connection &c = a.connessione();
        prepara(c, righe);

        std::vector<double> anteprima, scrittura, salvataggio, modulo, unitaGrezza, unicaGrezza;
        qint64 registrazioni = 0;
        for (int i = 0; i < ripetizioni; ++i) {
            azzera(c);
            Avanzamento avanzamento;
            TSessioneEditaScad s(*a.dm, 0, false);
            a.messaggi.svuota();
            if (!s.Apri(1, avanzamento)) throw std::runtime_error(testi(a.messaggi));
            // As the window does when it moves to the session's page.
            db::riavviaTransazione(a.sessione->IBTransaction1);
            QElapsedTimer t;
            t.start();
            {
                TContPagDati dati(s);
                dati.CaricaAnteprima(avanzamento);
                anteprima.push_back(ms(t));
                dati.UnicaRegistrazione = false;
                QElapsedTimer w;
                w.start();
                if (!dati.Contabilizza(QStringLiteral("1"), avanzamento))
                    throw std::runtime_error(testi(a.messaggi));
                scrittura.push_back(ms(w));
            }
            QElapsedTimer w;
            w.start();
            if (!s.Chiudi()) throw std::runtime_error(testi(a.messaggi));
            salvataggio.push_back(ms(w));
            modulo.push_back(ms(t));
            registrazioni = conta(c, QStringLiteral("SELECT COUNT(*) FROM PNOTA"));
            if (conta(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CONTABILIZZATO=1")) != righe)
                throw std::runtime_error("scadenze non segnate");

            azzera(c);
            unitaGrezza.push_back(grezzo(c, true));
            azzera(c);
            unicaGrezza.push_back(grezzo(c, false));
        }
        std::printf("%lld scadenze, %lld registrazioni di 3 righe, mediana di %d ripetizioni\n",
                    static_cast<long long>(righe), static_cast<long long>(registrazioni), ripetizioni);
        bench::riga("modulo: anteprima", anteprima);
        bench::riga("modulo: registrazioni con le marche", scrittura);
        bench::riga("modulo: aggiornamento scadenze (MERGE)", salvataggio);
        bench::riga("modulo: totale", modulo);
        bench::riga("grezzo: un commit per registrazione", unitaGrezza);
        bench::riga("grezzo: una transazione", unicaGrezza);
        std::printf("rapporto modulo / grezzo (un commit per registrazione): %.2f\n",
                    bench::rapporto(modulo, unitaGrezza));
        std::printf("rapporto modulo / grezzo (una transazione): %.2f\n", bench::rapporto(modulo, unicaGrezza));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
