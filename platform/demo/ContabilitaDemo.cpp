/*
 * Writes a handful of general-ledger entries for the demo company through TDataModuleContabF and
 * TScriviDBRegistrazione, all through one transaction on the company connection. fatture reads the
 * oldest sales or purchase invoices with their VAT groups. registrazioneFattura turns each one
 * into a TRegistrazione, using the causale rows that riga finds. ScriviPrimaNotaDemo writes those
 * entries, then bank-transfer collections for the first sales invoices, then one entry of monthly
 * bank charges. The causali it uses by number must already exist; causale throws Errore when one
 * is missing.
 */
#include "ContabilitaDemo.h"

#include "DMContabF.h"
#include "Errore.h"
#include "Formati.h"
#include "ScriviDBRegistrazione.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <vector>

namespace {

// The demo company's accounting causali used here.
constexpr int kFatturaVendita = 1, kFatturaAcquisto = 11, kIncassoIntesa = 21, kSpeseBancarie = 60;
// At most this many of the oldest sales invoices are read, and the same list also feeds the
// collections.
constexpr int kFatturePerLato = 6;  // sales invoices registered
constexpr int kAcquisti = 3;        // purchase invoices registered
// Collections come from the first kIncassate of those sales invoices, or fewer when a collection
// date would fall after oggi.
constexpr int kIncassate = 3;       // sales invoices collected by transfer
// 1250 cents, written both as the entry's amount and through the causale's own expansion.
constexpr qint64 kSpeseMese = 1250; // bank charges of a month, in cents

// One invoice head as fatture reads it, with one entry in gruppi for each filled VAT slot, up to
// five.
struct Fattura {
    int id = 0;
    QString linea, tipo, numero, soggetto, conto, contropartita;
    QDate data;
    int pagamento = 0;
    Centesimi imponibile, iva, totale;
    struct Iva {
        int codice;
        Centesimi imponibile, imposta;
    };
    std::vector<Iva> gruppi;
};

// The oldest invoices (not credit notes, no withholding tax) of one side,
// with the subject's account and habitual counterpart.
std::vector<Fattura> fatture(db::Connection &c, bool vendite, int quante) {
    // The side chooses the invoice table, the subjects' table and the column that links them; the
    // rest of the query is shared.
    const QString tabella = vendite ? QStringLiteral("FATTURE") : QStringLiteral("FATTURECAR");
    const QString soggetti = vendite ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
    const QString persona = vendite ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE");
    QString gruppi;
    // The five VAT slots of the head are selected after the twelve fixed columns, three columns
    // per slot.
    for (int n = 1; n <= 5; ++n) gruppi += QStringLiteral(", F.CODIVA%1, F.IMPONIBILE%1, F.IMPOSTA%1").arg(n);
    db::Transaction tr(c, db::kMascheraLettura);
    // FIRST keeps the oldest invoices by document date, then by ID. The join on TIPIDOC keeps only
    // document types whose FATTURANOTACREDITO is 'S'. COALESCE keeps only invoices with no
    // withholding amount.
    const auto q = db::Istruzione(QStringLiteral("SELECT FIRST %1 F.ID, F.LINEA, F.TIPODOCUMENTO, F.NDOCUMENTO, F.%2, "
                                                 "S.CONTO, S.CONTROPARTITAABITUALE, F.DATADOCUMENTO, F.PAGAMENTO, "
                                                 "F.TOTALEIMPONIBILE, F.TOTALEIVA, F.TOTALEDOCUMENTO%3\n"
                                                 "FROM %4 F\n"
                                                 "JOIN TIPIDOC T ON T.LINEA=F.LINEA AND T.TIPODOCUMENTO=F.TIPODOCUMENTO\n"
                                                 "JOIN %5 S ON S.CODICE=F.%2\n"
                                                 "WHERE T.FATTURANOTACREDITO='S' AND COALESCE(F.RITACC,0)=0\n"
                                                 "ORDER BY F.DATADOCUMENTO, F.ID")
                                      .arg(quante)
                                      .arg(persona, gruppi, tabella, soggetti))
                       .apri(c, tr);
    std::vector<Fattura> elenco;
    while (q->fetch()) {
        Fattura f;
        f.id = q->intero(0);
        f.linea = q->testo(1);
        f.tipo = q->testo(2);
        f.numero = q->testo(3);
        f.soggetto = q->testo(4);
        f.conto = q->testo(5);
        f.contropartita = q->testo(6);
        f.data = q->data(7);
        f.pagamento = q->intero(8);
        f.imponibile = q->centesimi(9);
        f.iva = q->centesimi(10);
        f.totale = q->centesimi(11);
        // Slot n sits at columns 12+3n to 14+3n, so slot 0 is at 12–14 and slot 4 at 24–26. A slot
        // whose VAT code is NULL adds no group.
        for (int n = 0; n < 5; ++n)
            if (!q->isNull(12 + 3 * n))
                f.gruppi.push_back({q->intero(12 + 3 * n), q->centesimi(13 + 3 * n), q->centesimi(14 + 3 * n)});
        elenco.push_back(f);
    }
    return elenco;
}

// The causale is decoded by its code written as text; a missing causale stops the whole run with
// Errore.
TCausale causale(TDataModuleContabF &dm, int codice) {
    TCausale c;
    if (!dm.DecodificaCausale(QString::number(codice), c))
        throw Errore(QStringLiteral("Causale contabile %1 mancante nei dati dimostrativi").arg(codice));
    return c;
}

// The account and side of the causale's row with the amount code.
const TRigaCausale &riga(const TCausale &c, int tipoImporto) {
    // The first row with that amount type wins; when there is none, Errore names both the causale
    // and the type.
    for (const TRigaCausale &r : c.Righe)
        if (r.TIPOIMPORTO == tipoImporto) return r;
    throw Errore(QStringLiteral("La causale %1 non ha la riga con tipo importo %2").arg(c.CODICE).arg(tipoImporto));
}

// An invoice in its VAT register: the subject's total on the causale's
// side, the net on the subject's habitual counterpart, a VAT line per VAT
// code on the causale's VAT account.
TRegistrazione registrazioneFattura(const Fattura &f, const TCausale &c, bool vendite) {
    // The registration date, the document date and the VAT settlement year and month all come from
    // the invoice date.
    TRegistrazione r;
    TPNota &p = r.PNota;
    p.DATAREGISTRAZIONE = f.data;
    p.ESERCIZIO = QStringLiteral("C");
    p.CAUSALE = c.CODICE;
    p.Descrizione = QStringLiteral("%1 n. %2 del %3").arg(vendite ? QStringLiteral("Fattura") : QStringLiteral("Fattura fornitore"),
                                                          f.numero, formati::data(f.data));
    p.NDOCUMENTO = f.numero;
    p.DATADOCUMENTO = f.data;
    p.LINEADOCUMENTO = f.linea;
    p.IDDOCUMENTO = f.id;
    p.TIPOREGISTROIVA = c.TIPOREGISTROIVA;
    p.NREGISTROIVA = c.NREGISTROIVA;
    (vendite ? p.CODICECLIENTE : p.CODICEFORNITORE) = f.soggetto;
    p.FLAGCLIFOR = vendite ? TTipoSoggetto::Cliente : TTipoSoggetto::Fornitore;
    p.IMPORTO = f.totale;
    p.IMPONIBILE = f.imponibile;
    p.PAGAMENTO = f.pagamento;
    p.ANNOCOMPLIQIVA = f.data.year();
    p.MESECOMPLIQIVA = f.data.month();

    // The subject's row carries the document total, on the side the causale gives for customers
    // and suppliers (DACLIFOR).
    TPNotaMov &soggetto = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
    soggetto.CONTO = f.conto;
    soggetto.DAREAVERE = c.DACLIFOR;
    soggetto.IMPORTOTOTALE = f.totale;
    // Amount type 2 marks the net row and type 4 the VAT row; RiempiDittaDemo writes causali 1 and
    // 11 with both.
    const TRigaCausale &ricavo = riga(c, 2);
    TPNotaMov &netto = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
    // When the habitual counterpart is empty, the net goes to the causale's own account for type
    // 2.
    netto.CONTO = f.contropartita.isEmpty() ? ricavo.CONTO : f.contropartita;
    netto.DAREAVERE = ricavo.DA;
    netto.IMPORTOTOTALE = f.imponibile;
    const TRigaCausale &contoIva = riga(c, 4);
    // One VAT row per group, all on the same account and side, with the VAT code written as text.
    for (const Fattura::Iva &g : f.gruppi) {
        TPNotaMov &iva = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
        iva.CONTO = contoIva.CONTO;
        iva.DAREAVERE = contoIva.DA;
        iva.CODICEIVA = QString::number(g.codice);
        iva.IMPONIBILE = g.imponibile;
        iva.IMPOSTA = g.imposta;
    }
    return r;
}

} // namespace

int ScriviPrimaNotaDemo(TTabXForm &sessione, Messaggi &messaggi, const QDate &oggi) {
    TDataModuleContabF dm(sessione, messaggi);
    // Checked before anything is read, so a closed archive writes nothing.
    if (!dm.Connesso()) throw Errore(QStringLiteral("Archivio della ditta non aperto"));
    db::Connection &c = sessione.IBDatabase1;
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    TScriviDBRegistrazione writer(tr, dm);
    int scritte = 0;

    // Invoices in the VAT registers, each with its protocol.
    const std::vector<Fattura> vendite = fatture(c, true, kFatturePerLato);
    // Read once, because the sales list serves both the registrations and the collections below.
    for (const bool lato : {true, false}) {
        const TCausale cau = causale(dm, lato ? kFatturaVendita : kFatturaAcquisto);
        // The conditional yields a temporary, a copy of vendite on the sales side; the range-for
        // keeps it alive for the whole inner loop.
        for (const Fattura &f : lato ? vendite : fatture(c, false, kAcquisti)) {
            TRegistrazione r = registrazioneFattura(f, cau, lato);
            writer.ScriviRegistrazione(r);
            // The protocol is assigned to the entry just written, found by its internal code,
            // within the same transaction tr.
            dm.AssegnaNProtocolloPNota(r.PNota.CODICEINTERNO, true, tr);
            ++scritte;
        }
    }

    // Some customers paid by transfer thirty days later: the causale's full
    // expansion for the customer.
    const TCausale incasso = causale(dm, kIncassoIntesa);
    // Collections take the sales invoices in the order read, oldest first, up to kIncassate of
    // them.
    for (size_t i = 0; i < vendite.size() && static_cast<int>(i) < kIncassate; ++i) {
        const Fattura &f = vendite[i];
        const QDate data = f.data.addDays(30);
        // A collection that would fall after oggi is skipped: an invoice dated 20 days before oggi
        // gets none.
        if (data > oggi) continue;
        TRegistrazione r;
        r.PNota.DATAREGISTRAZIONE = data;
        r.PNota.ESERCIZIO = QStringLiteral("C");
        r.PNota.CAUSALE = incasso.CODICE;
        r.PNota.Descrizione = QStringLiteral("Incasso FT N° %1 del %2").arg(f.numero, formati::data(f.data));
        r.PNota.NDOCUMENTO = f.numero;
        r.PNota.DATADOCUMENTO = f.data;
        r.PNota.CODICECLIENTE = f.soggetto;
        r.PNota.FLAGCLIFOR = TTipoSoggetto::Cliente;
        r.PNota.IMPORTO = f.totale;
        // The movements come from the causale's own expansion for this customer and total, with no
        // extra amount.
        dm.GeneraPNotaMovCausale(incasso, f.soggetto, f.totale, Centesimi(), r.Movimenti);
        writer.ScriviRegistrazione(r);
        ++scritte;
    }

    // The bank charges of last month, on its last day.
    const TCausale spese = causale(dm, kSpeseBancarie);
    // The first day of oggi's month minus one day gives the last day of the previous month, across
    // a year's end as well.
    const QDate fineMese = QDate(oggi.year(), oggi.month(), 1).addDays(-1);
    TRegistrazione r;
    r.PNota.DATAREGISTRAZIONE = fineMese;
    r.PNota.ESERCIZIO = QStringLiteral("C");
    r.PNota.CAUSALE = spese.CODICE;
    r.PNota.Descrizione = QStringLiteral("Commissioni e spese di tenuta conto");
    r.PNota.IMPORTO = Centesimi(kSpeseMese);
    // The charges go through the causale's rows with kSpeseMese for both amount arguments and an
    // empty amount for the third.
    TDataModuleContabF::AggiungiMovimentiCausale(r.Movimenti, spese, Centesimi(kSpeseMese), Centesimi(kSpeseMese), Centesimi());
    writer.ScriviRegistrazione(r);
    ++scritte;
    // At most 6 + 3 + 3 + 1 = 13 entries; fewer when the archive holds fewer invoices or a
    // collection would fall after oggi.
    return scritte;
}
