#pragma once

// The searches of the accounting data module through the company module's
// dialogs: their tables, fields and situation numbers, and the request
// text, which may position the list on several fields and keep only the
// rows with given values (the account level of RicercaConto).

#include "DMQuiralF_Ricerche.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace ricerche_contabili {

enum class Ricerca { Conto, Causale, Pagamento, Cliente, Fornitore, RegIva, CodiceIva, CauPagC, CauPagF, IvaMesi };

// Table, situation numbers (1 to 63 of the module), search fields, focus
// and return columns of each search.
ricerche::DescrizioneRicerca Descrizione(Ricerca ricerca);

// The request text. 'posiziona' holds one value per return column: the list
// starts on the row with those values, only when every one is given.
// 'filtro' keeps the rows whose column equals the value.
QString Richiesta(const ricerche::DescrizioneRicerca &ricerca, int progetto, const QStringList &posiziona,
                  const std::vector<std::pair<QString, QString>> &filtro = {});

} // namespace ricerche_contabili
