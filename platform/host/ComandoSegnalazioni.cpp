// quiral segnalazioni and quiral invia-segnalazioni: the mail reminders of
// a customer interrogation generated as "&Genera segnalaz." does, without
// the contact module, and the sending of a list as the contact module does.

#include "Comandi.h"

#include "Argomenti.h"
#include "Formati.h"
#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "InterrogazioneComando.h"
#include "MailScadCliDati.h"
#include "ModuloContatti.h"
#include "SessioneComando.h"
#include "TabX.h"

#include <DbError.h>

#include <cstdio>

namespace {

const QString kUsoSegnalazioni = QStringLiteral(
    "Uso: quiral segnalazioni (--titolo T | --id N) [--storico] --profilo ID --operazione TITOLO [--si] "
    "[--installazione DIR] [--utente N]\n"
    "  Prepara le segnalazioni delle scadenze di un'interrogazione clienti (con --storico, di una storicizzazione)\n"
    "  con il profilo segnalazione ID: stampa la domanda con il numero delle scadenze; con --si genera la lista\n"
    "  dei contatti e ne stampa l'ID come ultima riga");
const QString kUsoInvia = QStringLiteral(
    "Uso: quiral invia-segnalazioni --lista ID [--installazione DIR] [--utente N]\n"
    "  Invia per posta elettronica le segnalazioni non ancora inviate della lista, una per contatto:\n"
    "  una riga per contatto CLIENTE;INDIRIZZO;ESITO (inviata, non inviata: motivo, già inviata ...),\n"
    "  poi la riga inviate;non inviate (le già inviate non sono contate)");

} // namespace

int ComandoSegnalazioni(const QStringList &lista) {
    const QStringList interruttori{QStringLiteral("storico"), QStringLiteral("si")};
    const Argomenti a(lista, interruttori);
    InterrogazioneComando scelta;
    // Customers only: the reminders go to customers.
    if (const auto esito = LeggiInterrogazioneComando(
            a, QStringList{QStringLiteral("profilo"), QStringLiteral("operazione")} + interruttori, kUsoSegnalazioni, 0,
            scelta))
        return *esito;
    for (const char *opzione : {"profilo", "operazione"})
        if (!a.ha(QString::fromLatin1(opzione)))
            return usoSbagliato(kUsoSegnalazioni, QStringLiteral("Manca l'opzione --%1").arg(QLatin1String(opzione)));

    return SuInterrogazione(a, scelta, a.ha(QStringLiteral("si")), [&](SessioneComando &sessione, const auto &definizione) {
        const auto rate = segnalazioni::ControllaApertura(sessione.dataModule(), scelta.descrizione(), definizione);
        if (!rate) return 1;
        TMailScadCliDati dati(sessione.dataModule(), *rate);
        AvanzamentoTerminale avanzamento;
        const auto idLista = dati.GeneraSegnalazioni(a.valore(QStringLiteral("operazione")), a.valore(QStringLiteral("profilo")),
                                                     avanzamento);
        if (!idLista) return a.ha(QStringLiteral("si")) || dati.CampoErrato != TMailScadCliDati::Campo::Nessuno ? 1 : 0;
        stampaRiga(stdout, QString::number(*idLista));
        return 0;
    });
}

int ComandoInviaSegnalazioni(const QStringList &lista) {
    const Argomenti a(lista, {});
    if (a.aiuto()) return mostraUso(kUsoInvia);
    if (const QString p = a.problema({QStringLiteral("lista")}); !p.isEmpty()) return usoSbagliato(kUsoInvia, p);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(kUsoInvia, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("lista"))) return usoSbagliato(kUsoInvia, QStringLiteral("Manca l'opzione --lista"));
    bool valido = false;
    const qint64 idLista = a.valore(QStringLiteral("lista")).trimmed().toLongLong(&valido);
    if (!valido || idLista <= 0)
        return usoSbagliato(kUsoInvia, QStringLiteral("ID della lista non valido: \"%1\"").arg(a.valore(QStringLiteral("lista"))));

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    TTabXForm &s = sessione.sessione();
    try {
        if (!contatti::TitoloLista(s.IBDatabase1, idLista)) {
            sessione.messaggi().avviso(QStringLiteral("Attenzione: la lista contatti %1 non esiste").arg(idLista));
            return 1;
        }
        const posta::Impostazioni impostazioni = posta::LeggiImpostazioni(s);
        AvanzamentoTerminale avanzamento;
        const auto r = contatti::InviaLista(
            s.IBDatabase1, idLista, s.NumUtente, impostazioni,
            [](const contatti::EsitoInvio &e) {
                QString esito;
                switch (e.stato) {
                case contatti::EsitoInvio::Stato::Inviato: esito = QStringLiteral("inviata"); break;
                case contatti::EsitoInvio::Stato::GiaInviato: esito = e.motivo; break;
                case contatti::EsitoInvio::Stato::NonInviato: esito = QStringLiteral("non inviata: ") + e.motivo; break;
                }
                stampaRiga(stdout, formati::rigaCsv({e.contatto.cliente, e.contatto.indirizzo, esito}));
            },
            avanzamento);
        stampaRiga(stdout, QStringLiteral("%1;%2").arg(r.inviate).arg(r.nonInviate));
        if (r.interruzione) {
            sessione.messaggi().errore(*r.interruzione);
            return 1;
        }
    } catch (const Errore &e) {
        sessione.messaggi().avviso(e.testo());
        return 1;
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    return 0;
}
