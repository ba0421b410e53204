// quiral genera-scadenze: the generation of installments from invoices
// without the window. The analysis is the one of "Analizza fatture" and its
// log is printed; with --si the installments are then generated as
// "Genera scad." answered Yes would.

#include "Comandi.h"

#include "Argomenti.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "GenScadDati.h"
#include "SessioneComando.h"
#include "TestiArchivio.h"

#include <DbError.h>

#include <cstdio>
#include <utility>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral genera-scadenze --tipo 0|1 [--data-iniziale GG/MM/AAAA] [--data-finale GG/MM/AAAA] "
    "[--numero-iniziale N] [--numero-finale N] [--linea L] [--senza-spese-bancarie] [--si] "
    "[--installazione DIR] [--utente N]\n"
    "  --tipo 0: fatture di vendita (scadenze clienti); 1: fatture di carico (scadenze fornitori)");

int usoErrato(const QString &motivo = {}) { return usoSbagliato(kUso, motivo); }

} // namespace

int ComandoGeneraScadenze(const QStringList &lista) {
    const QStringList interruttori{QStringLiteral("senza-spese-bancarie"), QStringLiteral("si")};
    const Argomenti a(lista, interruttori);
    QStringList ammesse{QStringLiteral("tipo"),          QStringLiteral("data-iniziale"),  QStringLiteral("data-finale"),
                        QStringLiteral("numero-iniziale"), QStringLiteral("numero-finale"), QStringLiteral("linea")};
    ammesse << interruttori;
    if (a.aiuto()) return mostraUso(kUso);
    if (const QString p = a.problema(ammesse); !p.isEmpty()) return usoErrato(p);
    if (!a.posizionali().isEmpty())
        return usoErrato(QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    if (!a.ha(QStringLiteral("tipo"))) return usoErrato(QStringLiteral("Manca l'opzione --tipo"));
    const QString tipoTesto = a.valore(QStringLiteral("tipo")).trimmed();
    if (tipoTesto != QLatin1String("0") && tipoTesto != QLatin1String("1"))
        return usoErrato(QStringLiteral("Tipo non valido: \"%1\"").arg(a.valore(QStringLiteral("tipo"))));
    const TipoGenScad tipo = tipoTesto == QLatin1String("0") ? TipoGenScad::Fatture : TipoGenScad::FattureCarico;

    // The dates are read by the analysis, as the window's fields are, and
    // told there when they are not dates; here a date is held to the range
    // every command accepts.
    for (const QString &opzione : {QStringLiteral("data-iniziale"), QStringLiteral("data-finale")}) {
        const auto data = formati::leggiData(a.valore(opzione).trimmed());
        if (data && !formati::dataAmmessa(*data))
            return usoErrato(DataFuoriIntervallo(a.valore(opzione)));
    }

    FiltroGenScad filtro;
    filtro.DataIniziale = a.valore(QStringLiteral("data-iniziale"));
    filtro.DataFinale = a.valore(QStringLiteral("data-finale"));
    filtro.NumeroIniziale = a.valore(QStringLiteral("numero-iniziale"));
    filtro.NumeroFinale = a.valore(QStringLiteral("numero-finale"));
    filtro.Linea = a.valore(QStringLiteral("linea"));
    const bool genera = a.ha(QStringLiteral("si"));
    // The numbers are compared with the invoices' as stored text: a
    // character the database cannot hold is refused before it gets there.
    const std::pair<QString, QString> numeri[] = {
        {QStringLiteral("il numero iniziale (--numero-iniziale)"), filtro.NumeroIniziale},
        {QStringLiteral("il numero finale (--numero-finale)"), filtro.NumeroFinale}};
    for (const auto &[campo, valore] : numeri) {
        if (const QString p = ProblemaTestoArchivio(campo, valore); !p.isEmpty()) {
            stampaRiga(stderr, p);
            return 1;
        }
    }

    // The question of "Genera scad." is answered Yes: it is what --si asks.
    SessioneComando sessione(a, true);
    if (!sessione.aperta()) return 1;
    TGenScadDati dati(sessione.dataModule(), tipo);
    // The progress goes to the error stream, when it is a terminal.
    AvanzamentoTerminale avanzamento;
    try {
        // The window offers only the lines of the kind: another name is refused.
        if (!filtro.Linea.isEmpty() && !dati.Linee().contains(filtro.Linea)) {
            sessione.messaggi().avviso(QStringLiteral("La linea \"%1\" non è tra le linee delle %2")
                                           .arg(filtro.Linea, tipo == TipoGenScad::Fatture
                                                                  ? QStringLiteral("fatture")
                                                                  : QStringLiteral("fatture di carico")));
            return 1;
        }
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    if (!dati.AnalizzaFatture(filtro, avanzamento)) return 1;
    for (const QString &riga : dati.Analisi().Esito()) stampaRiga(stdout, riga);
    if (!genera) return 0;

    const auto esito = dati.GeneraScad(!a.ha(QStringLiteral("senza-spese-bancarie")), avanzamento);
    return esito == TGenScadDati::Esito::Completata ? 0 : 1;
}
