/*
 * Computes the rounded cent arithmetic. Every rounded division goes through arrotonda, which works
 * in 128 bits: daScalato with more than two decimals, proporzione and quozienteArrotondato. A
 * product such as valore × numeratore therefore cannot overflow before it is divided. The integer
 * test reproduces the bias Arrotonda uses on doubles.
 */
#include "Centesimi.h"

#include "Errore.h"

#include <limits>

namespace {

using Intero128 = __int128;

// A fraction of at least 0.4999999 rounds away from zero: Arrotonda adds
// 0.5000001 before truncating.
constexpr Intero128 kScalaScarto = 10'000'000;
constexpr Intero128 kSogliaScarto = 4'999'999;

qint64 arrotonda(Intero128 numeratore, Intero128 denominatore) {
    if (denominatore == 0) throw Errore(QStringLiteral("Divisione per zero"));
    // Moving the sign onto the numerator leaves one sign to handle.
    if (denominatore < 0) {
        numeratore = -numeratore;
        denominatore = -denominatore;
    }
    const bool negativo = numeratore < 0;
    const Intero128 assoluto = negativo ? -numeratore : numeratore;
    Intero128 quoziente = assoluto / denominatore;
    const Intero128 resto = assoluto % denominatore;
    // The test checks resto/denominatore >= 0.4999999 without dividing. For daScalato(12345, 3)
    // the quotient is 1234 and the remainder 5, and 5×10^7 >= 4999999×10, so the result is 1235
    // cents.
    if (resto * kScalaScarto >= kSogliaScarto * denominatore) ++quoziente;
    if (quoziente > std::numeric_limits<qint64>::max())
        throw Errore(QStringLiteral("Importo oltre i limiti di calcolo"));
    const auto risultato = static_cast<qint64>(quoziente);
    return negativo ? -risultato : risultato;
}

Intero128 potenza10(int n) {
    Intero128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

} // namespace

Centesimi Centesimi::daScalato(qint64 scalato, int decimali) {
    if (decimali == 2) return Centesimi(scalato);
    if (decimali > 2) return Centesimi(arrotonda(scalato, potenza10(decimali - 2)));
    // Fewer than two decimals only scale up (7 at 0 decimals gives 700 cents). No rounding is
    // needed, but the product can leave 64 bits.
    const Intero128 valore = static_cast<Intero128>(scalato) * potenza10(2 - decimali);
    if (valore > std::numeric_limits<qint64>::max() || valore < std::numeric_limits<qint64>::min())
        throw Errore(QStringLiteral("Importo oltre i limiti di calcolo"));
    return Centesimi(static_cast<qint64>(valore));
}

Centesimi Centesimi::proporzione(qint64 numeratore, qint64 denominatore) const {
    return Centesimi(arrotonda(static_cast<Intero128>(valore_) * numeratore, denominatore));
}

qint64 quozienteArrotondato(qint64 numeratore, qint64 denominatore) { return arrotonda(numeratore, denominatore); }
