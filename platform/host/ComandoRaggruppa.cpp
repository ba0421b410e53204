// quiral raggruppa and quiral proponi-ns-banca: the month-end routine of an
// office that groups the installments of an interrogation and gives them
// our bank before sending the RiBa file, in an editing session as the
// window's "Ragruppa tutto" and "Proponi Ns. Banca" do.

#include "Comandi.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "BancheSessione.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "Interrogazione.h"
#include "RaggruppaDati.h"
#include "SessioneComando.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <cstdio>
#include <functional>

namespace {

const QString kUsoRaggruppa = QStringLiteral(
    "Uso: quiral raggruppa --tipo 0|1 (--titolo T | --id N) [--si] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione su cui aprire la sessione di editazione\n"
    "  Stampa i raggruppamenti possibili, uno per riga:\n"
    "    DATADOCUMENTO;NUMERODOCUMENTO;CODICEINTERNO;SCADENZE;TOTALE\n"
    "  (la scadenza di partenza, quante scadenze raggruppa compresa la partenza, il totale)\n"
    "  --si: li esegue tutti, aggiorna le scadenze e stampa come ultima riga i capigruppo creati");

const QString kUsoProponi = QStringLiteral(
    "Uso: quiral proponi-ns-banca --tipo 0|1 (--titolo T | --id N) [--si] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: interrogazioni scadenze clienti; 1: fornitori\n"
    "  --titolo, --id: l'interrogazione su cui aprire la sessione di editazione\n"
    "  Stampa il riepilogo della proposta; --si assegna la ns. banca dalle anagrafiche\n"
    "  e aggiorna le scadenze");

// Reads the common options, opens an editing session on the interrogation
// and runs the work in it; the session is closed (written back when the
// work changed it) however the work ends, and the work's last line is
// printed once the session is written back. The exit status.
int inSessione(const QStringList &lista, const QString &uso,
               const std::function<int(TSessioneEditaScad &, bool si, Avanzamento &, QString &ultima)> &lavoro) {
    const Argomenti a(lista, {QStringLiteral("help"), QStringLiteral("si")});
    if (a.aiuto()) return mostraUso(uso);
    QStringList ammesse{QStringLiteral("tipo"), QStringLiteral("titolo"), QStringLiteral("id"), QStringLiteral("si"),
                        QStringLiteral("help")};
    ammesse << SessioneComando::opzioniComuni();
    if (!a.controlla(ammesse)) return usoSbagliato(uso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(uso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("tipo"))) return usoSbagliato(uso, QStringLiteral("Manca l'opzione --tipo"));
    const QString t = a.valore(QStringLiteral("tipo")).trimmed();
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        return usoSbagliato(uso, QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    const int tipo = t.toInt();
    const bool perTitolo = a.ha(QStringLiteral("titolo"));
    if (perTitolo == a.ha(QStringLiteral("id")))
        return usoSbagliato(uso, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    bool idValido = true;
    const qint64 idDato = perTitolo ? 0 : a.valore(QStringLiteral("id")).trimmed().toLongLong(&idValido);
    if (!idValido || (!perTitolo && idDato <= 0))
        return usoSbagliato(uso, QStringLiteral("ID non valido: \"%1\"").arg(a.valore(QStringLiteral("id"))));
    const auto &d = interrogazioni::Descrizione(tipo, false);

    // The opening's question and, after the work, the write-back's are
    // answered Yes: without --si the work changes nothing, so nothing is
    // asked at the close.
    SessioneComando sessione(a, true);
    if (!sessione.aperta()) return 1;
    const bool si = a.ha(QStringLiteral("si"));
    try {
        const qint64 id = perTitolo
                              ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, a.valore(QStringLiteral("titolo")))
                              : idDato;
        if (id <= 0 || !interrogazioni::LeggiDefinizione(sessione.sessione().IBDatabase1, d, id)) {
            const QString chiave = perTitolo ? QStringLiteral("con titolo \"%1\"").arg(a.valore(QStringLiteral("titolo")))
                                             : QStringLiteral("con ID %1").arg(idDato);
            sessione.messaggi().avviso(QStringLiteral("L'interrogazione %1 non esiste tra quelle delle scadenze %2")
                                           .arg(chiave, d.parolaTitolo));
            return 1;
        }
        AvanzamentoTerminale avanzamento;
        TSessioneEditaScad editazione(sessione.dataModule(), tipo, false);
        if (!editazione.Apri(id, avanzamento)) return 1;
        int esito = 1;
        QString ultima;
        try {
            esito = lavoro(editazione, si, avanzamento, ultima);
        } catch (const db::DbError &e) {
            sessione.messaggi().errore(e.messaggio());
        }
        if (!editazione.Chiudi()) return 1;
        if (!ultima.isEmpty()) stampaRiga(stdout, ultima);
        return esito;
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
}

} // namespace

int ComandoRaggruppa(const QStringList &argomenti) {
    return inSessione(argomenti, kUsoRaggruppa, [](TSessioneEditaScad &s, bool si, Avanzamento &avanzamento, QString &ultima) {
        TRaggTuttoDati tutto(s);
        if (!tutto.CaricaAnteprima(avanzamento)) {
            s.DataModule().messaggi().informazione(QStringLiteral("Non è stata individuata nessuna scadenza raggruppabile"));
            return 0;
        }
        std::vector<size_t> gruppi;
        for (size_t i = 0; i < tutto.Gruppi().size(); ++i) {
            const TRaggTuttoDati::Gruppo &g = tutto.Gruppi()[i];
            stampaRiga(stdout, QStringList{formati::data(g.inizio.dataDocumento), g.inizio.numeroDocumento,
                                           QString::number(g.inizio.codice), QString::number(g.membri.size() + 1),
                                           formati::importo(g.totale, false)}
                                   .join(QLatin1Char(';')));
            gruppi.push_back(i);
        }
        if (!si) return 0;
        if (!tutto.Raggruppa(gruppi, avanzamento, false)) return 1;
        ultima = QStringLiteral("Capigruppo creati: ") + QString::number(tutto.Capigruppo().size());
        return tutto.Capigruppo().size() == gruppi.size() ? 0 : 1;
    });
}

int ComandoProponiNsBanca(const QStringList &argomenti) {
    return inSessione(argomenti, kUsoProponi, [](TSessioneEditaScad &s, bool si, Avanzamento &, QString &ultima) {
        TProponiNsBancDati proposta(s);
        for (const QString &riga : proposta.Riepilogo()) stampaRiga(stdout, riga);
        if (!si || !proposta.PropostaPossibile()) return 0;
        const auto aggiornate = proposta.Assegna();
        if (!aggiornate) return 1;
        ultima = QStringLiteral("Scadenze aggiornate: ") + QString::number(*aggiornate);
        return 0;
    });
}
