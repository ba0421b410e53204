/*
 * Validates a monthly due-date filter, checks the month's installments against the invoice
 * register and copies them into the user's summary table, for customers or suppliers as the party
 * descriptor selects. The controller runs every action in one order: Valida, ControllaPresenza,
 * Verifica, Popola and, for a print, the print object last. Presence and verification only read,
 * in transactions that are never committed. Population deletes and then inserts in two separate
 * committed transactions. esegui turns EAvviso, EErrore and db::DbError into a TMessaggio, so
 * callers get an outcome instead of an exception.
 */
#include "RiepScadDati.h"

#include "Formati.h"
#include "RiepScadStampa.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <array>

namespace riepscad {
const QString kOperazioneCompletata = QStringLiteral("Operazione completata");
// The two carriage returns leave a blank line between this heading and the exception text that
// esegui appends to it; kOperazioneFallita works the same way.
const QString kOperazioneNonConsentita = QStringLiteral("Operazione non consentita\r\r");
const QString kOperazioneFallita = QStringLiteral("Operazione fallita\r\r");
const QString kNessunaScadenza = QStringLiteral("Nessuna scadenza individuata con il filtro impostato");
const QString kSituazioneBloccante = QStringLiteral("Situazione bloccante");
} // namespace riepscad

using namespace riepscad;

// Any value other than 1 selects the customers' description, so an unexpected party reads
// customers' tables rather than indexing out of the array.
const DescrizioneRiepScad &DescrizioneParte(int parte) {
    // Built once and returned by reference, so the names a caller holds stay valid for the whole
    // run.
    static const std::array<DescrizioneRiepScad, 2> descrizioni{{
        {0, QStringLiteral("SCADCLI"), QStringLiteral("FATTURE"), QStringLiteral("RIEPSCADCLI"),
         QStringLiteral("IDFATTURA"), QStringLiteral("CODICECLIENTE"), QStringLiteral("CLIENTI"),
         QStringLiteral("ST_RIEPSCADCLI_T"), QStringLiteral("ST_RIEPSCADCLI_R"), QStringLiteral("STRIEPSCADCLI.LST")},
        {1, QStringLiteral("SCADFOR"), QStringLiteral("FATTURECAR"), QStringLiteral("RIEPSCADFOR"),
         QStringLiteral("IDFATTURACAR"), QStringLiteral("CODICEFORNITORE"), QStringLiteral("FORNITO"),
         QStringLiteral("ST_RIEPSCADFOR_T"), QStringLiteral("ST_RIEPSCADFOR_R"), QStringLiteral("STRIEPSCADFOR.LST")},
    }};
    return descrizioni[parte == 1 ? 1 : 0];
}

// Both bounds are inclusive: 1900 and 3000 pass, 1899 does not. It must run before Inizio or Fine
// are used, because QDate with month 0 or 13 is invalid.
void TRiepScadFiltro::Valida() const {
    if (Anno < 1900 || Anno > 3000) throw EAvviso(QStringLiteral("Anno non impostato"));
    if (Mese < 1 || Mese > 12) throw EAvviso(QStringLiteral("Mese non impostato"));
}

// Any Modo other than 1 falls back to the document date.
QString TRiepScadFiltro::ColonnaData() const {
    return Modo == 1 ? QStringLiteral("DATASCADENZA") : QStringLiteral("DATADOCUMENTO");
}

// For example, 3 gives "Marzo"; 0 or 13 give an empty string.
QString NomeMese(int mese) {
    static const char *const nomi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                       "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    return mese >= 1 && mese <= 12 ? QString::fromLatin1(nomi[mese - 1]) : QString();
}

QString TitoloModalitaPagamento(const QString &codice) {
    static const char *const titoli[] = {"contanti",
                                         "assegno",
                                         "assegno circolare",
                                         "contanti presso Tesoreria",
                                         "bonifico",
                                         "vaglia cambiario",
                                         "bollettino bancario",
                                         "carta di pagamento",
                                         "RID",
                                         "RID utenze",
                                         "RID veloce",
                                         "Riba",
                                         "MAV",
                                         "quietanza erario stato",
                                         "giroconto su conti di contabilità speciale",
                                         "domiciliazione bancaria",
                                         "domiciliazione postale",
                                         "bollettino di c/c postale",
                                         "SEPA Direct Debit",
                                         "SEPA Direct Debit CORE",
                                         "SEPA Direct Debit B2B",
                                         "Trattenuta su somme già riscosse",
                                         "PagoPA"};
    // Trimming and uppercasing accept input like " mp05 ", which becomes "MP05", then n 5 and
    // "bonifico", the fifth title.
    const QString c = codice.trimmed().toUpper();
    // The code must be exactly four characters after trimming, so "MP5" gives an empty title
    // instead of being read as 5.
    if (c.size() != 4 || !c.startsWith(QLatin1String("MP"))) return {};
    bool ok = false;
    const int n = c.mid(2).toInt(&ok);
    // The table has 23 entries, so n maps to index n - 1; "MP24" or "MP00" give an empty title.
    if (!ok || n < 1 || n > 23) return {};
    return QString::fromUtf8(titoli[n - 1]);
}

// ---------------------------------------------------------------------------
// Verification

namespace {

// A grouping head (CODICEINTRAGGRUPP negative) stands for installments its
// members already are: the month counts the members, which carry their
// documents, and never the head as well.
const QString kSenzaCapigruppo = QStringLiteral("COALESCE(CODICEINTRAGGRUPP,0)>=0");

} // namespace

// The filter is copied, so later changes to the caller's filter do not affect this verification.
TRiepScadVerifica::TRiepScadVerifica(db::Connection &ditta, const TRiepScadFiltro &filtro)
    : ditta_(ditta), filtro_(filtro) {}

// Counts the period's installments by the mode's date column, leaving out grouping heads. A
// database error becomes EAvviso carrying the server's message, so the action is refused rather
// than failed.
void TRiepScadVerifica::ControllaPresenza() {
    const DescrizioneRiepScad &d = DescrizioneParte(filtro_.Parte);
    qint64 totale = 0;
    try {
        db::Transaction tr(ditta_, db::kMascheraLettura);
        tr.start();
        db::Statement q(ditta_, tr,
                        QStringLiteral("SELECT COUNT(*) AS TOT FROM %1 WHERE %2 BETWEEN ? AND ? AND %3")
                            .arg(d.tabellaRate, filtro_.ColonnaData(), kSenzaCapigruppo));
        // BETWEEN is inclusive on both ends: for Mese 2 of a leap year the range runs from the 1st
        // to the 29th.
        q.set(0, filtro_.Inizio()).set(1, filtro_.Fine());
        q.execute();
        if (q.fetch()) totale = q.intero64(0);
        q.close();
        // The transaction only read, so it is rolled back, not committed.
        tr.rollback();
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
    // The count is checked after the transaction is closed, so a period with no installments
    // refuses the action before any verification or population runs.
    if (totale == 0) throw EAvviso(kNessunaScadenza);
}

namespace {

// Bloccante stops the verification; Avviso and Errore only set the matching flag and the next
// check runs.
enum class Gravita { Bloccante, Avviso, Errore };

struct Controllo {
    Gravita gravita;
    QString intestazione;
    QString sql;
    bool importi; // the line carries the two amounts
    bool daFatture; // the period is the invoices' (check 2)
};

} // namespace

// Runs five checks in order: documents matched more than once in the register (blocking); positive
// invoices without installments, looked for from InizioVerificaFatture; installment sums differing
// from the invoice total by more than 0.01, with invoices carrying a withholding (RITACC) left
// out; installments without an invoice; and installments whose payment code has no
// electronic-invoice method. Suppliers' joins also match the supplier.
void TRiepScadVerifica::Verifica(QStringList &memo) {
    const DescrizioneRiepScad &d = DescrizioneParte(filtro_.Parte);
    const bool f = d.fornitori();
    const QString D = filtro_.ColonnaData();
    const QString rate = d.tabellaRate, fatture = d.tabellaFatture;
    // The installments' documents and their invoice: date, number and, for
    // suppliers, the supplier.
    const QString joinDoc = f ? QStringLiteral("A.DATADOCUMENTO=B.DATADOCUMENTO AND A.NUMERODOCUMENTO=B.NDOCUMENTO "
                                               "AND A.CODICEPERSONA=B.CODICEFORNITORE")
                              : QStringLiteral("A.DATADOCUMENTO=B.DATADOCUMENTO AND A.NUMERODOCUMENTO=B.NDOCUMENTO");
    const QString persona = f ? QStringLiteral(", A.CODICEPERSONA") : QString();
    const QString ordine = f ? QStringLiteral(" ORDER BY 1, 2, 3") : QStringLiteral(" ORDER BY 1, 2");
    // The documents of the period's installments.
    const QString documenti = QStringLiteral("(SELECT DISTINCT DATADOCUMENTO, NUMERODOCUMENTO, CODICEPERSONA FROM %1 "
                                             "WHERE %2 BETWEEN ? AND ? AND %3)")
                                  .arg(rate, D, kSenzaCapigruppo);
    // The customers' variant leaves out CODICEPERSONA, so DISTINCT does not split one document
    // into one row per person code.
    const QString documentiClienti =
        QStringLiteral("(SELECT DISTINCT DATADOCUMENTO, NUMERODOCUMENTO FROM %1 WHERE %2 BETWEEN ? AND ? AND %3)")
            .arg(rate, D, kSenzaCapigruppo);
    const QString senzaCapigruppo = QStringLiteral("COALESCE(A.CODICEINTRAGGRUPP,0)>=0");
    const QString parola = f ? QStringLiteral("fornitori") : QStringLiteral("clienti");
    const QString parolaSing = f ? QStringLiteral("fornitore") : QStringLiteral("cliente");

    // Every statement has exactly two placeholders, the start and end of its range. In checks 1
    // and 3 they sit inside the documents subquery.
    const std::vector<Controllo> controlli{
        {Gravita::Bloccante, QStringLiteral("Rilevati documenti presenti in ricorrenze multiple:"),
         QStringLiteral("SELECT B.DATADOCUMENTO, B.NDOCUMENTO%1 FROM %2 A JOIN %3 B ON %4 GROUP BY B.DATADOCUMENTO, "
                        "B.NDOCUMENTO%1 HAVING COUNT(*)>1%5")
             .arg(f ? QStringLiteral(", B.CODICEFORNITORE") : QString(),
                  f ? documenti : documentiClienti, fatture, joinDoc, ordine),
         false, false},
        {Gravita::Avviso, QStringLiteral("Rilevate fatture %1 senza scadenze collegate:").arg(parola),
         QStringLiteral("SELECT B.DATADOCUMENTO, B.NDOCUMENTO%1 FROM %2 B LEFT JOIN %3 A ON A.LINEADOCUMENTO=B.LINEA "
                        "AND %4 WHERE B.DATADOCUMENTO BETWEEN ? AND ? AND B.TOTALEDOCUMENTO>0 AND A.CODICEINTERNO IS "
                        "NULL%5")
             .arg(f ? QStringLiteral(", B.CODICEFORNITORE") : QString(), fatture, rate, joinDoc, ordine),
         false, true},
        // The sum is over all the installments of the period's documents: in
        // mode 1 a document whose other installments fall due in other
        // months is not a discrepancy.
        {Gravita::Errore,
         QStringLiteral("Rilevate discrepanze tra l'importo delle scadenze e l'importo della fattura %1 collegata:")
             .arg(parolaSing),
         QStringLiteral("SELECT A.DATADOCUMENTO, A.NUMERODOCUMENTO%1, SUM(A.IMPORTORATA), B.TOTALEDOCUMENTO FROM %2 P "
                        "JOIN %3 A ON A.DATADOCUMENTO=P.DATADOCUMENTO AND A.NUMERODOCUMENTO=P.NUMERODOCUMENTO%4 "
                        "JOIN %5 B ON %6 WHERE COALESCE(B.RITACC,0)=0 AND %8 GROUP BY A.DATADOCUMENTO, "
                        "A.NUMERODOCUMENTO%1, B.TOTALEDOCUMENTO HAVING ABS(SUM(A.IMPORTORATA)-B.TOTALEDOCUMENTO)>0.01%7")
             .arg(persona, f ? documenti : documentiClienti, rate,
                  f ? QStringLiteral(" AND A.CODICEPERSONA=P.CODICEPERSONA") : QString(), fatture, joinDoc, ordine,
                  senzaCapigruppo),
         true, false},
        {Gravita::Errore, QStringLiteral("Rilevate scadenze collegate a documenti mancanti:"),
         QStringLiteral("SELECT DISTINCT A.DATADOCUMENTO, A.NUMERODOCUMENTO%1 FROM %2 A LEFT JOIN %3 B ON %4 WHERE A.%5 "
                        "BETWEEN ? AND ? AND B.ID IS NULL AND %7%6")
             .arg(persona, rate, fatture, joinDoc, D, ordine, senzaCapigruppo),
         false, false},
        {Gravita::Avviso, QStringLiteral("Rilevate scadenze con pagamento senza modalità (ft. elettr.) settata:"),
         QStringLiteral("SELECT DISTINCT A.DATADOCUMENTO, A.NUMERODOCUMENTO%1 FROM %2 A LEFT JOIN PAGAMENT B ON "
                        "A.CODICEPAGAMENTO=B.CODICE WHERE A.%3 BETWEEN ? AND ? AND B.MODALITAPAGAMENTO IS NULL AND %5%4")
             .arg(persona, rate, D, ordine, senzaCapigruppo),
         false, false},
    };

    // The memo is cleared and both flags are reset, so a reused object reports only this run.
    memo.clear();
    memo << QStringLiteral("Inizio verifica");
    avvisi_ = errori_ = false;
    // Tracks whether any section was written, so that a blank line is put only between sections
    // and never before the first one.
    bool scritto = false;
    try {
        db::Transaction tr(ditta_, db::kMascheraLettura);
        tr.start();
        for (const Controllo &c : controlli) {
            db::Statement q(ditta_, tr, c.sql);
            // Check 2 starts earlier: with Mese 3 and MesiVerifica 6 its range runs from 1
            // September of the previous year to the end of March.
            q.set(0, c.daFatture ? filtro_.InizioVerificaFatture() : filtro_.Inizio()).set(1, filtro_.Fine());
            q.execute();
            bool intestato = false;
            while (q.fetch()) {
                // The heading is written only when the first row arrives, so a check with no
                // findings leaves no trace in the memo.
                if (!intestato) {
                    if (scritto) memo << QString();
                    memo << c.intestazione;
                    intestato = true;
                }
                // Columns 0 and 1 are the document date and number; for suppliers, column 2 is the
                // supplier.
                QString riga = QStringLiteral("- Doc. n° \"%1\" del %2").arg(q.testo(1), formati::data(q.data(0)));
                if (f) riga += QStringLiteral(", for. %1").arg(q.testo(2));
                if (c.importi) {
                    // The amounts follow the optional supplier column: positions 3 and 4 for
                    // suppliers, 2 and 3 for customers, matching check 3's SELECT.
                    const int i = f ? 3 : 2;
                    riga += QStringLiteral(", importo scad.: %1, importo doc.: %2")
                                .arg(formati::importo(q.centesimi(i), false), formati::importo(q.centesimi(i + 1), false));
                }
                memo << riga;
            }
            q.close();
            // A check with no rows sets no flag.
            if (!intestato) continue;
            scritto = true;
            // A blocking finding rolls back and throws after its lines are in the memo. Later
            // checks do not run, and "Fine verifica" is not written.
            if (c.gravita == Gravita::Bloccante) {
                tr.rollback();
                throw EAvviso(kSituazioneBloccante);
            }
            (c.gravita == Gravita::Avviso ? avvisi_ : errori_) = true;
        }
        tr.rollback();
    } catch (const db::DbError &e) {
        throw EAvviso(e.messaggio());
    }
    memo << QStringLiteral("Fine verifica");
}

// ---------------------------------------------------------------------------
// Population

TRiepScadPopola::TRiepScadPopola(db::Connection &ditta, const TRiepScadFiltro &filtro, int utente)
    : ditta_(ditta), filtro_(filtro), utente_(utente) {}

// The old rows are deleted and committed in their own transaction first. If the insert then fails,
// the user's summary is left empty, not restored. A failed delete throws EAvviso; a failed insert
// throws EErrore.
void TRiepScadPopola::Popola() {
    const DescrizioneRiepScad &d = DescrizioneParte(filtro_.Parte);
    const bool f = d.fornitori();
    try {
        db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
        tr.start();
        db::Statement q(ditta_, tr, QStringLiteral("DELETE FROM %1 WHERE UTENTE=?").arg(d.tabellaRiepilogo));
        q.set(0, utente_);
        q.execute();
        tr.commit();
    } catch (const db::DbError &e) {
        throw EAvviso(QStringLiteral("Errore durante l'azzeramento del riepilogo\r") + e.messaggio());
    }
    // One INSERT ... SELECT: the same rows, column by column, as reading
    // each installment and inserting it, without the round trips. The
    // invoice is found by its date and number ("|| ''" keeps the server
    // from walking the register's line-and-date index instead, as it does
    // when the index statistics are stale: a whole day's invoices for every
    // installment).
    const QString colonne =
        f ? QStringLiteral("UTENTE, CODICEINTERNOSCAD, DATADOCUMENTO, NUMERODOCUMENTO, IDFATTURACAR, IMPORTODOCUMENTO, "
                           "IMPORTORATA, RITENUTA, CASSAPREVIDENZIALE, MODALITAPAGAMENTO, CODICEFORNITORE, RAGSOC, "
                           "DATASCADENZA")
          : QStringLiteral("UTENTE, CODICEINTERNOSCAD, DATADOCUMENTO, NUMERODOCUMENTO, IDFATTURA, IMPORTODOCUMENTO, "
                           "IMPORTORATA, MODALITAPAGAMENTO, CODICECLIENTE, RAGSOC, DATASCADENZA");
    // The first parameter is cast so that the select list gives it a type. The supplier-only
    // columns are inserted after IMPORTORATA, in the same order as colonne. The LEFT JOINs keep an
    // installment even when it has no invoice, no payment method or no registry entry; those
    // columns are then NULL.
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2)\n"
                       "SELECT CAST(? AS INTEGER), A.CODICEINTERNO, A.DATADOCUMENTO, A.NUMERODOCUMENTO, B.ID, "
                       "B.TOTALEDOCUMENTO, A.IMPORTORATA,%3 C.MODALITAPAGAMENTO, A.CODICEPERSONA, D.RAGSOC, "
                       "A.DATASCADENZA\n"
                       "FROM %4 A\n"
                       "LEFT JOIN %5 B ON A.LINEADOCUMENTO=B.LINEA || '' AND A.DATADOCUMENTO=B.DATADOCUMENTO AND "
                       "A.NUMERODOCUMENTO=B.NDOCUMENTO%6\n"
                       "LEFT JOIN PAGAMENT C ON A.CODICEPAGAMENTO=C.CODICE\n"
                       "LEFT JOIN %7 D ON A.CODICEPERSONA=D.CODICE\n"
                       "WHERE A.%8 BETWEEN ? AND ? AND COALESCE(A.CODICEINTRAGGRUPP,0)>=0")
            .arg(d.tabellaRiepilogo, colonne,
                 f ? QStringLiteral(" COALESCE(B.RITACC,0), COALESCE(B.IMPORTOCONTRIBUTOCASSAPREV,0),") : QString(),
                 d.tabellaRate, d.tabellaFatture, f ? QStringLiteral(" AND A.CODICEPERSONA=B.CODICEFORNITORE") : QString(),
                 d.tabellaAnagrafica, filtro_.ColonnaData());
    // Declared outside the try so that the catch can test it and roll it back.
    db::Transaction tr(ditta_, db::kMascheraConcurrencyNoWait);
    try {
        tr.start();
        db::Statement q(ditta_, tr, sql);
        // Binding order follows the placeholders: the user in the select list, then the start and
        // end of the period.
        q.set(0, utente_).set(1, filtro_.Inizio()).set(2, filtro_.Fine());
        q.execute();
        tr.commit();
    } catch (const db::DbError &e) {
        // A rollback failure is ignored, so the EErrore with the original message is the one that
        // reaches the caller.
        if (tr.active()) {
            try {
                tr.rollback();
            } catch (const db::DbError &) {
            }
        }
        throw EErrore(QStringLiteral("Errore durante il popolamento\r") + e.messaggio());
    }
}

// ---------------------------------------------------------------------------
// Controller

TController::TController(TTabXForm &s)
    : TController(s.IBDatabase1, s.NumUtente, s.GetV(QStringLiteral("BinDir")), s.GetV(QStringLiteral("TabTempDir"))) {}

TController::TController(db::Connection &ditta, int utente, QString cartellaBin, QString cartellaTemporanea)
    : ditta_(ditta), utente_(utente), cartellaBin_(std::move(cartellaBin)),
      cartellaTemporanea_(std::move(cartellaTemporanea)) {}

TController::~TController() = default;

// Population runs even when the verification found warnings or errors; only an exception, such as
// a blocking finding, stops it. Each call replaces the previous verification and population
// objects.
void TController::verificaEPopola(const TRiepScadFiltro &filtro) {
    filtro.Valida();
    verifica_ = std::make_unique<TRiepScadVerifica>(ditta_, filtro);
    verifica_->ControllaPresenza();
    verifica_->Verifica(memo_);
    popola_ = std::make_unique<TRiepScadPopola>(ditta_, filtro, utente_);
    popola_->Popola();
}

namespace {
// Exceptions of any other type are not caught here and reach the caller of Verifica or Stampa
// unchanged.
template <typename F> TMessaggio esegui(F &&azione) {
    try {
        return azione();
    } catch (const EAvviso &e) {
        return {TMessaggio::Avviso, kOperazioneNonConsentita + e.testo()};
    } catch (const EErrore &e) {
        return {TMessaggio::Errore, kOperazioneFallita + e.testo()};
    } catch (const db::DbError &e) {
        return {TMessaggio::Errore, kOperazioneFallita + e.messaggio()};
    }
}
} // namespace

// Both outcomes carry "Operazione completata"; findings only raise the outcome to a warning.
TMessaggio TController::Verifica(const TRiepScadFiltro &filtro) {
    return esegui([&]() -> TMessaggio {
        verificaEPopola(filtro);
        if (verifica_->TrovatoQualcosa()) return {TMessaggio::Avviso, kOperazioneCompletata};
        return {TMessaggio::Informazione, kOperazioneCompletata};
    });
}

// The print note is built from the verification's flags. On success the outcome is empty, which
// vuoto() reports.
TMessaggio TController::Stampa(const TRiepScadFiltro &filtro, const TOpzioniStampaRiepScad &opzioni) {
    return esegui([&]() -> TMessaggio {
        verificaEPopola(filtro);
        stampa_ = std::make_unique<TRiepScadStampa>(ditta_, utente_, cartellaBin_, cartellaTemporanea_);
        stampa_->Stampa(filtro, NotaStampa(verifica_->TrovatiErrori(), verifica_->TrovatiAvvisi()), opzioni);
        return {};
    });
}
