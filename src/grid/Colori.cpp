/*
 * Converts between QColor and the 0x00BBGGRR integer, with red in the lowest byte.
 */
#include "Colori.h"

namespace griglia {

QColor daValoreColore(int valore) {
    return QColor(valore & 0xFF, (valore >> 8) & 0xFF, (valore >> 16) & 0xFF);
}

int aValoreColore(const QColor &colore) {
    return (colore.blue() << 16) | (colore.green() << 8) | colore.red();
}

} // namespace griglia
