/*
 * Accounting rules computed only from their arguments, with no database access. Account codes
 * typed by the user are split into mastro, conto and sottoconto and checked for characters the
 * split would drop. Causale amounts are derived from the total, second amount and VAT rates.
 * Balance sides come from the debit and credit totals. An entry's lines are squared before
 * writing, both as totals and as a check that yields an Italian reason.
 */
#include "RegoleContabili.h"

#include "Formati.h"

namespace contabilita {

// Trace of "4.1.15": "4" fills the mastro, the dot moves on, "1" fills the conto, the next dot
// moves on, "15" fills the sottoconto; padding gives 04, 001, 000015. "04001000015" splits by
// width alone into 2, 3 and 6 characters. Characters after the sottoconto are dropped, and
// non-digits are kept as they are.
CodiceConto NormalizzaConto(const QString &testo) {
    constexpr int kLarghezze[] = {2, 3, 6};
    QString gruppi[3];
    int corrente = 0;
    for (const QChar c : testo) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('.')) {
            // Leading and repeated separators ("..4..1") are skipped, because a separator moves on
            // only from a group that holds something.
            if (gruppi[corrente].isEmpty()) continue;
            if (corrente == 2) break;
            ++corrente;
            continue;
        }
        gruppi[corrente] += c;
        if (gruppi[corrente].size() == kLarghezze[corrente]) {
            if (corrente == 2) break;
            ++corrente;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (!gruppi[i].isEmpty()) gruppi[i] = gruppi[i].rightJustified(kLarghezze[i], QLatin1Char('0'));
    return {gruppi[0], gruppi[1], gruppi[2]};
}

// Gives false where NormalizzaConto would drop or misplace input: a non-digit, a fourth group, a
// group over its width, or more than 11 digits run together (2+3+6).
bool ContoLettoPerIntero(const QString &testo) {
    constexpr qsizetype kLarghezze[] = {2, 3, 6};
    QStringList gruppi;
    QString gruppo;
    for (const QChar c : testo) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('.')) {
            if (!gruppo.isEmpty()) gruppi << gruppo;
            gruppo.clear();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            gruppo += c;
        } else {
            return false;
        }
    }
    if (!gruppo.isEmpty()) gruppi << gruppo;
    if (gruppi.isEmpty() || gruppi.size() > 3) return false;
    if (gruppi.size() == 1) return gruppi.first().size() <= 11;
    for (qsizetype i = 0; i < gruppi.size(); ++i)
        if (gruppi[i].size() > kLarghezze[i]) return false;
    return true;
}

QString SegnoOpposto(const QString &segno) {
    if (segno == QLatin1String("D")) return QStringLiteral("A");
    if (segno == QLatin1String("A")) return QStringLiteral("D");
    return segno;
}

Centesimi ImpostaIva(Centesimi imponibile, Percentuale aliquota) {
    return imponibile.proporzione(aliquota, 100 * kUnPercento);
}

Centesimi ImportoRigaCausale(int tipoImporto, Centesimi totale, Centesimi secondo, Percentuale aliquota,
                             Percentuale indetraibile) {
    const Centesimi iva = ImpostaIva(secondo, aliquota);
    const Centesimi parteIndetraibile = iva.proporzione(indetraibile, 100 * kUnPercento);
    switch (tipoImporto) {
    case 3: return secondo;
    case 6: return totale;
    case 7:
    // With B 10000 cents, R 22% and P 50%: V is 2200 and N 1100, so codes 7 and 8 give
    // (10000+1100)/2 = 5550, code 9 gives 1100 and code 10 gives 11100.
    case 8: return (secondo + parteIndetraibile).diviso(2);
    case 9: return iva - parteIndetraibile;
    case 10: return secondo + parteIndetraibile;
    case 11: return totale - secondo;
    default: return Centesimi();
    }
}

QString SegnoSaldo(const TProgrPConti &p, bool colonnaPropria) {
    // Equal totals give an empty side. With debit above credit, the side is "D" in its own column
    // and "A" when carried.
    if (p.TotaleDare == p.TotaleAvere) return {};
    const bool dare = p.TotaleDare > p.TotaleAvere;
    return dare == colonnaPropria ? QStringLiteral("D") : QStringLiteral("A");
}

TQuadratura Quadratura(const TMovimenti &movimenti) {
    TQuadratura q;
    for (const TPNotaMov &m : movimenti) {
        // Only "D" adds; "A", an empty side or any other text subtracts.
        const qint64 verso = m.DAREAVERE == QLatin1String("D") ? 1 : -1;
        if (!m.CODICEIVA.isEmpty()) {
            q.TotaleIva += (m.IMPONIBILE + m.IMPOSTA) * verso;
            if (!m.CONTO.isEmpty()) q.ImportoIva += m.IMPOSTA * verso;
        } else {
            q.ImportoMovimenti += m.IMPORTOTOTALE * verso;
        }
    }
    // The difference uses the plain and VAT amounts only, not TotaleIva; a positive result is
    // marked "A" and a negative one "D", while zero leaves the side empty.
    q.Differenza = q.ImportoMovimenti + q.ImportoIva;
    if (q.Differenza > Centesimi()) q.Segno = QStringLiteral("A");
    else if (q.Differenza < Centesimi()) q.Segno = QStringLiteral("D");
    return q;
}

QString ProblemaQuadratura(const TMovimenti &movimenti) {
    Centesimi dare, avere;
    int riga = 0;
    for (const TPNotaMov &m : movimenti) {
        ++riga;
        Centesimi importo;
        // A VAT line without an account contributes nothing; zero amounts are skipped before the
        // side check, so a zero line needs no side.
        if (m.CODICEIVA.isEmpty()) importo = m.IMPORTOTOTALE;
        else if (!m.CONTO.isEmpty()) importo = m.IMPOSTA;
        if (importo.zero()) continue;
        // The first moving line without "D" or "A" stops the check at once; its number counts
        // every line from 1, skipped ones included.
        if (m.DAREAVERE == QLatin1String("D")) dare += importo;
        else if (m.DAREAVERE == QLatin1String("A")) avere += importo;
        else
            return QStringLiteral("La riga n° %1 della registrazione ha un importo di %2 ma non il segno Dare o Avere")
                .arg(riga)
                .arg(formati::importo(importo));
    }
    if (dare == avere) return {};
    return QStringLiteral("La registrazione non quadra: il totale Dare (%1) differisce dal totale Avere (%2)")
        .arg(formati::importo(dare), formati::importo(avere));
}

} // namespace contabilita
