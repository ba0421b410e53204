/*
 * Generates the installment rows of sales invoices (customers) or purchase invoices (suppliers),
 * in two phases. TAnalisiFatture reads the invoices that match a filter in a read snapshot of its
 * own, drops those that already have installments and files the rest as having anomalies, having
 * warnings or clean, with a text report. TGenerazioneScadenze takes those rows in one write
 * transaction: it checks each invoice again, holds it with an update (which may also assign bank
 * charges by recomputing its totals), computes the installments from its payment terms and inserts
 * them, then commits once. TGenScadDati drives this for the window in a fixed order: check the
 * filter, load the preview, ask for confirmation, run, save the last line, reload the preview. The
 * rows vector of the analysis is shared state: the run reads it and updates the amounts of the
 * rows that get charges.
 */
#include "GenScadDati.h"

#include "CalcoloScadenze.h"
#include "DMDocF.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TabelleRate.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <cmath>
#include <map>

namespace {

// Everything that depends on the kind. Table, column and generator names
// come only from here.
struct Genere {
    const char *documenti;       // invoice table
    const char *persone;         // customers or suppliers
    const char *colonnaPersona;  // the invoice's person column
    const char *aliasPersona;    // the person's code in the analysis query
    const char *generatore;      // generator of CODICEINTERNO
    const char *tipoLinea;       // LINEE.TIPO of the kind's lines
    const char *ultimaLinea;     // per-user parameter of the last line
    const char *personaMancante; // anomaly of an unknown person
};

// Index 0 serves sales invoices and index 1 purchase invoices; genere() is the only reader.
constexpr Genere kGeneri[] = {
    {"FATTURE", "CLIENTI", "CODICECLIENTE", "CODICECLI", "CODICEINTERNOSCADCLICOUNTER", "FT",
     "UltimaLineaGenScad", "Cliente non riconosciuto"},
    {"FATTURECAR", "FORNITO", "CODICEFORNITORE", "CODICEFOR", "CODICEINTERNOSCADFORCOUNTER", "FCAR",
     "UltimaLineaGenScadCar", "Fornitore non riconosciuto"},
};

// Any kind other than Fatture takes the purchase entry, so FattureCarico maps to index 1.
const Genere &genere(TipoGenScad tipo) { return kGeneri[tipo == TipoGenScad::Fatture ? 0 : 1]; }
// Only sales invoices count as customers. This turns on the customer-only columns, the alternative
// code and the bank charges, and turns off the supplier filter of the existence check.
bool perClienti(TipoGenScad tipo) { return tipo == TipoGenScad::Fatture; }

// Every name in kGeneri is plain Latin-1, so this conversion keeps them unchanged.
QString L(const char *testo) { return QString::fromLatin1(testo); }

// A start date on or before this day counts as none.
const QDate kNessunaDecorrenza(1900, 1, 1);

// The text of an optional column: NULL when empty.
void testoONull(db::Statement &q, int i, const QString &valore) {
    // Non-empty text goes through formati::apiciInAccenti, as does every text the run writes or
    // compares.
    if (valore.isEmpty()) q.setNull(i);
    else q.set(i, formati::apiciInAccenti(valore));
}
// A code of 0 counts as absent, so 0 is never written: the column stays NULL.
void interoONull(db::Statement &q, int i, int valore) {
    if (valore == 0) q.setNull(i);
    else q.set(i, valore);
}

// A supplier's document numbers are matched together with the supplier (the existence check also
// filters on CODICEPERSONA), so the report line names the supplier as well.
QString rigaDocumento(TipoGenScad tipo, const RigaGenScad &r) {
    QString s = QStringLiteral("Doc. n° ") + r.NDocumento + QStringLiteral(" del ") + formati::data(r.DataDocumento) +
                QStringLiteral(", linea ") + r.Linea;
    if (!perClienti(tipo)) s += QStringLiteral(" (forn. ") + r.CodicePersona + QLatin1Char(')');
    return s;
}

// "n° 12 del 05/03/2024 (Linea A)", as the failures of a run name the document.
QString documentoNeiMessaggi(const RigaGenScad &r) {
    return QStringLiteral("n° ") + r.NDocumento + QStringLiteral(" del ") + formati::data(r.DataDocumento) +
           QStringLiteral(" (Linea ") + r.Linea + QLatin1Char(')');
}

} // namespace

// ---------------------------------------------------------------- analysis

TAnalisiFatture::TAnalisiFatture(TDataModuleQuiralF &dm, TipoGenScad tipo) : dm_(dm), tipo_(tipo) {}

// Blank dates are allowed and simply set no bound. Text that does not parse is refused together
// with the field to correct. A start later than the end is refused with no field. Equal dates
// pass, because only a strictly earlier end fails.
std::optional<std::pair<CampoFiltroGenScad, QString>> TAnalisiFatture::ControllaFiltro(const FiltroGenScad &f) {
    const QString iniziale = f.DataIniziale.trimmed();
    const QString finale = f.DataFinale.trimmed();
    const auto dataIniziale = formati::leggiData(iniziale);
    if (!iniziale.isEmpty() && !dataIniziale)
        return std::pair{CampoFiltroGenScad::DataIniziale, QStringLiteral("Specificare una data iniziale valida")};
    const auto dataFinale = formati::leggiData(finale);
    if (!finale.isEmpty() && !dataFinale)
        return std::pair{CampoFiltroGenScad::DataFinale, QStringLiteral("Specificare una data finale valida")};
    if (dataIniziale && dataFinale && *dataFinale < *dataIniziale)
        return std::pair{CampoFiltroGenScad::Nessuno, QStringLiteral("Il periodo indicato non è valido")};
    return std::nullopt;
}

// caricata_ goes back to false, so GeneraScad refuses to run until a later load finishes.
void TAnalisiFatture::Svuota() {
    righe_.clear();
    esito_.clear();
    TotaleTrovati = TotaleConAvvisi = TotaleConAnomalie = TotaleDaGenerare = 0;
    caricata_ = false;
}

void TAnalisiFatture::CaricaAnteprima(const FiltroGenScad &filtro, Avanzamento &avanzamento) {
    // Clearing first means a load that throws midway leaves caricata_ false. The window wrapper
    // then clears again to discard the rows read so far.
    Svuota();
    esito_ << QStringLiteral("Inizio analisi documenti");
    FaseAvanzamento notifica(avanzamento, QStringLiteral("Caricamento anteprima in corso"));

    const Genere &g = genere(tipo_);
    const bool clienti = perClienti(tipo_);
    TTabXForm &sessione = dm_.TabX();
    // The alternative person code is read only for customers, and only when the parameter is
    // exactly "1".
    codiceAlternativo_ = clienti && sessione.ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");

    QStringList righe{
        QStringLiteral("SELECT"),
        QStringLiteral("  F.ID, F.LINEA, F.DATADOCUMENTO, F.NDOCUMENTO, F.PAGAMENTO, F.%1 AS CODICEPERSONAFATTURA,")
            .arg(L(g.colonnaPersona)),
        QStringLiteral("  P.CODICE AS CODICEPAGAMENTO, P.DESCRIZIONE AS DESCRIZIONEPAGAMENTO,"),
        QStringLiteral("  COALESCE(P.RICHIEDENCONTOCORRENTE,0) AS RICHIEDENCONTOCORRENTE,"),
        QStringLiteral("  T.TIPODOCUMENTO, T.FATTURANOTACREDITO,"),
        QStringLiteral("  F.NCONTOCORRENTE, F.DECORRENZAPAGAMENTO, F.RITACC, F.TOTNETTODAPAGARE, F.TOTALEDOCUMENTO,"),
        QStringLiteral("  F.TOTALEIVA, F.CODICEBANCA, F.BANCA, F.CODICEBANCAABI, F.CODICESPORTELLOCAB,"),
        QStringLiteral("  C.CIN, C.CODICEIBAN, C.CODICE AS %1").arg(L(g.aliasPersona)),
    };
    if (clienti) {
        // The base column list ends without a comma, so one is added before the customer columns
        // are appended.
        righe.last() += QLatin1Char(',');
        // IIF turns the customer's SPESEINCASSO into a 0/1 flag: 1 only above 2, and 0 for NULL or
        // any value up to 2. The run reads this flag as PrevisteSpeseBancarie.
        righe << QStringLiteral("  C.NSBANCA, IIF(COALESCE(C.SPESEINCASSO,0)>2,1,0) AS SPESEINCASSO, F.SPESEBANCARIE,")
              << QStringLiteral("  C.INFO10 AS CODICEALTERNATIVO");
    }
    righe << QStringLiteral("FROM %1 F").arg(L(g.documenti))
          << QStringLiteral("LEFT JOIN PAGAMENT P ON P.CODICE=F.PAGAMENTO")
          << QStringLiteral("LEFT JOIN TIPIDOC T ON T.LINEA=F.LINEA AND T.TIPODOCUMENTO=F.TIPODOCUMENTO")
          << QStringLiteral("LEFT JOIN %1 C ON C.CODICE=F.%2").arg(L(g.persone), L(g.colonnaPersona))
          << QStringLiteral("WHERE F.ID IS NOT NULL");
    // Each filter adds its clause and its value in the same step, so the values always follow the
    // order of the "?" marks.
    db::Valori parametri;
    if (!filtro.Linea.isEmpty()) {
        righe << QStringLiteral("AND F.LINEA=?");
        parametri.emplace_back(filtro.Linea);
    }
    // A date that does not parse adds no clause at all. This matters on paths that skip
    // ControllaFiltro, such as GeneraScadenzeFinoA.
    if (const auto d = formati::leggiData(filtro.DataIniziale.trimmed())) {
        righe << QStringLiteral("AND F.DATADOCUMENTO>=?");
        parametri.emplace_back(*d);
    }
    if (const auto d = formati::leggiData(filtro.DataFinale.trimmed())) {
        righe << QStringLiteral("AND F.DATADOCUMENTO<=?");
        parametri.emplace_back(*d);
    }
    // Document numbers are text and compare as text ("10" lies between "1"
    // and "2"); the cast lets a bound longer than the column compare too.
    if (!filtro.NumeroIniziale.isEmpty()) {
        righe << QStringLiteral("AND F.NDOCUMENTO>=") + db::kParametroTesto;
        parametri.emplace_back(formati::apiciInAccenti(filtro.NumeroIniziale));
    }
    if (!filtro.NumeroFinale.isEmpty()) {
        righe << QStringLiteral("AND F.NDOCUMENTO<=") + db::kParametroTesto;
        parametri.emplace_back(formati::apiciInAccenti(filtro.NumeroFinale));
    }
    // The rows, and so the report, come out grouped by line, then by date, then by number compared
    // as text.
    righe << QStringLiteral("ORDER BY F.LINEA, F.DATADOCUMENTO, F.NDOCUMENTO");

    // A read of its own, so that the preview shows the invoices as they are
    // now, whatever the session's main transaction saw when it started.
    db::Connection &connessione = sessione.IBDatabase1;
    db::Transaction lettura(connessione, db::bitTpb(db::OpzioneTpb::Concurrency) | db::bitTpb(db::OpzioneTpb::Read));
    lettura.start();
    const db::Istruzione elenco(righe, parametri);
    // The count runs in the same snapshot as the cursor, so it equals the number of rows the loop
    // fetches and the progress reaches 100 on the last one.
    const qint64 totale = elenco.conta(connessione, lettura);
    const auto cursore = elenco.apri(connessione, lettura);
    db::Statement &q = *cursore;

    // Columns are looked up by name once, not per row. The four customer columns at the end are
    // read only under 'clienti', where the query selects them.
    const int cId = q.indiceColonna(QStringLiteral("ID"));
    const int cLinea = q.indiceColonna(QStringLiteral("LINEA"));
    const int cData = q.indiceColonna(QStringLiteral("DATADOCUMENTO"));
    const int cNumero = q.indiceColonna(QStringLiteral("NDOCUMENTO"));
    const int cPagamento = q.indiceColonna(QStringLiteral("PAGAMENTO"));
    const int cPersonaFattura = q.indiceColonna(QStringLiteral("CODICEPERSONAFATTURA"));
    const int cCodicePagamento = q.indiceColonna(QStringLiteral("CODICEPAGAMENTO"));
    const int cDescrizionePagamento = q.indiceColonna(QStringLiteral("DESCRIZIONEPAGAMENTO"));
    const int cRichiedeConto = q.indiceColonna(QStringLiteral("RICHIEDENCONTOCORRENTE"));
    const int cTipo = q.indiceColonna(QStringLiteral("TIPODOCUMENTO"));
    const int cNotaCredito = q.indiceColonna(QStringLiteral("FATTURANOTACREDITO"));
    const int cConto = q.indiceColonna(QStringLiteral("NCONTOCORRENTE"));
    const int cDecorrenza = q.indiceColonna(QStringLiteral("DECORRENZAPAGAMENTO"));
    const int cRitAcc = q.indiceColonna(QStringLiteral("RITACC"));
    const int cNetto = q.indiceColonna(QStringLiteral("TOTNETTODAPAGARE"));
    const int cTotale = q.indiceColonna(QStringLiteral("TOTALEDOCUMENTO"));
    const int cIva = q.indiceColonna(QStringLiteral("TOTALEIVA"));
    const int cBanca = q.indiceColonna(QStringLiteral("CODICEBANCA"));
    const int cDescrBanca = q.indiceColonna(QStringLiteral("BANCA"));
    const int cAbi = q.indiceColonna(QStringLiteral("CODICEBANCAABI"));
    const int cCab = q.indiceColonna(QStringLiteral("CODICESPORTELLOCAB"));
    const int cCin = q.indiceColonna(QStringLiteral("CIN"));
    const int cIban = q.indiceColonna(QStringLiteral("CODICEIBAN"));
    const int cPersona = q.indiceColonna(L(g.aliasPersona));
    const int cNsBanca = q.indiceColonna(QStringLiteral("NSBANCA"));
    const int cSpeseIncasso = q.indiceColonna(QStringLiteral("SPESEINCASSO"));
    const int cSpese = q.indiceColonna(QStringLiteral("SPESEBANCARIE"));
    const int cAlternativo = q.indiceColonna(QStringLiteral("CODICEALTERNATIVO"));

    // One list is reused for every invoice; each lookup below fills it again.
    ArrayOfScadenze esistenti;
    while (q.fetch()) {
        ++TotaleTrovati;
        // Progress as a percentage of the rows found, for example the 50th of 200 gives 25. The
        // guard avoids a division by zero on an empty count.
        if (totale > 0) avanzamento.posizione(static_cast<int>(std::lround(TotaleTrovati * 100.0 / totale)));

        RigaGenScad r;
        r.ID = q.intero(cId);
        r.Linea = q.testo(cLinea);
        r.DataDocumento = q.data(cData);
        r.NDocumento = q.testo(cNumero);
        r.CodicePersona = q.testo(cPersonaFattura);
        QStringList avvisi, anomalie;

        // An invoice without a date skips the existence lookup and goes straight to its other
        // checks.
        if (!r.DataDocumento.isValid()) {
            // Without a date the invoice's installments could never be
            // found again: it is reported, not generated.
            anomalie << QStringLiteral("Data documento mancante");
        } else {
            // A customer's installments are found by date, number and line; a supplier's also by
            // the supplier's code.
            if (clienti)
                dm_.CaricaScadCliDocumento(formati::data(r.DataDocumento), r.NDocumento, esistenti, r.Linea);
            else
                dm_.CaricaScadForDocumento(formati::data(r.DataDocumento), r.NDocumento, esistenti, r.CodicePersona,
                                           r.Linea);
            // An invoice that already has installments is counted among those found but goes
            // nowhere else: it is not in the rows, not in the report, and not in any other total.
            if (!esistenti.empty()) continue;
        }

        r.CodicePagamento = q.intero(cPagamento);
        // The join finds no payment terms: the code on the invoice names no row of PAGAMENT.
        if (q.isNull(cCodicePagamento)) {
            anomalie << QStringLiteral("Pagamento non riconosciuto");
        } else {
            r.DescrizionePagamento = q.testo(cDescrizionePagamento);
            // An account number is required only when the terms ask for one; otherwise the
            // invoice's number is not read.
            if (q.intero(cRichiedeConto) == 1) {
                r.NContoCorrente = q.testo(cConto);
                if (r.NContoCorrente.isEmpty()) anomalie << QStringLiteral("N° conto corrente mancante");
            }
        }

        // A FATTURANOTACREDITO of "N" gives "NOTA CRED."; any other value gives "FATTURA".
        if (q.isNull(cTipo)) anomalie << QStringLiteral("Tipo documento non riconosciuto");
        else r.TipoDocumento = q.testo(cNotaCredito) == QLatin1String("N") ? QStringLiteral("NOTA CRED.")
                                                                           : QStringLiteral("FATTURA");

        const QDate decorrenza = q.data(cDecorrenza);
        // A stored start date counts only if it is later than 1900-01-01. Otherwise one is
        // computed from the payment terms and the document date, which gives a warning. If that is
        // impossible, it is an anomaly.
        if (decorrenza.isValid() && decorrenza > kNessunaDecorrenza) {
            r.DecorrenzaPagamento = decorrenza;
        } else {
            QDate calcolata;
            try {
                calcolata = dm_.CalcolaDecorrenzaPagamento(r.CodicePagamento, r.DataDocumento);
            } catch (const Errore &) {
                // A start day the month does not have: no start date.
            }
            if (calcolata.isValid()) {
                r.DecorrenzaPagamento = calcolata;
                avvisi << QStringLiteral("Data decorrenza calcolata");
            } else {
                anomalie << QStringLiteral("Impossibile stabilire la data decorrenza");
            }
        }

        // With a withholding above zero the installments share the net amount, otherwise the
        // document total. For example, a total of 1220.00 with a withholding of 200.00 and a net
        // of 1020.00 gives 1020.00.
        r.TotaleDaPagare = q.centesimi(cRitAcc) > Centesimi() ? q.centesimi(cNetto) : q.centesimi(cTotale);
        r.TotaleIva = q.centesimi(cIva);

        r.CodiceBanca = q.intero(cBanca);
        r.Banca = q.testo(cDescrBanca);
        r.CodiceBancaABI = q.testo(cAbi);
        r.CodiceSportelloCAB = q.testo(cCab);
        // Incomplete bank details only warn; they do not block generation.
        if (r.Banca.isEmpty() || r.CodiceBancaABI.isEmpty() || r.CodiceSportelloCAB.isEmpty())
            avvisi << QStringLiteral("Coordinate bancarie incomplete");
        r.CIN = q.testo(cCin);
        r.CodiceIBAN = q.testo(cIban);

        if (q.isNull(cPersona)) anomalie << L(g.personaMancante);
        if (clienti) {
            if (codiceAlternativo_) r.CodicePersonaAlternativo = q.testo(cAlternativo);
            // Customer-only values: the 0/1 charges flag, the charges already on the invoice and
            // the bank of the company's own.
            r.PrevisteSpeseBancarie = q.intero(cSpeseIncasso);
            r.SpeseBancarie = q.centesimi(cSpese);
            r.CodiceNsBanca = q.intero(cNsBanca);
        }

        // The empty first line separates each document's entry from the one before it in the
        // report.
        const QStringList documento{QString(), rigaDocumento(tipo_, r)};
        // Anomalies win over warnings. A row with both is marked as having anomalies, appears in
        // the report only under its anomalies and is not counted among those with warnings.
        // TotaleDaGenerare counts every row without anomalies, with or without warnings.
        if (!anomalie.isEmpty()) {
            r.Status = kGenScadConAnomalie;
            // The texts are joined with commas and cut to kLunghezzaAvvisiGenScad characters.
            r.Errori = anomalie.join(QStringLiteral(", ")).left(kLunghezzaAvvisiGenScad);
            ++TotaleConAnomalie;
            esito_ << documento << QStringLiteral("Anomalie:");
            for (const QString &a : anomalie) esito_ << QStringLiteral("- ") + a;
        } else {
            ++TotaleDaGenerare;
            if (!avvisi.isEmpty()) {
                r.Status = kGenScadConAvvisi;
                ++TotaleConAvvisi;
                esito_ << documento << QStringLiteral("Avvisi (non bloccanti):");
                for (const QString &a : avvisi) esito_ << QStringLiteral("- ") + a;
            }
        }
        if (!avvisi.isEmpty()) r.Avvisi = avvisi.join(QStringLiteral(", ")).left(kLunghezzaAvvisiGenScad);
        // Rows with anomalies are kept too, so the preview shows them; Esegui skips them.
        righe_.push_back(std::move(r));
    }
    q.close();
    lettura.commit();

    esito_ << QString() << QStringLiteral("Analisi documenti terminata")
           << QStringLiteral("> Totale documenti trovati: ") + TGenScadDati::FormattaNumero(TotaleTrovati)
           << QStringLiteral("> Totale documenti con avvisi: ") + TGenScadDati::FormattaNumero(TotaleConAvvisi)
           << QStringLiteral("> Totale documenti con anomalie: ") + TGenScadDati::FormattaNumero(TotaleConAnomalie)
           << QStringLiteral("> Totale documenti con scadenze da generare: ") +
                  TGenScadDati::FormattaNumero(TotaleDaGenerare);
    // Set only at the very end: any exception before this leaves the analysis marked as not
    // loaded.
    caricata_ = true;
}

// ---------------------------------------------------------------- generation run

TGenerazioneScadenze::TGenerazioneScadenze(TDataModuleQuiralF &dm, TipoGenScad tipo) : dm_(dm), tipo_(tipo) {}

// Returns true only after everything has been committed. Each failure shows its message and
// returns false, leaving the write transaction uncommitted. The rows that get charges keep their
// updated amounts even when a later step fails.
bool TGenerazioneScadenze::Esegui(std::vector<RigaGenScad> &righe, bool assegnaSpeseBancarie,
                                  Avanzamento &avanzamento) {
    // The counters describe only this call, because they are reset here.
    DocumentiGenerati = RateInserite = DocumentiGiaGenerati = DocumentiInUso = 0;
    const Genere &g = genere(tipo_);
    const bool clienti = perClienti(tipo_);
    TTabXForm &sessione = dm_.TabX();
    Messaggi &messaggi = dm_.messaggi();
    db::Connection &connessione = sessione.IBDatabase1;

    // Every write of the run goes into this one transaction, committed once
    // at the end: a failure, or the program ending halfway, leaves nothing.
    // It starts now, so that it sees the invoices as they are when the run
    // begins. Each invoice's installments are looked for again, then the
    // invoice row is updated in it before its installments are written.
    // Another run updates the invoice before it writes the installments and
    // commits both at once: if it committed before the check here, the check
    // sees its installments; if it committed later (so after this
    // transaction began) or has not committed yet, the update here fails
    // with a conflict. Of two runs at once only one writes each invoice.
    db::Transaction lavoro(connessione, db::kMascheraConcurrencyNoWait);
    // The check reads what is committed now, so that installments written
    // by any program since the analysis are seen.
    db::Transaction controllo(connessione, db::bitTpb(db::OpzioneTpb::ReadCommitted) |
                                               db::bitTpb(db::OpzioneTpb::RecVersion) |
                                               db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::NoWait));
    // If either transaction cannot start, the run stops before any statement is prepared.
    try {
        lavoro.start();
        controllo.start();
    } catch (const db::DbError &e) {
        messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze:\r\n") + e.messaggio());
        return false;
    }

    // The charges update goes through the run's own transaction, so it commits or disappears
    // together with the installments.
    TDataModuleDocF documenti(sessione, messaggi, &lavoro);

    // The hold and the inserts write in 'lavoro'; the existence check reads in 'controllo'.
    db::Statement blocco(connessione, lavoro);
    db::Statement esistenti(connessione, controllo);
    db::Statement inserimento(connessione, lavoro);

    // The columns a generated installment fills, in the order they are
    // bound below; the others stay NULL. The installment's number comes
    // from the kind's generator, its payment type from its payment terms,
    // and its marks start at 0.
    const rate::Tabella tabellaRate = clienti ? rate::Tabella::ScadCli : rate::Tabella::ScadFor;
    const QString tabella = rate::Nome(tabellaRate);
    QStringList colonne{QStringLiteral("CODICEINTERNO"),   QStringLiteral("DATADOCUMENTO"),
                        QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("LINEADOCUMENTO"),
                        QStringLiteral("NUMERORATA"),      QStringLiteral("IDDOCUMENTO"),
                        QStringLiteral("CODICEPERSONA"),   QStringLiteral("CODICEPERSONAALTERNATIVO"),
                        QStringLiteral("TOTALERATE"),      QStringLiteral("DATASCADENZA"),
                        QStringLiteral("CODICEPAGAMENTO"), QStringLiteral("TIPOPAGAMENTO"),
                        QStringLiteral("IMPORTORATA"),     QStringLiteral("IMPORTODOCUMENTO"),
                        QStringLiteral("CODICEBANCAAPPOGGIO"), QStringLiteral("DESCRIZIONEBANCA"),
                        QStringLiteral("CODICEBANCAABI"),  QStringLiteral("CODICESPORTELLOCAB"),
                        QStringLiteral("NCONTOCORRENTE"),  QStringLiteral("CIN"),
                        QStringLiteral("CODICEIBAN"),      QStringLiteral("CODICENSBANCA"),
                        QStringLiteral("TIPODOC"),         QStringLiteral("EMESSARICHIESTAPAGAMENTO"),
                        QStringLiteral("PAGATO"),          QStringLiteral("CONTABILIZZATO"),
                        QStringLiteral("CONTABILIZZATO_INS"), QStringLiteral("CONTABILIZZATO_PAGINS")};
    // Columns the table lacks are dropped before the expressions are built, so the two lists stay
    // aligned. The generator and the constant columns take no parameter. CODICEPERSONAALTERNATIVO
    // is the only bound column that the binding below checks for.
    colonne.removeIf([tabellaRate](const QString &c) { return !rate::Ha(tabellaRate, c); });
    QStringList espressioni;
    for (const QString &c : colonne) {
        // Each empty expression takes one bound parameter, in column order. The TIPOPAGAMENTO
        // sub-select takes one more.
        if (c == QLatin1String("CODICEINTERNO")) espressioni << QStringLiteral("GEN_ID(%1,1)").arg(L(g.generatore));
        else if (c == QLatin1String("TIPOPAGAMENTO"))
            espressioni << QStringLiteral("(SELECT TIPOPAGAMENTO FROM PAGAMENT WHERE CODICE=?)");
        else if (c.startsWith(QLatin1String("EMESSA")) || c == QLatin1String("PAGATO") ||
                 c.startsWith(QLatin1String("CONTABILIZZATO")))
            espressioni << QStringLiteral("0");
        else espressioni << QString();
    }
    const bool codiceAlternativo = colonne.contains(QLatin1String("CODICEPERSONAALTERNATIVO"));

    try {
        // FIRST 1 is enough, because only whether an installment exists matters. The line matches
        // either the invoice's line or kNoLinea.
        QString sqlEsistenti = QStringLiteral("SELECT FIRST 1 CODICEINTERNO FROM %1\n"
                                              "WHERE DATADOCUMENTO=?\n"
                                              "AND NUMERODOCUMENTO=?\n"
                                              "AND (LINEADOCUMENTO=? OR LINEADOCUMENTO=?)")
                                   .arg(tabella);
        if (!clienti) sqlEsistenti += QStringLiteral("\nAND CODICEPERSONA=?");
        esistenti.prepare(sqlEsistenti, false);
        // A no-op update holds the invoice like any other lock of the module.
        blocco.prepare(QStringLiteral("UPDATE %1 SET\nID=ID\nWHERE\n  ID=?").arg(L(g.documenti)), false);
        inserimento.prepare(rate::Inserimento(tabellaRate, colonne, espressioni), false);
    } catch (const db::DbError &e) {
        messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze:\r\n") + e.messaggio());
        return false;
    }

    // Each set of payment terms is read once per run: thousands of invoices
    // share a handful of them.
    std::map<int, std::optional<TPagamento>> pagamenti;
    // Terms that cannot be decoded are cached as empty, so an unknown code is looked up once and
    // then fails at step 2 every time. The reference stays valid because inserting into a std::map
    // never moves existing entries.
    auto termini = [this, &pagamenti](int codice) -> const std::optional<TPagamento> & {
        auto trovato = pagamenti.find(codice);
        if (trovato == pagamenti.end()) {
            TPagamento p;
            std::optional<TPagamento> letti;
            if (dm_.DecodificaPagamento(codice, p)) letti = p;
            trovato = pagamenti.emplace(codice, std::move(letti)).first;
        }
        return trovato->second;
    };

    // The charges of each set of terms, read once per run too.
    std::map<int, Centesimi> speseLette;
    // A database error while reading the charges reaches the catch of step 1, like an error of the
    // update itself.
    auto speseDelPagamento = [&documenti, &speseLette](int codice) {
        auto trovate = speseLette.find(codice);
        if (trovate == speseLette.end())
            trovate = speseLette.emplace(codice, documenti.CalcolaSpeseBancarie(codice)).first;
        return trovate->second;
    };

    const int quante = static_cast<int>(righe.size());
    ArrayOfScadenze scadenze;
    for (int i = 0; i < quante; ++i) {
        // The progress counts every row, including those skipped. With no rows the loop never
        // runs, so there is no division by zero.
        avanzamento.posizione(static_cast<int>(std::lround((i + 1) * 100.0 / quante)));
        RigaGenScad &r = righe[static_cast<size_t>(i)];
        // Rows with anomalies are skipped without being counted anywhere.
        if (r.Status == kGenScadConAnomalie) continue;
        const QString documento = documentoNeiMessaggi(r);
        // An invoice with a blank line writes, and is checked, under kNoLinea.
        const QString lineaScadenze = r.Linea.isEmpty() ? kNoLinea : r.Linea;

        // 0. Someone may have generated the invoice since the analysis.
        try {
            // The values follow the "?" marks of sqlEsistenti: date, number, the two lines, then
            // the supplier only for suppliers.
            esistenti.set(0, r.DataDocumento).set(1, formati::apiciInAccenti(r.NDocumento));
            esistenti.set(2, formati::apiciInAccenti(lineaScadenze)).set(3, kNoLinea);
            if (!clienti) esistenti.set(4, formati::apiciInAccenti(r.CodicePersona));
            esistenti.execute();
            // 'controllo' is read-committed, so this also sees installments another program
            // committed after 'lavoro' started.
            const bool giaGenerato = esistenti.fetch();
            esistenti.close();
            if (giaGenerato) {
                ++DocumentiGiaGenerati;
                continue;
            }
        } catch (const db::DbError &e) {
            esistenti.close();
            messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze per il documento ") +
                            documento + QStringLiteral(":\r\n") + e.messaggio());
            return false;
        }

        // 1. The invoice is held for the rest of the run: by the update of
        // its bank charges and totals when it gets charges, by a no-op
        // update otherwise. (One update, not a lock and then an update: a
        // second update of a row in one transaction costs several times the
        // first.) An invoice held or just changed by another user (another
        // run generating it, most likely) is left to them, and stays in the
        // preview if they end up not generating it.
        Centesimi importo;
        // Charges are assigned only to customers, only on request, only when the customer's flag
        // is 1 and only when the invoice has no charges yet.
        if (clienti && assegnaSpeseBancarie && r.PrevisteSpeseBancarie == 1 && r.SpeseBancarie.zero()) {
            try {
                // Terms without charges leave the invoice as it is.
                importo = speseDelPagamento(r.CodicePagamento);
                if (!importo.zero()) {
                    TDataModuleDocF::TotaliFattura t;
                    // With commit false, the update stays in 'lavoro'. A false result has already
                    // shown its reason, and the run stops.
                    if (!documenti.CalcolaImportiTotaliFattura(r.ID, false, importo, t)) {
                        messaggi.avviso(QStringLiteral("Generazione scadenze fallita per il documento ") + documento);
                        return false;
                    }
                    // The same rule as in the analysis, applied to the recomputed totals, so the
                    // installments add up to the invoice's new amount.
                    r.TotaleDaPagare = t.RitAcc > Centesimi() ? t.TotNettoDaPagare : t.TotaleDocumento;
                    r.TotaleIva = t.TotaleIva;
                    r.SpeseBancarie = importo;
                }
            } catch (const db::DbError &e) {
                // An invoice held by another user is skipped and counted; nothing of it is
                // written.
                if (e.conflittoDiLock()) {
                    ++DocumentiInUso;
                    continue;
                }
                messaggi.errore(QStringLiteral("Errore interno durante l'assegnazione delle spese bancarie al documento ") +
                                documento + QStringLiteral(":\r\n") + e.messaggio());
                return false;
            }
        }
        // Zero when no charges were assigned or the terms carry none. Then the no-op update does
        // the holding instead.
        if (importo.zero()) {
            try {
                blocco.set(0, r.ID).execute();
                // No row updated means the invoice was deleted since the analysis. This is thrown
                // and handled by the catch below.
                if (blocco.rowsAffected() != 1)
                    throw db::DbError(QStringLiteral("Il documento non è più presente in archivio"));
            } catch (const db::DbError &e) {
                if (e.conflittoDiLock()) {
                    ++DocumentiInUso;
                    continue;
                }
                messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze per il documento ") +
                                documento + QStringLiteral(":\r\n") + e.messaggio());
                return false;
            }
        }

        // 2. The installments from the payment terms.
        try {
            const std::optional<TPagamento> &pagamento = termini(r.CodicePagamento);
            // Terms missing from PAGAMENT stop the whole run with the unrecognized-terms text, not
            // just this invoice.
            if (!pagamento) throw Errore(calcolo::PagamentoNonRiconosciuto(r.CodicePagamento));
            // The installments come from the terms, the company's own bank, the amount due, the
            // VAT and the start date of the row.
            scadenze = calcolo::Scadenze(*pagamento, r.CodiceNsBanca, r.TotaleDaPagare, r.TotaleIva,
                                         r.DecorrenzaPagamento);
        } catch (const Errore &e) {
            messaggi.avviso(QStringLiteral("Generazione scadenze fallita per il documento ") + documento +
                            QStringLiteral(":\r\n") + e.testo());
            return false;
        } catch (const db::DbError &e) {
            messaggi.avviso(QStringLiteral("Generazione scadenze fallita per il documento ") + documento +
                            QStringLiteral(":\r\n") + e.messaggio());
            return false;
        }

        // 3. One row per installment.
        try {
            // The binding order follows 'colonne' without the generator and the constant columns.
            // A change to either list must be matched here.
            for (const TScadenza &s : scadenze) {
                int p = 0;
                inserimento.set(p++, r.DataDocumento);
                inserimento.set(p++, formati::apiciInAccenti(r.NDocumento));
                inserimento.set(p++, formati::apiciInAccenti(lineaScadenze));
                inserimento.set(p++, static_cast<int>(s.NRata));
                inserimento.set(p++, r.ID);
                inserimento.set(p++, formati::apiciInAccenti(r.CodicePersona));
                if (codiceAlternativo) testoONull(inserimento, p++, r.CodicePersonaAlternativo);
                // TOTALERATE is the number of installments computed for this invoice.
                inserimento.set(p++, static_cast<int>(scadenze.size()));
                inserimento.set(p++, s.DataScadenza);
                inserimento.set(p++, r.CodicePagamento);
                inserimento.set(p++, r.CodicePagamento); // the payment type's sub-select
                inserimento.set(p++, s.Importo);
                inserimento.set(p++, r.TotaleDaPagare);
                interoONull(inserimento, p++, r.CodiceBanca);
                testoONull(inserimento, p++, r.Banca);
                testoONull(inserimento, p++, r.CodiceBancaABI);
                testoONull(inserimento, p++, r.CodiceSportelloCAB);
                testoONull(inserimento, p++, r.NContoCorrente);
                testoONull(inserimento, p++, r.CIN);
                testoONull(inserimento, p++, r.CodiceIBAN);
                interoONull(inserimento, p++, clienti ? r.CodiceNsBanca : 0);
                // TIPODOC is 1 for a credit note and 0 otherwise.
                inserimento.set(p++, r.notaCredito() ? 1 : 0);
                inserimento.execute();
                ++RateInserite;
            }
        } catch (const db::DbError &e) {
            messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze per il documento ") +
                            documento + QStringLiteral(":\r\n") + e.messaggio());
            return false;
        }
        ++DocumentiGenerati;
    }

    // 'controllo' only read, so its commit just ends it. 'lavoro' commits last, making every hold,
    // charge and installment of the run visible at once.
    try {
        esistenti.close();
        controllo.commit();
        lavoro.commit();
    } catch (const db::DbError &e) {
        messaggi.errore(QStringLiteral("Errore interno durante la generazione delle scadenze:\r\n") + e.messaggio());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- window operations

TGenScadDati::TGenScadDati(TDataModuleQuiralF &dm, TipoGenScad tipo) : dm_(dm), analisi_(dm, tipo) {}

// Dots group the digits in threes from the right. For 1234567: i=4 gives "1234.567", then i=1
// gives "1.234.567"; -1234 gives "-1.234"; numbers under 1000 stay as they are.
QString TGenScadDati::FormattaNumero(qint64 n) {
    QString cifre = QString::number(n < 0 ? -n : n);
    for (int i = static_cast<int>(cifre.size()) - 3; i > 0; i -= 3) cifre.insert(i, QLatin1Char('.'));
    return n < 0 ? QLatin1Char('-') + cifre : cifre;
}

// The names of the lines of this kind's LINEE type, in name order, read in a short transaction of
// their own.
QStringList TGenScadDati::Linee() {
    QStringList linee;
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c);
    db::Statement q(c, tr, QStringLiteral("SELECT NOME FROM LINEE\nWHERE TIPO=?\nORDER BY NOME"));
    q.set(0, L(genere(Tipo()).tipoLinea)).execute();
    while (q.fetch()) linee << q.testo(0);
    q.close();
    tr.commit();
    return linee;
}

QString TGenScadDati::UltimaLinea() { return dm_.TabX().ValoreTabX(L(genere(Tipo()).ultimaLinea), true); }

// On failure the rows read so far are cleared, so neither the preview nor GeneraScad can use a
// half-loaded analysis. Only the two exception types named here are caught.
bool TGenScadDati::caricaAnteprima(const FiltroGenScad &filtro, Avanzamento &avanzamento) {
    try {
        analisi_.CaricaAnteprima(filtro, avanzamento);
        return true;
    } catch (const db::DbError &e) {
        analisi_.Svuota();
        dm_.messaggi().errore(QStringLiteral("Errore interno durante il caricamento dell'anteprima:\r\n") + e.messaggio());
    } catch (const Errore &e) {
        analisi_.Svuota();
        dm_.messaggi().errore(QStringLiteral("Errore interno durante il caricamento dell'anteprima:\r\n") + e.testo());
    }
    return false;
}

bool TGenScadDati::AnalizzaFatture(const FiltroGenScad &filtro, Avanzamento &avanzamento) {
    // Reset on every call, so the window moves the focus only for a refusal of this call.
    CampoErrato = CampoFiltroGenScad::Nessuno;
    if (const auto rifiuto = TAnalisiFatture::ControllaFiltro(filtro)) {
        CampoErrato = rifiuto->first;
        dm_.messaggi().avviso(rifiuto->second);
        return false;
    }
    // Saved only when the filter is valid; GeneraScad reloads the preview and saves the last line
    // from it.
    ultimoFiltro_ = filtro;
    return caricaAnteprima(filtro, avanzamento);
}

TGenScadDati::Esito TGenScadDati::GeneraScad(bool assegnaSpeseBancarie, Avanzamento &avanzamento) {
    Messaggi &messaggi = dm_.messaggi();
    // Without a completed load, or with no rows left after dropping the invoices that already have
    // installments, there is nothing to run.
    if (!analisi_.Caricata() || analisi_.Righe().empty()) {
        messaggi.avviso(QStringLiteral("Nessun documento da elaborare visualizzato in anteprima"));
        return Esito::NessunDocumento;
    }
    // Every row has anomalies.
    if (analisi_.TotaleDaGenerare == 0) {
        messaggi.avviso(QStringLiteral(
            "Non è stato trovato nessun documento per il quale sia possibile effettuare la generazione scadenze"));
        return Esito::NessunDocumento;
    }
    const QString domanda = QStringLiteral("Effettuare la generazione scadenze per i ") +
                            FormattaNumero(analisi_.TotaleDaGenerare) +
                            QStringLiteral(" documenti senza anomalie visualizzati in anteprima?\r\n") +
                            (assegnaSpeseBancarie ? QStringLiteral("(Con assegnazione delle spese bancarie)")
                                                  : QStringLiteral("(Senza assegnazione delle spese bancarie)"));
    // A refusal writes nothing and leaves the preview as it is.
    if (!messaggi.domanda(domanda)) return Esito::NonConfermata;

    TGenerazioneScadenze generazione(dm_, Tipo());
    bool riuscita = false;
    {
        // The progress phase ends with this scope, before the summary is shown.
        FaseAvanzamento notifica(avanzamento, QStringLiteral("Generazione scadenze in corso"));
        riuscita = generazione.Esegui(analisi_.Righe(), assegnaSpeseBancarie, avanzamento);
    }
    if (riuscita) {
        // The line is saved as the user's last one only after a successful run; a filter without a
        // line saves it blank.
        dm_.TabX().SettaValoreTabX(L(genere(Tipo()).ultimaLinea), ultimoFiltro_.Linea, true);
        QString testo = QStringLiteral("Elaborazione completata");
        if (generazione.DocumentiGiaGenerati > 0)
            testo += QStringLiteral("\r\nDocumenti saltati perché le loro scadenze sono state generate nel frattempo: ") +
                     FormattaNumero(generazione.DocumentiGiaGenerati);
        if (generazione.DocumentiInUso > 0)
            testo += QStringLiteral("\r\nDocumenti saltati perché in elaborazione da parte di un altro utente: ") +
                     FormattaNumero(generazione.DocumentiInUso);
        messaggi.informazione(testo);
    }
    // The preview is reloaded after success and failure alike. Generated invoices now have
    // installments and drop out, while skipped or failed ones stay.
    caricaAnteprima(ultimoFiltro_, avanzamento);
    return riuscita ? Esito::Completata : Esito::Fallita;
}

// ---------------------------------------------------------------- demo installation

bool GeneraScadenzeFinoA(TDataModuleQuiralF &dm, const QDate &dataFinale) {
    // Runs with no progress display: sales invoices first, then purchase invoices, with charges
    // assigned, filtered only by the end date. A failure stops the loop, but a sales run already
    // committed stays.
    Avanzamento nessuno;
    for (TipoGenScad tipo : {TipoGenScad::Fatture, TipoGenScad::FattureCarico}) {
        TAnalisiFatture analisi(dm, tipo);
        FiltroGenScad filtro;
        filtro.DataFinale = formati::data(dataFinale);
        try {
            analisi.CaricaAnteprima(filtro, nessuno);
        } catch (const db::DbError &e) {
            dm.messaggi().errore(QStringLiteral("Errore interno durante il caricamento dell'anteprima:\r\n") +
                                 e.messaggio());
            return false;
        }
        TGenerazioneScadenze generazione(dm, tipo);
        if (!generazione.Esegui(analisi.Righe(), true, nessuno)) return false;
    }
    return true;
}
