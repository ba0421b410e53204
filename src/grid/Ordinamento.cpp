/*
 * Keeps a grid's sort as an ordered list of columns plus a multi-column flag. doppioClic changes
 * the sort the way title double clicks do. marca and daMarche convert between this state and the
 * stored marks, so a stored layout can be read back into the same sort. ClausolaOrderBy writes
 * expressions already checked into SQL.
 */
#include "Ordinamento.h"

#include <algorithm>
#include <cstdlib>

namespace griglia {

void Ordinamento::svuota() {
    colonne_.clear();
    multiplo_ = false;
}

void Ordinamento::singolo(const QString &campo, Direzione direzione) {
    colonne_ = {{campo.toUpper(), direzione}};
    multiplo_ = false;
}

void Ordinamento::doppioClic(const QString &campoCliccato, bool ctrl) {
    const QString campo = campoCliccato.toUpper();
    auto it = std::find_if(colonne_.begin(), colonne_.end(), [&](const ColonnaOrdinata &c) { return c.campo == campo; });
    if (ctrl) {
        multiplo_ = true;
        // With Ctrl, a single sort on A becomes a multi-column sort; a Ctrl double click on B then
        // gives A ascending, B ascending, and another on A turns A descending in place.
        if (it == colonne_.end()) colonne_.push_back({campo, Direzione::Crescente});
        else it->direzione = it->direzione == Direzione::Crescente ? Direzione::Decrescente : Direzione::Crescente;
        return;
    }
    // A multi-column sort hands its first column over to the single sort.
    const std::optional<ColonnaOrdinata> corrente =
        colonne_.empty() ? std::nullopt : std::optional<ColonnaOrdinata>(colonne_.front());
    // Only the first column counts. When A is the single ascending column, a double click on A
    // gives A descending, and a further one gives A ascending again, because the first column is
    // then descending.
    if (corrente && corrente->campo == campo && corrente->direzione == Direzione::Crescente)
        singolo(campo, Direzione::Decrescente);
    else
        singolo(campo, Direzione::Crescente);
}

Marca Ordinamento::marca(const QString &campoCercato) const {
    const QString campo = campoCercato.toUpper();
    for (size_t k = 0; k < colonne_.size(); ++k) {
        if (colonne_[k].campo != campo) continue;
        const bool decrescente = colonne_[k].direzione == Direzione::Decrescente;
        // A single sort gives 1 or 2. In a multi-column sort, the column at index k gives
        // 10*(k+1), negated when descending: the second column, descending, gives -20.
        if (!multiplo_) return decrescente ? 2 : 1;
        const int m = 10 * static_cast<int>(k + 1);
        return decrescente ? -m : m;
    }
    return std::nullopt;
}

Ordinamento Ordinamento::daMarche(const std::vector<std::pair<QString, Marca>> &marche) {
    Ordinamento o;
    std::vector<std::pair<int, ColonnaOrdinata>> multi;
    std::optional<ColonnaOrdinata> primo;
    for (const auto &[campo, marca] : marche) {
        if (!marca) continue;
        const int v = *marca;
        // Marks 1 and 2 are single marks; anything larger in absolute value belongs to a
        // multi-column sort, and 0 is skipped.
        if (std::abs(v) > 2) {
            multi.push_back({std::abs(v), {campo.toUpper(), v < 0 ? Direzione::Decrescente : Direzione::Crescente}});
        } else if (!primo && (v == 1 || v == 2)) {
            primo = ColonnaOrdinata{campo.toUpper(), v == 2 ? Direzione::Decrescente : Direzione::Crescente};
        }
    }
    if (!multi.empty()) {
        // Sorting on the absolute value rebuilds the sequence; marks A=-20 and B=10 give B
        // ascending, then A descending. Equal marks keep their input order.
        std::stable_sort(multi.begin(), multi.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        o.multiplo_ = true;
        for (const auto &m : multi) o.colonne_.push_back(m.second);
    } else if (primo) {
        o.colonne_ = {*primo};
    }
    return o;
}

QString ClausolaOrderBy(const std::vector<std::pair<QString, Direzione>> &espressioni) {
    QString s;
    for (const auto &[espressione, direzione] : espressioni) {
        // The first expression opens the clause and each later one is preceded by a comma; an
        // empty list gives an empty string.
        s += s.isEmpty() ? QStringLiteral("ORDER BY ") : QStringLiteral(",");
        s += espressione;
        if (direzione == Direzione::Decrescente) s += QStringLiteral(" DESC");
    }
    return s;
}

} // namespace griglia
