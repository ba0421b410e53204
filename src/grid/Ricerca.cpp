/*
 * Builds the SQL fragments for the grid's searches: a condition on one field, its ORDER BY, and a
 * condition over several fields at once. The field's genere chooses the branch. Dates bind one or
 * two dates, numbers take either a numeric >= or a LIKE over their text, and other kinds take >=
 * or LIKE on the text, optionally upper-cased. Values go only into parametri, bound to the ? marks
 * in order.
 */
#include "Ricerca.h"

#include "Formati.h"

#include <QDate>
#include <cmath>

namespace griglia {

namespace {

// A number typed in the module's format ("1.234,5") or with a decimal point
// and no thousands ("1234.5").
std::optional<double> numeroDigitato(const QString &testo) {
    // Blank text is no number. The module's format is tried before the C-locale reading, and an
    // infinite or NaN result is refused.
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto n = formati::leggiNumero(t)) return n;
    bool ok = false;
    const double v = t.toDouble(&ok); // C locale: "1234.5"
    if (ok && std::isfinite(v)) return v;
    return std::nullopt;
}

std::optional<QDate> dataCompleta(const QString &testo) {
    const QString t = testo.trimmed();
    // Only a full ten-character entry is read, so a date still being typed gives nothing rather
    // than a wrong date.
    if (t.size() != 10) return std::nullopt;
    const auto d = formati::leggiData(t);
    if (!d || !d->isValid()) return std::nullopt;
    return d;
}

} // namespace

EsitoRicerca ComponiRicerca(const QString &espressione, GenereCampo genere, const ParametriRicerca &p) {
    EsitoRicerca esito;
    if (genere == GenereCampo::Data || genere == GenereCampo::DataOra) {
        // An empty first date leaves the state Iniziale, while an incomplete or invalid one gives
        // Attesa.
        if (p.data1.trimmed().isEmpty()) return esito;
        const auto da = dataCompleta(p.data1);
        if (!da) {
            esito.stato = EsitoRicerca::Attesa;
            return esito;
        }
        esito.stato = EsitoRicerca::Pronta;
        esito.condizione.testo = QStringLiteral("(") + espressione + QStringLiteral(" >= ?)");
        esito.condizione.parametri.emplace_back(*da);
        // An incomplete or invalid second date is ignored, leaving only the lower bound.
        if (const auto a = dataCompleta(p.data2)) {
            esito.condizione.testo += QStringLiteral("AND(") + espressione + QStringLiteral(" <= ?)");
            esito.condizione.parametri.emplace_back(*a);
        }
        return esito;
    }

    QString valore = formati::apiciInAccenti(p.testo);
    // This check comes after the apostrophe conversion and before any trimming, so only an empty
    // text gives Iniziale.
    if (valore.isEmpty()) return esito;
    esito.stato = EsitoRicerca::Pronta;
    Condizione &c = esito.condizione;

    if (genere == GenereCampo::Numero) {
        if (p.tipo == TipoRicerca::MaggioreUguale) {
            const auto n = numeroDigitato(valore);
            if (!n) {
                // (1=0) holds for no row, so a text that is no number finds nothing instead of
                // failing.
                c.testo = QStringLiteral("(1=0)");
                return esito;
            }
            c.testo = QStringLiteral("(") + espressione + QStringLiteral(" >= ?)");
            const double v = *n;
            // A whole value below 9e15 in size is bound as an integer, since a double holds every
            // integer in that range exactly. So 1234 is bound as 1234, and 1234.5 as a double.
            if (v == std::floor(v) && std::fabs(v) < 9.0e15) c.parametri.emplace_back(static_cast<qint64>(v));
            else c.parametri.emplace_back(v);
            return esito;
        }
        // A numeric column has no "LIKE %": it searches its text anywhere.
        c.testo = QStringLiteral("(CAST(") + espressione + QStringLiteral(" AS VARCHAR(40)) LIKE ?)");
        // Only this branch trims the value, so " 12 " searches %12%.
        c.parametri.emplace_back(QStringLiteral("%") + valore.trimmed() + QStringLiteral("%"));
        return esito;
    }

    QString expr = espressione;
    // Upper-casing is applied to both sides so the comparison ignores case. Blobs are compared as
    // stored.
    if (p.upper && genere != GenereCampo::Blob) {
        valore = valore.toUpper();
        expr = QStringLiteral("UPPER(") + espressione + QStringLiteral(")");
    }
    switch (p.tipo) {
    case TipoRicerca::MaggioreUguale:
        c.testo = QStringLiteral("(") + expr + QStringLiteral(" >= ?)");
        c.parametri.emplace_back(valore);
        break;
    case TipoRicerca::Contiene:
        c.testo = QStringLiteral("(") + expr + QStringLiteral(" LIKE ?)");
        c.parametri.emplace_back(QStringLiteral("%") + valore + QStringLiteral("%"));
        break;
    case TipoRicerca::IniziaCon:
        c.testo = QStringLiteral("(") + expr + QStringLiteral(" LIKE ?)");
        c.parametri.emplace_back(valore + QStringLiteral("%"));
        break;
    }
    return esito;
}

QString OrdineRicerca(const QString &espressione, GenereCampo genere, const ParametriRicerca &p) {
    if (p.ordinamento == OrdinamentoRicerca::No) return {};
    // Only text columns are ordered by UPPER(expr), while the condition above upper-cases every
    // non-blob kind.
    const bool upper = p.upper && genere == GenereCampo::Testo;
    QString s = QStringLiteral("ORDER BY ") + (upper ? QStringLiteral("UPPER(") + espressione + QStringLiteral(")") : espressione);
    if (p.ordinamento == OrdinamentoRicerca::Decrescente) s += QStringLiteral(" DESC");
    return s;
}

Condizione ComponiRicercaGenerica(const QStringList &espressioni, const QString &testo) {
    Condizione c;
    // The text is upper-cased once and bound once per expression, so n expressions take n equal
    // parameters. Every term after the first starts with OR.
    const QString valore = formati::apiciInAccenti(testo).toUpper();
    if (valore.isEmpty() || espressioni.isEmpty()) return c;
    c.testo = QStringLiteral("(");
    bool primo = true;
    for (const QString &e : espressioni) {
        c.testo += QLatin1Char('\n') + (primo ? QString() : QStringLiteral("OR")) + QStringLiteral("(") + e +
                   QStringLiteral(" CONTAINING ?)");
        c.parametri.emplace_back(valore);
        primo = false;
    }
    c.testo += QStringLiteral("\n)");
    return c;
}

} // namespace griglia
