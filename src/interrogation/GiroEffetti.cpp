/*
 * Checks and performs the bank remittance of a customer editing session's bills. Verifica makes
 * two reads over the rows kConsiderate selects and fills a TVerificaGiroEffetti: counts over all
 * those rows, plus bank data from the first of them. CheckGiroCassaEffetti needs only the
 * resulting flag. esegui also needs GiroConsentito, a positive total and a date from the caller's
 * dialog. It then decodes the bank's causale through an accounting module, builds one journal
 * entry, and through TScritturaRegistrazioni and TSerieRegistrazioni writes the entry together
 * with the UPDATEs that mark the bills paid. In history mode DifferenzeStorico must first find no
 * drift between the snapshot rows and SCADCLI.
 */
#include "GiroEffetti.h"

#include "DMContabF.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "SerieRegistrazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <optional>

namespace {

// Shown after a commit, also when only the lock could not be taken again afterwards.
const QString kEffettuato = QStringLiteral("Giro effetti a banca effettuato");
// The refusal of a history remittance when DifferenzeStorico counts at least one differing row.
const QString kDifferenze = QStringLiteral(
    "Operazione non consentita: rilevate differenze nelle scadenze tra la situazione storicizzata e la situazione "
    "attuale");
// esegui picks this prefix or kFallitoStorico by mode and appends the database's message.
const QString kFallitoSessione =
    QStringLiteral("Operazione fallita:\r\nErrore durante l'aggiornamento delle scadenze in editazione\r\n");
const QString kFallitoStorico = QStringLiteral("Operazione fallita:\r\nErrore durante l'aggiornamento delle scadenze\r\n");
const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");
const QString kErroreCodice = QStringLiteral("Errore interno durante l'inserimento della registrazione:\r\n");

// A payment type is a RiBa type when its rules say so.
const QString kRegolaRiba = QStringLiteral("TipoPagamentoRiba=SI");

// The rows the remittance considers: ordinary installments and grouping
// heads of the session, never group members.
const QString kConsiderate = QStringLiteral("A.CODICESESSIONE=? AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0");

// The columns a history remittance compares between the snapshot and the
// live installment.
// A member grouped after the snapshot belongs to its head now: it is not
// remitted on its own.
const char *const kColonneConfrontate[] = {"IMPORTORATA",    "CODICENSBANCA",           "TIPOPAGAMENTO",
                                           "DATASCADENZA",   "PAGATO",                  "CONTABILIZZATO",
                                           "ID_GIRO_EFFETTO_A_BANCA", "RAGGRUPPATO",    "CODICEINTRAGGRUPP"};


} // namespace

// An empty session is refused by TotRecord > 0, since otherwise every count would match at 0 == 0.
// Example: 3 rows, all with bank 5 and a RiBa type, give ConNsBanca 3, NsBanche 1 and ConTipoRiba
// 3. With NsBanche 1 and no row lacking a bank, the first row's bank (BancaConGiro) is that one
// bank.
bool TVerificaGiroEffetti::GiroCassaEffetti() const {
    return TotRecord > 0 && ConNsBanca == TotRecord && NsBanche == 1 && ConTipoPagamento == TotRecord &&
           ConTipoRiba == TotRecord && BancaConGiro;
}

// DateScadenza 1 means all bills fall on one date, so DataProposta, read from the first row, is
// that date.
bool TVerificaGiroEffetti::GiroConsentito() const {
    return GiroCassaEffetti() && DateScadenza == 1 && DaPagare == TotRecord && Contabilizzate == TotRecord &&
           CausaleGiro.has_value() && CausaleEsiste && DataProposta.isValid();
}

TGiroEffettiBanca::TGiroEffettiBanca(TSessioneEditaScad &sessione) : sessione_(sessione) {}

// %2 gets the total in the program's amount format; the double blank before "per" is part of the
// text.
QString TGiroEffettiBanca::DomandaGiro(qint64 effetti, Centesimi totale) {
    return QStringLiteral("Procedo a girare %1 effetti  per un valore di %2 a banca?")
        .arg(effetti)
        .arg(formati::importo(totale));
}

QString TGiroEffettiBanca::MessaggioRifiuto() {
    return QStringLiteral("Operazione non consentita\r\n"
                          "\r\n"
                          "Le scadenze presenti nella schermata \"edita scadenze\" devono risultare tutte abbinate "
                          "alla stessa banca\r\n"
                          "\r\n"
                          "- La banca unica presente non prevede giro in cassa effetti\r\n"
                          "- Selezionate scadenze con date diverse, giro possibile solo con tutte scadenze nella "
                          "stessa data.\r\n"
                          "- Selezionate scadenze che non sono contabilizzate con giro in cassa effetti\r\n"
                          "- Selezionate scadenze che risultano già segnate pagate.\r\n");
}

QString TGiroEffettiBanca::MessaggioTotaleNonPositivo(Centesimi totale) {
    return QStringLiteral("Operazione non consentita: il totale degli effetti (note credito in negativo) è %1, "
                          "deve essere maggiore di zero")
        .arg(formati::importo(totale));
}

// Each read binds its parameters in the order of its placeholders: the RiBa rule text first, then
// the session code.
TVerificaGiroEffetti TGiroEffettiBanca::Verifica() {
    db::Connection &c = sessione_.DataModule().TabX().IBDatabase1;
    const qint64 codice = sessione_.CodiceSessione();
    TVerificaGiroEffetti v;
    // TOT_VALORE negates IMPORTORATA where TIPODOC is 1, so rows of 100, 100 and a TIPODOC 1 row
    // of 30 give 170. COUNT(column) counts only non-null values, which is how missing banks and
    // payment types show up. A row without a payment type has no TIPIPAG match, so its REGOLE is
    // NULL and it adds 0 to CON_TIPO_RIBA.
    contabilita::leggiPrima(
        c,
        db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  COUNT(*) AS TOT_RECORD,"),
                                   QStringLiteral("  SUM(IIF(COALESCE(A.TIPODOC,0)=1, -A.IMPORTORATA, A.IMPORTORATA)) AS TOT_VALORE,"),
                                   QStringLiteral("  COUNT(A.CODICENSBANCA) AS CON_NS_BANCA,"),
                                   QStringLiteral("  COUNT(DISTINCT A.CODICENSBANCA) AS NS_BANCHE,"),
                                   QStringLiteral("  COUNT(A.TIPOPAGAMENTO) AS CON_TIPO_PAGAMENTO,"),
                                   QStringLiteral("  SUM(IIF(T.REGOLE CONTAINING CAST(? AS VARCHAR(40)), 1, 0)) AS CON_TIPO_RIBA,"),
                                   QStringLiteral("  COUNT(DISTINCT A.DATASCADENZA) AS DATE_SCADENZA,"),
                                   QStringLiteral("  SUM(IIF(COALESCE(A.PAGATO,0)=0, 1, 0)) AS DA_PAGARE,"),
                                   QStringLiteral("  SUM(IIF(A.CONTABILIZZATO=1, 1, 0)) AS CONTABILIZZATE"),
                                   QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  LEFT JOIN TIPIPAG T ON T.CODICE=A.TIPOPAGAMENTO"),
                                   QStringLiteral("WHERE ") + kConsiderate},
                       {kRegolaRiba, codice}),
        [&v](db::Statement &q) {
            v.TotRecord = q.intero64(0);
            v.TotValore = q.centesimi(1);
            v.ConNsBanca = q.intero64(2);
            v.NsBanche = q.intero64(3);
            v.ConTipoPagamento = q.intero64(4);
            v.ConTipoRiba = q.intero64(5);
            v.DateScadenza = q.intero64(6);
            v.DaPagare = q.intero64(7);
            v.Contabilizzate = q.intero64(8);
        });
    // The inner JOIN on BANCHE skips rows without a bank of ours. The first remaining row by NRIGA
    // (rows without NRIGA last, ties broken by CODICEINTERNO) supplies the date and the bank data.
    contabilita::leggiPrima(
        c,
        db::Istruzione(QStringList{QStringLiteral("SELECT FIRST 1"), QStringLiteral("  A.DATASCADENZA,"),
                                   QStringLiteral("  B.CRITERI_CONTAB_SCAD_RIBA,"),
                                   QStringLiteral("  B.CAUSALE_GIRO_EFFETTI_A_BANCA,"), QStringLiteral("  C.CODICE"),
                                   QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  JOIN BANCHE B ON B.CODICE=A.CODICENSBANCA"),
                                   QStringLiteral("  LEFT JOIN CAUSALI C ON C.CODICE=B.CAUSALE_GIRO_EFFETTI_A_BANCA"),
                                   QStringLiteral("WHERE ") + kConsiderate,
                                   QStringLiteral("ORDER BY A.NRIGA NULLS LAST, A.CODICEINTERNO")},
                       {codice}),
        [&v](db::Statement &q) {
            v.DataProposta = q.data(0);
            // A NULL criterion counts as off; only the value 1 enables the remittance.
            v.BancaConGiro = !q.isNull(1) && q.intero(1) == 1;
            // CausaleGiro stays empty when the bank names no causale. CausaleEsiste is false when
            // the LEFT JOIN found no CAUSALI row for it.
            if (!q.isNull(2)) v.CausaleGiro = q.intero64(2);
            v.CausaleEsiste = !q.isNull(3);
        });
    return v;
}

// Unlike Verifica, this compares every session row, group members included. IS DISTINCT FROM
// treats two NULLs as equal and NULL against a value as different. So a session row with no
// SCADCLI counterpart joins to NULLs and counts as soon as one of its compared columns holds a
// value.
qint64 TGiroEffettiBanca::DifferenzeStorico() {
    QStringList diversi;
    for (const char *colonna : kColonneConfrontate)
        diversi << QStringLiteral("A.%1 IS DISTINCT FROM B.%1").arg(QLatin1String(colonna));
    qint64 differenze = 0;
    contabilita::leggiPrima(
        sessione_.DataModule().TabX().IBDatabase1,
        db::Istruzione(QStringList{QStringLiteral("SELECT COUNT(*) AS TOT"), QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  LEFT JOIN SCADCLI B ON B.CODICEINTERNO=A.CODICEINTERNO"),
                                   QStringLiteral("WHERE A.CODICESESSIONE=?"),
                                   QStringLiteral("  AND (") + diversi.join(QStringLiteral("\n    OR ")) +
                                       QLatin1Char(')')},
                       {sessione_.CodiceSessione()}),
        [&differenze](db::Statement &q) { differenze = q.intero64(0); });
    return differenze;
}

bool TGiroEffettiBanca::CheckGiroCassaEffetti() {
    // Supplier sessions and a session with code 0 answer false without reading anything.
    if (!sessione_.Clienti() || sessione_.CodiceSessione() == 0) return false;
    try {
        return Verifica().GiroCassaEffetti();
    } catch (const db::DbError &) {
        // The flag only changes a caption: a failed read leaves it off.
        return false;
    }
}

bool TGiroEffettiBanca::Esegui(const ChiediDataGiro &chiediData) {
    // Both variants end in esegui; only the storico argument differs.
    return sessione_.Storico() ? EditaSta_GiroEffettiBanca_Sto(chiediData) : EditaSta_GiroEffettiBanca(chiediData);
}

bool TGiroEffettiBanca::EditaSta_GiroEffettiBanca(const ChiediDataGiro &chiediData) { return esegui(false, chiediData); }

bool TGiroEffettiBanca::EditaSta_GiroEffettiBanca_Sto(const ChiediDataGiro &chiediData) {
    return esegui(true, chiediData);
}

bool TGiroEffettiBanca::esegui(bool storico, const ChiediDataGiro &chiediData) {
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    // A supplier session or a closed one returns false with no message.
    if (!sessione_.Clienti() || !sessione_.Aperta()) return false;

    // A snapshot is remitted only while its installments are still as it
    // froze them.
    if (storico) {
        try {
            if (DifferenzeStorico() > 0) {
                m.avviso(kDifferenze);
                return false;
            }
        } catch (const db::DbError &e) {
            m.errore(kErroreLettura + e.messaggio());
            return false;
        }
    }

    // A failed read is not reported: the default TVerificaGiroEffetti has TotRecord 0, so
    // GiroConsentito fails and the generic refusal is shown.
    TVerificaGiroEffetti v;
    try {
        v = Verifica();
    } catch (const db::DbError &) {
        v = {};
    }
    if (!v.GiroConsentito()) {
        m.avviso(MessaggioRifiuto());
        return false;
    }
    // Credit notes count negative: a session that hands over nothing, or
    // less than nothing, has no entry to write.
    if (v.TotValore <= Centesimi()) {
        m.avviso(MessaggioTotaleNonPositivo(v.TotValore));
        return false;
    }

    // Without a dialog callback, or with no date or an invalid one back, the remittance ends
    // silently.
    const std::optional<QDate> data = chiediData ? chiediData(v.TotRecord, v.TotValore, v.DataProposta) : std::nullopt;
    if (!data || !data->isValid()) return false;

    // The entry: the bank's remittance causale for the total of the bills.
    // The accounting module starts its lock transactions on the company
    // connection: a connection lost now is told, not thrown at the click.
    std::optional<TDataModuleContabF> modulo;
    try {
        // The optional lets a construction failure be caught here while the module itself lives
        // until the function returns.
        modulo.emplace(dm.TabX(), m);
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return false;
    }
    TDataModuleContabF &contab = *modulo;
    // A module that is not connected ends the remittance with false and no message here.
    if (!contab.Connesso()) return false;
    TCausale causale;
    try {
        // CausaleGiro is set, since GiroConsentito checked it; the code is passed as text. A
        // causale the module cannot decode gets the generic refusal.
        if (!contab.DecodificaCausale(QString::number(*v.CausaleGiro), causale)) {
            m.avviso(MessaggioRifiuto());
            return false;
        }
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return false;
    }
    TRegistrazione r;
    // The entry's head is reset before being filled: date chosen, ESERCIZIO "C", the causale's
    // code and the bills' total. Its movements are generated from the causale for that total.
    TDataModuleContabF::ResetPNota(r.PNota);
    r.PNota.DATAREGISTRAZIONE = *data;
    r.PNota.ESERCIZIO = QStringLiteral("C");
    r.PNota.CAUSALE = causale.CODICE;
    r.PNota.IMPORTO = v.TotValore;
    TDataModuleContabF::AggiungiMovimentiCausale(r.Movimenti, causale, v.TotValore, v.TotValore, Centesimi(0));

    // One unit of work: the entry's code, the marks on the live bills (and
    // on the session's rows), the entry; the writer's commit makes them
    // permanent together (see TScritturaRegistrazioni).
    TTabXForm &s = dm.TabX();
    const auto scrittura = TScritturaRegistrazioni::Apri(sessione_);
    // Without a writer nothing has been written and false is returned.
    if (!scrittura) return false;
    db::Transaction &tr = scrittura->Transazione();
    const QString &fallito = storico ? kFallitoStorico : kFallitoSessione;
    try {
        // The transaction is started only when it is not already active, so work already pending
        // in it is kept.
        if (!tr.active()) tr.start();
    } catch (const db::DbError &e) {
        m.errore(fallito + e.messaggio());
        return false;
    }
    std::optional<TSerieRegistrazioni> serie;
    try {
        // A failure here, before anything is written, is reported with kErroreCodice.
        serie.emplace(tr, contab, TSerieRegistrazioni::kRegistrazioniPerConferma,
                      scrittura->RinnovoBlocco());
    } catch (const db::DbError &e) {
        m.errore(kErroreCodice + e.messaggio());
        return false;
    }

    // Only installments still unpaid are marked, and all of them must be:
    // a bill another user marked since the checks stops the remittance.
    // The live bills always; in a normal session its rows too.
    auto marca = [&](int codice) {
        // SCADCLI is reached through an EXISTS on the session's considered rows, and only
        // still-unpaid bills match. Example: 4 bills verified, one paid by someone else meanwhile:
        // 3 rows updated ≠ 4, DbError thrown.
        std::vector<db::Istruzione> marche{db::Istruzione(
            QStringList{QStringLiteral("UPDATE SCADCLI A SET"), QStringLiteral("  PAGATO=1,"),
                        QStringLiteral("  ID_GIRO_EFFETTO_A_BANCA=?"), QStringLiteral("WHERE COALESCE(A.PAGATO,0)=0"),
                        QStringLiteral("  AND EXISTS (SELECT 1 FROM EDITASCA A1"),
                        QStringLiteral("    WHERE A1.CODICESESSIONE=?"),
                        QStringLiteral("      AND A1.CODICEINTERNO=A.CODICEINTERNO"),
                        QStringLiteral("      AND COALESCE(A1.CODICEINTRAGGRUPP,0)<=0)")},
            {codice, sessione_.CodiceSessione()})};
        if (!storico)
            marche.push_back(db::Istruzione(
                QStringList{QStringLiteral("UPDATE EDITASCA A SET"), QStringLiteral("  PAGATO=1,"),
                            QStringLiteral("  ID_GIRO_EFFETTO_A_BANCA=?"), QStringLiteral("WHERE ") + kConsiderate,
                            QStringLiteral("  AND COALESCE(A.PAGATO,0)=0")},
                {codice, sessione_.CodiceSessione()}));
        for (const db::Istruzione &istruzione : marche) {
            const int marcate = istruzione.esegui(s.IBDatabase1, tr);
            if (marcate != v.TotRecord)
                throw db::DbError(
                    QStringLiteral("segnate pagate %1 scadenze su %2: le altre sono state cambiate nel frattempo")
                        .arg(marcate)
                        .arg(v.TotRecord));
        }
    };
    // The entry and its marks are kept or undone together; the commit
    // makes them permanent.
    try {
        // Scrivi is handed marca, so the marks run in the same transaction as the entry. A DbError
        // from marca lands in the first catch, reported with the mode's failure prefix.
        serie->Scrivi(r, marca);
        serie->Conferma();
    } catch (const db::DbError &e) {
        m.errore(fallito + e.messaggio());
        return false;
    } catch (const Errore &e) {
        // An Errore with nothing confirmed is a plain failure. With the entry confirmed, the
        // remittance has succeeded and the error is shown beside the success message.
        if (serie->Confermate().empty()) {
            m.errore(e.testo());
            return false;
        }
        // Committed with its marks; only the lock could not be taken again.
        codiceRegistrazione_ = r.PNota.CODICEINTERNO;
        m.informazione(kEffettuato);
        m.errore(e.testo());
        return true;
    }
    // Kept for CodiceRegistrazione.
    codiceRegistrazione_ = r.PNota.CODICEINTERNO;
    m.informazione(kEffettuato);
    return true;
}
