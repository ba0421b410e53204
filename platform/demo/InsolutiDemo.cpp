/*
 * Prepares one customer's overdue RiBa bills for the unpaid postings and saves an interrogation
 * that shows them, all in one transaction. The customer query and the bill query share the same
 * filter, kCondizioni, so the bills that get changed belong to the customer who was picked. The
 * steps run in order: pick the customer, list up to five of their bills, set their payment flags,
 * then insert the interrogation row into the customer table and generator given by Descrizione(0,
 * false). If no customer qualifies, the transaction commits with nothing written.
 */
#include "InsolutiDemo.h"

#include "Interrogazione.h"
#include "PrimoValoreDemo.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QVariant>

#include <vector>

using namespace interrogazioni;
using demo::primo;

namespace {

// The RiBa bills that can be posted as unpaid: due before 'oggi', RiBa
// payment terms, at a bank of ours with an unpaid causale, invoices not
// grouped, still open, of a customer with an account.
const QString kCondizioni = QStringLiteral(
    "FROM SCADCLI S\n"
    "  JOIN PAGAMENT P ON P.CODICE=S.CODICEPAGAMENTO\n"
    "  JOIN BANCHE B ON B.CODICE=S.CODICENSBANCA\n"
    "  JOIN CLIENTI K ON K.CODICE=S.CODICEPERSONA\n"
    "WHERE S.DATASCADENZA<? AND P.MODALITAPAGAMENTO='MP12'\n"
    "  AND B.CAUSALECONTABILEINSOLUTO IS NOT NULL AND K.CONTO IS NOT NULL\n"
    "  AND COALESCE(S.TIPODOC,0)=0 AND COALESCE(S.CODICEINTRAGGRUPP,0)=0\n"
    "  AND COALESCE(S.PAGATO,0)=0 AND COALESCE(S.CONTABILIZZATO,0)=0");

} // namespace

int ScriviInsolutiDemo(db::Connection &ditta, const QDate &oggi) {
    db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
    tr.start();
    // Picks the customer with the most matching bills, breaking ties by the lowest code, so the
    // same data always gives the same customer. 'oggi' binds the only placeholder, which is in
    // kCondizioni.
    const QVariant cliente = primo(ditta, tr,
                                   QStringLiteral("SELECT FIRST 1 S.CODICEPERSONA\n") + kCondizioni +
                                       QStringLiteral("\nGROUP BY S.CODICEPERSONA ORDER BY COUNT(*) DESC, S.CODICEPERSONA"),
                                   {oggi});
    // No bill qualifies: the empty transaction is committed, no interrogation is saved, and 0 is
    // returned.
    if (!cliente.isValid()) {
        tr.commit();
        return 0;
    }
    std::vector<qint64> bollette;
    {
        // The placeholders are positional: 'oggi' fills the one in kCondizioni and the customer
        // code fills the appended condition. Sorting by due date, latest first, is what lets the
        // update loop below tell the latest bills from the older ones.
        auto q = db::Istruzione(QStringLiteral("SELECT FIRST 5 S.CODICEINTERNO\n") + kCondizioni +
                                    QStringLiteral("\n  AND S.CODICEPERSONA=?\nORDER BY S.DATASCADENZA DESC, S.CODICEINTERNO"),
                                {oggi, cliente.toString()})
                     .apri(ditta, tr);
        while (q->fetch()) bollette.push_back(q->intero64(0));
        q->close();
    }
    // Bills 0 to 2, the latest, get PAGATO 2 and bills 3 and 4 get PAGATO 3. With four bills,
    // three get 2 and one gets 3. Resetting both posting flags and their IDs leaves the bills
    // unposted for both postings.
    for (size_t i = 0; i < bollette.size(); ++i)
        db::Istruzione(QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=1, PAGATO=?, CONTABILIZZATO_INS=0,\n"
                                      "  ID_CONTABILIZZATO_INS=NULL, CONTABILIZZATO_PAGINS=0, ID_CONTABILIZZATO_PAGINS=NULL\n"
                                      "WHERE CODICEINTERNO=?"),
                       {i < 3 ? 2 : 3, bollette[i]})
            .esegui(ditta, tr);

    const QString nome =
        primo(ditta, tr, QStringLiteral("SELECT RAGSOC FROM CLIENTI WHERE CODICE=?"), {cliente.toString()}).toString();
    const DescrizioneInterrogazioni &d = Descrizione(0, false);
    const qint64 id = primo(ditta, tr, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(d.generatore)).toLongLong();
    // The RiBa payment type may not exist. In that case CODICETIPOPAGAMENTO is written as an empty
    // db::Valore.
    const QVariant riba = primo(ditta, tr,
                                QStringLiteral("SELECT FIRST 1 CODICE FROM TIPIPAG WHERE REGOLE CONTAINING ? ORDER BY CODICE"),
                                {QStringLiteral("TipoPagamentoRiba=SI")});
    // The title is cut to kLunghezzaTitolo, so a long company name still fits. The final due date
    // is the day before 'oggi', which matches DATASCADENZA<? in kCondizioni.
    db::Istruzione(QStringLiteral("INSERT INTO %1 (ID, TITOLO, DATASTAMPA, DATASCADENZAFINALE, CODICECLIFOR,\n"
                                  "  CODICETIPOPAGAMENTO, TIPOREPORT, ORDINAMENTO, SELEZIONE1, NOTECREDITODETR)\n"
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(d.tabellaElenco),
                   {id, (QStringLiteral("Insoluti Ri.Ba. ") + nome).left(kLunghezzaTitolo), oggi, oggi.addDays(-1),
                    cliente.toString(),
                    riba.isValid() ? db::Valore(riba.toLongLong()) : db::Valore(), static_cast<int>(kReportStandard),
                    static_cast<int>(kOrdinaDataScadenza), static_cast<int>(kSoloFatture), 0})
        .esegui(ditta, tr);
    tr.commit();
    // The result is the number of bills changed, from 0 to 5.
    return static_cast<int>(bollette.size());
}
