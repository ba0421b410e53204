#pragma once

// The remittance of bills to the bank ("Giro effetti a banca") of a
// customer editing session, without widgets. Some banks of ours take the
// issued RiBa bills first on a bills-in-portfolio account: when every bill
// of the session goes to one such bank on one due date, the remittance
// writes the journal entry that hands them over (the bank's remittance
// causale, for their total) and marks them paid with the entry's internal
// code in ID_GIRO_EFFETTO_A_BANCA.
//
// The installments considered are the session's ordinary installments and
// grouping heads (COALESCE(CODICEINTRAGGRUPP,0)<=0), never group members.
//
// The entry and the marks are one unit of work on the session's main
// transaction: the entry's internal code is drawn first, the installments
// are marked with it, then the entry is written and its commit makes both
// permanent; any failure on the way undoes both.

#include "Centesimi.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TSessioneEditaScad;

// What the remittance reads of the installments considered.
struct TVerificaGiroEffetti {
    qint64 TotRecord = 0;       // rows
    Centesimi TotValore;        // sum of IMPORTORATA, credit notes negative
    qint64 ConNsBanca = 0;      // rows with a bank of ours
    qint64 NsBanche = 0;        // distinct banks of ours
    qint64 ConTipoPagamento = 0; // rows with a payment type
    qint64 ConTipoRiba = 0;     // rows whose payment type is a RiBa type
    qint64 DateScadenza = 0;    // distinct due dates
    qint64 DaPagare = 0;        // rows with PAGATO 0 or NULL
    qint64 Contabilizzate = 0;  // rows with CONTABILIZZATO 1
    // From the first row considered, its bank and the bank's causale.
    bool BancaConGiro = false;            // CRITERI_CONTAB_SCAD_RIBA is 1
    std::optional<qint64> CausaleGiro;    // CAUSALE_GIRO_EFFETTI_A_BANCA
    bool CausaleEsiste = false;           // ... found in CAUSALI
    QDate DataProposta;                   // its due date

    // Every row with the one bank of ours, a RiBa payment type, and that
    // bank taking its bills to the portfolio: the remittance flag.
    bool GiroCassaEffetti() const;
    // Everything the remittance needs besides: one due date, nothing paid
    // yet, everything posted, the bank's causale set and existing.
    bool GiroConsentito() const;
};

// The answer of the date dialog: the date chosen, or nothing for "Cancel".
// It is given the number of bills, their total and the proposed date.
using ChiediDataGiro = std::function<std::optional<QDate>(qint64 effetti, Centesimi totale, const QDate &proposta)>;

class TGiroEffettiBanca {
public:
    // The session must be open; the remittance works for customer sessions
    // only.
    explicit TGiroEffettiBanca(TSessioneEditaScad &sessione);

    // The remittance flag of the open session (false for suppliers and on a
    // failed read): it turns the posting command into "&Contab.tutto emesso".
    bool CheckGiroCassaEffetti();

    // "Giro effetti a banca": the variant of the session's mode. True when
    // the entry was written and the installments marked.
    bool Esegui(const ChiediDataGiro &chiediData);
    // Normal session: marks the session's rows (written back at closing)
    // and sets the session's modified flag.
    bool EditaSta_GiroEffettiBanca(const ChiediDataGiro &chiediData);
    // History session: refused when the live installments no longer match
    // the snapshot; marks the live installments in SCADCLI, the snapshot
    // rows staying as they are.
    bool EditaSta_GiroEffettiBanca_Sto(const ChiediDataGiro &chiediData);

    // The internal code of the last entry written (0 before any).
    int CodiceRegistrazione() const { return codiceRegistrazione_; }

    // The reads of the remittance over the session's rows, in a read
    // transaction of their own. Throws db::DbError.
    TVerificaGiroEffetti Verifica();
    // Session rows whose snapshot values differ from the live installment
    // (history mode). Throws db::DbError.
    qint64 DifferenzeStorico();

    // "Procedo a girare 3 effetti  per un valore di 1.234,50 a banca?"
    static QString DomandaGiro(qint64 effetti, Centesimi totale);
    // The one warning of every refusal.
    static QString MessaggioRifiuto();
    // The refusal of a session whose total, credit notes negative, is zero
    // or below.
    static QString MessaggioTotaleNonPositivo(Centesimi totale);

private:
    bool esegui(bool storico, const ChiediDataGiro &chiediData);

    TSessioneEditaScad &sessione_;
    int codiceRegistrazione_ = 0;
};
