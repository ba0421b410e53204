/*
 * Opens the postings of a returned RiBa bill on an editing session and provides the helpers they
 * share. ApriInsoluto runs the opening: RigaCorrente resolves the current row and may redirect a
 * group member to its head, rifiutoRiga and the caller's own checks then test its state, and
 * ScadenzeDaContabilizzare reads the installments to post. Every read uses the data module's main
 * database and transaction (IBDatabase1, IBTransaction1). MarcaSoloCapogruppo marks a head alone
 * in its own write, ConcludiSerie commits a series of entries, and the remaining functions build
 * the summary lines and the anagraphic warnings. A refusal is shown through the session's Messaggi
 * and reaches the caller as an empty optional.
 */
#include "ScadDaContab.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "SerieRegistrazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace insoluti {

namespace {

// Reads one row of this session by its internal code and gives nothing when the code is not in the
// session. The payment and bank codes stay unset when they are null, so that rifiutoRiga can
// refuse them. The query is closed on both the found and the not-found path.
std::optional<TRigaInsoluto> leggiRiga(TSessioneEditaScad &s, qint64 codice) {
    TTabXForm &t = s.DataModule().TabX();
    const auto q = db::Istruzione(QStringList{QStringLiteral("SELECT"),
                                              QStringLiteral("  RAGGRUPPATO, CODICEINTRAGGRUPP, PAGATO, CONTABILIZZATO_INS,"),
                                              QStringLiteral("  CONTABILIZZATO_PAGINS, CODICEPAGAMENTO, CODICENSBANCA, CODICEPERSONA"),
                                              QStringLiteral("FROM EDITASCA"),
                                              QStringLiteral("WHERE CODICESESSIONE=? AND CODICEINTERNO=?")},
                                  {s.CodiceSessione(), codice})
                       .apri(t.IBDatabase1, t.IBTransaction1);
    std::optional<TRigaInsoluto> r;
    if (q->fetch()) {
        r = TRigaInsoluto{};
        r->CODICEINTERNO = codice;
        r->RAGGRUPPATO = q->intero(0);
        r->CODICEINTRAGGRUPP = q->intero64(1);
        r->PAGATO = q->intero(2);
        r->CONTABILIZZATO_INS = q->intero(3);
        r->CONTABILIZZATO_PAGINS = q->intero(4);
        if (!q->isNull(5)) r->CODICEPAGAMENTO = q->intero64(5);
        if (!q->isNull(6)) r->CODICENSBANCA = q->intero64(6);
        r->CODICEPERSONA = q->testo(7);
    }
    q->close();
    return r;
}

// Wraps a code named in a warning in double quotes, so 12 becomes "12".
QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

// The row's state for the posting: the first refusal, or nothing.
const char *rifiutoRiga(const TRigaInsoluto &r, TipoContabilizzazione posting) {
    // The unpaid posting needs PAGATO 2 and CONTABILIZZATO_INS other than 1. The paid-after-unpaid
    // posting needs PAGATO 3 and CONTABILIZZATO_PAGINS other than 1. When several checks fail,
    // their order decides which single message is shown.
    if (posting == TipoContabilizzazione::Insoluto) {
        if (r.PAGATO != 2) return "La scadenza selezionata non risulta insoluta";
        if (r.CONTABILIZZATO_INS == 1) return "La scadenza selezionata ha già l'insoluto contabilizzato";
    } else {
        if (r.PAGATO != 3) return "Per la scadenza selezionata non risulta pagato l'insoluto";
        if (r.CONTABILIZZATO_PAGINS == 1)
            return "La scadenza selezionata ha già il pagamento dell'insoluto contabilizzato";
    }
    // Both postings need payment terms, and only the unpaid posting needs our bank. A null result
    // means the row passes.
    if (!r.CODICEPAGAMENTO) return "La scadenza selezionata non ha un pagamento assegnato";
    if (posting == TipoContabilizzazione::Insoluto && !r.CODICENSBANCA)
        return "La scadenza selezionata non ha la ns. banca impostata";
    return nullptr;
}

} // namespace

std::optional<TRigaInsoluto> RigaCorrente(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                          std::optional<qint64> codiceCorrente,
                                          const std::function<void()> &annullaRicerca,
                                          std::optional<qint64> &posizione) {
    Messaggi &m = sessione.DataModule().messaggi();
    std::optional<TRigaInsoluto> riga;
    // Having no current code is treated the same as a row that is not found.
    if (codiceCorrente) riga = leggiRiga(sessione, *codiceCorrente);
    if (!riga) {
        m.avviso(QStringLiteral("Nessuna scadenza selezionata"));
        return std::nullopt;
    }
    // Only RAGGRUPPATO 1 is redirected, and any other value, a head's included, is returned
    // unchanged.
    if (riga->RAGGRUPPATO != 1) return riga;
    const QString domanda =
        posting == TipoContabilizzazione::Insoluto
            ? QStringLiteral("Scadenza raggruppata: impossibile contabilizzare l'insoluto della singola scadenza. Mi "
                             "posiziono sulla scadenza capogruppo?")
            : QStringLiteral("Scadenza raggruppata: impossibile contabilizzare ilpagamento insoluto della singola "
                             "scadenza. Mi posiziono sulla scadenza capogruppo?");
    if (!m.domanda(domanda)) return std::nullopt;
    // The callback runs only after the user agrees, and only when it was given.
    if (annullaRicerca) annullaRicerca();
    const qint64 capo = riga->CODICEINTRAGGRUPP;
    riga = leggiRiga(sessione, capo);
    if (!riga) {
        m.avviso(QStringLiteral("Attenzione: la scadenza raggruppata \"") + QString::number(capo) +
                 QStringLiteral("\" di riferimento non è stata trovata in questa interrogazione"));
        return std::nullopt;
    }
    // This sets posizione only when the redirect succeeds; ApriInsoluto then sets it to the
    // returned row's code in any case.
    posizione = capo;
    return riga;
}

std::vector<TScadDaContab> ScadenzeDaContabilizzare(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                                    const TRigaInsoluto &riga) {
    TTabXForm &t = sessione.DataModule().TabX();
    // The mark column of this posting is read through COALESCE, so a null mark counts as not
    // posted.
    const QString marca = ColonneMarca(posting).first;
    db::Istruzione istruzione(
        QStringList{QStringLiteral("SELECT"),
                    QStringLiteral("  NUMERORATA, DATASCADENZA, IMPORTORATA, DATADOCUMENTO, NUMERODOCUMENTO,"),
                    QStringLiteral("  LINEADOCUMENTO, IDDOCUMENTO, CODICEINTERNO, TIPODOC, NOTE,"),
                    QStringLiteral("  COALESCE(") + marca + QStringLiteral(",0)"), QStringLiteral("FROM EDITASCA"),
                    QStringLiteral("WHERE CODICESESSIONE=?")},
        {sessione.CodiceSessione()});
    // For a head, the query takes the rows whose CODICEINTRAGGRUPP equals the head's code, ordered
    // by installment number and then by code. For any other row it takes only that row, so at most
    // one installment.
    if (riga.Capogruppo())
        istruzione.aggiungi(QStringList{QStringLiteral("  AND CODICEINTRAGGRUPP=?"),
                                        QStringLiteral("ORDER BY NUMERORATA, CODICEINTERNO")},
                            {riga.CODICEINTERNO});
    else
        istruzione.aggiungi(QStringLiteral("  AND CODICEINTERNO=?"), {riga.CODICEINTERNO});
    std::vector<TScadDaContab> scadenze;
    const auto q = istruzione.apri(t.IBDatabase1, t.IBTransaction1);
    while (q->fetch()) {
        TScadDaContab s;
        s.NUMERORATA = q->intero(0);
        s.DATASCADENZA = q->data(1);
        s.IMPORTORATA = q->centesimi(2);
        s.DATADOCUMENTO = q->data(3);
        s.NUMERODOCUMENTO = q->testo(4);
        s.LINEADOCUMENTO = q->testo(5);
        s.IDDOCUMENTO = q->testo(6);
        s.CODICEINTERNO = q->intero64(7);
        s.TIPODOC = q->intero(8);
        // NOTE is read only for the paid-after-unpaid posting and stays empty for the unpaid one.
        if (posting == TipoContabilizzazione::PagamentoInsoluto) s.NOTE = q->testo(9);
        // A head's member posted by a run that stopped half way; a single
        // row was refused by the checks before getting here.
        s.GiaContabilizzata = riga.Capogruppo() && q->intero(10) == 1;
        scadenze.push_back(s);
    }
    q->close();
    return scadenze;
}

std::optional<TAperturaInsoluto> ApriInsoluto(TSessioneEditaScad &sessione, TipoContabilizzazione posting,
                                              std::optional<qint64> codiceCorrente,
                                              const std::function<void()> &annullaRicerca,
                                              std::optional<qint64> &posizione, const ControlloInsoluto &controlli) {
    // A supplier, closed or snapshot session ends the click silently, with no warning.
    if (!sessione.Clienti() || !sessione.Aperta() || sessione.Storico()) return std::nullopt;
    Messaggi &m = sessione.DataModule().messaggi();
    try {
        std::optional<TRigaInsoluto> riga =
            RigaCorrente(sessione, posting, codiceCorrente, annullaRicerca, posizione);
        if (!riga) return std::nullopt;
        // The cursor goes to the row even when a check below refuses it.
        posizione = riga->CODICEINTERNO;
        if (const char *rifiuto = rifiutoRiga(*riga, posting)) {
            m.avviso(QString::fromUtf8(rifiuto));
            return std::nullopt;
        }
        // The caller's checks run only after the shared refusals have passed, and an empty
        // function skips them.
        if (controlli) {
            if (const std::optional<QString> avviso = controlli(*riga)) {
                m.avviso(*avviso);
                return std::nullopt;
            }
        }
        std::vector<TScadDaContab> scadenze = ScadenzeDaContabilizzare(sessione, posting, *riga);
        return TAperturaInsoluto{*riga, std::move(scadenze)};
    } catch (const db::DbError &e) {
        m.errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return std::nullopt;
    }
}

bool MarcaSoloCapogruppo(TSessioneEditaScad &sessione, TipoContabilizzazione posting, qint64 capogruppo,
                         const QString &intestazione) {
    TTabXForm &t = sessione.DataModule().TabX();
    Messaggi &m = sessione.DataModule().messaggi();
    // When Apri gives nothing, this function returns false without showing anything itself.
    const auto scrittura = TScritturaRegistrazioni::Apri(sessione);
    if (!scrittura) return false;
    db::Transaction &tr = scrittura->Transazione();
    try {
        // The transaction is started only when it is not already active. The head is marked with
        // no entry identifier, and the commit retains the transaction so the session can keep
        // using it.
        if (!tr.active()) tr.start();
        TMarcaContabilizzazione(t.IBDatabase1, tr, 0, sessione.CodiceSessione(), DestinazioneMarca::Sessione, posting)
            .Marca(capogruppo, std::nullopt);
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        // Any failure of the rollback, or of the lock's renewal, is swallowed so that the message
        // shown is the mark's own error.
        try {
            if (tr.active()) tr.rollbackRetaining();
            // The rollback ended the session's lock with the mark.
            scrittura->DopoConferma();
        } catch (const db::DbError &) {
            // The transaction is lost with its connection: nothing of it stays.
        } catch (const Errore &) {
            // The session goes on without its lock; the failure shown is the mark's.
        }
        m.errore(intestazione + e.messaggio());
        return false;
    }
    // After a successful commit, a DopoConferma failure is shown, but the mark stays and the
    // function still returns true.
    try {
        scrittura->DopoConferma();
    } catch (const Errore &e) {
        m.errore(e.testo());
    }
    return true;
}

// A failure of Conferma is shown rather than rethrown, and the committed codes are returned even
// after a failure.
std::vector<int> ConcludiSerie(TSerieRegistrazioni &serie, Messaggi &m) {
    try {
        serie.Conferma();
    } catch (const Errore &e) {
        m.errore(e.testo());
    }
    return serie.Confermate();
}

QStringList TestaRiepilogo(const TScadDaContab &s) {
    QString documento = QStringLiteral("Documento n° ") + s.NUMERODOCUMENTO + QStringLiteral(" del ") +
                        formati::data(s.DATADOCUMENTO);
    // The line part is added only when LINEADOCUMENTO is non-empty and is not "NO LINEA". TIPODOC
    // 1 is what flags a credit note.
    if (!s.LINEADOCUMENTO.isEmpty() && s.LINEADOCUMENTO != QLatin1String("NO LINEA"))
        documento += QStringLiteral(" (linea ") + s.LINEADOCUMENTO + QLatin1Char(')');
    if (s.TIPODOC == 1) documento += QStringLiteral("    *** NOTA CREDITO ***");
    return {documento, QStringLiteral("Rata n° ") + QString::number(s.NUMERORATA) + QStringLiteral(" in scadenza al ") +
                           formati::data(s.DATASCADENZA)};
}

QString ChiusuraRiepilogo() { return QString(77, QLatin1Char('_')); }

// The checks run in a fixed order: payment coded, payment mode MP12, customer coded, account set,
// account coded. Only the first failure is returned, and RagSoc is never checked.
std::optional<QString> ControllaAnagrafica(const TAnagraficaInsoluto &a) {
    const QString pagamento =
        QStringLiteral("La scadenza selezionata ha il pagamento ") + virgolette(QString::number(a.CodicePagamento));
    if (!a.PagamentoTrovato) return pagamento + QStringLiteral(" che non risulta codificato");
    if (a.ModalitaPagamento != QLatin1String("MP12")) return pagamento + QStringLiteral(" che non è di tipo Riba (MP12)");
    const QString cliente = QStringLiteral("La scadenza selezionata ha il cliente ") + virgolette(a.Cliente);
    if (!a.ClienteTrovato) return cliente + QStringLiteral(" che non risulta codificato");
    if (a.ContoCliente.isEmpty()) return cliente + QStringLiteral(" che non ha un conto impostato");
    if (!a.ContoClienteTrovato)
        return cliente + QStringLiteral(" che ha il conto ") + virgolette(a.ContoCliente) +
               QStringLiteral(" che non è codificato");
    return std::nullopt;
}

} // namespace insoluti
