// The due-date calculator: payment terms, amount, VAT and start date in,
// installments out, with no database.

#include "CalcoloScadenze.h"

#include "Errore.h"
#include "Formati.h"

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
constexpr qint64 kMassimoRate = std::numeric_limits<qint16>::max();

// a ÷ b rounded down, for b > 0.
qint64 quozienteInferiore(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Every amount the calculator takes or gives must fit the installment
// tables' NUMERIC(15,2) columns.
void verificaImporto(Centesimi importo, const QString &cosa) {
    if (!importo.entroArchivio())
        throw Errore(cosa + QStringLiteral(" fuori dai limiti gestiti (") + formati::limitiImporti() + QLatin1Char(')'));
}

} // namespace

namespace calcolo {

QString PagamentoNonRiconosciuto(int codicePagamento) {
    return QStringLiteral("Pagamento %1 non riconosciuto").arg(codicePagamento);
}

QDate Decorrenza(const TPagamento &p, const QDate &dataDocumento) {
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

ArrayOfScadenze Scadenze(const TPagamento &p, int codiceNsBanca, Centesimi totale, Centesimi iva,
                         const QDate &decorrenza) {
    if (!decorrenza.isValid()) throw Errore(QStringLiteral("Data decorrenza mancante"));
    verificata(decorrenza);
    verificaImporto(totale, QStringLiteral("Totale"));
    verificaImporto(iva, QStringLiteral("IVA"));

    // How many installments: the terms' number, fewer when each would fall
    // below the minimum amount. Truncation toward zero is intended: a
    // negative total that reaches the minimum gives a negative count. The
    // minimum is a whole number of cents, so "total / number below the
    // minimum" is the same as its quotient rounded down being below it.
    const qint64 minimo = p.ValoreMinimoRata.valore();
    qint64 numero = 0;
    if (minimo < 1) numero = p.NumeroRate;
    else if (p.NumeroRate > 0)
        numero = quozienteInferiore(totale.valore(), p.NumeroRate) < minimo ? totale.valore() / minimo : p.NumeroRate;
    if (numero == 0) numero = 1;
    if (numero < 0)
        throw Errore(QStringLiteral("Numero di rate negativo (%1) per il pagamento %2").arg(numero).arg(p.Codice));
    if (numero > kMassimoRate)
        throw Errore(QStringLiteral("Numero di rate troppo elevato (%1) per il pagamento %2: al massimo %3")
                         .arg(numero)
                         .arg(p.Codice)
                         .arg(kMassimoRate));
    const int conteggio = static_cast<int>(numero);

    // The VAT, when it goes to the first installment, is left out of the
    // amount split evenly; with the VAT alone on the first installment the
    // others share the rest.
    const int divisore = p.PrimaRataSoloIva ? conteggio - 1 : conteggio;
    const Centesimi base = (p.IvaSuPrimaRata || p.PrimaRataSoloIva) ? totale - iva : totale;
    if (divisore == 0)
        throw Errore(QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")
                         .arg(p.Codice));
    const Centesimi rata = base.diviso(divisore);
    // What the rounding leaves over goes to the first installment, so the
    // amounts add up to the total.
    const Centesimi resto = base - rata * divisore;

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
        else if (p.PrimaRataSoloIva) s.Importo = iva + resto;
        else s.Importo = rata + resto + (p.IvaSuPrimaRata ? iva : Centesimi());
        verificaImporto(s.Importo, QStringLiteral("Importo della rata %1").arg(i + 1));
    }
    return risultato;
}

} // namespace calcolo
