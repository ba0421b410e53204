#include "EsportazioneRiba.h"

#include "Avanzamento.h"
#include "CheckRiba.h"
#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "Errore.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

namespace {

using interrogazioni::DefinizioneInterrogazione;

// Where the export stands, so that its end releases what it holds.
class Esportazione {
public:
    Esportazione(TDataModuleQuiralF &dm, const interrogazioni::DescrizioneInterrogazioni &d,
                 SessioneEsportazioneRiba &sessione, InterlocutoreRiba &interlocutore, Avanzamento &avanzamento)
        : dm_(dm), msg_(dm.messaggi()), d_(d), sessione_(sessione), interlocutore_(interlocutore),
          avanzamento_(avanzamento) {}

    ~Esportazione() {
        try {
            chiudi();
        } catch (...) {
            // Nothing escapes an end reached by an exception; the database
            // ends the locks with the connection.
        }
    }

    EsitoEsportazioneRiba esegui(const std::optional<DefinizioneInterrogazione> &def) {
        try {
            passi(def);
        } catch (const db::DbError &e) {
            msg_.errore(QStringLiteral("Errore interno durante l'esportazione RIBA:\r") + e.messaggio());
        } catch (const Errore &e) {
            msg_.errore(e.testo());
        }
        chiudi();
        return esito_;
    }

private:
    void passi(const std::optional<DefinizioneInterrogazione> &def) {
        if (!def) {
            msg_.avviso(QStringLiteral("Nessuna interrogazione selezionata"));
            return;
        }
        if (!def->CODICENSBANCA) {
            msg_.avviso(QStringLiteral(
                "Attenzione: non è possibile effettuare l'esportazione senza indicare il codice ns. banca"));
            return;
        }
        const int codiceBanca = static_cast<int>(*def->CODICENSBANCA);
        const auto banca = riba::LeggiBancaRiba(dm_, codiceBanca);
        if (!banca) {
            msg_.avviso(QStringLiteral("Attenzione: ns. banca non codificata"));
            return;
        }
        if (!d_.storico) {
            if (!sessione_.BloccaInterrogazione(def->ID, true)) {
                msg_.avviso(QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente "
                                           "o è stata eliminata"));
                return;
            }
            idBloccato_ = def->ID;
        }
        if (interrogazioni::EditaSca_ConteggioInterrogazione(dm_.TabX().IBDatabase1, d_, *def, true) == 0) {
            msg_.avviso(d_.storico ? QStringLiteral("Non sono stati trovati dettagli per questa storicizzazione")
                                   : QStringLiteral("Non sono state trovate scadenze con i criteri impostati "
                                                    "nell'interrogazione corrente"));
            return;
        }
        if (!interlocutore_.ConfermaGenerazione()) return;

        {
            const FaseAvanzamento fase(avanzamento_, QStringLiteral("Caricamento scadenze"));
            codiceSessione_ = sessione_.NuovoCodiceSessione();
            sessioneAperta_ = true;
            try {
                sessione_.EditaScad_AzzeraSessione();
            } catch (const db::DbError &e) {
                msg_.errore(QStringLiteral("Errore interno durante l'azzeramento della sessione di editazione scadenze:\r") +
                            e.messaggio());
                return;
            }
            try {
                sessione_.EditaScad_InizializzaSessione(*def);
            } catch (const db::DbError &e) {
                msg_.errore(
                    QStringLiteral("Errore interno durante l'inizializzazione della sessione di editazione scadenze:\r") +
                    e.messaggio());
                return;
            }
            if (!d_.storico) {
                if (!sessione_.BloccaScadenze(true)) {
                    msg_.avviso(QStringLiteral("Attenzione: una o più scadenze tra quelle selezionate è già in editazione "
                                               "da parte di un altro utente"));
                    return;
                }
                scadenzeBloccate_ = true;
            }
        }

        TTabXForm &s = dm_.TabX();
        LottoRiba lotto{codiceSessione_, *banca,
                        riba::LeggiRicevuteRiba(s.IBDatabase1, codiceSessione_, riba::CodiceAlternativoAbilitato(s)),
                        d_.storico};
        ArrayOfSegnalazioniScad segnalazioni;
        try {
            segnalazioni = CheckRiBa(codiceBanca, banca, riba::LeggiDittaRiba(s), lotto.ricevute);
        } catch (const Errore &e) {
            msg_.errore(e.testo());
            return;
        }
        if (!segnalazioni.empty() && !interlocutore_.AccettaSegnalazioni(segnalazioni, Bloccanti(segnalazioni))) return;

        std::vector<qint64> codici;
        codici.reserve(lotto.ricevute.size());
        for (const auto &r : lotto.ricevute) codici.push_back(r.CodiceInterno);
        const ArrayOfSegnalazioniScad discrepanze = dm_.CheckDiscrepanzeDatiBancari(codiceSessione_, codici);
        if (!discrepanze.empty()) interlocutore_.MostraDiscrepanze(discrepanze);

        esito_ = interlocutore_.Esporta(lotto);
        salva_ = !d_.storico && esito_.scritto && esito_.segnate;
    }

    // The end of every export, however it went: the marks written back,
    // the locks released, the work rows cleared. Runs once.
    void chiudi() {
        if (chiuso_) return;
        chiuso_ = true;
        bool pulisci = sessioneAperta_;
        if (salva_) {
            // The write-back gives up the installments' lock itself, once
            // its own update holds them.
            try {
                sessione_.EditaStad_SalvaSessione();
            } catch (const db::DbError &e) {
                esito_.aggiornate = false;
                pulisci = false; // the rows keep their marks
                msg_.errore(QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r") + e.messaggio());
            }
        }
        if (scadenzeBloccate_) sessione_.BloccaScadenze(false);
        if (pulisci) {
            try {
                sessione_.EditaScad_AzzeraSessione();
            } catch (const db::DbError &e) {
                msg_.errore(QStringLiteral("Errore interno durante l'azzeramento della sessione di editazione scadenze:\r") +
                            e.messaggio());
            }
        }
        if (idBloccato_) sessione_.BloccaInterrogazione(*idBloccato_, false);
    }

    TDataModuleQuiralF &dm_;
    Messaggi &msg_;
    const interrogazioni::DescrizioneInterrogazioni &d_;
    SessioneEsportazioneRiba &sessione_;
    InterlocutoreRiba &interlocutore_;
    Avanzamento &avanzamento_;

    EsitoEsportazioneRiba esito_;
    std::optional<qint64> idBloccato_;
    qint64 codiceSessione_ = 0;
    bool sessioneAperta_ = false;
    bool scadenzeBloccate_ = false;
    bool salva_ = false;
    bool chiuso_ = false;
};

} // namespace

EsitoEsportazioneRiba EsportaRiba(TDataModuleQuiralF &dm, const interrogazioni::DescrizioneInterrogazioni &d,
                                  const std::optional<interrogazioni::DefinizioneInterrogazione> &def,
                                  SessioneEsportazioneRiba &sessione, InterlocutoreRiba &interlocutore,
                                  Avanzamento &avanzamento) {
    Esportazione e(dm, d, sessione, interlocutore, avanzamento);
    return e.esegui(def);
}
