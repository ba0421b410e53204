#pragma once

// What the due-date calculator's tests share, with or without a database:
// the rule fields of a set of payment terms, as a PAGAMENT row holds them,
// and the texts the installments are compared in.

#include "Anagrafiche.h"
#include "Formati.h"

#include <QDate>
#include <QStringList>

#include <stdexcept>

namespace {

struct Termini {
    int decorrenza = 0, giorno = 0, rate = 1;
    double minimo = 0;
    int diff = 0, intervallo = 1;
    int mese1 = 0, tipo1 = 0, gg1 = 0;
    int mese2 = 0, tipo2 = 0, gg2 = 0;
    int mese3 = 0, tipo3 = 0, gg3 = 0;
    int ivaPrima = 0, soloIva = 0;
};

// A date of the tables, "dd/mm/yyyy".
inline QDate data(const char *testo) {
    const auto d = formati::leggiData(QString::fromLatin1(testo));
    if (!d) throw std::invalid_argument(testo);
    return *d;
}

// "N;dd/mm/yyyy;amount", the form the command prints.
inline QStringList righe(const ArrayOfScadenze &scadenze) {
    QStringList r;
    for (const TScadenza &s : scadenze)
        r << QStringLiteral("%1;%2;%3").arg(s.NRata).arg(formati::data(s.DataScadenza), formati::importo(s.Importo, false));
    return r;
}

} // namespace
