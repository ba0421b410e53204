/*
 * Holds per-column overrides in three hashes keyed by source column: titles, cell backgrounds and
 * title backgrounds. data and headerData read the hashes and fall back to the source model for
 * anything without an entry. Each setter emits the signal that makes views repaint the part it
 * changed.
 */
#include "ModelloAspetto.h"

#include "Colori.h"

#include <QBrush>

void ModelloAspetto::azzera() {
    titoli_.clear();
    colori_.clear();
    coloriTitoli_.clear();
    // One header signal over every column replaces a signal per removed entry.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ModelloAspetto::setTitolo(int campo, const QString &titolo) {
    titoli_.insert(campo, titolo);
    emit headerDataChanged(Qt::Horizontal, campo, campo);
}

QString ModelloAspetto::titolo(int campo) const {
    const auto it = titoli_.constFind(campo);
    if (it != titoli_.cend()) return *it;
    // Without a stored title, the source model's header is used, or an empty string when no source
    // model is set.
    return sourceModel() ? sourceModel()->headerData(campo, Qt::Horizontal).toString() : QString();
}

void ModelloAspetto::setColore(int campo, int colore) {
    // A colour of 0 cannot be stored; it removes the entry, so the cell shows the source model's
    // background.
    if (colore == 0) colori_.remove(campo);
    else colori_.insert(campo, colore);
    // Without rows there is no valid index to signal, and the signal covers only this column's
    // BackgroundRole.
    if (rowCount() > 0) emit dataChanged(index(0, campo), index(rowCount() - 1, campo), {Qt::BackgroundRole});
}

void ModelloAspetto::setColoreTitolo(int campo, int colore) {
    if (colore == 0) coloriTitoli_.remove(campo);
    else coloriTitoli_.insert(campo, colore);
    emit headerDataChanged(Qt::Horizontal, campo, campo);
}

void ModelloAspetto::azzeraColoriTitoli() {
    coloriTitoli_.clear();
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ModelloAspetto::data(const QModelIndex &indice, int ruolo) const {
    if (ruolo == Qt::BackgroundRole) {
        const auto it = colori_.constFind(indice.column());
        if (it != colori_.cend()) return QBrush(griglia::daValoreColore(*it));
    }
    return QIdentityProxyModel::data(indice, ruolo);
}

QVariant ModelloAspetto::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    // Only horizontal headers are overridden; row headers always come from the source model.
    if (orientamento == Qt::Horizontal) {
        if (ruolo == Qt::DisplayRole) {
            const auto it = titoli_.constFind(sezione);
            if (it != titoli_.cend()) return *it;
        } else if (ruolo == Qt::BackgroundRole) {
            const auto it = coloriTitoli_.constFind(sezione);
            if (it != coloriTitoli_.cend()) return QBrush(griglia::daValoreColore(*it));
        }
    }
    return QIdentityProxyModel::headerData(sezione, orientamento, ruolo);
}
