#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

// Fills an empty company database (already created from the schema) with a
// believable Italian company: its identity and RiBa parameters, chart of
// accounts, causali, VAT codes, payment types and terms, our banks, customers
// and suppliers with their bank coordinates, a year of sales and purchase
// invoices ending on 'oggi', open orders and the reminder templates.
// Installments are not created: the generation from invoices makes them.
//
// Everything is written in one transaction, committed at the end: on any
// failure nothing stays in the database and a db::DbError propagates, with
// the server's text, or with an Italian message when the database already
// holds master data or documents. The content depends only on 'oggi': two
// fills of fresh databases with the same date write the same rows.
//
// 'avanzamento', when given, is called with a percentage (0 to 100, never
// decreasing) and the Italian name of the phase being written.
void RiempiDittaDemo(db::Connection &ditta, const QDate &oggi,
                     const std::function<void(int percentuale, const QString &fase)> &avanzamento = {});

// The demo company's name, as its parameters and the installation's users
// have it.
QString NomeDittaDemo();
