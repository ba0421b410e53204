#pragma once

// Grouping installments of an editing session, without widgets:
// "Raggr&uppa" around the current installment (TRaggruppDati, behind
// TRaggruppForm) and "Ragruppa tutto" (TRaggTuttoDati, behind
// TRaggTuttoForm and the command line). Refusals and failures go through
// the data module's Messaggi with the windows' texts.

#include "Centesimi.h"

#include <QDate>
#include <QString>

#include <optional>
#include <set>
#include <vector>

class Avanzamento;
class TSessioneEditaScad;

// One row of a grouping preview.
struct RigaRaggruppamento {
    qint64 codice = 0;
    QDate dataDocumento;
    QString numeroDocumento;
    QString linea;
    bool notaCredito = false;
    QDate dataScadenza;
    Centesimi importoRata; // credit notes negative
    std::optional<Centesimi> importoDocumento;
    std::optional<int> numeroRata;
    std::optional<int> totaleRate;
    // "N" for a credit note, "F" otherwise.
    QString Tipo() const { return notaCredito ? QStringLiteral("N") : QStringLiteral("F"); }
};

// "Raggr&uppa": the start, its candidates and the group the user picks.
class TRaggruppDati {
public:
    explicit TRaggruppDati(TSessioneEditaScad &sessione) : sessione_(sessione) {}

    // The start's checks (none, credit note, member, head) and its
    // candidates; false, with the refusal shown, when there is nothing to
    // group. Then the preview holds the start and its candidates.
    bool Prepara(std::optional<qint64> codiceCorrente);
    // The preview loaded for a start and its candidates (CaricaAnteprima).
    void CaricaAnteprima(qint64 codiceInizio, const std::vector<qint64> &candidati);

    qint64 Inizio() const { return inizio_; }
    // The start and the candidates by document date and number.
    const std::vector<RigaRaggruppamento> &Anteprima() const { return anteprima_; }

    // "Ok" with the selected codes: the selection's checks (at least two
    // rows, a signed sum of at least 0,01), then the group of the selected
    // rows and the start. The head's code when made (the session is then
    // modified); nothing when refused or failed (shown).
    std::optional<qint64> Ok(const std::set<qint64> &selezionati);

private:
    TSessioneEditaScad &sessione_;
    qint64 inizio_ = 0;
    std::vector<RigaRaggruppamento> anteprima_;
};

// "Ragruppa tutto": every group the session allows, planned from one
// reading of its rows, made in preview order.
class TRaggTuttoDati {
public:
    struct Gruppo {
        RigaRaggruppamento inizio;   // the preview's row
        std::vector<qint64> membri;  // the candidates, by CODICEINTERNO
        Centesimi totale;            // signed, start included
    };

    explicit TRaggTuttoDati(TSessioneEditaScad &sessione) : sessione_(sessione) {}

    // Plans the groups under the notice "Calcolo anteprima in corso": the
    // possible starts (invoices neither head nor member) by document date
    // and number, each taking the candidates no earlier group took. True
    // when some group was found. Throws db::DbError.
    bool CaricaAnteprima(Avanzamento &avanzamento);
    const std::vector<Gruppo> &Gruppi() const { return gruppi_; }

    // "Ok" with the selected groups (indices into Gruppi): nothing selected
    // or a group below 0,01 refuses before anything is made; then, asked
    // ("Procedo a raggruppare le scadenze selezionate?"), the groups are
    // made in preview order; an error stops there and keeps the groups
    // made before it. True when the window closes with OK.
    bool Ok(const std::vector<size_t> &selezionati, Avanzamento &avanzamento);
    // The same without the question: the command line's --si.
    bool Raggruppa(const std::vector<size_t> &selezionati, Avanzamento &avanzamento, bool chiedi);

    // The heads made by the last Ok / Raggruppa.
    const std::vector<qint64> &Capigruppo() const { return capigruppo_; }

private:
    TSessioneEditaScad &sessione_;
    std::vector<Gruppo> gruppi_;
    std::vector<qint64> capigruppo_;
};
