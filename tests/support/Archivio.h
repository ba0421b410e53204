#pragma once

// An installation for the tests of the module's windows and runs: a users
// database with users 1 and 2 of company "ROSSI SRL", their parameters, and
// a company database from the project's schema (copied from a model, so
// each test gets a fresh one quickly) with a small set of master data:
//
// - VAT codes 22 (22%), 10 (10%), 4 (4%), 81 ("Esente art. 10, c. 1", 0%)
//   and 50..55 (rates 1% to 6%, for the invoices with too many codes);
// - payment types 1 (RiBa) and 2 (rimessa diretta);
// - payment terms 1 "RiBa 30-60-90 fm" (end of month, three installments,
//   2.50 charges each, type 1), 2 "Rimessa diretta" (document date, one
//   installment, no charges, type 2), 3 "Bonifico 30 gg" (requires the
//   account number, one installment at 30 days), 4 "Giorno 31" (start on
//   day 31 of the month), 5 "Solo IVA" (VAT alone on the only installment:
//   the calculator refuses it), 6 "Decorrenza sconosciuta" (start kind 7);
// - lines FT and FTS (sales invoices), FCAR (purchase invoices), each with
//   type "FT"/"FTA" as invoice and "NC"/"NCA" as credit note;
// - customers C1 (collection charges 3, our bank 5, alternate customer C2),
//   C2 (collection charges 2), C3 (no collection charges); suppliers F1, F2.

#include "ArchivioTemporaneo.h"
#include "Sessione.h" // the session of a window on it

#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace db {
class Transaction;
}

namespace test {

// One invoice of FATTURE (or FATTURECAR with carico): amounts as text with
// "." so that they reach the database exactly.
struct Fattura {
    bool carico = false;
    QString linea = QStringLiteral("FT");
    QString tipo = QStringLiteral("FT");
    QDate data{2024, 1, 15};
    QString numero = QStringLiteral("1");
    QString persona = QStringLiteral("C1");
    QVariant pagamento = 1;
    QVariant decorrenza; // DECORRENZAPAGAMENTO, NULL when not set
    QVariant codiceBanca = 7;
    QString banca = QStringLiteral("Banca di Forlì");
    QString abi = QStringLiteral("05428");
    QString cab = QStringLiteral("11101");
    QString conto;
    QString totaleDocumento = QStringLiteral("1220.00");
    QString totaleIva = QStringLiteral("220.00");
    QString totNetto = QStringLiteral("1220.00");
    QString ritAcc;        // empty: NULL
    QString speseBancarie; // empty: NULL
    QString percSconto, sconto2;
    // Lines: VAT code and amount.
    std::vector<std::pair<int, QString>> righe{{22, QStringLiteral("1000.00")}};
};

// The installation's folder and its two databases are those of
// ArchivioTemporaneo, filled when the object is made; ditta() is the test's
// own attachment to the company database, as another user's, and chiudi()
// closes it (another process opens the files).
class ArchivioDitta : public ArchivioTemporaneo {
public:
    ArchivioDitta();

    // "Directory tabelle temporanee" of both users.
    QString cartellaTemporanea() const { return percorso(QStringLiteral("tmp/")); }

    // Adds the invoice with its lines; returns its ID.
    int fattura(const Fattura &f);
    // Adds many in one transaction; returns their IDs.
    std::vector<int> fatture(const std::vector<Fattura> &elenco);
    // An installment already stored for a document.
    void scadenza(bool fornitori, const QDate &data, const QString &numero, const QString &linea,
                  const QString &persona = QStringLiteral("C1"));

    int esegui(const QString &sql, const QVariantList &parametri = {});
    QVariant valore(const QString &sql, const QVariantList &parametri = {});
    // A column as text, amounts with "." ("859.00"), NULL as "<NULL>".
    QString testo(const QString &sql, const QVariantList &parametri = {});
    // Every column of one row as text, to compare a row before and after.
    QStringList riga(const QString &tabella, int id);

private:
    int inserisciFattura(db::Transaction &tr, const Fattura &f);

    int prossimoId_ = 1;
};

} // namespace test
