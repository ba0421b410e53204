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
class Messaggi;
class TDataModuleQuiralF;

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

// The whole export of the interrogation (or snapshot) 'id' of side 'tipo'
// (nothing selected: no 'id'), in this order: our bank set in the
// interrogation and known; then an editing session of its own opens over
// it (TSessioneEditaScad: the interrogation lock, the count of the bills
// not merged into a grouping, the confirmation, the notice "Caricamento
// scadenze", the fill and, for a current interrogation, the installments'
// lock); the RiBa checks (a preliminary failure is an error, findings go
// to the user); the bank data discrepancies; the export window. However it
// ends, the session is written back when its bills were marked (the
// write-back releases the installments' lock in its own commit), every
// lock is released and the session's rows cleared; a failed write-back
// is shown and marks nothing. Refusals and failures reach the user through
// the data module's Messaggi with the window's texts.
EsitoEsportazioneRiba EsportaRiba(TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id,
                                  InterlocutoreRiba &interlocutore, Avanzamento &avanzamento);

// The export without windows (the command line): the confirmation is the
// command itself; the findings are told through 'messaggi' one per line,
// blocking ones as errors, and warnings let the export go on only with
// 'si' (as "Ok" does); the discrepancies are told as warnings; the file is
// 'file', overwritten only when 'messaggi' answers yes, and the bills are
// marked as issued with 'segna' (never for a snapshot).
class InterlocutoreRibaTesto : public InterlocutoreRiba {
public:
    InterlocutoreRibaTesto(TDataModuleQuiralF &dm, Messaggi &messaggi, QString file, bool segna, bool si)
        : dm_(dm), messaggi_(messaggi), file_(std::move(file)), segna_(segna), si_(si) {}

    bool ConfermaGenerazione() override { return true; }
    bool AccettaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni, bool bloccanti) override;
    void MostraDiscrepanze(const ArrayOfSegnalazioniScad &segnalazioni) override;
    EsitoEsportazioneRiba Esporta(const LottoRiba &lotto) override;

    // One finding as a line: "Doc. 12 del 15/01/2024, cliente C1, rata 1: ...".
    static QString Riga(const TSegnalazioniScad &s);

private:
    TDataModuleQuiralF &dm_;
    Messaggi &messaggi_;
    QString file_;
    bool segna_;
    bool si_;
};
