// quiral saldo-conto: the balance of one account of the chart, as the
// accounting data module decodes the account and computes its balance, for
// the scripts of an office's month end.

#include "Comandi.h"

#include "Argomenti.h"
#include "DMContabF.h"
#include "Formati.h"
#include "RegoleContabili.h"
#include "SessioneComando.h"

#include <DbError.h>

#include <cstdio>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral saldo-conto CONTO [--al GG/MM/AAAA] [--installazione DIR] [--utente N]\n"
    "  CONTO: il sottoconto, anche abbreviato (4.1.15 è 04001000015)\n"
    "  --al: il saldo a quella data, dal giorno dopo l'ultima chiusura precedente\n"
    "  Stampa una riga di intestazione e una riga: CONTO;DESCRIZIONE;DAL;AL;DARE;AVERE;SALDO;SEGNO\n"
    "  (SEGNO: D o A secondo \"ColonnaRiportoSaldo\", vuoto per un saldo nullo)");

} // namespace

int ComandoSaldoConto(const QStringList &lista) {
    const Argomenti a(lista, {});
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("al")};
    ammesse << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoSbagliato(kUso);
    if (a.posizionali().isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca il conto"));
    if (a.posizionali().size() > 1)
        return usoSbagliato(kUso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().at(1)));
    QDate al;
    if (a.ha(QStringLiteral("al"))) {
        if (const QString p = a.data(QStringLiteral("al"), al); !p.isEmpty()) return usoSbagliato(kUso, p);
    }
    const QString digitato = a.posizionali().first();
    // Read strictly: a code the reading would cut short ("4.1.15.9") would
    // show another account's balance.
    if (!contabilita::ContoLettoPerIntero(digitato))
        return usoSbagliato(kUso, QStringLiteral("Codice conto non valido: \"%1\" (mastro.conto.sottoconto, per esempio "
                                                 "4.1.15, oppure il codice intero di 11 cifre)")
                                      .arg(digitato));

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    try {
        TDataModuleContabF dm(sessione.sessione(), sessione.messaggi());
        if (!dm.Connesso()) return 1;
        QString conto = digitato, descrizione;
        TTipoConto tipo = TTipoConto::Qualsiasi;
        if (!dm.DecodificaConto(conto, descrizione, &tipo)) {
            stampaRiga(stderr, QStringLiteral("Il conto \"%1\" non esiste nel piano dei conti").arg(digitato));
            return 1;
        }
        // A mastro or a conto has no lines of its own: its balance would
        // read 0 whatever its sottoconti hold.
        if (tipo != TTipoConto::Sottoconto) {
            stampaRiga(stderr, QStringLiteral("Il conto \"%1\" (%2) non è un sottoconto: indicare un sottoconto")
                                   .arg(digitato, conto));
            return 1;
        }
        const TSaldoConto s = dm.CalcolaSaldoConto(conto, al);
        stampaRiga(stdout, QStringLiteral("CONTO;DESCRIZIONE;DAL;AL;DARE;AVERE;SALDO;SEGNO"));
        stampaRiga(stdout, formati::rigaCsv({conto, descrizione, formati::data(s.Dal), formati::data(s.Al),
                                             formati::importo(s.Progressivi.TotaleDare, false),
                                             formati::importo(s.Progressivi.TotaleAvere, false),
                                             formati::importo(s.Importo, false), s.Segno}));
    } catch (const db::DbError &e) {
        stampaRiga(stderr, e.messaggio());
        return 1;
    }
    return 0;
}
