#pragma once

// Our bank on the installments of an editing session, without widgets:
// "Edita banche" (TEdBancDati, behind TEdBancForm), which assigns a bank of
// ours installment by installment and keeps the assignments pending in the
// session's main transaction until "Ok"; and "Proponi Ns. Banca"
// (TProponiNsBancDati, behind TProponiNsBancForm and the command line),
// which gives every installment without one the bank of ours of its
// customer or supplier.

#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class TSessioneEditaScad;

// A row of "Elenco scadenze:".
struct RigaEdBanc {
    qint64 codice = 0;
    QDate dataDocumento;
    QString numeroDocumento;
    QString codicePersona;
    QString ragioneSociale;
    std::optional<int> numeroRata;
    std::optional<qint64> vsBanca;
    std::optional<qint64> nsBanca;
    QString pagamento;
    std::optional<Centesimi> importo;
    QString descrizioneBanca;
    QString tipoPagamento;
};

// A row of "Totali per banca:".
struct TotaleNsBanca {
    qint64 banca = 0;
    QString descrizione;
    Centesimi totale;
    friend bool operator==(const TotaleNsBanca &, const TotaleNsBanca &) = default;
};

// A bank bound to a quick key.
struct BancaRapida {
    qint64 codice = 0;
    QString descrizione;
};

class TEdBancDati {
public:
    // The quick keys, in the order their banks are bound: F1 F2 F3 F6 F7.
    static constexpr std::array<const char *, 5> kTasti{"F1", "F2", "F3", "F6", "F7"};

    explicit TEdBancDati(TSessioneEditaScad &sessione) : sessione_(sessione) {}

    // The first five banks flagged as ours and for RiBa, by code: those
    // bound to F1, F2, F3, F6, F7 (fewer when fewer exist).
    std::vector<BancaRapida> BancheRapide();
    // The installments (members of groups left out; with 'nascondiEmesse'
    // those whose payment request was issued too), by NRIGA; and the
    // totals per bank of ours over the same rows. Read in the session's
    // main transaction, so that pending assignments show.
    std::vector<RigaEdBanc> Scadenze(bool nascondiEmesse);
    std::vector<TotaleNsBanca> Totali(bool nascondiEmesse);

    // Assigns the bank of ours (nothing: none) to an installment, pending
    // in the main transaction. False, with "Errore interno durante la
    // modifica" shown, when it failed; earlier assignments stay pending.
    bool AssegnaBanca(qint64 codiceInterno, std::optional<qint64> banca);
    bool Modificato() const { return modificato_; }

    // F5's answer: an empty text clears our bank; otherwise the code of an
    // existing bank. Nothing, with the warning shown, for anything else.
    struct CodiceDigitato {
        std::optional<qint64> banca;
    };
    std::optional<CodiceDigitato> LeggiCodice(const QString &testo);

    // "Ok": the pending assignments are committed (true); with none,
    // "Nessuna modifica da salvare" and false.
    bool Ok();
    // "Cancel" or the window closed: every pending assignment is undone.
    void Annulla();

private:
    TSessioneEditaScad &sessione_;
    bool modificato_ = false;
};

class TProponiNsBancDati {
public:
    explicit TProponiNsBancDati(TSessioneEditaScad &sessione) : sessione_(sessione) {}

    // The summary, one line each; PropostaPossibile() tells whether "Ok" is
    // offered. Throws db::DbError.
    QStringList Riepilogo();
    bool PropostaPossibile() const { return proposta_; }

    // "Ok": every session row of a person without our bank on some row
    // gets the person's bank of ours from the master data (also rows that
    // had another one), committed at once. All or nothing: on an error
    // nothing stays, "Assegnazione fallita:" and the cause are shown and
    // false is returned. The rows changed otherwise.
    std::optional<int> Assegna();

private:
    TSessioneEditaScad &sessione_;
    bool proposta_ = false;
};
