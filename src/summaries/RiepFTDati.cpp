/*
 * The data side of the invoice summary: reading the filter's day range, its checks, a line's
 * document types, the mail's subject and body, the PDF name and the two print tables. Popola
 * selects, in one transaction, the line's invoices in the period for the chosen types. It writes
 * one row per invoice with a signed amount, then one header with the period and the totals. It
 * returns the figures the mail body is built from.
 */
#include "RiepFTDati.h"

#include "Formati.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDir>

namespace riepiloghi {

namespace {

// Notes are flattened onto one line and cut to this many characters, the width of NOTE in
// ST_RIEPFT_R.
constexpr int kLunghezzaNote = 32;

// A day typed in the filter: 0 when it is not a positive number.
int giorno(const QString &testo) {
    bool ok = false;
    // " 7 " gives 7; "0", "-3", "abc" and an empty text all give 0.
    const int g = testo.trimmed().toInt(&ok);
    return ok && g > 0 ? g : 0;
}

QDate dataDelMese(int anno, int mese, const QString &testo) {
    const int g = giorno(testo);
    // An impossible day, such as 31 in April, or an impossible month gives a null QDate.
    if (g == 0 || !QDate::isValid(anno, mese, g)) return {};
    return QDate(anno, mese, g);
}

} // namespace

// Both dates are recomputed from the typed texts on every call; a null date marks a missing or
// impossible day.
QDate TRiepFTFiltro::DataInizio() const { return dataDelMese(Anno, Mese, GiornoInizio); }
QDate TRiepFTFiltro::DataFine() const { return dataDelMese(Anno, Mese, GiornoFine); }

void ControllaFiltro(const TRiepFTFiltro &f) {
    if (f.Linea.trimmed().isEmpty()) throw EAvviso(QStringLiteral("Linea non impostata"));
    if (f.Anno == 0) throw EAvviso(QStringLiteral("Anno non impostato"));
    if (f.Mese == 0) throw EAvviso(QStringLiteral("Mese non impostato"));
    // The day checks come before the date checks, so a non-number gets its own message; 31 in
    // April passes here and fails at the period check.
    if (giorno(f.GiornoInizio) == 0) throw EAvviso(QStringLiteral("Giorno inizio non impostato o non valido"));
    if (giorno(f.GiornoFine) == 0) throw EAvviso(QStringLiteral("Giorno fine non impostato o non valido"));
    if (!f.DataInizio().isValid()) throw EAvviso(QStringLiteral("Inizio periodo non valido"));
    if (!f.DataFine().isValid()) throw EAvviso(QStringLiteral("Fine periodo non valido"));
    // A period that ends before it starts would select nothing and print an
    // empty summary as if the month had no invoices.
    if (f.DataFine() < f.DataInizio()) throw EAvviso(QStringLiteral("Fine periodo non valido"));
    // The types are checked last; Popola needs at least one to build its condition.
    if (f.TipiDocumento.isEmpty()) throw EAvviso(QStringLiteral("Nessun tipo documento selezionato"));
}

std::vector<TTipoDocumentoLinea> TipiDocumentoLinea(db::Connection &ditta, const QString &linea) {
    db::Transaction tr(ditta, db::kMascheraLettura);
    tr.start();
    db::Statement q(ditta, tr,
                    QStringLiteral("SELECT A.TIPODOCUMENTO, IIF(A.TIPODOCUMENTO=B.TIPODOCDEFELAB, 1, 0) AS RIEPILOGATIVO\n"
                                   "FROM TIPIDOC A\n"
                                   "INNER JOIN LINEE B ON A.LINEA=B.NOME AND B.TIPO='FT'\n"
                                   "WHERE A.LINEA = ?\n"
                                   "ORDER BY A.TIPODOCUMENTO"));
    q.set(0, linea.trimmed());
    q.execute();
    std::vector<TTipoDocumentoLinea> tipi;
    while (q.fetch()) tipi.push_back({q.testo(0).trimmed(), q.intero(1) == 1});
    q.close();
    tr.commit();
    return tipi;
}

QString CorpoMail(const QString &intestazione, const TTotaliDocumenti &t) {
    // An example: "Sede - Primo Documento: 1 - Ultimo Documento - 12 - Totale Documenti: 12 -
    // Totale Somma: <amount> euro", with the amount formatted by formati::importo.
    return intestazione + QStringLiteral(" - Primo Documento: ") + t.PrimoDocumento +
           QStringLiteral(" - Ultimo Documento - ") + t.UltimoDocumento + QStringLiteral(" - Totale Documenti: ") +
           QString::number(t.Documenti) + QStringLiteral(" - Totale Somma: ") + formati::importo(t.Totale) +
           QStringLiteral(" euro");
}

QString OggettoMailFT(const QString &intestazione, const TRiepFTFiltro &f) {
    QString oggetto = QStringLiteral("Riepilogo fatture ") + intestazione + QLatin1Char(' ') + NomeMese(f.Mese) +
                      QLatin1Char(' ') + QStringLiteral("%1").arg(f.Anno, 4, 10, QLatin1Char('0'));
    // A single-day period gives "Generate il giorno" and one date; any other period gives
    // "Generate dal ... al ...".
    if (f.DataInizio() == f.DataFine())
        return oggetto + QStringLiteral(" - Generate il giorno ") + formati::data(f.DataInizio());
    return oggetto + QStringLiteral(" - Generate dal ") + formati::data(f.DataInizio()) + QStringLiteral(" al ") +
           formati::data(f.DataFine());
}

QString FilePdfRiepilogo(const QString &cartella, Tipo tipo, int mese) {
    // Fatture with month 3 gives FT03.pdf, and Corrispettivi with month 11 gives Corr11.pdf, both
    // inside the given folder.
    const QString nome = (tipo == Tipo::Fatture ? QStringLiteral("FT") : QStringLiteral("Corr")) +
                         QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0')) + QStringLiteral(".pdf");
    return QDir(cartella).filePath(nome);
}

// The dates of these tables are VARCHAR(10) columns, filled with text from formati::data rather
// than with DATE values.
std::vector<TTabellaStampa> TabelleStampaFT() {
    return {
        {QStringLiteral("ST_RIEPFT_T"),
         QStringLiteral("CREATE TABLE ST_RIEPFT_T (\n"
                        "  CODICESESSIONE INTEGER NOT NULL,\n  NPAGINA INTEGER NOT NULL,\n  TIPO SMALLINT,\n"
                        "  INTESTAZIONE VARCHAR(128),\n  MESE VARCHAR(10),\n  ANNO VARCHAR(4),\n"
                        "  DATA_INIZIO VARCHAR(10),\n  DATA_FINE VARCHAR(10),\n  SETCOLORI INTEGER,\n"
                        "  TOTALE_DOCUMENTI INTEGER,\n  TOTALE_IMPORTO DECIMAL(15,2),\n"
                        "  CONSTRAINT ST_RIEPFT_T_PK PRIMARY KEY (CODICESESSIONE, NPAGINA)\n)"),
         {QStringLiteral("TIPO"), QStringLiteral("DATA_INIZIO"), QStringLiteral("DATA_FINE")}},
        {QStringLiteral("ST_RIEPFT_R"),
         QStringLiteral("CREATE TABLE ST_RIEPFT_R (\n"
                        "  CODICESESSIONE INTEGER NOT NULL,\n  NPAGINA INTEGER NOT NULL,\n  NRIGA INTEGER NOT NULL,\n"
                        "  DATADOCUMENTO VARCHAR(10),\n  NDOCUMENTO VARCHAR(20),\n  RAGSOC VARCHAR(64),\n"
                        "  NOTE VARCHAR(32),\n  IMPORTO DECIMAL(15,2),\n"
                        "  CONSTRAINT ST_RIEPFT_R_PK PRIMARY KEY (CODICESESSIONE, NPAGINA, NRIGA)\n)"),
         {QStringLiteral("DATADOCUMENTO")}},
    };
}

TTotaliDocumenti TRiepFTStampa::Popola(qint64 codiceSessione, const TRiepFTFiltro &f, const TSlotRiepilogo &slot) {
    db::Transaction tr(ditta_);
    tr.start();
    // One condition per selected type, each value bound. The type table is
    // joined on the line too: the same type code on two lines must not
    // repeat an invoice. A type is a credit note by its code ("N", "TD08")
    // or by its table's credit-note flag.
    QStringList tipi;
    // There is one placeholder per selected type, so three types give "(A.TIPODOCUMENTO = ? OR
    // A.TIPODOCUMENTO = ? OR A.TIPODOCUMENTO = ?)". TipiDocumento must not be empty, which
    // ControllaFiltro ensures.
    for (qsizetype i = 0; i < f.TipiDocumento.size(); ++i) tipi << QStringLiteral("A.TIPODOCUMENTO = ?");
    db::Statement q(ditta_, tr,
                    QStringLiteral("SELECT A.DATADOCUMENTO, A.NDOCUMENTO, A.NOTE,\n"
                                   "  (A.TOTALEDOCUMENTO * IIF(C.TIPODOCUMENTO IN ('N','TD08') OR C.FATTURANOTACREDITO='N',"
                                   " -1, 1)) AS IMPORTO,\n"
                                   "  B.RAGSOC\n"
                                   "FROM FATTURE A\n"
                                   "LEFT JOIN CLIENTI B ON A.CODICECLIENTE=B.CODICE\n"
                                   "LEFT JOIN TIPIDOC C ON A.LINEA=C.LINEA AND A.TIPODOCUMENTO=C.TIPODOCUMENTO\n"
                                   "WHERE A.LINEA = ?\n"
                                   "  AND A.DATADOCUMENTO BETWEEN ? AND ?\n"
                                   "  AND (") +
                        tipi.join(QStringLiteral(" OR ")) +
                        QStringLiteral(")\nORDER BY A.DATADOCUMENTO, A.ID"));
    // Values are bound in the order of the text: line, start, end, then the types in the order
    // their placeholders were added.
    int p = 0;
    q.set(p++, f.Linea.trimmed());
    q.set(p++, f.DataInizio());
    q.set(p++, f.DataFine());
    for (const QString &t : f.TipiDocumento) q.set(p++, t.trimmed());
    q.execute();

    db::Statement riga(ditta_, tr,
                       QStringLiteral("INSERT INTO ST_RIEPFT_R\n"
                                      "  (CODICESESSIONE, NPAGINA, NRIGA, DATADOCUMENTO, NDOCUMENTO, RAGSOC, NOTE, IMPORTO)\n"
                                      "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"));
    TTotaliDocumenti totali;
    bool primo = true;
    int nriga = 0;
    // Rows arrive by date, then by ID, and NRIGA counts from 1 in that order.
    while (q.fetch()) {
        const QString numero = q.testo(1);
        // Null or blank notes end up empty and are stored as NULL below.
        const QString note = TestoSuUnaRiga(q.isNull(2) ? QString() : q.testo(2)).left(kLunghezzaNote);
        // A null amount is written as NULL but counts as zero in the total, while the invoice
        // still counts as a document.
        const Centesimi importo = q.isNull(3) ? Centesimi() : q.centesimi(3);
        riga.set(0, codiceSessione).set(1, ++nriga).set(2, formati::data(q.data(0))).set(3, numero);
        if (q.isNull(4)) riga.setNull(4);
        else riga.set(4, TestoSuUnaRiga(q.testo(4)));
        if (note.isEmpty()) riga.setNull(5);
        else riga.set(5, note);
        if (q.isNull(3)) riga.setNull(6);
        else riga.set(6, importo);
        riga.execute();
        ++totali.Documenti;
        totali.Totale += importo;
        if (primo || NumeroDocumentoMinore(numero, totali.PrimoDocumento)) totali.PrimoDocumento = numero;
        if (primo || NumeroDocumentoMinore(totali.UltimoDocumento, numero)) totali.UltimoDocumento = numero;
        primo = false;
    }
    q.close();

    db::Statement testata(ditta_, tr,
                          QStringLiteral("INSERT INTO ST_RIEPFT_T\n"
                                         "  (CODICESESSIONE, NPAGINA, TIPO, INTESTAZIONE, MESE, ANNO, DATA_INIZIO, DATA_FINE,\n"
                                         "   SETCOLORI, TOTALE_DOCUMENTI, TOTALE_IMPORTO)\n"
                                         "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    testata.set(0, codiceSessione)
        .set(1, f.DataInizio() == f.DataFine() ? 1 : 2)
        .set(2, slot.Intestazione)
        .set(3, NomeMese(f.Mese))
        .set(4, QString::number(f.Anno))
        .set(5, formati::data(f.DataInizio()))
        .set(6, formati::data(f.DataFine()))
        .set(7, slot.Numero)
        .set(8, totali.Documenti)
        .set(9, totali.Totale);
    testata.execute();
    // Rows and header are committed together, only after the whole selection has been written.
    tr.commit();
    return totali;
}

} // namespace riepiloghi
