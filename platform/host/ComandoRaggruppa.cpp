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
#include "InterrogazioneComando.h"
#include "Messaggi.h"
#include "RaggruppaDati.h"
#include "SessioneEdita.h"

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

// Reads the options, opens an editing session on the interrogation and
// runs the work in it (InEditazione); the lines the work leaves in
// 'dopoChiusura' are printed once the session is written back. The exit
// status.
int inSessione(const QStringList &lista, const QString &uso,
               const std::function<int(TSessioneEditaScad &, bool si, Avanzamento &, QStringList &dopoChiusura)> &lavoro) {
    const Argomenti a(lista, {QStringLiteral("help"), QStringLiteral("si")});
    InterrogazioneComando scelta;
    if (const auto esito = LeggiInterrogazioneComando(a, {QStringLiteral("si")}, uso, std::nullopt, scelta))
        return *esito;
    const bool si = a.ha(QStringLiteral("si"));

    // The questions of the opening, of the work and, after it, of the
    // write-back are answered Yes: without --si the work changes nothing,
    // so nothing is asked at the close.
    return InEditazione(a, scelta, true,
                        [&](TSessioneEditaScad &editazione, Avanzamento &avanzamento, QStringList &dopoChiusura) {
                            return lavoro(editazione, si, avanzamento, dopoChiusura);
                        });
}

} // namespace

int ComandoRaggruppa(const QStringList &argomenti) {
    return inSessione(argomenti, kUsoRaggruppa, [](TSessioneEditaScad &s, bool si, Avanzamento &avanzamento, QStringList &dopoChiusura) {
        TRaggTuttoDati tutto(s);
        if (!tutto.CaricaAnteprima(avanzamento)) {
            s.DataModule().messaggi().informazione(QStringLiteral("Non è stata individuata nessuna scadenza raggruppabile"));
            return 0;
        }
        std::vector<size_t> gruppi;
        for (size_t i = 0; i < tutto.Gruppi().size(); ++i) {
            const TRaggTuttoDati::Gruppo &g = tutto.Gruppi()[i];
            stampaRiga(stdout, formati::rigaCsv({formati::data(g.inizio.dataDocumento), g.inizio.numeroDocumento,
                                                 QString::number(g.inizio.codice), QString::number(g.membri.size() + 1),
                                                 formati::importo(g.totale, false)}));
            gruppi.push_back(i);
        }
        if (!si) return 0;
        if (!tutto.Raggruppa(gruppi, avanzamento, false)) return 1;
        dopoChiusura << QStringLiteral("Capigruppo creati: ") + QString::number(tutto.Capigruppo().size());
        return tutto.Capigruppo().size() == gruppi.size() ? 0 : 1;
    });
}

int ComandoProponiNsBanca(const QStringList &argomenti) {
    return inSessione(argomenti, kUsoProponi, [](TSessioneEditaScad &s, bool si, Avanzamento &, QStringList &dopoChiusura) {
        TProponiNsBancDati proposta(s);
        for (const QString &riga : proposta.Riepilogo()) stampaRiga(stdout, riga);
        if (!si || !proposta.PropostaPossibile()) return 0;
        const auto aggiornate = proposta.Assegna();
        if (!aggiornate) return 1;
        dopoChiusura << QStringLiteral("Scadenze aggiornate: ") + QString::number(*aggiornate);
        return 0;
    });
}
