/*
 * Reads the options of the batch commands that work on one saved interrogation, then runs a
 * command's work inside a command session. The work runs either directly on the definition found
 * or inside an editing session. LeggiInterrogazioneComando comes first and fills an
 * InterrogazioneComando. SuInterrogazione then opens the session, resolves the title or ID to a
 * definition and hands that definition to the work. InEditazione builds on SuInterrogazione: it
 * wraps the work in a TSessioneEditaScad that is opened before the work and closed after it. Each
 * returned optional holds an exit status when the command stops early and is empty when the
 * command goes on.
 */
#include "InterrogazioneComando.h"

#include "Argomenti.h"
#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "SessioneComando.h"
#include "SessioneEdita.h"
#include "TabX.h"
#include "TestiArchivio.h"

#include <DbError.h>
#include <Utilita.h>

#include <cstdio>

const interrogazioni::DescrizioneInterrogazioni &InterrogazioneComando::descrizione() const {
    // The description depends only on the side and on whether the command works on history
    // snapshots.
    return interrogazioni::Descrizione(tipo, storico);
}

std::optional<int> ControllaOpzioni(const Argomenti &a, const QStringList &ammesse, const QString &uso) {
    // --help is checked before anything else, so it wins even over unknown options.
    if (a.aiuto()) return mostraUso(uso);
    // The common options are added here, so every command also accepts --installazione and
    // --utente without listing them.
    if (!a.controlla(ammesse + SessioneComando::opzioniComuni())) return usoSbagliato(uso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(uso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    return std::nullopt;
}

std::optional<int> LeggiTipo(const Argomenti &a, const QString &uso, int &tipo) {
    if (!a.ha(QStringLiteral("tipo"))) return usoSbagliato(uso, QStringLiteral("Manca l'opzione --tipo"));
    const QString t = a.valore(QStringLiteral("tipo")).trimmed();
    // Only the exact texts "0" and "1", after trimming, are accepted. " 1 " gives 1, while "01" or
    // "+1" are refused even though toInt would read them.
    if (t != QLatin1String("0") && t != QLatin1String("1"))
        return usoSbagliato(uso, QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    tipo = t.toInt();
    return std::nullopt;
}

std::optional<int> LeggiInterrogazioneComando(const Argomenti &a, QStringList ammesse, const QString &uso,
                                              std::optional<int> tipoFisso, InterrogazioneComando &scelta) {
    // 'ammesse' is taken by value, so these additions never reach the caller's list.
    ammesse << QStringLiteral("titolo") << QStringLiteral("id");
    // With a fixed side, --tipo is not admitted at all, so passing it is a wrong usage.
    if (!tipoFisso) ammesse << QStringLiteral("tipo");
    if (const auto esito = ControllaOpzioni(a, ammesse, uso)) return esito;
    if (tipoFisso)
        scelta.tipo = *tipoFisso;
    else if (const auto esito = LeggiTipo(a, uso, scelta.tipo))
        return esito;
    scelta.storico = a.ha(QStringLiteral("storico"));
    scelta.perTitolo = a.ha(QStringLiteral("titolo"));
    // This is true both when both options are given and when neither is. For example, --titolo X
    // --id 3 gives true == true and is refused.
    if (scelta.perTitolo == a.ha(QStringLiteral("id")))
        return usoSbagliato(uso, QStringLiteral("Indicare l'interrogazione con --titolo oppure con --id"));
    if (scelta.perTitolo) {
        scelta.titolo = a.valore(QStringLiteral("titolo"));
        // A title no interrogation can have is told here, before the
        // database is asked for it.
        QString problema = ProblemaTestoArchivio(QStringLiteral("il titolo (--titolo)"), scelta.titolo);
        // The length is checked on the trimmed title, and only when the text itself raised no
        // problem. Either problem ends the command with 1, not with the usage status 2.
        if (problema.isEmpty() && scelta.titolo.trimmed().size() > interrogazioni::kLunghezzaTitolo)
            problema = QStringLiteral("Attenzione: il titolo (--titolo) è più lungo di %1 caratteri: nessuna "
                                      "interrogazione ha un titolo così")
                           .arg(interrogazioni::kLunghezzaTitolo);
        if (!problema.isEmpty()) {
            stampaRiga(stderr, problema);
            return 1;
        }
        return std::nullopt;
    }
    // Out-of-range or non-numeric text gives no value. For example, "0" or "abc" both lead to the
    // usage error below.
    const auto id = a.intero(QStringLiteral("id"), 1, kIdMassimo);
    if (!id)
        return usoSbagliato(uso, QStringLiteral("ID non valido: \"%1\" (un numero da 1 a %2)")
                                     .arg(a.valore(QStringLiteral("id")))
                                     .arg(kIdMassimo));
    scelta.id = *id;
    return std::nullopt;
}

int SuInterrogazione(const Argomenti &a, const InterrogazioneComando &scelta, bool risposteSi,
                     const LavoroSuInterrogazione &lavoro) {
    const auto &d = scelta.descrizione();
    SessioneComando sessione(a, risposteSi);
    if (!sessione.aperta()) return 1;
    try {
        // An ID that is not positive skips the definition read and is reported as not existing,
        // the same as a definition that is missing.
        const qint64 id =
            scelta.perTitolo ? interrogazioni::IDPerTitolo(sessione.dataModule(), d, scelta.titolo) : scelta.id;
        const auto definizione =
            id > 0 ? interrogazioni::LeggiDefinizione(sessione.sessione().IBDatabase1, d, id) : std::nullopt;
        if (!definizione) {
            const QString cosa =
                scelta.storico ? QStringLiteral("La storicizzazione") : QStringLiteral("L'interrogazione");
            // The message names the key the user gave: the title as typed, or the ID.
            const QString chiave = scelta.perTitolo ? QStringLiteral("con titolo \"%1\"").arg(scelta.titolo)
                                                    : QStringLiteral("con ID %1").arg(scelta.id);
            sessione.messaggi().avviso(
                QStringLiteral("%1 %2 non esiste tra quelle delle scadenze %3").arg(cosa, chiave, d.parolaTitolo));
            return 1;
        }
        const int esito = lavoro(sessione, *definizione);
        // SpiegaRifiuto is called only when the work returns a non-zero status.
        if (esito != 0) sessione.console().SpiegaRifiuto();
        return esito;
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
}

int InEditazione(const Argomenti &a, const InterrogazioneComando &scelta, bool risposta,
                 const LavoroInEditazione &lavoro) {
    // Passing true answers the questions asked while the editing session opens with Yes, whatever
    // 'risposta' is.
    return SuInterrogazione(a, scelta, true, [&](SessioneComando &sessione, const auto &definizione) {
        AvanzamentoTerminale avanzamento;
        TSessioneEditaScad editazione(sessione.dataModule(), scelta.tipo, scelta.storico);
        if (!editazione.Apri(definizione.ID, avanzamento)) return 1;
        // 'risposta' applies only while the work runs. It is set back to true before Chiudi, so
        // the write-back question is answered Yes.
        sessione.console().ImpostaRisposta(risposta);
        int esito = 1;
        QStringList dopoChiusura;
        try {
            // As a window does on moving to the session's page: the main
            // transaction starts again and sees the session's rows.
            db::riavviaTransazione(sessione.dataModule().TabX().IBTransaction1);
            esito = lavoro(editazione, avanzamento, dopoChiusura);
        } catch (const db::DbError &e) {
            sessione.messaggi().errore(e.messaggio());
            esito = 1;
        }
        sessione.console().ImpostaRisposta(true);
        // When closing fails, the status is 1 and the lines in 'dopoChiusura' are not printed.
        if (!editazione.Chiudi()) return 1;
        for (const QString &riga : dopoChiusura) stampaRiga(stdout, riga);
        return esito;
    });
}
