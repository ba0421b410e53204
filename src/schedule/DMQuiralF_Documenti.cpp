// The stored installments of one document, read into an ArrayOfScadenze.

#include "DMQuiralF.h"

#include "Errore.h"
#include "Formati.h"
#include "TabelleRate.h"
#include "TabX.h"

#include <Statement.h>
#include <Utilita.h>

namespace {

// Supplier tables are the only ones whose rows are also filtered by CODICEPERSONA, since supplier
// document numbers repeat across suppliers.
bool perFornitore(rate::Tabella t) { return t == rate::Tabella::ScadFor || t == rate::Tabella::ScadForO; }

// Replaces 'scadenze' with the installments of one document, read in a read-only transaction. The
// array is cleared first, so an invalid date throws with it empty, and a document with no stored
// rows leaves it empty without error. The supplier code is used only for the supplier tables.
void caricaDocumento(db::Connection &connessione, rate::Tabella tabella, const QString &dataDocumento,
                     const QString &numeroDocumento, const QString &codiceFornitore, const QString &linea,
                     ArrayOfScadenze &scadenze) {
    scadenze.clear();
    // leggiData gives no value for a string it cannot read as a date; the error quotes the text as
    // given.
    const std::optional<QDate> data = formati::leggiData(dataDocumento);
    if (!data) throw Errore(QStringLiteral("\"%1\" non è una data valida").arg(dataDocumento));

    // Only SCADCLI records the remittance of the bill to our bank.
    const bool giro = rate::Ha(tabella, u"ID_GIRO_EFFETTO_A_BANCA");
    // The rows are read by position, so this order fixes the indexes 0 to 13 below; the giro
    // column, when present, is appended last as index 14.
    QStringList colonne{QStringLiteral("NUMERORATA"),          QStringLiteral("DATASCADENZA"),
                        QStringLiteral("IMPORTORATA"),         QStringLiteral("CODICEINTERNO"),
                        QStringLiteral("CODICENSBANCA"),       QStringLiteral("EMESSARICHIESTAPAGAMENTO"),
                        QStringLiteral("PAGATO"),              QStringLiteral("CONTABILIZZATO"),
                        QStringLiteral("NOTE"),                QStringLiteral("ID_CONTABILIZZATO"),
                        QStringLiteral("CONTABILIZZATO_INS"),  QStringLiteral("ID_CONTABILIZZATO_INS"),
                        QStringLiteral("CONTABILIZZATO_PAGINS"), QStringLiteral("ID_CONTABILIZZATO_PAGINS")};
    if (giro) colonne << QStringLiteral("ID_GIRO_EFFETTO_A_BANCA");
    // Placeholders are appended in the same order as 'valori', which binds them by position: date,
    // number, the line value or values, then the supplier code. Each text key goes through
    // apiciInAccenti before binding.
    QString sql = rate::Selezione(tabella, colonne) + QStringLiteral("\nWHERE\n  DATADOCUMENTO=?\n  AND\n  NUMERODOCUMENTO=") +
                  db::kParametroTesto + QStringLiteral("\n  AND\n");
    QVariantList valori{*data, formati::apiciInAccenti(numeroDocumento)};
    // Without a line only rows carrying kNoLinea match. With a line, rows of that line and rows
    // with kNoLinea both match, e.g. line "B" binds "B" then kNoLinea.
    if (linea.isEmpty()) {
        sql += QStringLiteral("  LINEADOCUMENTO=") + db::kParametroTesto;
        valori << kNoLinea;
    } else {
        sql += QStringLiteral("  (\n    LINEADOCUMENTO=") + db::kParametroTesto + QStringLiteral("\n    OR\n    LINEADOCUMENTO=") + db::kParametroTesto +
               QStringLiteral("\n  )");
        valori << formati::apiciInAccenti(linea) << kNoLinea;
    }
    if (perFornitore(tabella)) {
        sql += QStringLiteral("\n  AND\n  CODICEPERSONA=") + db::kParametroTesto;
        valori << formati::apiciInAccenti(codiceFornitore);
    }
    // The internal code only makes the order of equal installment numbers
    // repeatable.
    sql += QStringLiteral("\nORDER BY\n  NUMERORATA,\n  CODICEINTERNO");

    db::Transaction tr(connessione, db::kMascheraLettura);
    db::Statement q(connessione, tr);
    q.prepare(sql, false);
    for (int i = 0; i < valori.size(); ++i) q.set(i, valori[i]);
    q.execute();
    while (q.fetch()) {
        TScadenza s;
        s.NRata = static_cast<qint16>(q.intero(0));
        s.DataScadenza = q.data(1);
        s.Importo = q.centesimi(2);
        s.CodiceInterno = q.intero(3);
        s.CodiceNsBanca = q.intero(4);
        // Flags are true only for the value 1; NULL and other values read false.
        s.EmessaRichPagamento = q.intero(5) == 1;
        s.Pagato = static_cast<qint16>(q.intero(6));
        s.Contabilizzato = q.intero(7) == 1;
        s.Note = q.testo(8);
        s.ID_Contabilizzato = q.intero(9);
        s.Contabilizzato_Ins = q.intero(10) == 1;
        s.ID_Contabilizzato_Ins = q.intero(11);
        s.Contabilizzato_PagIns = q.intero(12) == 1;
        s.ID_Contabilizzato_PagIns = q.intero(13);
        // Tables without the giro column give 0 here, since index 14 is not selected for them.
        s.ID_Giro_Effetto_A_Banca = giro ? q.intero(14) : 0;
        scadenze.push_back(s);
    }
    tr.commit();
}

} // namespace

// The customer tables pass an empty supplier code, which caricaDocumento ignores for them.
void TDataModuleQuiralF::CaricaScadCliDocumento(const QString &dataDocumento, const QString &numeroDocumento,
                                                ArrayOfScadenze &scadenze, const QString &linea) {
    caricaDocumento(sessione_.IBDatabase1, rate::Tabella::ScadCli, dataDocumento, numeroDocumento, {}, linea, scadenze);
}

// The supplier variants bind 'codiceFornitore' as CODICEPERSONA, so a document with the same date
// and number from another supplier is not loaded.
void TDataModuleQuiralF::CaricaScadForDocumento(const QString &dataDocumento, const QString &numeroDocumento,
                                                ArrayOfScadenze &scadenze, const QString &codiceFornitore,
                                                const QString &linea) {
    caricaDocumento(sessione_.IBDatabase1, rate::Tabella::ScadFor, dataDocumento, numeroDocumento, codiceFornitore, linea,
                    scadenze);
}

void TDataModuleQuiralF::CaricaScadCliODocumento(const QString &dataDocumento, const QString &numeroDocumento,
                                                 ArrayOfScadenze &scadenze, const QString &linea) {
    caricaDocumento(sessione_.IBDatabase1, rate::Tabella::ScadCliO, dataDocumento, numeroDocumento, {}, linea, scadenze);
}

void TDataModuleQuiralF::CaricaScadForODocumento(const QString &dataDocumento, const QString &numeroDocumento,
                                                 ArrayOfScadenze &scadenze, const QString &codiceFornitore,
                                                 const QString &linea) {
    caricaDocumento(sessione_.IBDatabase1, rate::Tabella::ScadForO, dataDocumento, numeroDocumento, codiceFornitore, linea,
                    scadenze);
}
