/*
 * Builds the demo's saved customer and supplier interrogations and writes them in one transaction.
 * Each one starts from the defaults in definizione(). Its dates are then set from 'oggi' and its
 * codes from lookups on the installments and payment types. The definitions are gathered in two
 * vectors, and scrivi inserts them at the end: customers use the table and generator of
 * Descrizione(0, false), suppliers those of Descrizione(1, false). A lookup that finds nothing
 * leaves its field empty. For the open-items interrogation, it means the interrogation is not
 * written at all.
 */
#include "InterrogazioniDemo.h"

#include "Formati.h"
#include "Interrogazione.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QLocale>

#include <vector>

using namespace interrogazioni;

namespace {

// The first column of the first row, an invalid value when there is none.
QVariant primo(db::Connection &c, db::Transaction &tr, const QString &sql, const db::Valori &parametri) {
    // Reads the value as text with testo(0), so numeric codes come back as strings and callers
    // convert them with toLongLong or toString.
    auto q = db::Istruzione(sql, parametri).apri(c, tr);
    QVariant v;
    if (q->fetch() && !q->isNull(0)) v = q->testo(0);
    q->close();
    return v;
}

// Gives the Italian long month name, a space and the year, for example the name of month 3
// followed by its year.
QString mese(const QDate &d) {
    return QLocale(QLocale::Italian).monthName(d.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(d.year());
}

QDate inizioMese(const QDate &d) { return {d.year(), d.month(), 1}; }
// daysInMonth accounts for leap years, so February ends on day 28 or 29.
QDate fineMese(const QDate &d) { return {d.year(), d.month(), d.daysInMonth()}; }

// A definition with every filter and layout choice the user could make.
DefinizioneInterrogazione definizione(const QString &titolo, const QDate &oggi) {
    DefinizioneInterrogazione d;
    // Accents are converted before the cut to kLunghezzaTitolo, and trimming afterwards removes a
    // blank left at the cut.
    d.TITOLO = formati::apiciInAccenti(titolo).left(kLunghezzaTitolo).trimmed();
    d.DATASTAMPA = oggi;
    d.TIPOREPORT = kReportStandard;
    d.ORDINAMENTO = kOrdinaDataScadenza;
    // These defaults ask for unpaid items, invoices and credit notes, with credit notes deducted.
    // Each caller below overrides what its interrogation needs.
    d.SELEZIONE = kSoloNonPagato;
    d.SELEZIONE1 = kFattureENoteCredito;
    d.NOTECREDITODETR = 1;
    return d;
}

// 'd' is taken by value so that the generated ID is set on a copy. The generator comes from 'v',
// so customer and supplier rows get IDs from their own sequences.
void scrivi(db::Connection &c, db::Transaction &tr, const DescrizioneInterrogazioni &v, DefinizioneInterrogazione d) {
    d.ID = primo(c, tr, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(v.generatore), {}).toLongLong();
    db::Istruzione(QStringLiteral("INSERT INTO %1 (ID, TITOLO, DATASTAMPA, DATASCADENZAINIZIALE, DATASCADENZAFINALE,\n"
                                  "  DATADOCUMENTOINIZIALE, DATADOCUMENTOFINALE, CODICECLIFOR, CODICEBANCA,\n"
                                  "  CODICEPAGAMENTO, CODICETIPOPAGAMENTO, CODICENSBANCA, TIPOREPORT, ORDINAMENTO,\n"
                                  "  SELEZIONE, SELEZIONE1, NOTECREDITODETR)\n"
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(v.tabellaElenco),
                   {d.ID, d.TITOLO, d.DATASTAMPA, d.DATASCADENZAINIZIALE, d.DATASCADENZAFINALE, d.DATADOCUMENTOINIZIALE,
                    d.DATADOCUMENTOFINALE, d.CODICECLIFOR, d.CODICEBANCA, d.CODICEPAGAMENTO, d.CODICETIPOPAGAMENTO,
                    d.CODICENSBANCA, d.TIPOREPORT, d.ORDINAMENTO, d.SELEZIONE, d.SELEZIONE1, d.NOTECREDITODETR})
        .esegui(c, tr);
}

// Keeps "not found" distinct from a found code, so a missing payment type or bank leaves the field
// empty instead of holding 0.
std::optional<qint64> codice(const QVariant &v) {
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

} // namespace

int ScriviInterrogazioniDemo(db::Connection &ditta, const QDate &oggi) {
    db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
    tr.start();
    // Only the month of 'prossimo' is used, through inizioMese and fineMese, so addMonths pulling
    // a day 31 back to day 30 makes no difference.
    const QDate prossimo = oggi.addMonths(1);
    const QDate ieri = oggi.addDays(-1);
    const auto riba = codice(primo(ditta, tr,
                                   QStringLiteral("SELECT FIRST 1 CODICE FROM TIPIPAG WHERE REGOLE CONTAINING ? "
                                                  "ORDER BY CODICE"),
                                   {QStringLiteral("TipoPagamentoRiba=SI")}));
    const auto bonifico = codice(primo(
        ditta, tr, QStringLiteral("SELECT FIRST 1 CODICE FROM TIPIPAG WHERE UPPER(DESCRIZIONE) CONTAINING ? ORDER BY CODICE"),
        {QStringLiteral("BONIFICO")}));

    std::vector<DefinizioneInterrogazione> clienti, fornitori;

    // The bills to hand to the bank next month, at the bank of ours that
    // collects most of them, not yet issued.
    {
        // The bank is chosen among next month's RiBa bills by count, with ties going to the lowest
        // code.
        const QVariant banca = primo(ditta, tr,
                                     QStringLiteral("SELECT FIRST 1 CODICENSBANCA FROM SCADCLI\n"
                                                    "WHERE DATASCADENZA BETWEEN ? AND ? AND TIPOPAGAMENTO=?\n"
                                                    "  AND CODICENSBANCA IS NOT NULL\n"
                                                    "GROUP BY CODICENSBANCA ORDER BY COUNT(*) DESC, CODICENSBANCA"),
                                     {inizioMese(prossimo), fineMese(prossimo), riba});
        // The title gets " - " and the bank's description only when a bank was found.
        const QVariant nome = banca.isValid() ? primo(ditta, tr, QStringLiteral("SELECT DESCRIZIONE FROM BANCHE WHERE CODICE=?"),
                                                      {banca.toLongLong()})
                                              : QVariant();
        DefinizioneInterrogazione d = definizione(
            QStringLiteral("Ri.Ba. %1%2").arg(mese(prossimo), nome.isValid() ? QStringLiteral(" - ") + nome.toString() : QString()),
            oggi);
        d.DATASCADENZAINIZIALE = inizioMese(prossimo);
        d.DATASCADENZAFINALE = fineMese(prossimo);
        d.CODICETIPOPAGAMENTO = riba;
        d.CODICENSBANCA = codice(banca);
        // This overrides the defaults: only bills not yet issued, invoices only, and no credit
        // note deduction, as for a bill list handed to the bank.
        d.SELEZIONE = kSoloNonEmessa;
        d.SELEZIONE1 = kSoloFatture;
        d.NOTECREDITODETR = 0;
        clienti.push_back(d);
    }
    {
        DefinizioneInterrogazione d = definizione(QStringLiteral("Clienti: scaduto non pagato"), oggi);
        // There is no start date, so everything due up to yesterday is included.
        d.DATASCADENZAFINALE = ieri;
        d.ORDINAMENTO = kOrdinaRagioneSociale;
        d.TIPOREPORT = kReportConNote;
        clienti.push_back(d);
    }
    // The open items of the customer who has most of them overdue.
    {
        // Counts overdue unpaid installments of any payment type. When none exists, this
        // interrogation is skipped.
        const QVariant persona = primo(ditta, tr,
                                       QStringLiteral("SELECT FIRST 1 CODICEPERSONA FROM SCADCLI\n"
                                                      "WHERE DATASCADENZA<? AND COALESCE(PAGATO,0)=0\n"
                                                      "GROUP BY CODICEPERSONA ORDER BY COUNT(*) DESC, CODICEPERSONA"),
                                       {oggi});
        if (persona.isValid()) {
            const QString nome =
                primo(ditta, tr, QStringLiteral("SELECT RAGSOC FROM CLIENTI WHERE CODICE=?"), {persona.toString()}).toString();
            DefinizioneInterrogazione d = definizione(QStringLiteral("Partite aperte ") + nome, oggi);
            d.CODICECLIFOR = persona.toString();
            d.ORDINAMENTO = kOrdinaNumeroFattura;
            clienti.push_back(d);
        }
    }
    {
        DefinizioneInterrogazione d = definizione(QStringLiteral("Incassi previsti prossimi tre mesi"), oggi);
        d.DATASCADENZAINIZIALE = oggi;
        // Covers from 'oggi' to the end of the second month ahead. For example, 'oggi' in month 5
        // gives up to the last day of month 7.
        d.DATASCADENZAFINALE = fineMese(oggi.addMonths(2));
        d.TIPOREPORT = kReportTotali;
        clienti.push_back(d);
    }

    {
        DefinizioneInterrogazione d = definizione(QStringLiteral("Fornitori da pagare ") + mese(oggi), oggi);
        d.DATASCADENZAINIZIALE = inizioMese(oggi);
        d.DATASCADENZAFINALE = fineMese(oggi);
        fornitori.push_back(d);
    }
    {
        DefinizioneInterrogazione d = definizione(QStringLiteral("Bonifici da disporre ") + mese(oggi), oggi);
        d.DATASCADENZAINIZIALE = inizioMese(oggi);
        d.DATASCADENZAFINALE = fineMese(oggi);
        d.CODICETIPOPAGAMENTO = bonifico;
        d.TIPOREPORT = kReportBonifici;
        d.ORDINAMENTO = kOrdinaRagioneSociale;
        fornitori.push_back(d);
    }
    {
        DefinizioneInterrogazione d = definizione(QStringLiteral("Fornitori: scaduto non pagato"), oggi);
        d.DATASCADENZAFINALE = ieri;
        d.ORDINAMENTO = kOrdinaRagioneSociale;
        d.TIPOREPORT = kReportConNote;
        fornitori.push_back(d);
    }

    // Customer definitions are written before supplier definitions, each through its own
    // description.
    for (const auto &d : clienti) scrivi(ditta, tr, Descrizione(0, false), d);
    for (const auto &d : fornitori) scrivi(ditta, tr, Descrizione(1, false), d);
    tr.commit();
    // The total is 6 or 7: three or four customer interrogations, depending on the open-items one,
    // plus three for suppliers.
    return static_cast<int>(clienti.size() + fornitori.size());
}
