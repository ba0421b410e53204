#pragma once

class TDataModuleQuiralF;

// The installments of the demo company's open orders: every customer order
// (ORDC) gets its rows in SCADCLIO and every supplier order (ORDF) in
// SCADFORO, computed from the order's payment terms by the data module's
// due-date calculator exactly as the generation from invoices computes
// them, with the bank coordinates of the order and of its customer or
// supplier. One transaction, committed at the end: on a failure nothing is
// written and a db::DbError (or the calculator's Errore) propagates.
// Returns the number of installments written.
int GeneraScadenzeOrdiniDemo(TDataModuleQuiralF &dm);
