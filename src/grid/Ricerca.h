#pragma once

#include "Catalogo.h"

#include <Valore.h>

#include <QString>
#include <QStringList>

// The conditions of the grid's searches. The expression searched always
// comes from the grid's own fields; what the user typed travels only as a
// bound parameter.
namespace griglia {

// The choices of " Tipo ricerca ": ">=", "LIKE %%", "LIKE %".
enum class TipoRicerca { MaggioreUguale = 0, Contiene = 1, IniziaCon = 2 };
// The choices of " Tipo ordinamento ": "No", "Cresc.", "Decres.".
enum class OrdinamentoRicerca { No = 0, Crescente = 1, Decrescente = 2 };

struct ParametriRicerca {
    QString testo;            // text typed (text and numeric columns)
    QString data1, data2;     // dates typed "dd/mm/yyyy" (date columns)
    TipoRicerca tipo = TipoRicerca::MaggioreUguale;
    bool upper = true;
    OrdinamentoRicerca ordinamento = OrdinamentoRicerca::Crescente;
};

// A condition ready to follow "WHERE" or "AND": its text begins with "(",
// its values are bound to the "?" in it, in order.
struct Condizione {
    QString testo;
    db::Valori parametri;
    bool vuota() const { return testo.isEmpty(); }
};

struct EsitoRicerca {
    enum Stato {
        Iniziale, // nothing to search: the initial statement
        Attesa,   // a date still being typed: leave the list as it is
        Pronta    // 'condizione' applies
    };
    Stato stato = Iniziale;
    Condizione condizione;
};

// The condition of a search on one field:
//  - text with "Upper" (not for blobs): "(UPPER(expr) >= ?)" with the value upper-cased;
//  - ">=": "(expr >= ?)"; "LIKE %%": "(expr LIKE ?)" with "%value%"; "LIKE %": with "value%";
//  - numbers: ">=" compares with the number typed ("1.234,5" or "1234.5"), a text
//    that is no number finds nothing; "LIKE" compares the number's text;
//  - dates: "(expr >= ?)" and, with a second date, "AND(expr <= ?)", both bound
//    as dates read day first; a first date not yet complete waits.
// A typed apostrophe is searched as the acute accent the stored texts use.
EsitoRicerca ComponiRicerca(const QString &espressione, GenereCampo genere, const ParametriRicerca &p);

// The order of a search: "ORDER BY expr" (UPPER(expr) for an upper-case text
// search), " DESC" for "Decres."; empty for "No".
QString OrdineRicerca(const QString &espressione, GenereCampo genere, const ParametriRicerca &p);

// The generic search over every field with an origin:
// "(\n(o1 CONTAINING ?)\nOR(o2 CONTAINING ?)\n...\n)" with the upper-cased text
// once per field; empty for an empty text or no field.
Condizione ComponiRicercaGenerica(const QStringList &espressioni, const QString &testo);

} // namespace griglia
