// Due-date calculator of the schedule data module: the payment terms are
// read from the company database and handed to the calculator.

#include "DMQuiralF.h"

#include "CalcoloScadenze.h"
#include "Errore.h"

QDate TDataModuleQuiralF::CalcolaDecorrenzaPagamento(int codicePagamento, const QDate &dataDocumento) {
    TPagamento p;
    if (!DecodificaPagamento(codicePagamento, p)) return {};
    return calcolo::Decorrenza(p, dataDocumento);
}

void TDataModuleQuiralF::CalcolaScadenze(int codicePagamento, int codiceNsBanca, Centesimi totale, Centesimi iva,
                                         const QDate &decorrenza, ArrayOfScadenze &scadenze) {
    scadenze.clear();
    TPagamento p;
    if (!DecodificaPagamento(codicePagamento, p)) throw Errore(calcolo::PagamentoNonRiconosciuto(codicePagamento));
    scadenze = calcolo::Scadenze(p, codiceNsBanca, totale, iva, decorrenza);
}

void TDataModuleQuiralF::CalcolaScadenzeLight(int codicePagamento, ArrayOfScadenze &scadenze, const QDate &dataDocumento,
                                              Centesimi totale, Centesimi iva) {
    scadenze.clear();
    // One read of the terms serves both the start date and the installments.
    TPagamento p;
    if (!DecodificaPagamento(codicePagamento, p)) return;
    const QDate decorrenza = calcolo::Decorrenza(p, dataDocumento);
    if (decorrenza.isValid()) scadenze = calcolo::Scadenze(p, 0, totale, iva, decorrenza);
}
