// Due-date calculator of the schedule data module: from a document's
// payment terms, amount, VAT and start date to its installments.

#include "DMQuiralF.h"

#include "Arrotonda.h"
#include "Errore.h"

#include <cmath>
#include <limits>

namespace {

QString testoData(int giorno, int mese, int anno) {
    return QStringLiteral("%1/%2/%3")
        .arg(giorno, 2, 10, QLatin1Char('0'))
        .arg(mese, 2, 10, QLatin1Char('0'))
        .arg(anno, 4, 10, QLatin1Char('0'));
}

// Dates are kept between 01/01/0001 and 31/12/9999, the range the database
// and the date fields can hold.
QDate verificata(const QDate &d) {
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw Errore(QStringLiteral("Data non valida: fuori dall'intervallo 01/01/0001 - 31/12/9999"));
    return d;
}

// A date built from its parts: a day beyond the month's length (or below 1)
// does not exist and is an error, never moved to a neighbouring day.
QDate costruisciData(int anno, int mese, int giorno) {
    const QDate d(anno, mese, giorno);
    if (!d.isValid()) throw Errore(QStringLiteral("Data non valida: %1").arg(testoData(giorno, mese, anno)));
    return verificata(d);
}

QDate fineMese(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }
bool eFineMese(const QDate &d) { return d.day() == d.daysInMonth(); }

// QDate::addMonths keeps the day and clamps it to the target month's length.
QDate piuMesi(const QDate &d, int mesi) { return verificata(d.addMonths(mesi)); }
QDate piuGiorni(const QDate &d, int giorni) { return verificata(d.addDays(giorni)); }

struct Esclusione {
    int mese, tipo, giorno;
};

// Moves a due date out of the excluded months. The three exclusions are
// tried in order on the date as moved so far, so a date moved by the first
// into the month of a later one moves again, never back to an earlier one.
QDate applicaMesiEsclusi(const TPagamento &p, QDate data, bool decorrenzaFineMese) {
    const Esclusione esclusioni[] = {{p.MeseEscluso1, p.TipoEsclusione1, p.GiornoPosticipo1},
                                     {p.MeseEscluso2, p.TipoEsclusione2, p.GiornoPosticipo2},
                                     {p.MeseEscluso3, p.TipoEsclusione3, p.GiornoPosticipo3}};
    for (const Esclusione &e : esclusioni) {
        if (e.mese < 1 || e.mese > 12 || data.month() != e.mese) continue;
        switch (e.tipo) {
        case 0: // one month later, at the month's end when the start date is one
            data = piuMesi(data, 1);
            if (decorrenzaFineMese) data = fineMese(data);
            break;
        case 1: { // the given day of the following month
            const QDate seguente = piuMesi(QDate(data.year(), data.month(), 1), 1);
            data = costruisciData(seguente.year(), seguente.month(), e.giorno);
            break;
        }
        case 2: // the given day of the same month
            data = costruisciData(data.year(), data.month(), e.giorno);
            break;
        default: // unknown kinds leave the date alone
            break;
        }
    }
    return data;
}

// The highest installment number the installment record can carry.
constexpr int kMassimoRate = std::numeric_limits<qint16>::max();

} // namespace

QDate TDataModuleQuiralF::CalcolaDecorrenzaPagamento(int codicePagamento, const QDate &dataDocumento) {
    TPagamento p;
    if (!DecodificaPagamento(codicePagamento, p)) return {};
    if (!dataDocumento.isValid()) return {};
    switch (p.Decorrenza) {
    case 0: return dataDocumento;
    case 1: return fineMese(dataDocumento);
    case 2:
        if (p.GiornoDecorrenza <= 0) return fineMese(dataDocumento);
        return costruisciData(dataDocumento.year(), dataDocumento.month(), p.GiornoDecorrenza);
    default: return {};
    }
}

void TDataModuleQuiralF::CalcolaScadenze(int codicePagamento, int codiceNsBanca, double totale, double iva,
                                         const QDate &decorrenza, ArrayOfScadenze &scadenze) {
    scadenze.clear();
    TPagamento p;
    if (!DecodificaPagamento(codicePagamento, p))
        throw Errore(QStringLiteral("Pagamento %1 non riconosciuto").arg(codicePagamento));
    if (!decorrenza.isValid()) throw Errore(QStringLiteral("Data decorrenza mancante"));
    verificata(decorrenza);

    // How many installments: the terms' number, fewer when each would fall
    // below the minimum amount. Truncation toward zero is intended: a
    // negative total that reaches the minimum gives a negative count.
    double numero = 0;
    if (p.ValoreMinimoRata < 0.01) numero = p.NumeroRate;
    else if (p.NumeroRate > 0)
        numero = totale / p.NumeroRate < p.ValoreMinimoRata ? std::trunc(totale / p.ValoreMinimoRata) : p.NumeroRate;
    if (numero == 0) numero = 1;
    if (numero < 0)
        throw Errore(QStringLiteral("Numero di rate negativo (%1) per il pagamento %2")
                         .arg(numero, 0, 'f', 0)
                         .arg(codicePagamento));
    if (numero > kMassimoRate)
        throw Errore(QStringLiteral("Numero di rate troppo elevato (%1) per il pagamento %2: al massimo %3")
                         .arg(numero, 0, 'f', 0)
                         .arg(codicePagamento)
                         .arg(kMassimoRate));
    const int conteggio = static_cast<int>(numero);

    // The VAT, when it goes to the first installment, is left out of the
    // amount split evenly; with the VAT alone on the first installment the
    // others share the rest.
    const int divisore = p.PrimaRataSoloIva ? conteggio - 1 : conteggio;
    const double base = (p.IvaSuPrimaRata || p.PrimaRataSoloIva) ? totale - iva : totale;
    if (divisore == 0)
        throw Errore(QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")
                         .arg(codicePagamento));
    const double rata = Arrotonda(base / divisore, 2);
    // What the rounding leaves over goes to the first installment, so the
    // amounts add up to the total.
    const double resto = static_cast<double>(static_cast<long double>(base) -
                                             static_cast<long double>(divisore) * static_cast<long double>(rata));

    const bool decorrenzaFineMese = eFineMese(decorrenza);
    const bool allineaFineMese = decorrenzaFineMese && p.Decorrenza == 1;

    ArrayOfScadenze risultato(static_cast<size_t>(conteggio));
    QDate precedente;
    for (int i = 0; i < conteggio; ++i) {
        QDate data;
        if (i == 0) {
            // Multiples of 30 days (and negative remainders) count as months.
            const int giorni = p.DiffGGRata1DaDecorr;
            data = giorni % 30 <= 0 ? piuMesi(decorrenza, giorni / 30) : piuGiorni(decorrenza, giorni);
        } else {
            data = piuMesi(precedente, p.IntervalloMesiTraRate);
        }
        if (allineaFineMese) data = fineMese(data);
        // The next installment follows from this date, not from the moved
        // one, so moves out of excluded months never add up.
        precedente = data;

        TScadenza &s = risultato[static_cast<size_t>(i)];
        s.NRata = static_cast<qint16>(i + 1);
        s.DataScadenza = applicaMesiEsclusi(p, data, decorrenzaFineMese);
        s.CodiceNsBanca = codiceNsBanca;
        if (i > 0) s.Importo = rata;
        else if (p.PrimaRataSoloIva)
            s.Importo = static_cast<double>(static_cast<long double>(iva) + static_cast<long double>(resto));
        else
            s.Importo = static_cast<double>(static_cast<long double>(rata) + static_cast<long double>(resto) +
                                            (p.IvaSuPrimaRata ? static_cast<long double>(iva) : 0.0L));
    }
    scadenze.swap(risultato);
}

void TDataModuleQuiralF::CalcolaScadenzeLight(int codicePagamento, ArrayOfScadenze &scadenze, const QDate &dataDocumento,
                                              double totale, double iva) {
    scadenze.clear();
    const QDate decorrenza = CalcolaDecorrenzaPagamento(codicePagamento, dataDocumento);
    if (decorrenza.isValid()) CalcolaScadenze(codicePagamento, 0, totale, iva, decorrenza, scadenze);
}
