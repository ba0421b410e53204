/*
 * Reads and changes the EDITASCA rows of one interrogation session for two bank windows. "Edita
 * banche" lists the rows, totals them by our bank, and sets our bank row by row. "Proponi Ns.
 * Banca" summarises the rows without our bank and fills them from each person's master record.
 * Reads and writes use the data module's main transaction, started when needed and kept open by
 * commitRetaining and rollbackRetaining. Updates therefore stay pending across calls until Ok or
 * Assegna commits them, or Annulla undoes them.
 */
#include "BancheSessione.h"

#include "DMQuiralF.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>

#include <QLocale>

namespace {

// Rolls back only an active transaction. A database error here is swallowed, so callers can run it
// on any error path without a second exception.
void annullaRetaining(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing left to undo.
    }
}

// Every caller gets the shared main transaction already started. This is why lists read after
// AssegnaBanca show the assignments not yet committed.
db::Transaction &principale(TSessioneEditaScad &s) {
    db::Transaction &tr = s.DataModule().TabX().IBTransaction1;
    if (!tr.active()) tr.start();
    return tr;
}

db::Connection &connessione(TSessioneEditaScad &s) { return s.DataModule().TabX().IBDatabase1; }

// The person's master table, by the session's side (a fixed name).
QString anagrafica(const TSessioneEditaScad &s) { return s.Clienti() ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO"); }

// The rows both lists show: members of groups hidden, and the issued ones
// on request.
QString filtro(bool nascondiEmesse) {
    // The single "?" is the session code, passed by each caller as the only parameter. A null or
    // non-positive group code keeps the row: null becomes 0 and is shown, 7 is hidden.
    QString f = QStringLiteral("  A.CODICESESSIONE=?\n  AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0");
    // Only a flag of exactly 1 hides a row; null counts as 0 and stays.
    if (nascondiEmesse) f += QStringLiteral("\n  AND COALESCE(A.EMESSARICHIESTAPAGAMENTO,0)<>1");
    return f;
}

// Italian digit grouping: 12345 becomes "12.345".
QString numero(qint64 n) { return QLocale(QLocale::Italian, QLocale::Italy).toString(n); }

} // namespace

// ---- "Edita banche" ----

std::vector<BancaRapida> TEdBancDati::BancheRapide() {
    db::Connection &c = connessione(sessione_);
    // This read gets its own read-only transaction, committed at the end, so it does not touch the
    // main one.
    db::Transaction tr(c, db::kMascheraLettura);
    // At most five banks, those with NSBANCA=1 and EMISSIONERIBA=1, lowest codes first.
    auto q = db::Istruzione(QStringLiteral("SELECT FIRST 5\n  CODICE, DESCRIZIONE\nFROM\n  BANCHE\nWHERE\n  NSBANCA=1\n"
                                           "  AND EMISSIONERIBA=1\nORDER BY\n  CODICE"))
                 .apri(c, tr);
    std::vector<BancaRapida> banche;
    while (q->fetch()) banche.push_back({q->intero64(0), q->testo(1)});
    q->close();
    tr.commit();
    return banche;
}

std::vector<RigaEdBanc> TEdBancDati::Scadenze(bool nascondiEmesse) {
    auto q = db::Istruzione(
                 QStringLiteral("SELECT\n  A.CODICEINTERNO, A.DATADOCUMENTO, A.NUMERODOCUMENTO, A.CODICEPERSONA, P.RAGSOC,\n"
                                "  A.NUMERORATA, A.CODICEBANCAAPPOGGIO, A.CODICENSBANCA, G.DESCRIZIONE, A.IMPORTORATA,\n"
                                "  A.DESCRIZIONEBANCA, T.DESCRIZIONE\nFROM\n  EDITASCA A\n"
                                "  LEFT JOIN %1 P ON P.CODICE=A.CODICEPERSONA\n"
                                "  LEFT JOIN PAGAMENT G ON G.CODICE=A.CODICEPAGAMENTO\n"
                                "  LEFT JOIN TIPIPAG T ON T.CODICE=A.TIPOPAGAMENTO\nWHERE\n%2\nORDER BY\n"
                                "  A.NRIGA, A.CODICEINTERNO")
                     .arg(anagrafica(sessione_), filtro(nascondiEmesse)),
                 {sessione_.CodiceSessione()})
                 .apri(connessione(sessione_), principale(sessione_));
    std::vector<RigaEdBanc> righe;
    // Maps SQL NULL to an empty optional, so a row with no bank is told apart from code 0.
    auto intero = [&](int i) { return q->isNull(i) ? std::nullopt : std::optional<qint64>(q->intero64(i)); };
    while (q->fetch()) {
        RigaEdBanc r;
        r.codice = q->intero64(0);
        r.dataDocumento = q->data(1);
        r.numeroDocumento = q->testo(2);
        r.codicePersona = q->testo(3);
        r.ragioneSociale = q->testo(4);
        // Rate number and amount keep RigaEdBanc's defaults when the column is null.
        if (!q->isNull(5)) r.numeroRata = q->intero(5);
        r.vsBanca = intero(6);
        r.nsBanca = intero(7);
        r.pagamento = q->testo(8);
        if (!q->isNull(9)) r.importo = q->centesimi(9);
        r.descrizioneBanca = q->testo(10);
        r.tipoPagamento = q->testo(11);
        righe.push_back(r);
    }
    q->close();
    return righe;
}

// The inner JOIN drops rows with no bank (null CODICENSBANCA) or a code missing from BANCHE. With
// TIPODOC=1 counted negative, a 100.00 rate and a 30.00 credit note at the same bank total 70.00.
std::vector<TotaleNsBanca> TEdBancDati::Totali(bool nascondiEmesse) {
    // Credit notes count negative: the total is what the bank collects.
    auto q = db::Istruzione(QStringLiteral("SELECT\n  A.CODICENSBANCA, B.DESCRIZIONE,\n"
                                           "  SUM(IIF(COALESCE(A.TIPODOC,0)=1, -A.IMPORTORATA, A.IMPORTORATA))\nFROM\n"
                                           "  EDITASCA A\n"
                                           "  JOIN BANCHE B ON B.CODICE=A.CODICENSBANCA\nWHERE\n%1\nGROUP BY\n"
                                           "  A.CODICENSBANCA, B.DESCRIZIONE\nORDER BY\n  A.CODICENSBANCA, B.DESCRIZIONE")
                                .arg(filtro(nascondiEmesse)),
                            {sessione_.CodiceSessione()})
                 .apri(connessione(sessione_), principale(sessione_));
    std::vector<TotaleNsBanca> totali;
    while (q->fetch()) totali.push_back({q->intero64(0), q->testo(1), q->centesimi(2)});
    q->close();
    return totali;
}

bool TEdBancDati::AssegnaBanca(qint64 codiceInterno, std::optional<qint64> banca) {
    try {
        // The update is not committed here: it waits in the main transaction for Ok or Annulla.
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET\n  CODICENSBANCA=?\nWHERE\n  CODICESESSIONE=?\n"
                                      "  AND CODICEINTERNO=?"),
                       {banca, sessione_.CodiceSessione(), codiceInterno})
            .esegui(connessione(sessione_), principale(sessione_));
    } catch (const db::DbError &) {
        // On failure the row keeps its value and modificato_ is left as it was.
        sessione_.DataModule().messaggi().errore(QStringLiteral("Errore interno durante la modifica"));
        return false;
    }
    // Marks that Ok has something to commit.
    modificato_ = true;
    return true;
}

// Trims the text, so " 12 " reads as 12. An empty entry gives an empty CodiceDigitato. Non-numeric
// text or a code DecodificaBanca does not find warns and returns nothing, so the caller can tell
// "cleared" from "rejected".
std::optional<TEdBancDati::CodiceDigitato> TEdBancDati::LeggiCodice(const QString &testo) {
    Messaggi &m = sessione_.DataModule().messaggi();
    const QString t = testo.trimmed();
    if (t.isEmpty()) return CodiceDigitato{};
    bool ok = false;
    const int codice = t.toInt(&ok);
    if (!ok) {
        m.avviso(QStringLiteral("Inserire un codice valido"));
        return std::nullopt;
    }
    TBanca banca;
    if (!sessione_.DataModule().DecodificaBanca(codice, banca)) {
        m.avviso(QStringLiteral("Il codice inserito non corrisponde a nessuna banca"));
        return std::nullopt;
    }
    return CodiceDigitato{codice};
}

// Refuses with a warning when AssegnaBanca has not succeeded since the last commit or undo. A
// failed commit rolls back every pending assignment and clears modificato_. Only a successful
// commit marks the session as changed.
bool TEdBancDati::Ok() {
    Messaggi &m = sessione_.DataModule().messaggi();
    if (!modificato_) {
        m.avviso(QStringLiteral("Nessuna modifica da salvare"));
        return false;
    }
    db::Transaction &tr = principale(sessione_);
    try {
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        modificato_ = false;
        m.errore(QStringLiteral("Errore interno durante la modifica\r\n") + e.messaggio());
        return false;
    }
    sessione_.Modificato = true;
    return true;
}

// Discards every uncommitted change in the main transaction, including ones made by other users of
// it.
void TEdBancDati::Annulla() {
    annullaRetaining(sessione_.DataModule().TabX().IBTransaction1);
    modificato_ = false;
}

// ---- "Proponi Ns. Banca" ----

QStringList TProponiNsBancDati::Riepilogo() {
    const bool clienti = sessione_.Clienti();
    const QString persone = clienti ? QStringLiteral("Clienti") : QStringLiteral("Fornitori");
    db::Connection &c = connessione(sessione_);
    db::Transaction &tr = principale(sessione_);
    const qint64 codice = sessione_.CodiceSessione();
    auto conta = [&](const QString &sql) { return db::Istruzione(sql, {codice}).conta(c, tr); };
    QStringList righe;
    // proposta_ turns true only when at least one person has a bank in the master record; every
    // early return leaves it false.
    proposta_ = false;
    // Each early exit ends the lines with a blank line and the "nothing proposed" notice.
    auto nessuna = [&] {
        righe << QString() << QStringLiteral("Nessuna assegnazione proposta");
        return righe;
    };

    // conta counts the rows of the statement. Zero rows, or no row without our bank, stops the
    // summary before the per-person query.
    const qint64 tutte = conta(QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=?"));
    righe << QStringLiteral("Scadenze sessione interrogazione: ") + numero(tutte);
    if (tutte == 0) return nessuna();
    const qint64 senza =
        conta(QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=? AND CODICENSBANCA IS NULL"));
    righe << QStringLiteral("Scadenze senza Codice Ns. Banca: ") + numero(senza);
    if (senza == 0) return nessuna();

    // The persons of the rows without our bank, with their master's bank.
    auto q = db::Istruzione(QStringLiteral("SELECT\n  A.CODICEPERSONA, MAX(P.RAGSOC), MAX(P.NSBANCA), COUNT(*),\n"
                                           "  MAX(IIF(P.CODICE IS NULL, 0, 1))\nFROM\n  EDITASCA A\n"
                                           "  LEFT JOIN %1 P ON P.CODICE=A.CODICEPERSONA\nWHERE\n  A.CODICESESSIONE=?\n"
                                           "  AND A.CODICENSBANCA IS NULL\nGROUP BY\n  A.CODICEPERSONA\nORDER BY\n"
                                           "  A.CODICEPERSONA")
                                .arg(anagrafica(sessione_)),
                            {codice})
                 .apri(c, tr);
    // coinvolte counts persons, since the query groups by person. A person counts as having a bank
    // when MAX(P.NSBANCA) is not null. A person missing from the master table has a null NSBANCA
    // and is listed with the number of their rows.
    qint64 coinvolte = 0, conBanca = 0;
    QStringList elenco;
    while (q->fetch()) {
        ++coinvolte;
        if (!q->isNull(2)) {
            ++conBanca;
        } else {
            elenco << QStringLiteral("- ") + q->testo(0) + QLatin1Char(' ') + q->testo(1) + QStringLiteral(" (") +
                          numero(q->intero64(3)) + QStringLiteral(" scad.)");
        }
    }
    q->close();
    righe << persone + QStringLiteral(" coinvolti: ") + numero(coinvolte);
    righe << persone + QStringLiteral(" con Codice Ns. Banca: ") + numero(conBanca);
    righe << persone + QStringLiteral(" senza Codice Ns. Banca: ") + numero(coinvolte - conBanca);
    righe << elenco;
    // With 3 persons of whom 1 has a master bank, the summary proposes the assignment.
    if (conBanca == 0) return nessuna();
    proposta_ = true;
    righe << QString() << QStringLiteral("Procedere con l'assegnazione Codice Ns. Banca?")
          << (clienti ? QStringLiteral("(Verranno aggiornate solo le scadenze collegate a clienti con Codice Ns Banca "
                                       "valorizzato)")
                      : QStringLiteral("(Verranno aggiornate solo le scadenze collegate a fornitori con Codice Ns Banca "
                                       "valorizzato)"));
    return righe;
}

// First collects (person, bank) pairs from people whose master record has NSBANCA and who own at
// least one row without our bank. The cursor is closed before updating. One prepared UPDATE then
// runs per pair, and rowsAffected is summed over the updates. The result is the row count, or
// nothing after an error.
std::optional<int> TProponiNsBancDati::Assegna() {
    Messaggi &m = sessione_.DataModule().messaggi();
    db::Connection &c = connessione(sessione_);
    db::Transaction &tr = principale(sessione_);
    const qint64 codice = sessione_.CodiceSessione();
    int aggiornate = 0;
    try {
        std::vector<std::pair<QString, qint64>> coppie;
        {
            auto q = db::Istruzione(QStringLiteral("SELECT\n  A.CODICEPERSONA, P.NSBANCA\nFROM\n  EDITASCA A\n"
                                                   "  JOIN %1 P ON P.CODICE=A.CODICEPERSONA\nWHERE\n"
                                                   "  A.CODICESESSIONE=?\n  AND A.CODICENSBANCA IS NULL\n"
                                                   "  AND P.NSBANCA IS NOT NULL\nGROUP BY\n  A.CODICEPERSONA, P.NSBANCA")
                                        .arg(anagrafica(sessione_)),
                                    {codice})
                         .apri(c, tr);
            while (q->fetch()) coppie.emplace_back(q->testo(0), q->intero64(1));
            q->close();
        }
        // Prepared once and reused with new parameters for each person.
        db::Statement aggiorna(c, tr);
        aggiorna.prepare(QStringLiteral("UPDATE EDITASCA SET\n  CODICENSBANCA=?\nWHERE\n  CODICESESSIONE=?\n"
                                        "  AND CODICEPERSONA=?"),
                         false);
        for (const auto &[persona, banca] : coppie) {
            aggiorna.set(0, banca).set(1, codice).set(2, persona).execute();
            aggiornate += aggiorna.rowsAffected();
        }
        // A single commit covers every update, keeping the transaction open for the window's next
        // reads.
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        // The window assigns all or nothing: what ran before the error goes too.
        annullaRetaining(tr);
        m.errore(QStringLiteral("Assegnazione fallita:\r\n") + e.messaggio());
        return std::nullopt;
    }
    // Marked only after a successful commit; the failure path leaves the session flag as it was.
    sessione_.Modificato = true;
    return aggiornate;
}
