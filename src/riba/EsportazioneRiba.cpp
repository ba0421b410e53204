/*
 * Runs the RiBa export as one object whose lifetime is the editing session. EsportaRiba builds an
 * Esportazione, and esegui runs the steps in passi, turning database and application errors into
 * messages. It then writes the session back only when the file was written and the bills marked.
 * The destructor calls Termina(false) again, which also covers an exception that esegui does not
 * catch. Every question and display goes through InterlocutoreRiba; InterlocutoreRibaTesto answers
 * from command-line options.
 */
#include "EsportazioneRiba.h"

#include "CheckRiba.h"
#include "DMQuiralF.h"
#include "DatiRiba.h"
#include "Errore.h"
#include "ExpRibaDati.h"
#include "Formati.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

namespace {

using interrogazioni::DefinizioneInterrogazione;

// Our bank of the definition, with the export's refusals; nothing when the
// export cannot go on (the reason was shown).
std::optional<riba::BancaRiba> bancaDellaDefinizione(TDataModuleQuiralF &dm, const DefinizioneInterrogazione &def) {
    Messaggi &m = dm.messaggi();
    if (!def.CODICENSBANCA) {
        m.avviso(QStringLiteral("Attenzione: non è possibile effettuare l'esportazione senza indicare il codice ns. banca"));
        return std::nullopt;
    }
    // When the code has no BANCHE row, the empty result is returned to the caller as the refusal.
    auto banca = riba::LeggiBancaRiba(dm, static_cast<int>(*def.CODICENSBANCA));
    if (!banca) m.avviso(QStringLiteral("Attenzione: ns. banca non codificata"));
    return banca;
}

// The steps after the bank's checks, in a session of their own that ends,
// however they end, with Termina.
class Esportazione {
public:
    Esportazione(TDataModuleQuiralF &dm, int tipo, bool storico, InterlocutoreRiba &interlocutore,
                 Avanzamento &avanzamento)
        : dm_(dm), msg_(dm.messaggi()), sessione_(dm, tipo, storico), interlocutore_(interlocutore),
          avanzamento_(avanzamento) {}

    ~Esportazione() {
        try {
            // Reached after esegui's own Termina too, and on any exception that esegui does not
            // catch; false means nothing is written back here.
            sessione_.Termina(false);
        } catch (...) {
            // Nothing escapes an end reached by an exception; the session's
            // own destructor releases the locks.
        }
    }

    EsitoEsportazioneRiba esegui(std::optional<qint64> id) {
        try {
            passi(id);
        } catch (const db::DbError &e) {
            msg_.errore(QStringLiteral("Errore interno durante l'esportazione RIBA:\r") + e.messaggio());
        } catch (const Errore &e) {
            msg_.errore(e.testo());
        }
        // A file written but with marking failed gives scritto true and segnate false, so the
        // session ends without writing back; a snapshot is never written back.
        const bool salva = !sessione_.Storico() && esito_.scritto && esito_.segnate;
        // A Termina that reports failure clears aggiornate. It is called only while the session is
        // open, so an early refusal leaves aggiornate true.
        if (sessione_.Aperta() && !sessione_.Termina(salva)) esito_.aggiornate = false;
        return esito_;
    }

private:
    void passi(std::optional<qint64> id) {
        if (!id) {
            msg_.avviso(QStringLiteral("Nessuna interrogazione selezionata"));
            return;
        }
        TTabXForm &s = dm_.TabX();
        // Reading the definition can fail because another user holds it or it was deleted; for a
        // snapshot the same case is reported as nothing selected.
        const auto letta = interrogazioni::LeggiDefinizione(s.IBDatabase1, sessione_.Descrizione(), *id);
        if (!letta) {
            msg_.avviso(sessione_.Storico() ? QStringLiteral("Nessuna interrogazione selezionata")
                                            : QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da "
                                                             "parte di un altro utente o è stata eliminata"));
            return;
        }
        std::optional<riba::BancaRiba> banca = bancaDellaDefinizione(dm_, *letta);
        if (!banca) return;

        // The definition read under the lock is the one the session copies:
        // should our bank have changed in the meantime, it is checked again.
        TSessioneEditaScad::Apertura apertura;
        apertura.soloTeste = true;
        // Runs inside Apri with the definition the session copies. Through the reference it may
        // replace 'banca', and returning false, for a bank now unknown or a refused confirmation,
        // makes Apri fail.
        apertura.conferma = [&](const DefinizioneInterrogazione &def, qint64) {
            if (def.CODICENSBANCA != letta->CODICENSBANCA) {
                banca = bancaDellaDefinizione(dm_, def);
                if (!banca) return false;
            }
            return interlocutore_.ConfermaGenerazione();
        };
        if (!sessione_.Apri(id, avanzamento_, apertura)) return;

        // The bills are read only after Apri, since they are the session's rows under its code.
        LottoRiba lotto{sessione_.CodiceSessione(), *banca,
                        riba::LeggiRicevuteRiba(s.IBDatabase1, sessione_.CodiceSessione(),
                                                riba::CodiceAlternativoAbilitato(s)),
                        sessione_.Storico()};
        ArrayOfSegnalazioniScad segnalazioni;
        try {
            segnalazioni = CheckRiBa(banca->Codice, banca, riba::LeggiDittaRiba(s), lotto.ricevute);
        } catch (const Errore &e) {
            msg_.errore(e.testo());
            return;
        }
        if (!segnalazioni.empty() && !interlocutore_.AccettaSegnalazioni(segnalazioni, Bloccanti(segnalazioni))) return;

        std::vector<qint64> codici;
        codici.reserve(lotto.ricevute.size());
        for (const auto &r : lotto.ricevute) codici.push_back(r.CodiceInterno);
        // Discrepancies are compared for exactly the rows of the batch, by their internal codes,
        // and never stop the export.
        const ArrayOfSegnalazioniScad discrepanze = dm_.CheckDiscrepanzeDatiBancari(lotto.codiceSessione, codici);
        if (!discrepanze.empty()) interlocutore_.MostraDiscrepanze(discrepanze);

        // esito_ is set only here, so every earlier return yields the default result: nothing
        // written, nothing marked.
        esito_ = interlocutore_.Esporta(lotto);
    }

    TDataModuleQuiralF &dm_;
    Messaggi &msg_;
    TSessioneEditaScad sessione_;
    InterlocutoreRiba &interlocutore_;
    Avanzamento &avanzamento_;
    EsitoEsportazioneRiba esito_;
};

} // namespace

EsitoEsportazioneRiba EsportaRiba(TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id,
                                  InterlocutoreRiba &interlocutore, Avanzamento &avanzamento) {
    Esportazione e(dm, tipo, storico, interlocutore, avanzamento);
    return e.esegui(id);
}

QString InterlocutoreRibaTesto::Riga(const TSegnalazioniScad &s) { return TestoSegnalazione(s); }

bool InterlocutoreRibaTesto::AccettaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni, bool bloccanti) {
    for (const auto &s : segnalazioni) {
        if (s.Bloccante)
            messaggi_.errore(Riga(s));
        else
            messaggi_.avviso(Riga(s));
    }
    // All findings are printed before the verdict, so the user sees every problem even when the
    // export is refused.
    if (bloccanti) {
        messaggi_.errore(TestiSegnalazioniRiba::bloccante);
        return false;
    }
    if (!si_) {
        messaggi_.avviso(QStringLiteral("Esportazione non eseguita: con degli avvisi prosegue soltanto con --si"));
        return false;
    }
    return true;
}

void InterlocutoreRibaTesto::MostraDiscrepanze(const ArrayOfSegnalazioniScad &segnalazioni) {
    messaggi_.avviso(TestiSegnalazioniRiba::titoloGrigliaDiscrepanze + QLatin1Char(':'));
    for (const auto &s : segnalazioni) messaggi_.avviso(Riga(s));
}

EsitoEsportazioneRiba InterlocutoreRibaTesto::Esporta(const LottoRiba &lotto) {
    TExpRibaDati dati(dm_);
    dati.CaricaScadenze(lotto.codiceSessione, lotto.banca, lotto.ricevute);
    // Marking needs both the option and a current interrogation; a snapshot's file is written but
    // its bills are never marked.
    const TExpRibaDati::Esito e = dati.Esporta(file_, segna_ && !lotto.storico, messaggi_);
    EsitoEsportazioneRiba esito;
    esito.scritto = e.scritto;
    esito.segnate = e.segnate;
    esito.file = file_;
    esito.ricevute = dati.Ricevute();
    esito.totale = dati.Totale();
    return esito;
}
