#include "Arrotonda.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

double Arrotonda(double valore, int decimali) {
    if (!std::isfinite(valore)) return valore;
    constexpr long double kBias = 0.5000001L;
    const long double potenza = std::pow(10.0L, static_cast<long double>(decimali));
    const long double scalato = static_cast<long double>(valore) * potenza;
    const long double intero = scalato >= 0 ? std::trunc(scalato + kBias) : std::trunc(scalato - kBias);
    const long double quoziente = intero / potenza;

    // Written with exactly the wanted decimals and read back, so the result
    // is the double nearest to that decimal text rather than to the binary
    // quotient. to_chars/from_chars ignore the C locale, which the
    // application may have set to a decimal comma.
    const int cifre = decimali > 0 ? decimali : 0;
    std::string testo(64, '\0');
    for (;;) {
        const auto scritto =
            std::to_chars(testo.data(), testo.data() + testo.size(), quoziente, std::chars_format::fixed, cifre);
        if (scritto.ec == std::errc()) {
            testo.resize(static_cast<size_t>(scritto.ptr - testo.data()));
            break;
        }
        testo.resize(testo.size() * 2);
    }
    double risultato = 0;
    const auto letto = std::from_chars(testo.data(), testo.data() + testo.size(), risultato);
    if (letto.ec != std::errc()) return static_cast<double>(quoziente);
    // "-0.00" reads back as negative zero: an amount of zero has no sign.
    return risultato == 0 ? 0.0 : risultato;
}
