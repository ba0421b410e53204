#pragma once

// The status marks of an editing session: what happened to the
// installments (payment request issued, paid, unpaid, paid after unpaid),
// recorded on the session's work rows and written back with the session.
// In history mode the two marks on every row update the live installments
// instead, once they are found to match the snapshot.
//
// Every question, refusal and failure goes through the data module's
// Messaggi with the window's texts; the window only reopens its grid.

#include <QString>

#include <functional>
#include <optional>

class TSessioneEditaScad;

class TMarcheSessione {
public:
    // The single marks on the current row.
    enum class Marca {
        Pagata,      // "Segna scad. pagata"
        Insoluto,    // "Segna Insoluto" (customers only)
        PagInsoluto, // "Segna pag. insoluto" (customers only)
    };

    // What a single mark did: whether it wrote, and the row the grid's
    // cursor goes to (the head a member was redirected to, or the marked
    // row); nothing to leave the cursor where it is.
    struct Esito {
        bool scritto = false;
        std::optional<qint64> posizione;
    };

    explicit TMarcheSessione(TSessioneEditaScad &sessione) : sessione_(sessione) {}

    // "Segna tutto Em.&Rich." and "S&egna tutto Pagato": the history
    // variant in history mode. True when something was written (the
    // session is then modified, in normal mode).
    bool SegnaTuttoRichiesta();
    bool SegnaTuttoPagato();

    // The normal variants: EMESSARICHIESTAPAGAMENTO=1 on every row of the
    // session; PAGATO=1 on every row that is not a member of a group.
    bool EditaSca_TuttoRichiesta();
    bool EditaSca_TuttoPagato();
    // The history variants: refused when any row of the snapshot differs
    // from its live installment in the state the mark sets; otherwise the
    // live installments of the snapshot get the mark.
    bool EditaSca_TuttoRichiesta_Sto();
    bool EditaSca_TuttoPagato_Sto();

    // A single mark on the row with that code (nothing: no current row).
    // A member is redirected, when the user agrees, to its head:
    // 'annullaRicerca' runs first, so that the grid can show the head.
    // On a head the mark reaches all its members in the same statement.
    Esito Segna(Marca marca, std::optional<qint64> codiceCorrente, const std::function<void()> &annullaRicerca = {});

private:
    bool tuttoSessione(const QString &domanda, const QString &colonna, bool soloNonRaggruppate);
    bool tuttoStorico(const QString &domanda, const QString &colonna, bool pagato);

    TSessioneEditaScad &sessione_;
};
