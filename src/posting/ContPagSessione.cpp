/*
 * Starts the payment posting of an editing session in two ways: for the whole session, and for the
 * grouped bill (distinta) of a snapshot session. Both build a TContPagDati, load its preview,
 * refresh the main transaction's view when the session is a snapshot, hand the data to the
 * caller's window through 'mostra', and return whether a posting completed there. The grouped-bill
 * path holds the snapshot and session locks, may first flag the session's unpaid or unissued
 * installments in the live table, the snapshot and the session together, then releases the session
 * lock before posting. Database failures of the reads and updates become error messages and false.
 */
#include "ContPagSessione.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"
#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace {

// Shown when a snapshot session no longer matches the live installments, so its posting is
// refused.
const QString kDifferenze = QStringLiteral(
    "Operazione non consentita: rilevate differenze nelle scadenze tra la situazione storicizzata e la situazione "
    "attuale");
const QString kNessunaSessione = QStringLiteral(
    "Non è stata individuata nessuna scadenza contabilizzabile nella sessione di editazione corrente");
const QString kNessunaDistinta =
    QStringLiteral("Non è stata individuata nessuna scadenza contabilizzabile nella distinta corrente");
const QString kStoricoInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata eliminata");
const QString kScadenzeInEditazione = QStringLiteral(
    "Attenzione: una o più scadenze tra quelle selezionate è già in editazione da parte di un altro utente");
const QString kErroreScadenze = QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r\n");
const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");

// The columns compared between a snapshot's row and the live installment.
const char *const kColonneConfrontate[] = {"DATADOCUMENTO", "NUMERODOCUMENTO", "LINEADOCUMENTO",
                                           "IMPORTORATA",   "DATASCADENZA",    "CODICEPAGAMENTO",
                                           "NUMERORATA",    "CODICEPERSONA",   "TIPODOC"};

// The main transaction sees from now on what was committed so far, so
// that it can mark live installments that changed since it started.
void nuovaVista(db::Transaction &tr) {
    // An inactive transaction is only started, so the helper works whether or not the main
    // transaction was running.
    if (tr.active()) tr.commit();
    tr.start();
}

} // namespace

// The number of session rows whose live installment differs in posted state, group code or any
// compared column; zero means the snapshot still matches.
qint64 DifferenzeStoricoContab(TSessioneEditaScad &sessione) {
    // COALESCE makes null and 0 equal for the two flags, while IS DISTINCT FROM counts null
    // against a value as a difference, so a row whose live installment is gone (B all null) counts
    // when any compared column of it is filled.
    QStringList diversi{QStringLiteral("COALESCE(A.CONTABILIZZATO,0)<>COALESCE(B.CONTABILIZZATO,0)"),
                        QStringLiteral("COALESCE(A.CODICEINTRAGGRUPP,0)<>COALESCE(B.CODICEINTRAGGRUPP,0)")};
    for (const char *colonna : kColonneConfrontate)
        diversi << QStringLiteral("A.%1 IS DISTINCT FROM B.%1").arg(QLatin1String(colonna));
    qint64 differenze = 0;
    // COUNT(*) always yields one row, so the callback runs once.
    contabilita::leggiPrima(
        sessione.DataModule().TabX().IBDatabase1,
        db::Istruzione(QStringList{QStringLiteral("SELECT COUNT(*) AS TOT"), QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  LEFT JOIN ") + rate::Nome(rate::DelTipo(sessione.Tipo())) +
                                       QStringLiteral(" B ON A.CODICEINTERNO=B.CODICEINTERNO"),
                                   QStringLiteral("WHERE A.CODICESESSIONE=?"),
                                   QStringLiteral("  AND (") + diversi.join(QStringLiteral("\n    OR ")) +
                                       QLatin1Char(')')},
                       {sessione.CodiceSessione()}),
        [&differenze](db::Statement &q) { differenze = q.intero64(0); });
    return differenze;
}

bool ContabTuttoIlPag(TSessioneEditaScad &sessione, const MostraContPag &mostra) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    Messaggi &m = dm.messaggi();
    // A closed session is refused without a message.
    if (!sessione.Aperta()) return false;
    Avanzamento silenzioso;
    try {
        // Checked before anything is loaded, so a stale snapshot shows no preview.
        if (sessione.Storico() && DifferenzeStoricoContab(sessione) > 0) {
            m.avviso(kDifferenze);
            return false;
        }
        TContPagDati dati(sessione);
        // Issue mode is asked only for customer sessions with GiroCassaEffetti; ImpostaEmissione
        // also ignores it for suppliers.
        dati.ImpostaEmissione(sessione.Clienti() && sessione.GiroCassaEffetti);
        if (!dati.CaricaAnteprima(silenzioso)) {
            m.avviso(kNessunaSessione);
            return false;
        }
        // After the preview is read and before the window posts, so that the marks can reach live
        // installments changed since the main transaction began.
        if (sessione.Storico()) nuovaVista(dm.TabX().IBTransaction1);
        mostra(dati);
        return dati.Contabilizzato();
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return false;
    }
}

// Only an open snapshot session can post its grouped bill.
bool ContabilizzaDistinta(TSessioneEditaScad &sessione, const MostraContPag &mostra) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    Messaggi &m = dm.messaggi();
    if (!sessione.Aperta() || !sessione.Storico()) return false;
    const bool clienti = sessione.Clienti();
    const QString storico = QString::number(sessione.IDInterrogazione());
    const QString chiaveSessione = QString::number(sessione.CodiceSessione());
    auto bloccaStorico = [&](bool b) {
        return clienti ? dm.CheckLockStoScaC(storico, b) : dm.CheckLockStoScaF(storico, b);
    };
    auto bloccaScadenze = [&](bool b) {
        return clienti ? dm.CheckLockEditaScaCli(chiaveSessione, b) : dm.CheckLockEditaScaFor(chiaveSessione, b);
    };
    // The snapshot is locked first; if the session's installments cannot be locked, the snapshot
    // lock is dropped again before refusing.
    if (!bloccaStorico(true)) {
        m.avviso(kStoricoInUso);
        return false;
    }
    if (!bloccaScadenze(true)) {
        bloccaStorico(false);
        m.avviso(kScadenzeInEditazione);
        return false;
    }
    // Whatever happens, the locks end with the command.
    struct Rilascio {
        std::function<void()> f;
        // Runs on every return below, including those after bloccaScadenze(false) was already
        // called.
        ~Rilascio() { f(); }
    } rilascio{[&] {
        bloccaScadenze(false);
        bloccaStorico(false);
    }};

    db::Connection &c = dm.TabX().IBDatabase1;
    const qint64 codice = sessione.CodiceSessione();
    TContPagDati dati(sessione);
    // Set before CaricaAnteprima, which reads it.
    dati.Destinazione = DestinazioneMarca::Distinta;
    const bool emesse = dati.CriterioEmesse();
    const QString colonna = emesse ? QStringLiteral("EMESSARICHIESTAPAGAMENTO") : QStringLiteral("PAGATO");
    // The session's rows not merged into a group (code null or at most 0), not posted, and not yet
    // flagged on the criterion's column; these block the posting.
    const QString daSistemare = QStringLiteral("A.CODICESESSIONE=? AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0 "
                                               "AND COALESCE(A.CONTABILIZZATO,0)=0 AND COALESCE(A.%1,0)=0")
                                    .arg(colonna);
    try {
        qint64 mancanti = 0;
        contabilita::leggiPrima(c,
                                db::Istruzione(QStringLiteral("SELECT COUNT(*) FROM EDITASCA A WHERE ") + daSistemare,
                                               {codice}),
                                [&mancanti](db::Statement &q) { mancanti = q.intero64(0); });
        if (mancanti > 0) {
            const QString domanda =
                emesse ? QStringLiteral("Nella distinta sono state trovate 1 o più scadenze non emesse.\r\nProcedo a "
                                        "settare emesse tali scadenze?\r\n(Operazione necessaria per procedere alla "
                                        "contabilizzazione)")
                       : QStringLiteral("Nella distinta sono state trovate 1 o più scadenze non pagate.\r\nProcedo a "
                                        "settare pagate tali scadenze?\r\n(Operazione necessaria per procedere alla "
                                        "contabilizzazione)");
            // Declining returns false with no message; the locks are released by Rilascio.
            if (!m.domanda(domanda)) return false;
            // The live rows, the snapshot's and the session's, all or none.
            bloccaScadenze(false);
            const QString viva = rate::Nome(rate::DelTipo(sessione.Tipo()));
            const QString foto = clienti ? QStringLiteral("STOSCACLIR") : QStringLiteral("STOSCAFORR");
            const QString scelte = QStringLiteral("SELECT A.CODICEINTERNO FROM EDITASCA A WHERE ") + daSistemare;
            // NoWait: a row held by another user makes the update fail at once instead of waiting.
            db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
            try {
                tr.start();
                // The three updates select their rows from EDITASCA with the same condition, so
                // EDITASCA is updated last: flagging it first would leave the later subqueries
                // with no rows.
                db::Istruzione(QStringLiteral("UPDATE %1 SET %2=1 WHERE CODICEINTERNO IN (%3)").arg(viva, colonna, scelte),
                               {codice})
                    .esegui(c, tr);
                // Only the snapshot rows of this interrogation are touched.
                db::Istruzione(QStringLiteral("UPDATE %1 SET %2=1 WHERE CODICETESTATA=? AND CODICEINTERNO IN (%3)")
                                   .arg(foto, colonna, scelte),
                               {sessione.IDInterrogazione(), codice})
                    .esegui(c, tr);
                db::Istruzione(QStringLiteral("UPDATE EDITASCA A SET A.%1=1 WHERE ").arg(colonna) + daSistemare, {codice})
                    .esegui(c, tr);
                tr.commit();
            } catch (const db::DbError &e) {
                try {
                    // A failed rollback is swallowed so that the original error is the one shown.
                    if (tr.active()) tr.rollback();
                } catch (const db::DbError &) {
                    // Lost with the connection: nothing of it stays.
                }
                m.errore(kErroreScadenze + e.messaggio());
                return false;
            }
        }
        // The posting marks the live installments with each entry: they are
        // no longer held by the session's lock but by each mark, which
        // fails at once on a row another user holds. The snapshot stays
        // locked until the end.
        bloccaScadenze(false);
        // The flags were committed on another transaction; the main one needs a new view to see
        // them in the preview.
        nuovaVista(dm.TabX().IBTransaction1);
        Avanzamento silenzioso;
        // With every row already posted or grouped, nothing is shown.
        if (!dati.CaricaAnteprima(silenzioso)) {
            m.avviso(kNessunaDistinta);
            return false;
        }
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return false;
    }
    // Outside the try: errors raised by the window are not turned into messages here.
    mostra(dati);
    return dati.Contabilizzato();
}
