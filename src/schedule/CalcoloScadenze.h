#pragma once

// The due-date calculator: from a document's payment terms, amount to pay,
// VAT and start date to its installments. Pure functions of their
// arguments, with no database: the schedule data module reads the terms
// (CalcolaScadenze, CalcolaScadenzeLight, CalcolaDecorrenzaPagamento) and
// calls them.

#include "Anagrafiche.h"
#include "Centesimi.h"

#include <QDate>

namespace calcolo {

// The failure of terms that are not found: "Pagamento 999 non riconosciuto".
QString PagamentoNonRiconosciuto(int codicePagamento);

// The start date (decorrenza) of a document under the terms: the document
// date (kind 0), the last day of its month (kind 1), or the terms' day of
// its month, the last day when that day is 0 or less (kind 2). A null date
// for any other kind or without a document date. Throws Errore when the
// terms' day does not exist in the month.
QDate Decorrenza(const TPagamento &pagamento, const QDate &dataDocumento);

// The installments of 'totale' (VAT included) under the terms, counted
// from 'decorrenza': numbered from 1, in due order, each with our bank
// 'codiceNsBanca' and every other field empty. They add up to the total to
// the cent: what the even split leaves over goes to the first one, and so
// does the VAT when the terms say so. Failures (a date that does not
// exist, a count below zero or beyond 32767, one installment that should
// carry the VAT alone, an amount a NUMERIC(15,2) column cannot store)
// throw Errore with the reason.
ArrayOfScadenze Scadenze(const TPagamento &pagamento, int codiceNsBanca, Centesimi totale, Centesimi iva,
                         const QDate &decorrenza);

} // namespace calcolo
