// The interrogation printout of 10,000 installments (by default) next to
// the raw database reading the same rows, and the print engine writing it
// as PDF, in one run on one company database.
//
// The customer installments (SCADCLI) are filled once; the interrogation
// selects all of them, by due date, for the detail list (15 rows a page).
// Measured, each as the median of the trials:
//
// - the printout up to the job file (stampaintscad::StampaInterrogazione
//   with the engine's call replaced by the writing of the job file: the
//   interrogation's count, the session's code, fill and clearing, the
//   detail query, the job in pages and its XML file), with its steps, next
//   to the raw read of the same rows (the detail query's columns over
//   SCADCLI joined with the customers and the payment types, every value
//   fetched as text) and next to the raw fill, read and clearing of a
//   session's rows;
// - the engine on that job file (ShowBrivo11XMLFormD of libBrivo.so, the
//   job asking for a PDF with no window): its time, the pages it wrote and
//   the pages per second; the laying out alone (job read, layout read,
//   pages) in-process;
// - the peak resident memory of the process (getrusage) after the module's
//   part and after the engine's, and the size of the job file and the PDF.
//
//   bench_stampa [righe] [ripetizioni]

#include "Avanzamento.h"
#include "Comune.h"
#include "DMQuiralF.h"
#include "Impaginazione.h"
#include "Installazione.h"
#include "LavoroBrivo.h"
#include "Layout.h"
#include "LibreriaSuite.h"
#include "Resoconto.h"
#include "Scadenze.h"
#include "SessioneEdita.h"
#include "StampaIntScad.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QElapsedTimer>
#include <QFile>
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
void spazzaProva(db::Connection &c) { spazza(c, {"SCADCLI", "EDITASCA"}); }

// The columns the detail list reads, with the tables' aliases (and NRIGA
// on a session's rows).
const QString kColonne = QStringLiteral(
    "A.DATASCADENZA, B.RAGSOC, B.CF, B.PI, B.PIESTERA, B.INDIRIZZO, B.CITTA, B.CAP, B.PROVINCIA, "
    "B.CODICEPAESE, B.NAZIONE, A.DESCRIZIONEBANCA, A.CODICEBANCAABI, A.CODICESPORTELLOCAB, A.CIN, A.CODICEIBAN, "
    "A.NCONTOCORRENTE, A.DATADOCUMENTO, A.NUMERODOCUMENTO, A.IMPORTORATA, D.DESCRIZIONE AS TIPOPAGAMENTO, "
    "(IIF(A.TIPODOC=1,'NC','FT')) AS TIPODOC, A.NOTE, A.CODICEPERSONAALTERNATIVO, C.RAGSOC, C.INDIRIZZO, C.CAP, "
    "C.CITTA, C.PROVINCIA, C.NAZIONE, C.CODICEPAESE");

// The raw read: the interrogation's rows straight from SCADCLI.
qint64 letturaGrezza(db::Connection &c) {
    return leggiTutto(c, QStringLiteral("SELECT %1 FROM SCADCLI A LEFT JOIN CLIENTI B ON A.CODICEPERSONA=B.CODICE "
                                        "LEFT JOIN CLIENTI C ON A.CODICEPERSONAALTERNATIVO=C.CODICE "
                                        "LEFT JOIN TIPIPAG D ON A.TIPOPAGAMENTO=D.CODICE "
                                        "ORDER BY A.DATASCADENZA, A.CODICEINTERNO")
                             .arg(kColonne));
}

// The installation with the schedule's data module, 5,000 customers,
// 'righe' installments and the interrogation of all of them, printed with
// partial and final totals.
struct Ambiente : Installazione {
    explicit Ambiente(qint64 righe) {
        db::Connection &c = connessione();
        esegui(c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 5000) DO BEGIN "
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC, INDIRIZZO, CITTA, CAP, PROVINCIA) VALUES "
                                 "('C' || LPAD(:I, 5, '0'), 'Cliente ' || :I || ' Costruzioni Meccaniche S.r.l.', "
                                 "'Via Roma ' || :I, 'Monza', '20900', 'MB'); I = I + 1; END END"));
        esegui(c, QStringLiteral("UPDATE OR INSERT INTO TIPIPAG (CODICE, DESCRIZIONE) VALUES (2, 'Bonifico') MATCHING (CODICE)"));
        esegui(c, QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE1, TIPOREPORT) VALUES (1, 'Tutte', 2, 1)"));
        bench::riempiScadenze(c, QStringLiteral("SCADCLI"), righe);
        sessione->SettaValoreTabX(QStringLiteral("IntScadSt_RiportaTotaleParz"), QStringLiteral("1"));
        sessione->SettaValoreTabX(QStringLiteral("IntScadSt_RiportaTotale"), QStringLiteral("1"));
    }
};

} // namespace

int main(int argc, char **argv) {
    // The engine lays its pages out with the fonts of a graphical
    // application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const qint64 righe = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int ripetizioni = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    try {
        Ambiente a(righe);
        db::Connection &c = a.sessione->IBDatabase1;
        const QString fileLavoro = a.dir.filePath(QStringLiteral("lavoro.xml"));
        const QString filePdf = a.dir.filePath(QStringLiteral("stampa.pdf"));

        std::vector<double> modulo, grezzo, grezzoSessione, componi, xml;
        qint64 righeLette = 0;
        for (int r = 0; r < ripetizioni; ++r) {
            spazzaProva(c);
            modulo.push_back(millisecondi([&] {
                stampaintscad::OpzioniStampa o;
                o.filePdf = filePdf;
                o.esegui = [&](const TStRavoStampa &lavoro) {
                    lavoro.SalvaXML(fileLavoro);
                    return true;
                };
                Avanzamento nessuno;
                if (!stampaintscad::StampaInterrogazione(*a.dm, 0, false, 1, nessuno, o))
                    throw std::runtime_error(testi(a.messaggi));
            }));

            spazzaProva(c);
            grezzo.push_back(millisecondi([&] { righeLette = letturaGrezza(c); }));

            // The raw database doing what the printout asks of it: the
            // session's rows written, read with their people and cleared.
            spazzaProva(c);
            grezzoSessione.push_back(millisecondi([&] {
                esegui(c, QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, NRIGA, CODICEINTERNO, DATADOCUMENTO, "
                                         "NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, "
                                         "IMPORTORATA, DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB, TIPOPAGAMENTO, "
                                         "TIPODOC) SELECT 999999, ROW_NUMBER() OVER (ORDER BY DATASCADENZA, CODICEINTERNO), "
                                         "CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                                         "CODICEPERSONA, DATASCADENZA, IMPORTORATA, DESCRIZIONEBANCA, CODICEBANCAABI, "
                                         "CODICESPORTELLOCAB, TIPOPAGAMENTO, TIPODOC FROM SCADCLI"));
                leggiTutto(c, QStringLiteral("SELECT A.NRIGA, %1 FROM EDITASCA A LEFT JOIN CLIENTI B ON A.CODICEPERSONA=B.CODICE "
                                             "LEFT JOIN CLIENTI C ON A.CODICEPERSONAALTERNATIVO=C.CODICE "
                                             "LEFT JOIN TIPIPAG D ON A.TIPOPAGAMENTO=D.CODICE "
                                             "WHERE A.CODICESESSIONE=? AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0 ORDER BY A.NRIGA")
                                  .arg(kColonne),
                           {999999});
                esegui(c, QStringLiteral("DELETE FROM EDITASCA WHERE CODICESESSIONE=999999"));
            }));
        }

        // The job's steps on a session filled once: the detail query and
        // the job in pages, then its XML file.
        {
            TSessioneEditaScad s(*a.dm, 0, false);
            s.NuovoCodiceSessione();
            const auto def = interrogazioni::LeggiDefinizione(c, interrogazioni::Descrizione(0, false), 1);
            s.EditaScad_InizializzaSessione(*def);
            stampaintscad::ContestoLavoro contesto;
            contesto.definizione = *def;
            contesto.impostazioni = CaricaImpostazioniPersonali(*a.sessione);
            contesto.cartellaBin = a.sessione->GetV(QStringLiteral("BinDir"));
            contesto.oggi = QDate::currentDate();
            for (int r = 0; r < ripetizioni; ++r) {
                QElapsedTimer t;
                t.start();
                const TStRavoStampa lavoro = stampaintscad::ComponiLavoro(c, s.CodiceSessione(), contesto);
                componi.push_back(ms(t));
                t.start();
                lavoro.SalvaXML(fileLavoro + QStringLiteral(".2"));
                xml.push_back(ms(t));
            }
            s.EditaScad_AzzeraSessione();
        }
        const double piccoModulo = piccoMiB();

        // The engine on the last job file, as the module calls it.
        LibreriaSuite motore(QString::fromLatin1(TStRavoStampa::kLibreriaMotore));
        if (!motore.carica()) throw std::runtime_error(motore.motivo().toStdString());
        auto *chiama = motore.funzione<ShowBrivo11XMLFormDFn>(TStRavoStampa::kFunzioneXML);
        if (!chiama) throw std::runtime_error("ShowBrivo11XMLFormD assente");
        const QByteArray nome = QFile::encodeName(fileLavoro);
        std::vector<double> motoreMs, impagina;
        size_t pagine = 0;
        for (int r = 0; r < ripetizioni; ++r) {
            QFile::remove(filePdf);
            QElapsedTimer t;
            t.start();
            if (chiama(nome.constData()) != 0) throw std::runtime_error("il motore di stampa non ha scritto il PDF");
            motoreMs.push_back(ms(t));

            t.start();
            QFile f(fileLavoro);
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("lavoro non leggibile");
            QString errore;
            const auto lavoro = brivo::LeggiLavoroXML(f.readAll(), errore);
            const auto layout = lavoro ? brivo::LeggiLayout(lavoro->report, errore) : std::nullopt;
            if (!layout) throw std::runtime_error(errore.toStdString());
            const brivo::Impaginazione p(*lavoro, *layout);
            impagina.push_back(ms(t));
            pagine = p.pagine().size();
        }
        const double piccoMotore = piccoMiB();

        std::printf("Stampa interrogazione: %lld rate, %lld lette, %d prove per misura\n", static_cast<long long>(righe),
                    static_cast<long long>(righeLette), ripetizioni);
        bench::riga("modulo: fino al file del lavoro", modulo);
        bench::riga("  di cui query di dettaglio e lavoro in pagine", componi);
        bench::riga("  di cui file XML del lavoro", xml);
        bench::riga("grezzo: lettura delle righe", grezzo);
        bench::riga("grezzo: sessione scritta, letta e azzerata", grezzoSessione);
        std::printf("rapporto modulo / lettura grezza:                  %.2f (obiettivo 1,5)\n",
                    bench::rapporto(modulo, grezzo));
        std::printf("rapporto modulo / sessione grezza:                 %.2f\n", bench::rapporto(modulo, grezzoSessione));
        bench::riga("motore: file del lavoro -> PDF", motoreMs);
        bench::riga("  di cui lettura e impaginazione", impagina);
        const double secondi = bench::mediana(motoreMs) / 1000.0;
        std::printf("motore: %zu pagine, %.1f pagine/s\n", pagine, secondi > 0 ? static_cast<double>(pagine) / secondi : 0.0);
        std::printf("file del lavoro: %.1f MiB, PDF: %.1f MiB\n",
                    static_cast<double>(QFileInfo(fileLavoro).size()) / 1048576.0,
                    static_cast<double>(QFileInfo(filePdf).size()) / 1048576.0);
        std::printf("picco di memoria residente: %.1f MiB dopo il modulo, %.1f MiB dopo il motore\n", piccoModulo,
                    piccoMotore);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
