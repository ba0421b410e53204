#pragma once

#include <QDate>

class Messaggi;
class TTabXForm;

// A few entries of the demo company's general ledger, written through the
// accounting data module and its journal writer as the postings write them:
// the oldest sales and purchase invoices in the VAT registers (with their
// protocols), the collection of some of them by bank transfer, and the bank
// charges of the month before 'oggi'. The company must hold the demo data
// (RiempiDittaDemo). Each entry is committed as it is written; a failure
// throws Errore (or db::DbError) with the reason. Returns the number of
// entries written.
int ScriviPrimaNotaDemo(TTabXForm &sessione, Messaggi &messaggi, const QDate &oggi);
