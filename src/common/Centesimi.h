#pragma once

#include <QtGlobal>

#include <compare>

// An exact amount of money, as a whole number of cents. Sums and
// differences are exact; a share of an amount (a rate, a percentage, a
// division into installments) is rounded to the cent by the system's rule,
// the one Arrotonda applies to decimals: halves away from zero, and so are
// values less than a ten-millionth of a cent below a half.
//
// Text in the Italian format is read and written by the module's one
// formatter (formati::leggiImporto, formati::importo).
class Centesimi {
public:
    // The largest amount a NUMERIC(15,2) column holds, 9.999.999.999.999,99;
    // its opposite is the smallest.
    static constexpr qint64 kMassimoArchivio = 999'999'999'999'999;

    constexpr Centesimi() = default;
    constexpr explicit Centesimi(qint64 centesimi) : valore_(centesimi) {}

    // A decimal as the database delivers NUMERIC and DECIMAL values: the
    // scaled integer and its number of decimals (2 for NUMERIC(15,2), whose
    // integer is already the cents). More decimals than the cents are
    // rounded by the rule above.
    static Centesimi daScalato(qint64 scalato, int decimali);

    constexpr qint64 valore() const { return valore_; }
    constexpr bool zero() const { return valore_ == 0; }
    // True when a NUMERIC(15,2) column can store the amount.
    constexpr bool entroArchivio() const { return valore_ >= -kMassimoArchivio && valore_ <= kMassimoArchivio; }

    // valore × numeratore ÷ denominatore rounded to the cent. Exact for any
    // operands: the product is kept in 128 bits. Throws Errore on a zero
    // denominator or a result beyond 64 bits.
    Centesimi proporzione(qint64 numeratore, qint64 denominatore) const;
    // The amount divided in 'parti' equal shares, rounded to the cent.
    Centesimi diviso(qint64 parti) const { return proporzione(1, parti); }

    friend constexpr Centesimi operator+(Centesimi a, Centesimi b) { return Centesimi(a.valore_ + b.valore_); }
    friend constexpr Centesimi operator-(Centesimi a, Centesimi b) { return Centesimi(a.valore_ - b.valore_); }
    friend constexpr Centesimi operator*(Centesimi a, qint64 volte) { return Centesimi(a.valore_ * volte); }
    friend constexpr Centesimi operator*(qint64 volte, Centesimi a) { return Centesimi(a.valore_ * volte); }
    constexpr Centesimi operator-() const { return Centesimi(-valore_); }
    constexpr Centesimi &operator+=(Centesimi altro) {
        valore_ += altro.valore_;
        return *this;
    }
    constexpr Centesimi &operator-=(Centesimi altro) {
        valore_ -= altro.valore_;
        return *this;
    }
    friend constexpr bool operator==(Centesimi, Centesimi) = default;
    friend constexpr std::strong_ordering operator<=>(Centesimi, Centesimi) = default;

private:
    qint64 valore_ = 0;
};

// numeratore ÷ denominatore rounded to an integer by the rule of Centesimi:
// halves away from zero, with the bias of a ten-millionth. For quantities
// kept as scaled integers that are not money (a rate in hundredths).
// Throws Errore on a zero denominator or a result beyond 64 bits.
qint64 quozienteArrotondato(qint64 numeratore, qint64 denominatore);
