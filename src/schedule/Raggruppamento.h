#pragma once

// The pure rules of grouping installments into one bill: the head's
// document number with its grouping mark, its note listing the other
// documents, and the group's signed total.

#include "Centesimi.h"
#include "Errore.h"

#include <QString>

#include <vector>

namespace raggruppamento {

// One installment of a group, as the head is built from it.
struct Membro {
    qint64 codice = 0;
    QString numeroDocumento;
    bool notaCredito = false; // TIPODOC 1: counted negative
    Centesimi importo;        // IMPORTORATA, a magnitude (NULL as 0)
};

// The head's number: "123" gives "123+", "123+" gives "123*", "123*" stays.
// Only a mark at the very end counts.
QString NumeroCapogruppo(const QString &numero);

// The algebraic sum of the members: credit notes subtract.
Centesimi Totale(const std::vector<Membro> &membri);

// "Altri doc:" followed, for each member but the start in the given order,
// by " +FT " (invoice) or " -NC " (credit note) and its number.
QString NoteCapogruppo(const std::vector<Membro> &membri, qint64 codiceInizio);

// The rule every installment of a group keeps, the start included: a bill
// already requested, paid or posted would be collected or posted again
// through the head.
inline const QString kRegolaStato =
    QStringLiteral("Le scadenze sommate devono essere non emesse, non pagate, non contabilizzate.");

// A group of a series (RaggruppaScadenze InSerie) failed and could not be
// undone alone, back to its savepoint: the session's transaction was rolled
// back to its last commit, and every group of the series made before it is
// undone too.
class ErroreSerieAnnullata : public Errore {
public:
    using Errore::Errore;
};

// The smallest total a group may have: 0,01.
constexpr Centesimi kTotaleMinimo{1};

} // namespace raggruppamento
