#include "ScadDaContab.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace insoluti {

namespace {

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

QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

} // namespace

std::optional<TRigaInsoluto> RigaCorrente(TSessioneEditaScad &sessione, Posting posting,
                                          std::optional<qint64> codiceCorrente,
                                          const std::function<void()> &annullaRicerca,
                                          std::optional<qint64> &posizione) {
    Messaggi &m = sessione.DataModule().messaggi();
    std::optional<TRigaInsoluto> riga;
    if (codiceCorrente) riga = leggiRiga(sessione, *codiceCorrente);
    if (!riga) {
        m.avviso(QStringLiteral("Nessuna scadenza selezionata"));
        return std::nullopt;
    }
    if (riga->RAGGRUPPATO != 1) return riga;
    const QString domanda =
        posting == Posting::Insoluto
            ? QStringLiteral("Scadenza raggruppata: impossibile contabilizzare l'insoluto della singola scadenza. Mi "
                             "posiziono sulla scadenza capogruppo?")
            : QStringLiteral("Scadenza raggruppata: impossibile contabilizzare ilpagamento insoluto della singola "
                             "scadenza. Mi posiziono sulla scadenza capogruppo?");
    if (!m.domanda(domanda)) return std::nullopt;
    if (annullaRicerca) annullaRicerca();
    const qint64 capo = riga->CODICEINTRAGGRUPP;
    riga = leggiRiga(sessione, capo);
    if (!riga) {
        m.avviso(QStringLiteral("Attenzione: la scadenza raggruppata \"") + QString::number(capo) +
                 QStringLiteral("\" di riferimento non è stata trovata in questa interrogazione"));
        return std::nullopt;
    }
    posizione = capo;
    return riga;
}

std::vector<TScadDaContab> ScadenzeDaContabilizzare(TSessioneEditaScad &sessione, Posting posting,
                                                    const TRigaInsoluto &riga) {
    TTabXForm &t = sessione.DataModule().TabX();
    const QString marca = posting == Posting::Insoluto ? QStringLiteral("CONTABILIZZATO_INS")
                                                        : QStringLiteral("CONTABILIZZATO_PAGINS");
    db::Istruzione istruzione(
        QStringList{QStringLiteral("SELECT"),
                    QStringLiteral("  NUMERORATA, DATASCADENZA, IMPORTORATA, DATADOCUMENTO, NUMERODOCUMENTO,"),
                    QStringLiteral("  LINEADOCUMENTO, IDDOCUMENTO, CODICEINTERNO, TIPODOC, NOTE,"),
                    QStringLiteral("  COALESCE(") + marca + QStringLiteral(",0)"), QStringLiteral("FROM EDITASCA"),
                    QStringLiteral("WHERE CODICESESSIONE=?")},
        {sessione.CodiceSessione()});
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
        if (posting == Posting::PagamentoInsoluto) s.NOTE = q->testo(9);
        // A head's member posted by a run that stopped half way; a single
        // row was refused by the checks before getting here.
        s.GiaContabilizzata = riga.Capogruppo() && q->intero(10) == 1;
        scadenze.push_back(s);
    }
    q->close();
    return scadenze;
}

void MarcaRiga(db::Connection &c, db::Transaction &tr, qint64 sessione, Posting posting, qint64 codice,
               std::optional<int> registrazione) {
    const bool insoluto = posting == Posting::Insoluto;
    db::Statement q(c, tr);
    q.prepare(insoluto ? QStringLiteral("UPDATE EDITASCA SET\n  CONTABILIZZATO_INS=1,\n  ID_CONTABILIZZATO_INS=?\n"
                                        "WHERE CODICESESSIONE=? AND\n  CODICEINTERNO=? AND\n"
                                        "  COALESCE(CONTABILIZZATO_INS,0)=0")
                       : QStringLiteral("UPDATE EDITASCA SET\n  CONTABILIZZATO_PAGINS=1,\n  ID_CONTABILIZZATO_PAGINS=?\n"
                                        "WHERE CODICESESSIONE=? AND\n  CODICEINTERNO=? AND\n"
                                        "  COALESCE(CONTABILIZZATO_PAGINS,0)=0"),
              false);
    if (registrazione)
        q.set(0, *registrazione);
    else
        q.setNull(0);
    q.set(1, sessione);
    q.set(2, codice);
    q.execute();
    if (q.rowsAffected() != 1)
        throw db::DbError(
            QStringLiteral("la scadenza con codice interno %1 risulta già contabilizzata o non esiste più").arg(codice));
}

QStringList TestaRiepilogo(const TScadDaContab &s) {
    QString documento = QStringLiteral("Documento n° ") + s.NUMERODOCUMENTO + QStringLiteral(" del ") +
                        formati::data(s.DATADOCUMENTO);
    if (!s.LINEADOCUMENTO.isEmpty() && s.LINEADOCUMENTO != QLatin1String("NO LINEA"))
        documento += QStringLiteral(" (linea ") + s.LINEADOCUMENTO + QLatin1Char(')');
    if (s.TIPODOC == 1) documento += QStringLiteral("    *** NOTA CREDITO ***");
    return {documento, QStringLiteral("Rata n° ") + QString::number(s.NUMERORATA) + QStringLiteral(" in scadenza al ") +
                           formati::data(s.DATASCADENZA)};
}

QString ChiusuraRiepilogo() { return QString(77, QLatin1Char('_')); }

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
