#pragma once

#include <QColor>

// Colours are stored as the platform's colour values: one integer with the
// blue, green and red bytes from high to low (0x00BBGGRR).
namespace griglia {

constexpr int kGiallo = 0x00FFFF;
constexpr int kRosso = 0x0000FF;
// Titles of the second and of the further columns of a multi-column sort.
constexpr int kColoreSecondoOrdinamento = 0xB4B4F3;
constexpr int kColoreAltriOrdinamenti = 0x77A4FF;

QColor daValoreColore(int valore);
int aValoreColore(const QColor &colore);

} // namespace griglia
