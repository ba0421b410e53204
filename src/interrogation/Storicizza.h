#pragma once

// History snapshots ("Storici&zza"): the title prompt's checks, and the
// snapshot itself, header and rows written in one transaction, so that
// other users see either the whole snapshot or nothing of it.

#include "IntScadDati.h"
#include "Interrogazione.h"

#include <QString>

#include <optional>

class Avanzamento;
class TDataModuleQuiralF;

namespace db {
class Connection;
}

namespace storici {

// The refusal of a snapshot title, nothing when it can be used: it must not
// be empty, must have at most 40 characters and no snapshot of the same
// side may have it yet (the side's header table only). Database errors of
// the look-up propagate as db::DbError.
std::optional<QString> ControllaTitolo(TDataModuleQuiralF &dm, int tipo, const QString &titolo);

// Writes the snapshot of the definition with ID 'idDefinizione' of side
// 'tipo' (0 customers, 1 suppliers) under 'titolo', in one transaction of
// its own: the header (ID from the generator both header tables share, the
// title stored trimmed with apostrophes as the acute accent, every filter
// column copied from the definition as committed), then every installment
// the definition returns, numbered 1 to n in its order. Returns the new
// header's ID, or 0 when the definition returned no installment at that
// moment: then nothing is written. On any failure nothing is written and
// db::DbError is thrown; a definition that no longer exists is such a
// failure.
qint64 ScriviStoricizzazione(db::Connection &connessione, int tipo, qint64 idDefinizione, const QString &titolo);

// "Storici&zza" as the interrogation page runs it: the definition must be
// given and return rows, the title is asked (the definition's own is
// proposed each time) until acceptable or cancelled, the notice shows
// "Storicizzazione in corso" while the snapshot is written, and the end is
// told with "Storicizzazione effettuata", the warning that no installment
// was left to store (nothing is then written), or the error. Every message goes
// through the data module's Messaggi. The new header's ID, or nothing.
std::optional<qint64> Storicizza(TDataModuleQuiralF &dm, int tipo, std::optional<qint64> idDefinizione,
                                 const RichiestaTitolo &chiediTitolo, Avanzamento &avanzamento);

} // namespace storici
