/*
 * The data side of the receipts summary: the filter check, the mail subject, the two print-table
 * definitions and the filler. Popola works in one transaction. A count-and-sum query per day
 * writes one row per day of the month into ST_RIEPCORR_R. One header row with the month's totals
 * then goes into ST_RIEPCORR_T. A second pass over the month's receipts gives the mail's first and
 * last numbers and total. Every row is tagged with the session code and page 1.
 */
#include "RiepCorrDati.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDate>

namespace riepiloghi {

void ControllaFiltro(const TRiepCorrFiltro &f) {
    // The checks run in this order, so the user sees the first missing field only.
    if (f.Linea.trimmed().isEmpty()) throw EAvviso(QStringLiteral("Linea non impostata"));
    if (f.Anno == 0) throw EAvviso(QStringLiteral("Anno non impostato"));
    if (f.Mese == 0) throw EAvviso(QStringLiteral("Mese non impostato"));
}

QString OggettoMailCorr(const QString &intestazione, const TRiepCorrFiltro &f) {
    // The year is padded to four digits, so a year of 825 prints as 0825.
    return QStringLiteral("Riepilogo corrispettivi ") + intestazione + QLatin1Char(' ') + NomeMese(f.Mese) +
           QLatin1Char(' ') + QStringLiteral("%1").arg(f.Anno, 4, 10, QLatin1Char('0'));
}

std::vector<TTabellaStampa> TabelleStampaCorr() {
    return {
        {QStringLiteral("ST_RIEPCORR_T"),
         QStringLiteral("CREATE TABLE ST_RIEPCORR_T (\n"
                        "  CODICESESSIONE INTEGER NOT NULL,\n  NPAGINA INTEGER NOT NULL,\n"
                        "  INTESTAZIONE VARCHAR(64),\n  MESE VARCHAR(10),\n  ANNO VARCHAR(4),\n  SETCOLORI INTEGER,\n"
                        "  TOTALE_DOCUMENTI INTEGER,\n  TOTALE_INCASSO DECIMAL(15,2),\n"
                        "  CONSTRAINT ST_RIEPCORR_T_PK PRIMARY KEY (CODICESESSIONE, NPAGINA)\n)"),
         {}},
        {QStringLiteral("ST_RIEPCORR_R"),
         QStringLiteral("CREATE TABLE ST_RIEPCORR_R (\n"
                        "  CODICESESSIONE INTEGER NOT NULL,\n  NPAGINA INTEGER NOT NULL,\n  NRIGA INTEGER NOT NULL,\n"
                        "  DATA DATE,\n  NUMERO_DOCUMENTI INTEGER,\n  INCASSO DECIMAL(15,2),\n"
                        "  CONSTRAINT ST_RIEPCORR_R_PK PRIMARY KEY (CODICESESSIONE, NPAGINA, NRIGA)\n)"),
         {}},
    };
}

TTotaliDocumenti TRiepCorrStampa::Popola(qint64 codiceSessione, const TRiepCorrFiltro &f, const TSlotRiepilogo &slot) {
    db::Transaction tr(ditta_);
    tr.start();
    const QString linea = f.Linea.trimmed();
    db::Statement giorno(ditta_, tr,
                         QStringLiteral("SELECT COUNT(*) AS NUMERO_DOCUMENTI, COALESCE(SUM(TOTALEIVATO),0) AS INCASSO\n"
                                        "FROM CORRISP\nWHERE LINEA = ? AND DATADOCUMENTO = ?"));
    db::Statement riga(ditta_, tr,
                       QStringLiteral("INSERT INTO ST_RIEPCORR_R\n"
                                      "  (CODICESESSIONE, NPAGINA, NRIGA, DATA, NUMERO_DOCUMENTI, INCASSO)\n"
                                      "VALUES (?, 1, ?, ?, ?, ?)"));
    // Anno and Mese must form a real date here; ControllaFiltro only ensures that neither is zero.
    const QDate primo(f.Anno, f.Mese, 1);
    qint64 documenti = 0;
    Centesimi incasso;
    // Every day gets a row, even without receipts: COUNT gives 0, and COALESCE turns the empty SUM
    // into 0. February 2024 gives 29 rows, whose NRIGA equals the day.
    for (int g = 1; g <= primo.daysInMonth(); ++g) {
        const QDate data(f.Anno, f.Mese, g);
        giorno.set(0, linea).set(1, data);
        giorno.execute();
        giorno.fetch();
        const qint64 numero = giorno.intero64(0);
        const Centesimi importo = giorno.centesimi(1);
        // The day's cursor is closed so the same statement can run again with the next date.
        giorno.close();
        riga.set(0, codiceSessione).set(1, g).set(2, data).set(3, numero).set(4, importo);
        riga.execute();
        // The header's totals are summed from the daily rows rather than queried again.
        documenti += numero;
        incasso += importo;
    }
    db::Statement testata(ditta_, tr,
                          QStringLiteral("INSERT INTO ST_RIEPCORR_T\n"
                                         "  (CODICESESSIONE, NPAGINA, INTESTAZIONE, MESE, ANNO, SETCOLORI, TOTALE_DOCUMENTI,"
                                         " TOTALE_INCASSO)\n"
                                         "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"));
    // The slot's number goes into SETCOLORI, and the month is stored by name, not by number.
    testata.set(0, codiceSessione)
        .set(1, slot.Intestazione)
        .set(2, NomeMese(f.Mese))
        .set(3, QString::number(f.Anno))
        .set(4, slot.Numero)
        .set(5, documenti)
        .set(6, incasso);
    testata.execute();

    // The mail's figures: the month's receipts of the line.
    TTotaliDocumenti totali;
    db::Statement numeri(ditta_, tr,
                         QStringLiteral("SELECT NDOCUMENTO, TOTALEIVATO FROM CORRISP\n"
                                        "WHERE LINEA = ? AND DATADOCUMENTO BETWEEN ? AND ?"));
    numeri.set(0, linea).set(1, primo).set(2, QDate(f.Anno, f.Mese, primo.daysInMonth()));
    numeri.execute();
    bool primoDoc = true;
    // The first fetched receipt seeds both the first and the last number; later ones are compared
    // with NumeroDocumentoMinore, not by plain text order.
    while (numeri.fetch()) {
        const QString numero = numeri.testo(0);
        ++totali.Documenti;
        // A receipt with a null total still counts among the documents but adds nothing to the
        // total.
        if (!numeri.isNull(1)) totali.Totale += numeri.centesimi(1);
        if (primoDoc || NumeroDocumentoMinore(numero, totali.PrimoDocumento)) totali.PrimoDocumento = numero;
        if (primoDoc || NumeroDocumentoMinore(totali.UltimoDocumento, numero)) totali.UltimoDocumento = numero;
        primoDoc = false;
    }
    numeri.close();
    // Nothing is committed until all daily rows, the header and the mail figures are done.
    tr.commit();
    return totali;
}

} // namespace riepiloghi
