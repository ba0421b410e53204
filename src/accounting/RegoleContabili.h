#pragma once

// The accounting rules that need no database: the normalisation of account
// codes, the amounts of the causale expansion, the sides, the squaring check
// of an entry before it is written.

#include "TipiContabili.h"

#include <QString>

namespace contabilita {

// A chart-of-accounts code split into its groups, each left-padded with "0"
// to its width (mastro 2, conto 3, sottoconto 6) when not empty.
struct CodiceConto {
    QString mastro, conto, sottoconto;
    QString codice() const { return mastro + conto + sottoconto; }
};

// Reads a typed code: a blank or a dot ends the group under way when it
// holds something; the mastro ends by itself after 2 characters, the conto
// after 3; the reading stops when the sottoconto has 6 (or at a separator
// after it). "4.1.15" gives 04, 001, 000015.
CodiceConto NormalizzaConto(const QString &testo);

// Whether a typed code is read whole, with nothing dropped, by
// NormalizzaConto: digits only, either run together (up to 11) or in at
// most three groups separated by dots or blanks, each within its width.
// "4.1.15", "04 001 15" and "04001000015" are; "4.1.15.9" (a fourth group
// the reading would drop), "4.1234.1", "4x1" and "" are not.
bool ContoLettoPerIntero(const QString &testo);

// The other side: "D" for "A" and "A" for "D"; anything else stays as it is.
QString SegnoOpposto(const QString &segno);

// The VAT of a taxable amount at a rate, rounded to the cent.
Centesimi ImpostaIva(Centesimi imponibile, Percentuale aliquota);

// The amount of a plain line of the full causale expansion by its amount
// code, from the total T, the second amount B, the VAT code's rate R and
// non-deductible percentage P (both 0 when the code is unknown):
//   3: B;  6: T;  11: T - B;  1 and every other code: 0;
//   with VAT V = B x R / 100 and its non-deductible part N = V x P / 100,
//   each rounded to the cent: 7 and 8: (B + N) / 2 rounded; 9: the
//   deductible part V - N; 10: B + N.
Centesimi ImportoRigaCausale(int tipoImporto, Centesimi totale, Centesimi secondo, Percentuale aliquota,
                             Percentuale indetraibile);

// The balance's side: its own side ("D" for a debit balance) when the
// balance is reported in its own column, else the side it is carried to;
// empty for a zero balance.
QString SegnoSaldo(const TProgrPConti &progressivi, bool colonnaPropria);

// The squaring of an entry's lines: debit adds, any other side subtracts.
// A VAT line (with a VAT code) adds its taxable plus VAT to the VAT total
// and, when it carries an account, its VAT to the VAT amount; a plain line
// adds its total to the plain amount.
TQuadratura Quadratura(const TMovimenti &movimenti);

// Whether an entry can be written as it is: its lines must balance to the
// cent (CalcolaQuadratura), and a line that moves an amount must say on
// which side. Empty when it can; otherwise the Italian reason.
QString ProblemaQuadratura(const TMovimenti &movimenti);

// The next registration number of a date, from the committed entries.
inline const QString kSqlProssimoNRegistrazione =
    QStringLiteral("SELECT COALESCE(MAX(NREGISTRAZIONE),0)+1 AS NREGISTRAZIONE FROM PNOTA\n"
                   "WHERE DATAREGISTRAZIONE=?");

} // namespace contabilita
