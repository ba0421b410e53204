/*
 * Turns the user's summary table into paged print rows and hands them to the print engine. Stampa
 * loads the engine unless a test replacement is set, takes a session code, prepares the two print
 * tables, reads the summary grouped by payment method, paginates it and writes the pages and rows
 * under that session code. It then calls the engine with an XML request and, whether the engine
 * succeeds or something throws, deletes the session's rows. Pagination works on memory only:
 * Impaginatore appends pages and rows to a StampaImpaginata and counts the lines used on the
 * current page, while Totali counts each document once.
 */
#include "RiepScadStampa.h"

#include "LibreriaSuite.h"
#include "StampaRavo.h"
#include "StampeInCorso.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <set>
#include <tuple>

namespace riepscad {

// For example, Parte 1 and Modo 1 with Mese 3 give "Scadenze da pagare nel mese di MARZO" followed
// by the year.
QString TitoloStampa(const TRiepScadFiltro &filtro) {
    const bool f = filtro.Parte == 1;
    QString t = QStringLiteral("Scadenze ");
    if (filtro.Modo == 1) t += f ? QStringLiteral("da pagare ") : QStringLiteral("in pagamento ");
    else t += f ? QStringLiteral("documenti ricevuti ") : QStringLiteral("documenti emessi ");
    return t + QStringLiteral("nel mese di ") + NomeMese(filtro.Mese).toUpper() + QLatin1Char(' ') +
           QString::number(filtro.Anno);
}

// Only one trailing line break is removed; inner breaks become spaces and runs of spaces collapse.
// For example, "A\r\nB  C\n" becomes "A B C". Leading spaces are kept.
QString PulisciTesto(const QString &testo) {
    QString t = testo;
    if (t.endsWith(QLatin1String("\r\n"))) t.chop(2);
    else if (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    static const QRegularExpression spazi(QStringLiteral(" {2,}"));
    t.replace(spazi, QStringLiteral(" "));
    return t;
}

// When both kinds of finding are present, the note names only errors.
QString NotaStampa(bool trovatiErrori, bool trovatiAvvisi) {
    if (!trovatiErrori && !trovatiAvvisi) return {};
    return QStringLiteral("Questa stampa non è completa perché ci sono state delle segnalazioni di %1")
        .arg(trovatiErrori ? QStringLiteral("errore") : QStringLiteral("avviso"));
}

namespace {

// The totals of a set of rows: the installments summed row by row, the
// document amounts (and withholding, contribution) once per document.
struct Totali {
    using Documento = std::tuple<qint64, QString, QString, qint64, qint64, qint64>;
    // The key is the Julian day (0 for an invalid date), number, person, document amount,
    // withholding and contribution. A document paid in installments of 60 and 40 adds 100 to rata
    // but its amount of 100 only once to documento.
    std::set<Documento> documenti;
    Centesimi documento, rata, ritenuta, cassa;

    void aggiungi(const RigaRiepilogo &r) {
        rata += r.importoRata;
        // A missing document amount counts as zero, both in the key and in the total.
        const Centesimi doc = r.importoDocumento.value_or(Centesimi());
        const Documento chiave{r.dataDocumento.isValid() ? r.dataDocumento.toJulianDay() : 0, r.numeroDocumento,
                               r.persona, doc.valore(), r.ritenuta.valore(), r.cassaPrevidenziale.valore()};
        if (!documenti.insert(chiave).second) return;
        documento += doc;
        ritenuta += r.ritenuta;
        cassa += r.cassaPrevidenziale;
    }
};

class Impaginatore {
public:
    Impaginatore(const TRiepScadFiltro &filtro, StampaImpaginata &s)
        : s_(s), fornitori_(filtro.Parte == 1), anno_(QString::number(filtro.Anno)), mese_(NomeMese(filtro.Mese)),
          titolo_(TitoloStampa(filtro)) {}

    // False only before the first page, so the first row always opens page 1.
    bool aperta() const { return !s_.pagine.empty(); }
    int usate() const { return usate_; }
    int libere() const { return kRighePerPagina - usate_; }

    void nuovaPagina() {
        // Pages are numbered from 1 in the order they are opened, and each carries the filter's
        // year, month name and title.
        s_.pagine.push_back({static_cast<int>(s_.pagine.size()) + 1, anno_, mese_, titolo_});
        usate_ = 0;
    }
    // Opens a new page when the current one is full. Row numbers restart at 1 on each page.
    RigaStampa &aggiungi(int tipo) {
        if (!aperta() || usate_ + 1 > kRighePerPagina) nuovaPagina();
        ++usate_;
        RigaStampa r;
        r.npagina = s_.pagine.back().npagina;
        r.nriga = usate_;
        r.tipo = tipo;
        s_.righe.push_back(std::move(r));
        // The returned reference is valid only until the next row is added, since push_back may
        // reallocate; each caller fills the row before adding another.
        return s_.righe.back();
    }
    // Withholding and contribution are set only for suppliers, so customers' totals leave those
    // columns empty.
    void totale(RigaStampa &r, const Totali &t) {
        r.importoDocumento = t.documento;
        r.importoRata = t.rata;
        if (fornitori_) {
            r.ritenuta = t.ritenuta;
            r.cassaPrevidenziale = t.cassa;
        }
    }
    bool fornitori() const { return fornitori_; }

private:
    StampaImpaginata &s_;
    bool fornitori_;
    QString anno_, mese_, titolo_;
    int usate_ = 0;
};

} // namespace

StampaImpaginata ImpaginaRiepilogo(const TRiepScadFiltro &filtro, const std::vector<GruppoRiepilogo> &gruppi,
                                   const QString &nota) {
    StampaImpaginata s;
    Impaginatore p(filtro, s);
    constexpr int kTestataGruppo = 5; // four heading lines and the total
    Totali generale;
    for (const GruppoRiepilogo &g : gruppi) {
        const int righe = static_cast<int>(g.righe.size());
        // A group that fits in a page starts on a new one unless it fits
        // whole in what is left; a longer one starts where there is room
        // for its headings.
        const bool lunga = righe > kRighePerPagina;
        // A group needs its rows plus five lines. With 20 lines free, a 10-row group (15 with its
        // headings) stays on the page, while with 12 free it starts a new page. A group longer
        // than a page only needs the five heading lines to stay.
        const bool sta = p.aperta() && p.usate() + kTestataGruppo <= kRighePerPagina &&
                         (p.usate() + righe + kTestataGruppo <= kRighePerPagina || lunga);
        if (!sta) p.nuovaPagina();
        // Rows with no payment method form their own group, whose title is empty and whose total
        // line reads just "Totale".
        const QString titolo = TitoloModalitaPagamento(g.modalita.value_or(QString()));
        p.aggiungi(kRigaVuota);
        p.aggiungi(kRigaTitolo).testo = PulisciTesto(titolo);
        p.aggiungi(kRigaVuota);
        p.aggiungi(kRigaIntestazioni);
        Totali totali;
        for (const RigaRiepilogo &r : g.righe) {
            // In a group of fewer than 35 rows a detail row is never put on a page's last line:
            // with one line left a new page opens first. Longer groups fill every line.
            if (p.libere() < 2 && righe < 35) p.nuovaPagina();
            RigaStampa &x = p.aggiungi(kRigaScadenza);
            x.testo = PulisciTesto(r.ragSoc);
            x.dataDocumento = r.dataDocumento;
            x.numeroDocumento = r.numeroDocumento;
            x.importoDocumento = r.importoDocumento;
            x.importoRata = r.importoRata;
            if (p.fornitori()) {
                x.ritenuta = r.ritenuta;
                x.cassaPrevidenziale = r.cassaPrevidenziale;
            }
            x.dataScadenza = r.dataScadenza;
            totali.aggiungi(r);
            generale.aggiungi(r);
        }
        RigaStampa &t = p.aggiungi(kRigaTotaleModalita);
        t.testo = PulisciTesto((QStringLiteral("Totale ") + titolo).trimmed());
        p.totale(t, totali);
    }
    // The closing block needs three lines (blank, rule, total) or four with the note. An empty
    // summary also opens its first page here.
    if (!p.aperta() || p.libere() < (nota.isEmpty() ? 3 : 4)) p.nuovaPagina();
    p.aggiungi(kRigaVuota);
    p.aggiungi(kRigaLinea);
    RigaStampa &t = p.aggiungi(kRigaTotaleGenerale);
    t.testo = QStringLiteral("Totale generale");
    // The grand total's number column carries the count of distinct documents.
    t.numeroDocumento = QString::number(generale.documenti.size());
    p.totale(t, generale);
    if (!nota.isEmpty()) p.aggiungi(kRigaNota).testo = PulisciTesto(nota);
    return s;
}

// Ordering by method with NULLS FIRST keeps rows of one method adjacent, so a new group starts
// whenever the method changes, and rows without a method come first. For customers, two typed NULL
// columns keep the column positions the same as for suppliers.
std::vector<GruppoRiepilogo> LeggiRiepilogo(db::Connection &ditta, const DescrizioneRiepScad &d, int utente) {
    const bool f = d.fornitori();
    db::Transaction tr(ditta, db::kMascheraLettura);
    tr.start();
    db::Statement q(ditta, tr,
                    QStringLiteral("SELECT MODALITAPAGAMENTO, DATADOCUMENTO, NUMERODOCUMENTO, %1, IMPORTODOCUMENTO, "
                                   "IMPORTORATA, %2, DATASCADENZA, RAGSOC FROM %3 WHERE UTENTE=?\n"
                                   "ORDER BY MODALITAPAGAMENTO NULLS FIRST, RAGSOC, DATADOCUMENTO, NUMERODOCUMENTO")
                        .arg(d.colonnaPersona,
                             f ? QStringLiteral("RITENUTA, CASSAPREVIDENZIALE")
                               : QStringLiteral("CAST(NULL AS NUMERIC(15,2)), CAST(NULL AS NUMERIC(15,2))"),
                             d.tabellaRiepilogo));
    q.set(0, utente);
    q.execute();
    std::vector<GruppoRiepilogo> gruppi;
    while (q.fetch()) {
        std::optional<QString> modalita;
        if (!q.isNull(0)) modalita = q.testo(0);
        if (gruppi.empty() || gruppi.back().modalita != modalita) gruppi.push_back({modalita, {}});
        RigaRiepilogo r;
        r.dataDocumento = q.data(1);
        r.numeroDocumento = q.testo(2);
        r.persona = q.testo(3);
        if (!q.isNull(4)) r.importoDocumento = q.centesimi(4);
        r.importoRata = q.centesimi(5);
        r.ritenuta = q.centesimi(6);
        r.cassaPrevidenziale = q.centesimi(7);
        r.dataScadenza = q.data(8);
        r.ragSoc = q.testo(9);
        gruppi.back().righe.push_back(std::move(r));
    }
    q.close();
    tr.rollback();
    return gruppi;
}

// The key is the session and page, so concurrent prints with different session codes share the
// table.
QString DdlTabellaTestate(const QString &tabella) {
    return QStringLiteral("CREATE TABLE %1 (\n"
                          "  CODICESESSIONE INTEGER NOT NULL,\n"
                          "  NPAGINA INTEGER NOT NULL,\n"
                          "  ANNO VARCHAR(4),\n"
                          "  MESE VARCHAR(10),\n"
                          "  TITOLO VARCHAR(60),\n"
                          "  CONSTRAINT %1_PK PRIMARY KEY (CODICESESSIONE, NPAGINA)\n"
                          ")")
        .arg(tabella);
}

// NUMERODOCUMENTO as wide as the installments' document number.
QString DdlTabellaRighe(const QString &tabella) {
    // The key adds the row number, which restarts on each page, matching the pagination.
    return QStringLiteral("CREATE TABLE %1 (\n"
                          "  CODICESESSIONE INTEGER NOT NULL,\n"
                          "  NPAGINA INTEGER NOT NULL,\n"
                          "  NRIGA INTEGER NOT NULL,\n"
                          "  TIPORIGA SMALLINT,\n"
                          "  TESTO VARCHAR(128),\n"
                          "  DATADOCUMENTO DATE,\n"
                          "  NUMERODOCUMENTO VARCHAR(21),\n"
                          "  IMPORTODOCUMENTO NUMERIC(15,2),\n"
                          "  IMPORTORATA NUMERIC(15,2),\n"
                          "  RITENUTA NUMERIC(15,2),\n"
                          "  CASSAPREVIDENZIALE NUMERIC(15,2),\n"
                          "  DATASCADENZA DATE,\n"
                          "  CONSTRAINT %1_PK PRIMARY KEY (CODICESESSIONE, NPAGINA, NRIGA)\n"
                          ")")
        .arg(tabella);
}

} // namespace riepscad

using namespace riepscad;

TRiepScadStampa::TRiepScadStampa(db::Connection &ditta, int utente, QString cartellaBin, QString cartellaTemporanea)
    : ditta_(ditta), utente_(utente), cartellaBin_(std::move(cartellaBin)),
      cartellaTemporanea_(std::move(cartellaTemporanea)) {}

// The report is looked for in the Report subfolder of the bin folder; a missing file refuses the
// print.
QString TRiepScadStampa::FileReport(const DescrizioneRiepScad &d) const {
    const QString file = QDir(cartellaBin_).filePath(QStringLiteral("Report/") + d.fileReport);
    if (!QFileInfo(file).isFile()) throw EAvviso(QStringLiteral("Report \"%1\" non trovato").arg(file));
    return file;
}

// Values are HTML-escaped, and one action element is written for the chosen option. The temporary
// path is passed only when it is an existing folder. Calling FileReport here means a missing
// report throws before any table is touched.
QString TRiepScadStampa::XmlRichiesta(const DescrizioneRiepScad &d, qint64 codiceSessione,
                                      const TOpzioniStampaRiepScad &opzioni) const {
    QStringList x;
    auto e = [&](const char *nome, const QString &valore) {
        x << QStringLiteral("  <%1>%2</%1>").arg(QLatin1String(nome), valore.toHtmlEscaped());
    };
    x << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << QStringLiteral("<RavoForm>");
    e("NomeReport", FileReport(d));
    e("TitoloStampa", QStringLiteral("Stampa riepilogo scadenze"));
    if (!cartellaTemporanea_.isEmpty() && QFileInfo(cartellaTemporanea_).isDir()) e("PercorsoTemporaneo", cartellaTemporanea_);
    e("NascondiOpzioniPrint", QStringLiteral("1"));
    e("TabellaTestate", d.tabellaTestate);
    e("TabellaRighe", d.tabellaRighe);
    e("CodiceSessione", QString::number(codiceSessione));
    switch (opzioni.azione) {
    case TOpzioniStampaRiepScad::Anteprima: e("AnteprimaDiretta", QStringLiteral("1")); break;
    case TOpzioniStampaRiepScad::Stampa: e("StampaDiretta", QStringLiteral("1")); break;
    case TOpzioniStampaRiepScad::EditaReport: e("EditaReportDiretto", QStringLiteral("1")); break;
    case TOpzioniStampaRiepScad::FilePdf:
        e("GeneraSoloPDF", QStringLiteral("1"));
        e("FileExport", opzioni.filePdf);
        if (opzioni.sostituisciPdf) e("SostituisciFile", QStringLiteral("1"));
        break;
    }
    x << QStringLiteral("</RavoForm>");
    return x.join(QLatin1Char('\n'));
}

// A missing table is created with commitRetaining, so the same transaction goes on with the next
// table. If the creation fails and the table now exists, the transaction is restarted and the loop
// moves on. An existing table only loses the rows under this session code. Everything is committed
// at the end.
void TRiepScadStampa::preparaTabelle(const DescrizioneRiepScad &d) {
    db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
    tr.start();
    const std::pair<QString, QString> tabelle[] = {{d.tabellaTestate, DdlTabellaTestate(d.tabellaTestate)},
                                                   {d.tabellaRighe, DdlTabellaRighe(d.tabellaRighe)}};
    for (const auto &[tabella, ddl] : tabelle) {
        if (!db::esisteTabella(ditta_, tr, tabella)) {
            try {
                db::Statement q(ditta_, tr, ddl);
                q.execute();
                tr.commitRetaining();
            } catch (const db::DbError &e) {
                // Another user may have just created it.
                if (tr.active()) tr.rollback();
                if (db::esisteTabella(ditta_, tabella)) {
                    tr.start();
                    continue;
                }
                throw EAvviso(QStringLiteral("Errore durante la creazione della tabella di appoggio per la stampa "
                                             "\"%1\"\r")
                                  .arg(tabella) +
                              e.messaggio());
            }
        } else {
            try {
                db::Statement q(ditta_, tr, QStringLiteral("DELETE FROM %1 WHERE CODICESESSIONE=?").arg(tabella));
                q.set(0, codiceSessione_);
                q.execute();
            } catch (const db::DbError &) {
                throw EAvviso(QStringLiteral("Errore durante l'azzeramento della tabella di appoggio per la stampa "
                                             "\"%1\"")
                                  .arg(tabella));
            }
        }
    }
    try {
        tr.commit();
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
}

// Pages and rows go in one transaction, so a failure leaves none of them. Each statement is
// prepared once and bound again for every page and row.
void TRiepScadStampa::riempiTabelle(const DescrizioneRiepScad &d, const StampaImpaginata &s) {
    try {
        db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
        tr.start();
        db::Statement t(ditta_, tr,
                        QStringLiteral("INSERT INTO %1 (CODICESESSIONE, NPAGINA, ANNO, MESE, TITOLO) VALUES (?, ?, ?, ?, ?)")
                            .arg(d.tabellaTestate));
        for (const PaginaStampa &p : s.pagine) {
            t.set(0, codiceSessione_).set(1, p.npagina).set(2, p.anno).set(3, p.mese).set(4, p.titolo);
            t.execute();
        }
        db::Statement r(ditta_, tr,
                        QStringLiteral("INSERT INTO %1 (CODICESESSIONE, NPAGINA, NRIGA, TIPORIGA, TESTO, DATADOCUMENTO, "
                                       "NUMERODOCUMENTO, IMPORTODOCUMENTO, IMPORTORATA, RITENUTA, CASSAPREVIDENZIALE, "
                                       "DATASCADENZA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(d.tabellaRighe));
        // An empty text is stored as NULL, not as an empty string.
        auto testo = [&](int i, const QString &v) {
            if (v.isEmpty()) r.setNull(i);
            else r.set(i, v);
        };
        for (const RigaStampa &x : s.righe) {
            r.set(0, codiceSessione_).set(1, x.npagina).set(2, x.nriga).set(3, x.tipo);
            testo(4, x.testo);
            r.set(5, x.dataDocumento);
            testo(6, x.numeroDocumento);
            r.set(7, x.importoDocumento).set(8, x.importoRata).set(9, x.ritenuta).set(10, x.cassaPrevidenziale);
            r.set(11, x.dataScadenza);
            r.execute();
        }
        tr.commit();
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
}

// Database errors are swallowed, so cleanup never hides the exception that led to it. After the
// report editor, the files next to the report with the same base name and the extensions .lsp,
// .lsv and .~lst are removed.
void TRiepScadStampa::pulisci(const DescrizioneRiepScad &d, const QString &report, bool editor) {
    try {
        db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
        tr.start();
        for (const QString &tabella : {d.tabellaTestate, d.tabellaRighe}) {
            db::Statement q(ditta_, tr, QStringLiteral("DELETE FROM %1 WHERE CODICESESSIONE=?").arg(tabella));
            q.set(0, codiceSessione_);
            q.execute();
        }
        tr.commit();
    } catch (const db::DbError &) {
    }
    if (editor && !report.isEmpty()) {
        const QFileInfo fi(report);
        const QString base = fi.dir().filePath(fi.completeBaseName());
        for (const char *estensione : {".lsp", ".lsv", ".~lst"}) QFile::remove(base + QLatin1String(estensione));
    }
}

void TRiepScadStampa::Stampa(const TRiepScadFiltro &filtro, const QString &nota, const TOpzioniStampaRiepScad &opzioni) {
    const DescrizioneRiepScad &d = DescrizioneParte(filtro.Parte);
    const QString libreria = QString::fromLatin1(TStRavoStampa::kLibreriaMotore);
    LibreriaSuite motore(libreria);
    // Stays null when a test replacement is given; then only opzioni.motore is called.
    ShowBrivo11UniFormDFn chiamata = nullptr;
    if (!opzioni.motore) {
        if (!motore.carica()) throw EAvviso(QStringLiteral("Non trovata %1").arg(libreria));
        chiamata = motore.funzione<ShowBrivo11UniFormDFn>(TStRavoStampa::kFunzioneUni);
        if (!chiamata)
            throw EAvviso(QStringLiteral("Non trovata funzione %1 in %2")
                              .arg(QString::fromLatin1(TStRavoStampa::kFunzioneUni), libreria));
    }
    // Held until the print session's rows are cleared.
    std::optional<riepiloghi::StampaInCorso> inCorso;
    try {
        // The session code comes from the BRIVOCOUNTER generator with step 1, so each print gets
        // its own rows in the shared tables.
        codiceSessione_ = db::valoreGeneratoreConPasso(ditta_, QStringLiteral("BRIVOCOUNTER"), 1);
        inCorso.emplace(ditta_, codiceSessione_);
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
    const QString xml = XmlRichiesta(d, codiceSessione_, opzioni);
    // Built before the tables are prepared, so a missing report refuses the print before anything
    // is written.
    const QString report = FileReport(d);
    preparaTabelle(d);
    riepiloghi::PulisciStampeAbbandonate(ditta_, {d.tabellaTestate, d.tabellaRighe}, codiceSessione_);

    std::vector<GruppoRiepilogo> gruppi;
    try {
        gruppi = LeggiRiepilogo(ditta_, d, utente_);
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
    const bool editor = opzioni.azione == TOpzioniStampaRiepScad::EditaReport;
    try {
        // Pagination uses the note passed in by the controller, so the totals page says whether
        // the verification found anything.
        riempiTabelle(d, ImpaginaRiepilogo(filtro, gruppi, nota));
        gruppi.clear();
        const QByteArray testo = xml.toUtf8();
        // The engine receives the user number and the UTF-8 XML; any result other than 0 is
        // treated as a failure.
        const int esito = opzioni.motore ? opzioni.motore(utente_, testo) : chiamata(utente_, 0, testo.constData());
        if (esito != 0)
            throw EErrore(QStringLiteral("Errore durante l'accesso alla DLL di stampa\r") +
                          QStringLiteral("Il motore di stampa non ha completato il lavoro"));
    } catch (...) {
        pulisci(d, report, editor);
        throw;
    }
    // After a successful engine call the session's rows are deleted too, so the print tables never
    // keep a finished session.
    pulisci(d, report, editor);
}
