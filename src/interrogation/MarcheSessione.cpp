/*
 * Carries out the status marks of an editing session, on the work rows in EDITASCA or, in history
 * mode, on the side's live installment table. The "all" marks go through tuttoSessione or
 * tuttoStorico. The history one first checks that the snapshot still matches the live rows. The
 * single mark Segna reads the current row with leggiStato, redirects a member to its head, checks
 * the row's state and payment terms, then writes the row and its members in one UPDATE. Every
 * write runs in the data module's shared IBTransaction1, which is started when idle and committed
 * with commitRetaining so it stays open. A failed write is rolled back through annullaRetaining.
 */
#include "MarcheSessione.h"

#include "DMQuiralF.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"
#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>

namespace {

// Prefix of the database error shown by both kinds of "all" mark, followed by the server's
// message.
const QString kErroreModifiche = QStringLiteral("Errore interno durante le modifiche:\r\n");
const QString kSettaggioEffettuato = QStringLiteral("Settaggio effettuato");
const QString kDomandaRichiesta =
    QStringLiteral("Settare Emessa richiesta pagamento per tutte le scadenze della sessione corrente?");
const QString kDomandaPagato = QStringLiteral("Settare Pagato per tutte le scadenze della sessione corrente?");
// These two names are put into the SQL text by position, so they are the only columns
// tuttoSessione and tuttoStorico ever set.
const QString kColonnaRichiesta = QStringLiteral("EMESSARICHIESTAPAGAMENTO");
const QString kColonnaPagato = QStringLiteral("PAGATO");
// The payment method of RiBa bills, compared exactly.
const QString kModalitaRiba = QStringLiteral("MP12");

// Undoes the uncommitted work of the shared transaction but keeps it open, and only when it is
// active. A DbError from the rollback itself is swallowed so the caller can still report the error
// that caused it.
void annullaRetaining(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing left to undo.
    }
}

// The texts of one single mark.
struct TestiMarca {
    // The value written to PAGATO: 1 paid, 2 unpaid, 3 unpaid then paid. Segna compares the row's
    // current PAGATO with these same numbers.
    int pagato;                 // the new PAGATO
    const char *raggruppata;    // the question on a member
    const char *domanda;        // the confirmation on an ordinary row
    const char *domandaCapo;    // the confirmation on a head
    const char *errore;         // the prefix of a database error
};

// The three tables are built once, on first use. PagInsoluto, and any value outside the three
// cases, falls through the switch to the paid-after-unpaid texts.
const TestiMarca &testi(TMarcheSessione::Marca m) {
    static const TestiMarca pagata{
        1, "Scadenza raggruppata: impossibile assegnare pagato alla singola scadenza. Mi posiziono sulla scadenza capogruppo?",
        "Settare pagata la scadenza selezionata?",
        "Scadenza capogruppo: assegnare lo stato di pagato alla scadenza corrente ed anche alle singole scadenze raggruppate?",
        "Errore interno durante l'assegnazione pagato:\r\n"};
    static const TestiMarca insoluto{
        2, "Scadenza raggruppata: impossibile assegnare insoluto alla singola scadenza. Mi posiziono sulla scadenza capogruppo?",
        "Settare insoluta la scadenza selezionata?",
        "Scadenza capogruppo: assegnare lo stato di insoluto alla scadenza corrente ed anche alle singole scadenze "
        "raggruppate?",
        "Errore interno durante l'assegnazione insoluto:\r\n"};
    static const TestiMarca pagInsoluto{
        3, "Scadenza raggruppata: impossibile assegnare insoluto alla singola scadenza. Mi posiziono sulla scadenza capogruppo?",
        "Settare insoluto pagato della scadenza selezionata?",
        "Scadenza capogruppo: assegnare lo stato di insoluto pagato alla scadenza corrente ed anche alle singole "
        "scadenze raggruppate?",
        "Errore interno durante l'assegnazione insoluto pagato:\r\n"};
    switch (m) {
    case TMarcheSessione::Marca::Pagata: return pagata;
    case TMarcheSessione::Marca::Insoluto: return insoluto;
    case TMarcheSessione::Marca::PagInsoluto: break;
    }
    return pagInsoluto;
}

// What a single mark reads of a work row.
struct StatoRiga {
    qint64 codice = 0;
    int raggruppato = 0;
    // The head's code on a member. A negative value marks a head, and Segna relies on both
    // readings.
    qint64 codiceRaggruppamento = 0;
    int pagato = 0;
    int contabilizzato = 0;
    // Empty when CODICEPAGAMENTO is NULL, so that Segna can refuse a RiBa mark on a row without
    // payment terms.
    std::optional<qint64> pagamento;
};

// Looks only at the current session's rows, through the shared transaction. It returns nothing
// when the session has no row with that code, and the statement is closed before returning.
std::optional<StatoRiga> leggiStato(TSessioneEditaScad &s, qint64 codice) {
    TTabXForm &t = s.DataModule().TabX();
    db::Transaction &tr = t.IBTransaction1;
    auto q = db::Istruzione(QStringLiteral("SELECT\n  RAGGRUPPATO, CODICEINTRAGGRUPP, PAGATO, CONTABILIZZATO, "
                                           "CODICEPAGAMENTO\nFROM\n  EDITASCA\nWHERE\n  CODICESESSIONE=?\n"
                                           "  AND CODICEINTERNO=?"),
                            {s.CodiceSessione(), codice})
                 .apri(t.IBDatabase1, tr);
    std::optional<StatoRiga> r;
    if (q->fetch())
        r = StatoRiga{codice,        q->intero(0), q->intero64(1), q->intero(2), q->intero(3),
                      q->isNull(4) ? std::nullopt : std::optional<qint64>(q->intero64(4))};
    q->close();
    return r;
}

} // namespace

bool TMarcheSessione::SegnaTuttoRichiesta() {
    // Picks the variant by the session's mode. Each variant checks the mode again and returns
    // false on a mismatch.
    return sessione_.Storico() ? EditaSca_TuttoRichiesta_Sto() : EditaSca_TuttoRichiesta();
}

bool TMarcheSessione::SegnaTuttoPagato() {
    return sessione_.Storico() ? EditaSca_TuttoPagato_Sto() : EditaSca_TuttoPagato();
}

bool TMarcheSessione::EditaSca_TuttoRichiesta() { return tuttoSessione(kDomandaRichiesta, kColonnaRichiesta, false); }

bool TMarcheSessione::EditaSca_TuttoPagato() { return tuttoSessione(kDomandaPagato, kColonnaPagato, true); }

bool TMarcheSessione::EditaSca_TuttoRichiesta_Sto() { return tuttoStorico(kDomandaRichiesta, kColonnaRichiesta, false); }

bool TMarcheSessione::EditaSca_TuttoPagato_Sto() { return tuttoStorico(kDomandaPagato, kColonnaPagato, true); }

bool TMarcheSessione::tuttoSessione(const QString &domanda, const QString &colonna, bool soloNonRaggruppate) {
    // Nothing is asked or written on a history session or when no session is open.
    if (sessione_.Storico() || !sessione_.Aperta()) return false;
    Messaggi &m = sessione_.DataModule().messaggi();
    if (!m.domanda(domanda)) return false;
    TTabXForm &t = sessione_.DataModule().TabX();
    db::Transaction &tr = t.IBTransaction1;
    // The column comes from the two fixed names above.
    QString sql = QStringLiteral("UPDATE EDITASCA SET\n  %1=1\nWHERE\n  CODICESESSIONE=?").arg(colonna);
    // For PAGATO, rows with RAGGRUPPATO set keep their value. COALESCE makes a NULL count as not
    // grouped.
    if (soloNonRaggruppate) sql += QStringLiteral("\n  AND COALESCE(RAGGRUPPATO,0)=0");
    try {
        if (!tr.active()) tr.start();
        db::Istruzione(sql, {sessione_.CodiceSessione()}).esegui(t.IBDatabase1, tr);
        // commitRetaining makes the update permanent but keeps the shared transaction open for the
        // grid that reads through it.
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(kErroreModifiche + e.messaggio());
        return false;
    }
    // Set only after the commit, so a failed statement leaves the session's modified flag as it
    // was.
    sessione_.Modificato = true;
    m.informazione(kSettaggioEffettuato);
    return true;
}

bool TMarcheSessione::tuttoStorico(const QString &domanda, const QString &colonna, bool pagato) {
    if (!sessione_.Storico() || !sessione_.Aperta()) return false;
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    TTabXForm &t = dm.TabX();
    db::Connection &c = t.IBDatabase1;
    // The live installment table of the session's side, which the history variants update instead
    // of EDITASCA.
    const QString tabella = rate::Nome(rate::DelTipo(sessione_.Tipo()));
    const qint64 codice = sessione_.CodiceSessione();

    // The snapshot must still tell the truth about the live installments
    // in what the mark sets: a row that differs refuses the whole mark. A
    // snapshot row without its live installment counts as 0 there.
    QString diverso = QStringLiteral("    COALESCE(A.%1,0)<>COALESCE(B.%1,0)").arg(colonna);
    // The paid mark skips members according to the snapshot's RAGGRUPPATO, so that column must
    // agree with the live row as well.
    if (pagato) diverso += QStringLiteral("\n    OR COALESCE(A.RAGGRUPPATO,0)<>COALESCE(B.RAGGRUPPATO,0)");
    qint64 differenze = 0;
    try {
        // The check runs in a read-only transaction of its own, so it sees what other users have
        // committed. It is rolled back because it writes nothing.
        db::Transaction lettura(c, db::kMascheraLettura);
        differenze = db::Istruzione(QStringLiteral("SELECT\n  A.CODICEINTERNO\nFROM\n  EDITASCA A\n"
                                                   "  LEFT JOIN %1 B ON B.CODICEINTERNO=A.CODICEINTERNO\n"
                                                   "WHERE\n  A.CODICESESSIONE=?\n  AND (\n%2\n  )")
                                        .arg(tabella, diverso),
                                    {codice})
                         .conta(c, lettura);
        lettura.rollback();
    } catch (const db::DbError &e) {
        m.errore(kErroreModifiche + e.messaggio());
        return false;
    }
    // Example: one snapshot row with PAGATO=1 whose live installment has PAGATO NULL gives 1<>0.
    // The count is then 1, and the whole mark is refused before any question is asked.
    if (differenze > 0) {
        m.avviso(QStringLiteral("Operazione non consentita: rilevate differenze nelle scadenze tra la situazione "
                                "storicizzata e la situazione attuale"));
        return false;
    }
    // The user is asked only once the snapshot has been found to match.
    if (!m.domanda(domanda)) return false;

    // Marks every live installment that has a row in this session's snapshot. The correlated
    // EXISTS matches by CODICEINTERNO, and for the paid mark it also skips rows that are members
    // in the snapshot.
    QString sql = QStringLiteral("UPDATE %1 A SET\n  A.%2=1\nWHERE\n  EXISTS(\n    SELECT\n      *\n    FROM\n"
                                 "      EDITASCA A1\n    WHERE\n      A1.CODICESESSIONE=?\n"
                                 "      AND A1.CODICEINTERNO=A.CODICEINTERNO")
                      .arg(tabella, colonna);
    if (pagato) sql += QStringLiteral("\n      AND COALESCE(A1.RAGGRUPPATO,0)=0");
    sql += QStringLiteral("\n  )");
    db::Transaction &tr = t.IBTransaction1;
    try {
        if (!tr.active()) tr.start();
        db::Istruzione(sql, {codice}).esegui(c, tr);
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(kErroreModifiche + e.messaggio());
        return false;
    }
    // Unlike the normal variant, the session's modified flag is left alone: the write went to the
    // live table, not to the work rows.
    m.informazione(kSettaggioEffettuato);
    return true;
}

TMarcheSessione::Esito TMarcheSessione::Segna(Marca marca, std::optional<qint64> codiceCorrente,
                                               const std::function<void()> &annullaRicerca) {
    Esito esito;
    if (sessione_.Storico() || !sessione_.Aperta()) return esito;
    // Unpaid and paid-after-unpaid are refused on supplier sessions without any message.
    if (marca != Marca::Pagata && !sessione_.Clienti()) return esito;
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    TTabXForm &t = dm.TabX();
    db::Transaction &tr = t.IBTransaction1;
    const TestiMarca &tx = testi(marca);

    std::optional<StatoRiga> riga;
    try {
        // A DbError from any read in this block is reported with the mark's own error prefix
        // below.
        if (codiceCorrente) riga = leggiStato(sessione_, *codiceCorrente);
        if (!riga) {
            m.avviso(QStringLiteral("Nessuna scadenza selezionata"));
            return esito;
        }
        // A member is never marked alone: the mark goes to its head.
        if (riga->raggruppato == 1) {
            if (!m.domanda(QString::fromUtf8(tx.raggruppata))) return esito;
            if (annullaRicerca) annullaRicerca();
            // The head's code comes from the member's CODICEINTRAGGRUPP. annullaRicerca runs
            // before the head is read.
            const qint64 capo = riga->codiceRaggruppamento;
            riga = leggiStato(sessione_, capo);
            if (!riga) {
                m.avviso(QStringLiteral("Attenzione: la scadenza raggruppata \"") + QString::number(capo) +
                         QStringLiteral("\" di riferimento non è stata trovata in questa interrogazione"));
                return esito;
            }
            // Set at this point so the cursor moves to the head even when a later check refuses
            // the mark.
            esito.posizione = capo;
        }

        // The checks look at the row that will be marked, which is the head after a redirect. Paid
        // is refused on any PAGATO of 1, 2 or 3 and on a posted row. The other two marks refuse
        // only their own state, so unpaid may follow paid.
        switch (marca) {
        case Marca::Pagata:
            if (riga->pagato == 1) {
                m.avviso(QStringLiteral("La scadenza selezionata risulta già pagata"));
                return esito;
            }
            if (riga->pagato == 2) {
                m.avviso(QStringLiteral("La scadenza selezionata risulta insoluta"));
                return esito;
            }
            if (riga->pagato == 3) {
                m.avviso(QStringLiteral("Per la scadenza selezionata risulta già pagato l'insoluto"));
                return esito;
            }
            if (riga->contabilizzato == 1) {
                m.avviso(QStringLiteral("La scadenza selezionata è già contabilizzata"));
                return esito;
            }
            break;
        case Marca::Insoluto:
            if (riga->pagato == 2) {
                m.avviso(QStringLiteral("La scadenza selezionata risulta già insoluta"));
                return esito;
            }
            break;
        case Marca::PagInsoluto:
            if (riga->pagato == 3) {
                m.avviso(QStringLiteral("Per la scadenza selezionata risulta già pagato l'insoluto"));
                return esito;
            }
            break;
        }

        // An unpaid bill is a RiBa bill: the payment terms must say so.
        if (marca != Marca::Pagata) {
            if (!riga->pagamento) {
                m.avviso(QStringLiteral("La scadenza selezionata non ha un pagamento assegnato"));
                return esito;
            }
            // The payment code as it appears in the messages, in double quotes.
            const QString codice = QStringLiteral("\"") + QString::number(*riga->pagamento) + QStringLiteral("\"");
            auto q = db::Istruzione(QStringLiteral("SELECT\n  MODALITAPAGAMENTO\nFROM\n  PAGAMENT\nWHERE\n  CODICE=?"),
                                    {*riga->pagamento})
                         .apri(t.IBDatabase1, tr);
            const bool trovato = q->fetch();
            const QString modalita = trovato ? q->testo(0) : QString();
            q->close();
            if (!trovato) {
                m.avviso(QStringLiteral("La scadenza selezionata ha il pagamento ") + codice +
                         QStringLiteral(" che non risulta codificato"));
                return esito;
            }
            if (modalita != kModalitaRiba) {
                m.avviso(QStringLiteral("La scadenza selezionata ha il pagamento ") + codice +
                         QStringLiteral(" che non è di tipo Riba (MP12)"));
                return esito;
            }
        }
    } catch (const db::DbError &e) {
        m.errore(QString::fromUtf8(tx.errore) + e.messaggio());
        return esito;
    }

    // A negative CODICEINTRAGGRUPP marks a head, which gets the question that mentions its
    // members.
    const bool capo = riga->codiceRaggruppamento < 0;
    if (!m.domanda(QString::fromUtf8(capo ? tx.domandaCapo : tx.domanda))) return esito;

    // The row, and the members of a head with it, in one statement.
    try {
        if (!tr.active()) tr.start();
        // Example: marking head 120 writes row 120 and also every row of the session with
        // CODICEINTRAGGRUPP=120 and RAGGRUPPATO=1, all in one statement.
        db::Istruzione(QStringLiteral("UPDATE EDITASCA SET\n  PAGATO=?\nWHERE\n  CODICESESSIONE=?\n"
                                      "  AND (CODICEINTERNO=? OR (CODICEINTRAGGRUPP=? AND RAGGRUPPATO=1))"),
                       {tx.pagato, sessione_.CodiceSessione(), riga->codice, riga->codice})
            .esegui(t.IBDatabase1, tr);
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(QString::fromUtf8(tx.errore) + e.messaggio());
        return esito;
    }
    sessione_.Modificato = true;
    esito.scritto = true;
    // On success the cursor goes to the marked row, which is the head after a redirect.
    esito.posizione = riga->codice;
    return esito;
}
