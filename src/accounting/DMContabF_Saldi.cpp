// Balances and the closing/opening log of the accounting data module.

#include "DMContabF.h"

#include "CalcoloProgrPConti.h"
#include "Lettura.h"
#include "RegoleContabili.h"
#include "TabX.h"

// Both dates are reset first, so they stay invalid when no closing is logged. With a valid date
// only closings strictly before it count; the latest one wins through the descending order and the
// single row read.
void TDataModuleContabF::LeggiUltimaChiusura(const QDate &data, QDate &chiusura, QDate &apertura) {
    chiusura = apertura = QDate();
    db::Istruzione istruzione(QStringLiteral("SELECT FIRST 1 DATACHIUSURA, DATAAPERTURA FROM LOGCHIUAPECONT"));
    if (data.isValid()) istruzione.aggiungi(QStringLiteral("WHERE DATACHIUSURA<?"), {data});
    istruzione.aggiungi(QStringLiteral("ORDER BY DATACHIUSURA DESC"));
    contabilita::leggiPrima(sessione_.IBDatabase1, istruzione, [&](const db::Statement &q) {
        chiusura = q.data(0);
        apertura = q.data(1);
    });
}

QDate TDataModuleContabF::DataUltimaChiusuraPrima(const QDate &data) {
    QDate chiusura, apertura;
    LeggiUltimaChiusura(data, chiusura, apertura);
    return chiusura;
}

QDate TDataModuleContabF::DataUltimaChiusura() { return DataUltimaChiusuraPrima(QDate()); }

TSaldoConto TDataModuleContabF::CalcolaSaldoConto(const QString &conto, const QDate &al) {
    TSaldoConto s;
    // The balance starts the day after the last closing before the end date. A closing on a year's
    // last day gives a start on the next year's first day; with no closing the calculator's
    // default start is used.
    const QDate chiusura = al.isValid() ? DataUltimaChiusuraPrima(al) : DataUltimaChiusura();
    s.Dal = chiusura.isValid() ? chiusura.addDays(1) : TCalcoloProgrPConti::InizioPredefinito();
    s.Al = al.isValid() ? al : TCalcoloProgrPConti::FinePredefinita();
    s.Progressivi.CONTO = conto;
    TCalcoloProgrPConti calcolo(*this);
    calcolo.Calcola(s.Progressivi, s.Dal, s.Al);
    s.Importo = s.Progressivi.SaldoDare + s.Progressivi.SaldoAvere;
    // Only the exact setting "1" reports the balance in its own column; any other value, empty
    // included, gives the side it is carried to.
    const bool colonnaPropria = sessione_.ValoreTabX(QStringLiteral("ColonnaRiportoSaldo")) == QLatin1String("1");
    s.Segno = contabilita::SegnoSaldo(s.Progressivi, colonnaPropria);
    return s;
}

void TDataModuleContabF::CalcolaSaldo(const QString &conto, Centesimi &importo, QString &segno) {
    const TSaldoConto s = CalcolaSaldoConto(conto);
    importo = s.Importo;
    segno = s.Segno;
}
