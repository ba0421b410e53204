// The RiBa file of 10,000 bills next to the raw database reading the same
// rows with their customers, in one run on one company database.
//
// The company has its identity, its RiBa parameters and bank 7 of ours;
// its customers have their tax and bank data; the customer installments
// (SCADCLI, 10,000 by default) are all RiBa bills at bank 7, and the saved
// interrogation selects them by due date. Measured, each as the median of
// the trials:
//
// - the whole export (EsportaRiba as the command line runs it: the
//   interrogation lock, the count, the session filled and locked, the
//   batch read with its debtors, the checks, the bank data discrepancies,
//   the file written whole, the marks set in the session and written back,
//   the locks released and the session cleared), next to the raw read of
//   the same installments joined to their customers, every column fetched,
//   and next to the same database work done raw (the rows copied into a
//   session, locked, read with their customers, marked, merged back, the
//   session cleared);
// - the writer alone (ComponiFlussoRiba and the Windows-1252 bytes) over
//   the batch read once, in bills per second, and its share of the export.
//
// Every trial starts after the garbage of the one before has been swept
// (a full read of the tables touched), outside the measure; the marks are
// cleared between trials, outside the measure too.
//
//   bench_riba [ricevute] [ripetizioni]

#include "Avanzamento.h"
#include "Comune.h"
#include "DatiRiba.h"
#include "DMQuiralF.h"
#include "EsportazioneRiba.h"
#include "FlussoRiba.h"
#include "Installazione.h"
#include "ParScadDati.h"
#include "Resoconto.h"
#include "SessioneGrezza.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// The old versions a trial leaves, swept before the next one.
void spazzaProva(db::Connection &c) { spazza(c, {"SCADCLI", "EDITASCA", "CLIENTI"}); }

// The installation with the schedule's data module, the company's RiBa
// parameters, bank 7 of ours, 2,000 customers and 'ricevute' RiBa bills at
// bank 7 selected by the saved interrogation.
struct Ambiente : Installazione {
    explicit Ambiente(int ricevute) {
        db::Connection &c = connessione();
        const std::pair<const char *, const char *> parametri[] = {
            {"FTE_RagSocCedente", "ACME SRL"},  {"FTE_IndirizzoCedente", "Via Roma 1"}, {"FTE_CapCedente", "20900"},
            {"FTE_CittaCedente", "Monza"},      {"FTE_ProvinciaCedente", "MB"},         {"FTE_PICedente", "01234567890"},
            {"RIBA_CodiceSIACliente", "A1B2C"}, {"RIBA_NomeSupporto", "SUPPORTO01"},    {"RIBA_PosCinRecord14", "3"},
            {"RIBA_SeparatoreDecimali", "2"},
        };
        for (const auto &[nome, valore] : parametri) sessione->SettaValoreTabX(QLatin1String(nome), QLatin1String(valore));
        esegui(c, QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, CODICEBANCAABI, CODICESPORTELLOCAB, CODICECIN, "
                                 "NSNUMCONTOCORRENTE, NSBANCA, EMISSIONERIBA) VALUES (7, 'Banca Nostra', '05034', "
                                 "'20400', 'K', '000012345678', 1, 1)"));
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC, PI, INDIRIZZO, CAP, CITTA, PROVINCIA, "
                                 "DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB, NCONTOCORRENTE) VALUES "
                                 "('C' || LPAD(:I, 5, '0'), 'Cliente ' || :I, LPAD(:I, 11, '0'), 'Via Dante 5', "
                                 "'23900', 'Lecco', 'LC', 'Banca del Cliente', '03069', '01600', 'CC' || :I); "
                                 "I = I + 1; END END"));
        esegui(c, QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= N) DO BEGIN "
                                 "INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                 "NUMERORATA, CODICEPERSONA, TOTALERATE, DATASCADENZA, IMPORTORATA, CODICEBANCAABI, "
                                 "CODICESPORTELLOCAB, NCONTOCORRENTE, DESCRIZIONEBANCA, CODICENSBANCA, TIPODOC, "
                                 "EMESSARICHIESTAPAGAMENTO, PAGATO, RAGGRUPPATO) VALUES (:I, DATE '2024-01-15', :I, 'FT', "
                                 "1, 'C' || LPAD(MOD(:I, 2000), 5, '0'), 1, DATE '2024-02-01' + MOD(:I, 120), "
                                 "10 + MOD(:I, 5000) / 7.0, '03069', '01600', 'CC' || MOD(:I, 2000), "
                                 "'Banca del Cliente', 7, 0, 0, 0, 0); I = I + 1; END END"),
               {ricevute});
        esegui(c, QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, CODICENSBANCA) VALUES (1, 'Riba', 7)"));
    }
};

// The rows of a query in a read-only transaction, every column fetched;
// their number.
qint64 leggiRighe(db::Connection &c, const QString &sql, const db::Valori &valori) {
    db::Transaction t(c, db::kMascheraLettura);
    auto q = db::Istruzione(sql, valori).apri(c, t);
    qint64 n = 0;
    while (q->fetch()) {
        for (int i = 0; i < q->numeroColonne(); ++i) (void)q->valore(i);
        ++n;
    }
    q->close();
    t.commit();
    return n;
}

// The raw read: the installments of bank 7 in the interrogation's order,
// each with its customer, every column fetched.
qint64 letturaGrezza(db::Connection &c) {
    return leggiRighe(c,
                      QStringLiteral("SELECT S.*, C.* FROM SCADCLI S JOIN CLIENTI C ON C.CODICE=S.CODICEPERSONA\n"
                                     "WHERE S.CODICENSBANCA=? ORDER BY S.DATASCADENZA, S.CODICEINTERNO"),
                      {7});
}

// The same work as the export's, raw, on the database alone: the rows
// copied into a session, locked in SCADCLI, read with their customers,
// marked, written back by MERGE in the locking transaction, the session
// cleared. What it leaves out is the module's own work: the checks, the
// writer and the file.
qint64 lavoroGrezzo(db::Connection &c, TDataModuleQuiralF &dm, const QString &merge) {
    constexpr qint64 kSessione = 888888;
    esegui(c,
           QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, NRIGA, %1) SELECT CAST(? AS INTEGER), ROW_NUMBER() OVER "
                          "(ORDER BY DATASCADENZA, CODICEINTERNO), %1 FROM SCADCLI WHERE CODICENSBANCA=?")
               .arg(colonneSessione()),
           {kSessione, 7});
    db::Transaction blocco(c, dm.TransactionLockEditaScaCli.maschera());
    blocco.start();
    db::Istruzione(bloccoGrezzo(), {kSessione}).esegui(c, blocco);
    const qint64 n = leggiRighe(c,
                                QStringLiteral("SELECT E.*, C.* FROM EDITASCA E JOIN CLIENTI C ON C.CODICE=E.CODICEPERSONA\n"
                                               "WHERE E.CODICESESSIONE=? ORDER BY E.NRIGA"),
                                {kSessione});
    esegui(c, QStringLiteral("UPDATE EDITASCA SET EMESSARICHIESTAPAGAMENTO=1 WHERE CODICESESSIONE=?"), {kSessione});
    db::Istruzione(merge, {kSessione}).esegui(c, blocco);
    blocco.commit();
    esegui(c, QStringLiteral("DELETE FROM EDITASCA WHERE CODICESESSIONE=?"), {kSessione});
    return n;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int ricevute = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int prove = argc > 2 ? std::atoi(argv[2]) : 5;
    try {
        Ambiente a(ricevute);
        db::Connection &c = a.sessione->IBDatabase1;
        const QString file = a.dir.filePath(QStringLiteral("RIBA.TXT"));
        Avanzamento avanzamento;
        const QString merge = mergeGrezzo();
        std::vector<double> modulo, grezzo, stessoLavoro;
        int esportate = 0;
        for (int p = 0; p < prove; ++p) {
            esegui(c, QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=0"));
            spazzaProva(c);
            a.messaggi.svuota();
            QElapsedTimer t;
            t.start();
            InterlocutoreRibaTesto i(*a.dm, a.messaggi, file, true, true);
            const EsitoEsportazioneRiba e = EsportaRiba(*a.dm, 0, false, 1, i, avanzamento);
            modulo.push_back(ms(t));
            if (!e.scritto || !e.segnate || !e.aggiornate)
                throw std::runtime_error(testi(a.messaggi));
            esportate = e.ricevute;
            spazzaProva(c);
            t.start();
            const qint64 lette = letturaGrezza(c);
            grezzo.push_back(ms(t));
            if (lette != ricevute) throw std::runtime_error("lettura grezza incompleta");
            esegui(c, QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=0"));
            spazzaProva(c);
            t.start();
            if (lavoroGrezzo(c, *a.dm, merge) != ricevute) throw std::runtime_error("lavoro grezzo incompleto");
            stessoLavoro.push_back(ms(t));
        }
        if (conta(c, QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE EMESSARICHIESTAPAGAMENTO=1")) != ricevute)
            throw std::runtime_error("scadenze non segnate");

        // The writer alone, over the batch read once from a session filled by
        // hand.
        esegui(c, QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, NRIGA, %1) SELECT 999, CODICEINTERNO, %1 FROM SCADCLI")
                      .arg(colonneSessione()));
        const std::vector<riba::RicevutaRiba> lotto = riba::LeggiRicevuteRiba(c, 999, false);
        const TParametriRiba parametri = CaricaParametriRiba(*a.sessione);
        const riba::DittaRiba ditta = riba::LeggiDittaRiba(*a.sessione);
        const riba::BancaRiba banca = *riba::LeggiBancaRiba(*a.dm, 7);
        std::vector<double> scrittore;
        qsizetype byte = 0;
        for (int p = 0; p < prove; ++p) {
            QElapsedTimer t;
            t.start();
            const riba::FlussoRiba f = riba::ComponiFlussoRiba(parametri, ditta, banca, lotto, QDate(2024, 1, 31));
            byte = riba::ContenutoFileRiba(f.righe).size();
            scrittore.push_back(ms(t));
        }

        std::printf("RiBa di %d ricevute (%d esportate, file di %lld byte), %d prove\n", ricevute, esportate,
                    static_cast<long long>(byte), prove);
        riga("esportazione intera (EsportaRiba)", modulo);
        riga("lettura grezza delle stesse righe con i clienti", grezzo);
        std::printf("%-52s %9.2f\n", "rapporto esportazione / lettura grezza", rapporto(modulo, grezzo));
        riga("stesso lavoro grezzo (copia, blocco, lettura, segno, MERGE)", stessoLavoro);
        std::printf("%-52s %9.2f\n", "rapporto esportazione / stesso lavoro grezzo", rapporto(modulo, stessoLavoro));
        riga("scrittore da solo (ComponiFlussoRiba + byte)", scrittore);
        std::printf("%-52s %9.0f ricevute/s\n", "scrittore", ricevute / (mediana(scrittore) / 1000.0));
        std::printf("%-52s %9.1f %%\n", "quota dello scrittore nell'esportazione",
                    100.0 * mediana(scrittore) / mediana(modulo));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
