/*
 * Saves the interrogation behind a first RiBa file and returns how many bills it selects. It looks
 * up the RiBa payment type and the issuing bank of ours with the most bills still to present,
 * fills a DefinizioneInterrogazione with these, and inserts it into the customer table.
 * IstruzioneConteggio then counts using that same definition, inside the same transaction.
 */
#include "RibaDemo.h"

#include "Interrogazione.h"
#include "PrimoValoreDemo.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QVariant>

using namespace interrogazioni;
using demo::primo;

namespace {

// Returns nullopt when a lookup found no row or got NULL, so the field stays empty instead of
// holding 0.
std::optional<qint64> codice(const QVariant &v) {
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

} // namespace

int ScriviInterrogazioneRibaDemo(db::Connection &ditta, const QDate &oggi) {
    db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
    tr.start();
    const auto riba = codice(primo(ditta, tr,
                                   QStringLiteral("SELECT FIRST 1 CODICE FROM TIPIPAG WHERE REGOLE CONTAINING ? ORDER BY CODICE"),
                                   {QStringLiteral("TipoPagamentoRiba=SI")}));
    // Our bank issuing RiBa that has most bills still to present.
    const auto banca = codice(primo(ditta, tr,
                                    QStringLiteral("SELECT FIRST 1 S.CODICENSBANCA FROM SCADCLI S\n"
                                                   "JOIN BANCHE B ON B.CODICE=S.CODICENSBANCA\n"
                                                   "WHERE S.DATASCADENZA>=? AND S.TIPOPAGAMENTO=?\n"
                                                   "  AND COALESCE(S.EMESSARICHIESTAPAGAMENTO,0)=0\n"
                                                   "  AND COALESCE(S.TIPODOC,0)=0 AND B.EMISSIONERIBA=1\n"
                                                   "GROUP BY S.CODICENSBANCA ORDER BY COUNT(*) DESC, S.CODICENSBANCA"),
                                    {oggi, riba}));

    const DescrizioneInterrogazioni &d = Descrizione(0, false);
    DefinizioneInterrogazione def;
    // The ID comes from the generator of the customer description, the same one whose table
    // receives the row.
    def.ID = primo(ditta, tr, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(d.generatore)).toLongLong();
    def.TITOLO = kTitoloRibaDemo;
    def.DATASTAMPA = oggi;
    // No final due date is set, so the selection has no end date from 'oggi' onward.
    def.DATASCADENZAINIZIALE = oggi;
    def.CODICETIPOPAGAMENTO = riba;
    def.CODICENSBANCA = banca;
    def.TIPOREPORT = kReportStandard;
    def.ORDINAMENTO = kOrdinaDataScadenza;
    def.SELEZIONE = kSoloNonEmessa;
    def.SELEZIONE1 = kSoloFatture;
    def.NOTECREDITODETR = 0;
    db::Istruzione(QStringLiteral("INSERT INTO %1 (ID, TITOLO, DATASTAMPA, DATASCADENZAINIZIALE, CODICETIPOPAGAMENTO,\n"
                                  "  CODICENSBANCA, TIPOREPORT, ORDINAMENTO, SELEZIONE, SELEZIONE1, NOTECREDITODETR)\n"
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(d.tabellaElenco),
                   {def.ID, def.TITOLO, def.DATASTAMPA, def.DATASCADENZAINIZIALE, def.CODICETIPOPAGAMENTO,
                    def.CODICENSBANCA, def.TIPOREPORT, def.ORDINAMENTO, def.SELEZIONE, def.SELEZIONE1,
                    def.NOTECREDITODETR})
        .esegui(ditta, tr);
    // The count is computed from 'def' itself, not by reading the row back, and uses the open
    // transaction before the commit.
    const qint64 bollette = IstruzioneConteggio(d, def, true).conta(ditta, tr);
    tr.commit();
    return static_cast<int>(bollette);
}
