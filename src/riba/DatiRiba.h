#pragma once

// What a RiBa file is made of, read from the company database: the
// company's identity, our bank, and the bills of an editing session with
// their debtors.

#include "FlussoRiba.h"

#include <optional>
#include <vector>

class TDataModuleQuiralF;
class TTabXForm;

namespace db {
class Connection;
}

namespace riba {

// The "FTE_..." parameters of the company.
DittaRiba LeggiDittaRiba(TTabXForm &sessione);

// The BANCHE row with that code (DecodificaBanca); nothing when there is none.
std::optional<BancaRiba> LeggiBancaRiba(TDataModuleQuiralF &dm, int codice);

// True while the company addresses the bills of a customer to its
// alternate customer ("AbilitaCodPersAlternativo" at "1").
bool CodiceAlternativoAbilitato(TTabXForm &sessione);

// The batch of the editing session: its rows that are not merged into a
// grouping (ordinary installments and grouping heads), in the session's
// order, each with its debtor from CLIENTI: the installment's customer or,
// with 'alternativo', its alternate customer when set. One statement in a
// read transaction of its own; throws db::DbError.
std::vector<RicevutaRiba> LeggiRicevuteRiba(db::Connection &connessione, qint64 codiceSessione, bool alternativo);

// What the rules of a RiBa payment type (TIPIPAG.REGOLE) contain.
inline const QString kRegolaTipoRiba = QStringLiteral("TipoPagamentoRiba=SI");

// The condition that makes a session row part of the batch.
inline const QString kCondizioneLotto = QStringLiteral("COALESCE(CODICEINTRAGGRUPP,0)<=0");

} // namespace riba
