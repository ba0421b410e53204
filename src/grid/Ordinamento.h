#pragma once

#include <QString>
#include <optional>
#include <vector>

// The order of a grid's rows: none, one column (ascending or descending) or
// several columns in sequence, each with its direction.
namespace griglia {

enum class Direzione { Crescente = 1, Decrescente = 2 };

struct ColonnaOrdinata {
    QString campo; // field name, upper case
    Direzione direzione = Direzione::Crescente;
    friend bool operator==(const ColonnaOrdinata &, const ColonnaOrdinata &) = default;
};

// A stored sort mark: NULL, 1 or 2 for a single column, +-10*k for the k-th
// column of a multi-column sort (negative when descending).
using Marca = std::optional<int>;

class Ordinamento {
public:
    bool vuoto() const { return colonne_.empty(); }
    bool multiplo() const { return multiplo_; }
    const std::vector<ColonnaOrdinata> &colonne() const { return colonne_; }

    void svuota();
    void singolo(const QString &campo, Direzione direzione);

    // A double click on a column title. Without Ctrl: that column alone,
    // ascending, or descending when it already was the single ascending
    // column. With Ctrl: the column joins the end of the multi-column sort,
    // ascending, or, when already in it, turns its direction. Passing from
    // one mode to the other carries the current columns over.
    void doppioClic(const QString &campo, bool ctrl);

    // The stored mark of a field under this sort.
    Marca marca(const QString &campo) const;
    // The sort that a set of stored marks describes: marks above 2 (in
    // absolute value) make a multi-column sort in their order; otherwise
    // the first 1 or 2 gives a single-column sort.
    static Ordinamento daMarche(const std::vector<std::pair<QString, Marca>> &marche);

    friend bool operator==(const Ordinamento &, const Ordinamento &) = default;

private:
    bool multiplo_ = false;
    std::vector<ColonnaOrdinata> colonne_;
};

// "ORDER BY a, b DESC" for expressions already checked; empty for none.
QString ClausolaOrderBy(const std::vector<std::pair<QString, Direzione>> &espressioni);

} // namespace griglia
