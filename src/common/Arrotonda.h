#pragma once

// Rounds to 'decimali' decimals, halves away from zero. A bias of 0.0000001
// of a unit of the last place lets values a hair below a half (the residue
// of binary arithmetic, 2.3449999995 for 2.345) round up as well. The result
// is the double nearest to the rounded value written with exactly
// 'decimali' decimals. A negative 'decimali' rounds to tens, hundreds...
double Arrotonda(double valore, int decimali);
