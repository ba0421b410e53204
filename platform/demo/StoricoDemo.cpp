/*
 * Builds the demo's history snapshot of the previous month's RiBa bills. It finds the RiBa payment
 * type, fills an interrogation definition for that month and counts its rows. Only then does it
 * write a temporary INTSCAC row, which storici::ScriviStoricizzazione reads by ID. The row is
 * deleted again on both the success and the exception path.
 */
#include "StoricoDemo.h"

#include "DMQuiralF.h"
#include "Interrogazione.h"
#include "Storicizza.h"
#include "TabX.h"

#include <Connection.h>
#include <Istruzione.h>
#include <Transaction.h>

#include <QLocale>

namespace {

// Each statement commits in its own transaction, so the INTSCAC row is committed before the
// snapshot code, which receives only the connection, runs.
void esegui(db::Connection &c, const db::Istruzione &istruzione) {
    db::Transaction tr(c);
    tr.start();
    istruzione.esegui(c, tr);
    tr.commit();
}

} // namespace

std::optional<qint64> StoricizzazioneDemo(TDataModuleQuiralF &dm, const QDate &oggi) {
    TTabXForm &s = dm.TabX();
    db::Connection &c = s.IBDatabase1;
    // For oggi = 15 March, inizio is 1 February and fine is the last day of February.
    const QDate inizio = QDate(oggi.year(), oggi.month(), 1).addMonths(-1);
    const QDate fine = inizio.addMonths(1).addDays(-1);

    // The RiBa payment type, by its rule.
    std::optional<qint64> riba;
    {
        db::Transaction tr(c, db::kMascheraLettura);
        auto q = db::Istruzione(QStringLiteral("SELECT MIN(CODICE) FROM TIPIPAG WHERE REGOLE CONTAINING ?"),
                                {QStringLiteral("TipoPagamentoRiba=SI")})
                     .apri(c, tr);
        // MIN picks the lowest code when several types carry the rule; no row or a NULL leaves
        // riba empty.
        if (q->fetch() && !q->isNull(0)) riba = q->intero64(0);
        q->close();
        tr.commit();
    }
    if (!riba) return std::nullopt;

    // The interrogation the office would have used: the bills of the month,
    // invoices only, by business name.
    interrogazioni::DefinizioneInterrogazione def;
    // A generator value of 0 or below ends here with nothing written.
    def.ID = s.ValoreGeneratore(QStringLiteral("IDINTSCACCOUNTER")).toLongLong();
    if (def.ID <= 0) return std::nullopt;
    def.DATASCADENZAINIZIALE = inizio;
    def.DATASCADENZAFINALE = fine;
    def.CODICETIPOPAGAMENTO = riba;
    def.TIPOREPORT = interrogazioni::kReportStandard;
    def.ORDINAMENTO = interrogazioni::kOrdinaRagioneSociale;
    def.SELEZIONE = interrogazioni::kTutto;
    def.SELEZIONE1 = interrogazioni::kSoloFatture;
    def.NOTECREDITODETR = 0;
    const auto &d = interrogazioni::Descrizione(0, false);
    // No matching bill means a return before anything is written.
    if (interrogazioni::EditaSca_ConteggioInterrogazione(c, d, def, false) == 0) return std::nullopt;

    // Lowercase Italian month name: a February inizio gives "febbraio", so the title reads
    // "Distinta RiBa febbraio" followed by the year.
    const QString mese = QLocale(QLocale::Italian, QLocale::Italy).standaloneMonthName(inizio.month()).toLower();
    const QString titolo = QStringLiteral("Distinta RiBa %1 %2").arg(mese).arg(inizio.year());
    // DATASTAMPA is set to fine, the last day of the month.
    esegui(c, db::Istruzione(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, DATASTAMPA, DATASCADENZAINIZIALE, "
                                            "DATASCADENZAFINALE, CODICETIPOPAGAMENTO, TIPOREPORT, ORDINAMENTO, SELEZIONE, "
                                            "SELEZIONE1, NOTECREDITODETR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {def.ID, titolo, fine, inizio, fine, *riba, *def.TIPOREPORT, *def.ORDINAMENTO,
                              *def.SELEZIONE, *def.SELEZIONE1, *def.NOTECREDITODETR}));
    std::optional<qint64> id;
    try {
        id = storici::ScriviStoricizzazione(c, 0, def.ID, titolo);
    } catch (...) {
        esegui(c, db::Istruzione(QStringLiteral("DELETE FROM INTSCAC WHERE ID=?"), {def.ID}));
        throw;
    }
    esegui(c, db::Istruzione(QStringLiteral("DELETE FROM INTSCAC WHERE ID=?"), {def.ID}));
    // An ID of 0 from the snapshot code counts as no snapshot; the temporary row is already gone.
    if (id == 0) return std::nullopt;
    return id;
}
