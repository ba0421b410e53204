/*
 * Generates payment installments for every customer and supplier order of the demo company inside
 * one transaction. For each of the two schedule types, leggiOrdini reads the orders with their
 * party's bank data. The data module then computes the due dates, and one row is written per
 * installment. The document, party and target tables and the generator come from
 * scadenze::Descrizione. The commit follows both types, so an exception before it leaves no rows.
 */
#include "ScadenzeOrdiniDemo.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "TabX.h"
#include "TipiScadenza.h"

#include <Statement.h>
#include <Transaction.h>

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// One order as leggiOrdini reads it, with the CIN, IBAN and own-bank code taken from its customer
// or supplier record.
struct Ordine {
    int id = 0;
    QString linea, numero, persona;
    QDate data, decorrenza;
    int pagamento = 0;
    // Null when the order has no bank or bank 0, so the insert writes NULL instead of 0.
    QVariant codiceBanca;
    QString banca, abi, cab, conto, cin, iban;
    // Always 0 on the supplier side, where the query selects a constant in its place.
    int nsBanca = 0;
    Centesimi totale, iva;
};

// Turns an empty text into SQL NULL for the insert.
QVariant testoONullo(const QString &testo) { return testo.isEmpty() ? QVariant() : QVariant(testo); }

std::vector<Ordine> leggiOrdini(db::Connection &c, db::Transaction &tr, const scadenze::DescrizioneTipo &d) {
    // d.clienti picks the party table and the order's party column; the rest of the query is the
    // same for both sides.
    const QString anagrafica = d.clienti ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
    const QString persona = d.clienti ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE");
    // The LEFT JOIN still reads orders whose party code has no record, and ORDER BY ID fixes the
    // order in which their installments are written.
    db::Statement q(c, tr,
                    QStringLiteral("SELECT O.ID, O.LINEA, O.DATADOCUMENTO, O.NDOCUMENTO, O.%3, O.PAGAMENTO,\n"
                                   "  O.DECORRENZAPAGAMENTO, O.CODICEBANCA, O.BANCA, O.CODICEBANCAABI,\n"
                                   "  O.CODICESPORTELLOCAB, O.NCONTOCORRENTE, O.TOTALEIVA, O.TOTALEDOCUMENTO,\n"
                                   "  P.CIN, P.CODICEIBAN, %4\n"
                                   "FROM %1 O LEFT JOIN %2 P ON P.CODICE=O.%3\n"
                                   "ORDER BY O.ID")
                        .arg(d.tabellaDocumenti, anagrafica, persona,
                             d.clienti ? QStringLiteral("P.NSBANCA") : QStringLiteral("0")));
    q.execute();
    std::vector<Ordine> ordini;
    while (q.fetch()) {
        Ordine o;
        o.id = q.intero(0);
        o.linea = q.testo(1);
        o.data = q.data(2);
        o.numero = q.testo(3);
        o.persona = q.testo(4);
        o.pagamento = q.intero(5);
        o.decorrenza = q.data(6);
        o.codiceBanca = q.isNull(7) || q.intero(7) == 0 ? QVariant() : QVariant(q.intero(7));
        o.banca = q.testo(8);
        o.abi = q.testo(9);
        o.cab = q.testo(10);
        o.conto = q.testo(11);
        o.iva = q.centesimi(12);
        o.totale = q.centesimi(13);
        o.cin = q.testo(14);
        o.iban = q.testo(15);
        o.nsBanca = q.intero(16);
        ordini.push_back(o);
    }
    return ordini;
}

} // namespace

int GeneraScadenzeOrdiniDemo(TDataModuleQuiralF &dm) {
    db::Connection &c = dm.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    tr.start();
    int scritte = 0;
    // The loop covers the two schedule types, with a fresh order list and insert statement for
    // each.
    for (const int tipo : {2, 3}) {
        const scadenze::DescrizioneTipo &d = scadenze::Descrizione(tipo);
        const std::vector<Ordine> ordini = leggiOrdini(c, tr, d);
        db::Statement ins(c, tr);
        // Parameter 9 feeds the sub-select that copies the payment type from PAGAMENT. The six
        // trailing flags are always written as 0.
        ins.prepare(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO,\n"
                                   "  NUMERORATA, IDDOCUMENTO, CODICEPERSONA, TOTALERATE, DATASCADENZA, CODICEPAGAMENTO,\n"
                                   "  TIPOPAGAMENTO, IMPORTORATA, IMPORTODOCUMENTO, CODICEBANCAAPPOGGIO, DESCRIZIONEBANCA,\n"
                                   "  CODICEBANCAABI, CODICESPORTELLOCAB, NCONTOCORRENTE, CIN, CODICEIBAN, CODICENSBANCA,\n"
                                   "  TIPODOC, EMESSARICHIESTAPAGAMENTO, PAGATO, CONTABILIZZATO, CONTABILIZZATO_INS,\n"
                                   "  CONTABILIZZATO_PAGINS)\n"
                                   "VALUES (GEN_ID(%2,1), ?, ?, ?, ?, ?, ?, ?, ?, ?,\n"
                                   "  (SELECT TIPOPAGAMENTO FROM PAGAMENT WHERE CODICE=?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,\n"
                                   "  0, 0, 0, 0, 0, 0)")
                        .arg(d.tabella, d.generatore),
                    false);
        for (const Ordine &o : ordini) {
            QDate decorrenza = o.decorrenza;
            // A missing decorrenza, or one on or before 1 January 1900, is recomputed from the
            // payment terms and the document date.
            if (!decorrenza.isValid() || decorrenza <= QDate(1900, 1, 1))
                decorrenza = dm.CalcolaDecorrenzaPagamento(o.pagamento, o.data);
            // Throwing here skips the commit, so nothing written for earlier orders remains.
            if (!decorrenza.isValid())
                throw Errore(QStringLiteral("Ordine n° %1 del %2: impossibile stabilire la data decorrenza")
                                 .arg(o.numero, formati::data(o.data)));
            ArrayOfScadenze rate;
            // CalcolaScadenze fills 'rate'; its size is written as TOTALERATE on every row of the
            // order.
            dm.CalcolaScadenze(o.pagamento, o.nsBanca, o.totale, o.iva, decorrenza, rate);
            for (const TScadenza &r : rate) {
                // Positions match the placeholders one to one. Entries 0 to 8 are the leading
                // columns, 9 is the sub-select's payment code, and 10 to 19 run from IMPORTORATA
                // to CODICENSBANCA.
                const QVariant valori[] = {
                    o.data,
                    o.numero,
                    o.linea,
                    static_cast<int>(r.NRata),
                    o.id,
                    o.persona,
                    static_cast<int>(rate.size()),
                    r.DataScadenza,
                    o.pagamento,
                    o.pagamento,
                    QVariant(), // IMPORTORATA and IMPORTODOCUMENTO: exact cents, below
                    QVariant(),
                    o.codiceBanca,
                    testoONullo(o.banca),
                    testoONullo(o.abi),
                    testoONullo(o.cab),
                    testoONullo(o.conto),
                    testoONullo(o.cin),
                    testoONullo(o.iban),
                    d.clienti && r.CodiceNsBanca != 0 ? QVariant(r.CodiceNsBanca) : QVariant(),
                };
                for (int i = 0; i < static_cast<int>(std::size(valori)); ++i) ins.set(i, valori[i]);
                // Amounts are stored as magnitudes.
                ins.set(10, Centesimi(std::llabs(r.Importo.valore())));
                // The document total goes in as read, sign included.
                ins.set(11, o.totale);
                ins.execute();
                ++scritte;
            }
        }
    }
    tr.commit();
    return scritte;
}
