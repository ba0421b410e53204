#pragma once

// The pure rules of grouping installments into one bill: the head's
// document number with its grouping mark, its note listing the other
// documents, and the group's signed total.

#include "Centesimi.h"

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

// The smallest total a group may have: 0,01.
constexpr Centesimi kTotaleMinimo{1};

} // namespace raggruppamento
