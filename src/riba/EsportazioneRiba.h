#pragma once

// "Espor&ta" of the interrogation window, without widgets: the RiBa file of
// an interrogation's bills (or a history snapshot's), from the checks
// before anything is copied to the session written back at the end. The
// window and the command line run the same steps; only the way they ask
// and show differs (InterlocutoreRiba).

#include "FlussoRiba.h"
#include "Interrogazione.h"
#include "Segnalazioni.h"

#include <optional>
#include <vector>

class Avanzamento;
class TDataModuleQuiralF;

// The editing session the export copies the bills into: a new session
// code, cleared and filled with the interrogation's installments, their
// lock, the write-back of the marks, the clearing at the end. The
// interrogation window's session provides exactly these steps.
class SessioneEsportazioneRiba {
public:
    virtual ~SessioneEsportazioneRiba() = default;
    virtual bool BloccaInterrogazione(qint64 id, bool prendi) = 0;
    virtual qint64 NuovoCodiceSessione() = 0;
    virtual void EditaScad_AzzeraSessione() = 0;
    virtual void EditaScad_InizializzaSessione(const interrogazioni::DefinizioneInterrogazione &def) = 0;
    virtual bool BloccaScadenze(bool prendi) = 0;
    virtual void EditaStad_SalvaSessione() = 0;
};

// Any session object with those operations, as the export sees it.
template <typename Sessione> class SessioneRibaDi final : public SessioneEsportazioneRiba {
public:
    explicit SessioneRibaDi(Sessione &s) : s_(s) {}
    bool BloccaInterrogazione(qint64 id, bool prendi) override { return s_.BloccaInterrogazione(id, prendi); }
    qint64 NuovoCodiceSessione() override { return s_.NuovoCodiceSessione(); }
    void EditaScad_AzzeraSessione() override { s_.EditaScad_AzzeraSessione(); }
    void EditaScad_InizializzaSessione(const interrogazioni::DefinizioneInterrogazione &def) override {
        s_.EditaScad_InizializzaSessione(def);
    }
    bool BloccaScadenze(bool prendi) override { return s_.BloccaScadenze(prendi); }
    void EditaStad_SalvaSessione() override { s_.EditaStad_SalvaSessione(); }

private:
    Sessione &s_;
};

// The bills ready for the export window.
struct LottoRiba {
    qint64 codiceSessione = 0;
    riba::BancaRiba banca;
    std::vector<riba::RicevutaRiba> ricevute;
    bool storico = false; // a snapshot's bills: never marked
};

// How the export went.
struct EsitoEsportazioneRiba {
    bool scritto = false;   // a file holds the bills
    bool segnate = false;   // they were marked as issued in the session
    bool aggiornate = true; // the session, when marked, was written back
    QString file;
    int ricevute = 0;
    Centesimi totale;
};

// The user's side of the export.
class InterlocutoreRiba {
public:
    virtual ~InterlocutoreRiba() = default;
    // kDomandaGenerazione; true to go on.
    virtual bool ConfermaGenerazione() = 0;
    // The findings of the RiBa checks; true to go on, never with blocking ones.
    virtual bool AccettaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni, bool bloccanti) = 0;
    // The bank data discrepancies; the export goes on after them.
    virtual void MostraDiscrepanze(const ArrayOfSegnalazioniScad &segnalazioni) = 0;
    // The export over the batch: the file written or not, the bills marked
    // or not. Errore when a bill cannot be written (nothing was).
    virtual EsitoEsportazioneRiba Esporta(const LottoRiba &lotto) = 0;
};

inline const QString kDomandaGenerazione = QStringLiteral("Confermare generazione flusso presentazione RIBA in formato SETIF?");

// The texts of the findings window for the RiBa checks.
struct TestiSegnalazioniRiba {
    static inline const QString titolo = QStringLiteral("Errori ABI - CAB");
    static inline const QString titoloGriglia = QStringLiteral("Situazione Errori presenti in ABI e CAB delle Riba selezionate");
    static inline const QString avviso = QStringLiteral(
        "E' stato rilevato almeno un AVVISO di errore. Sono presenti degli errori che possono essere corretti aggiungendo "
        "uno zero a sinistra del codice ABI.\rPremere OK per effettuare la correzione in maniera automatica\rPremere "
        "Cancel per effettuare la correzione a mano");
    static inline const QString bloccante = QStringLiteral(
        "E' stato rilevato almeno un errore BLOCCANTE, pertanto non è possibile continuare con l'esportazione. Correggere "
        "gli errori riscontrati e rieseguire l'operazione");
    static inline const QString titoloDiscrepanze = QStringLiteral("Errori banche");
    static inline const QString titoloGrigliaDiscrepanze =
        QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze");
};

// The whole export of the definition (nothing selected: 'def' empty) of
// the variant 'd', in this order: our bank set in the interrogation and
// known; the interrogation locked (not for a snapshot); bills to export;
// the confirmation; the session filled (under the notice "Caricamento
// scadenze") and, for a current interrogation, its installments locked;
// the RiBa checks (a preliminary failure is an error, findings go to the
// user); the bank data discrepancies; the export window. However it ends,
// the session is written back when its bills were marked (the installment
// lock is given up by the write-back itself), the locks are released and
// the session's rows cleared; a failed write-back keeps the rows, with
// their marks. Refusals and failures reach the user through the data
// module's Messaggi with the window's texts.
EsitoEsportazioneRiba EsportaRiba(TDataModuleQuiralF &dm, const interrogazioni::DescrizioneInterrogazioni &d,
                                  const std::optional<interrogazioni::DefinizioneInterrogazione> &def,
                                  SessioneEsportazioneRiba &sessione, InterlocutoreRiba &interlocutore,
                                  Avanzamento &avanzamento);
