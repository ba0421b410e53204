// The monthly due-date summary of a month with 20,000 customer installments
// (by default) next to the raw database reading and writing the same rows,
// and the print engine writing the summary as PDF, in one run on one company
// database.
//
// The month (March 2024) holds the installments of 1/3 as many invoices
// (three each), of 5,000 customers, over four payment methods; every
// invoice is in the register, so the verification finds nothing. Measured,
// each as the median of the trials:
//
// - "&Verifica" (TController::Verifica: the presence count, the five checks
//   in one read transaction, the summary table emptied and filled), next
//   to the raw statements over the same rows: the month's installments
//   joined with their invoice, payment terms and customer, every value
//   fetched, and the same rows copied into the summary table and deleted;
// - "&Stampa" up to the engine's call (the verification and population
//   again, the print session's code, the print tables prepared, the
//   summary read back, laid out in pages of 34 lines and written, the rows
//   deleted afterwards), with the engine's time apart: ShowBrivo11UniFormD
//   of libBrivo.so reading the print tables and writing the PDF;
// - the peak resident memory of the process (getrusage) after the module's
//   part and after the engine's, and the PDF's size.
//
//   bench_riepscad [rate] [ripetizioni]

#include "Comune.h"
#include "Installazione.h"
#include "LibreriaSuite.h"
#include "Resoconto.h"
#include "RiepScadDati.h"
#include "StampaRavo.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// The old versions a trial leaves, swept before the next one.
void spazzaProva(db::Connection &c) {
    spazza(c, {"SCADCLI", "FATTURE", "RIEPSCADCLI", "ST_RIEPSCADCLI_R", "ST_RIEPSCADCLI_T"});
}

const QString kJoin = QStringLiteral(
    "FROM SCADCLI A LEFT JOIN FATTURE B ON A.LINEADOCUMENTO=B.LINEA AND A.DATADOCUMENTO=B.DATADOCUMENTO AND "
    "A.NUMERODOCUMENTO=B.NDOCUMENTO LEFT JOIN PAGAMENT C ON A.CODICEPAGAMENTO=C.CODICE LEFT JOIN CLIENTI D ON "
    "A.CODICEPERSONA=D.CODICE WHERE A.DATADOCUMENTO BETWEEN ? AND ?");
const QString kColonne = QStringLiteral(
    "A.CODICEINTERNO, A.DATADOCUMENTO, A.NUMERODOCUMENTO, B.ID, B.TOTALEDOCUMENTO, A.IMPORTORATA, "
    "C.MODALITAPAGAMENTO, A.CODICEPERSONA, D.RAGSOC, A.DATASCADENZA");
const db::Valori kMese{QDate(2024, 3, 1), QDate(2024, 3, 31)};

// The raw read: the month's rows with their invoice, method and customer.
qint64 letturaGrezza(db::Connection &c) {
    return leggiTutto(c, QStringLiteral("SELECT ") + kColonne + QLatin1Char(' ') + kJoin, kMese);
}

// The installation (its session alone, as the summary uses it) with 5,000
// customers, four payment terms and the month's invoices and installments.
struct Ambiente : Installazione {
    explicit Ambiente(qint64 rate) : Installazione(Modulo::Nessuno) {
        db::Connection &c = connessione();
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN "
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC, CITTA) VALUES ('C' || LPAD(:I, 5, '0'), "
                                 "'Cliente ' || :I || ' Costruzioni Meccaniche S.r.l.', 'Monza'); I = I + 1; END END"));
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 4) DO BEGIN "
                                 "UPDATE OR INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, MODALITAPAGAMENTO) VALUES (:I, "
                                 "'Pagamento ' || :I, 'MP' || LPAD(:I * 4 - 3, 2, '0')) MATCHING (CODICE); I = I + 1; "
                                 "END END"));
        // Three installments of 100 per invoice of 300 (the last one may have
        // fewer), in March 2024.
        const qint64 documenti = (rate + 2) / 3;
        esegui(c, QStringLiteral("EXECUTE BLOCK (N INTEGER = ?, R INTEGER = ?) AS DECLARE I INTEGER = 0; DECLARE D DATE; "
                                 "BEGIN WHILE (I < N) DO BEGIN D = DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'); "
                                 "INSERT INTO FATTURE (ID, LINEA, TIPODOCUMENTO, DATADOCUMENTO, NDOCUMENTO, CODICECLIENTE, "
                                 "PAGAMENTO, TOTALEDOCUMENTO) VALUES (:I + 1, 'FT', 'FT', :D, :I + 1, 'C' || "
                                 "LPAD(MOD(:I, 5000), 5, '0'), MOD(:I, 4) + 1, 100 * MINVALUE(3, :R - :I * 3)); "
                                 "INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                 "NUMERORATA, CODICEPERSONA, DATASCADENZA, CODICEPAGAMENTO, IMPORTORATA) SELECT :I * 3 + "
                                 "K, :D, :I + 1, 'FT', K, 'C' || LPAD(MOD(:I, 5000), 5, '0'), DATEADD(30 * K DAY TO :D), "
                                 "MOD(:I, 4) + 1, 100 FROM (SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 2 FROM "
                                 "RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) WHERE :I * 3 + K <= :R; "
                                 "I = I + 1; END END"),
               {documenti, rate});
        // The index statistics of a database in use, not of empty tables.
        for (const char *indice : {"FATTURE_DOCUMENTO_IDX", "FATTURE_LINEA_IDX", "FATTURE_CODICECLIENTE_IDX",
                                   "SCADCLI_DOCUMENTO_IDX", "SCADCLI_DATASCADENZA_IDX", "SCADCLI_CODICEPERSONA_IDX"})
            esegui(c, QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(indice)));
    }
};

} // namespace

int main(int argc, char **argv) {
    // The engine lays its pages out with the fonts of a graphical
    // application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const qint64 rate = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int ripetizioni = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    try {
        Ambiente a(rate);
        qputenv("QUIRAL_INSTALLAZIONE", a.dir.path().toUtf8());
        db::Connection &c = a.sessione->IBDatabase1;
        const QString filePdf = a.dir.filePath(QStringLiteral("riepilogo.pdf"));
        TRiepScadFiltro filtro;
        filtro.Anno = 2024;
        filtro.Mese = 3;

        std::vector<double> verifica, grezzoLettura, grezzoCopia, stampa, motoreMs;
        qint64 righeLette = 0;
        for (int r = 0; r < ripetizioni; ++r) {
            spazzaProva(c);
            verifica.push_back(millisecondi([&] {
                TController controller(*a.sessione);
                const TMessaggio m = controller.Verifica(filtro);
                if (m.Tipo != TMessaggio::Informazione)
                    throw std::runtime_error((m.Testo + QLatin1Char('\n') + controller.Memo().join(QLatin1Char('\n'))).toStdString());
            }));

            spazzaProva(c);
            grezzoLettura.push_back(millisecondi([&] { righeLette = letturaGrezza(c); }));

            // The raw database copying the same rows into the summary
            // table and deleting them.
            spazzaProva(c);
            grezzoCopia.push_back(millisecondi([&] {
                esegui(c, QStringLiteral("INSERT INTO RIEPSCADCLI (UTENTE, CODICEINTERNOSCAD, DATADOCUMENTO, NUMERODOCUMENTO, "
                                         "IDFATTURA, IMPORTODOCUMENTO, IMPORTORATA, MODALITAPAGAMENTO, CODICECLIENTE, RAGSOC, "
                                         "DATASCADENZA) SELECT 99, ") +
                              kColonne + QLatin1Char(' ') + kJoin,
                       kMese);
                esegui(c, QStringLiteral("DELETE FROM RIEPSCADCLI WHERE UTENTE=99"));
            }));
        }
        const double piccoModulo = piccoMiB();

        LibreriaSuite motore(QString::fromLatin1(TStRavoStampa::kLibreriaMotore));
        if (!motore.carica()) throw std::runtime_error(motore.motivo().toStdString());
        auto *chiama = motore.funzione<ShowBrivo11UniFormDFn>(TStRavoStampa::kFunzioneUni);
        if (!chiama) throw std::runtime_error("ShowBrivo11UniFormD assente");
        for (int r = 0; r < ripetizioni; ++r) {
            spazzaProva(c);
            double tempoMotore = 0;
            TOpzioniStampaRiepScad o;
            o.azione = TOpzioniStampaRiepScad::FilePdf;
            o.filePdf = filePdf;
            o.motore = [&](int utente, const QByteArray &xml) {
                QElapsedTimer m;
                m.start();
                const int esito = chiama(utente, 0, xml.constData());
                tempoMotore = ms(m);
                return esito;
            };
            QElapsedTimer t;
            t.start();
            TController controller(*a.sessione);
            const TMessaggio m = controller.Stampa(filtro, o);
            if (!m.vuoto()) throw std::runtime_error(m.Testo.toStdString());
            stampa.push_back(ms(t) - tempoMotore);
            motoreMs.push_back(tempoMotore);
        }
        const double piccoMotore = piccoMiB();

        std::printf("Riepilogo scadenze clienti di marzo 2024: %lld rate lette\n", static_cast<long long>(righeLette));
        bench::riga("modulo: &Verifica (presenza, 5 controlli, popolamento)", verifica);
        bench::riga("grezzo: lettura delle stesse righe (join, ogni valore)", grezzoLettura);
        bench::riga("grezzo: copia nel riepilogo e cancellazione", grezzoCopia);
        std::vector<double> grezzoTotale;
        for (size_t i = 0; i < grezzoLettura.size(); ++i) grezzoTotale.push_back(grezzoLettura[i] + grezzoCopia[i]);
        bench::riga("grezzo: lettura + copia", grezzoTotale);
        std::printf("rapporto &Verifica / (lettura + copia grezze): %.2f\n", bench::rapporto(verifica, grezzoTotale));
        bench::riga("modulo: &Stampa fino al motore (verifica, tabelle, pagine)", stampa);
        bench::riga("motore: tabelle di stampa lette e PDF scritto", motoreMs);
        std::printf("PDF: %lld byte\n", static_cast<long long>(QFileInfo(filePdf).size()));
        std::printf("memoria di picco: %.1f MiB dopo il modulo, %.1f MiB dopo il motore\n", piccoModulo, piccoMotore);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
