// The bank data of an editing session's customer installments compared
// with the customers' master data.

#include "DMQuiralF.h"

#include "Formati.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <QHash>

namespace {

QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

struct RigaConfronto {
    TSegnalazioniScad base;
    bool clienteTrovato = false;
    QString banca, abi, cab;          // the installment's
    QString bancaCli, abiCli, cabCli; // the customer's
};

} // namespace

// Reads all the session's installments once, with their customer's bank data through the left
// join, into a hash by CODICEINTERNO. It then walks the given codes in their order and adds a
// message for each difference found.
ArrayOfSegnalazioniScad TDataModuleQuiralF::CheckDiscrepanzeDatiBancari(qint64 codiceSessione,
                                                                       const std::vector<qint64> &codici) {
    db::Connection &c = sessione_.IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    // One reading of the session's rows, then the codes in their order: a
    // batch of thousands of bills costs one statement, not one each.
    QHash<qint64, RigaConfronto> righe;
    {
        const db::Istruzione i(QStringLiteral("SELECT A.CODICEINTERNO, A.DATADOCUMENTO, A.NUMERODOCUMENTO, A.CODICEPERSONA,\n"
                                              "  A.NUMERORATA, A.DESCRIZIONEBANCA, A.CODICEBANCAABI, A.CODICESPORTELLOCAB,\n"
                                              "  B.CODICE AS CLIENTE, B.DESCRIZIONEBANCA AS BANCACLI,\n"
                                              "  B.CODICEBANCAABI AS ABICLI, B.CODICESPORTELLOCAB AS CABCLI\n"
                                              "FROM EDITASCA A\n"
                                              "LEFT JOIN CLIENTI B ON B.CODICE=A.CODICEPERSONA\n"
                                              "WHERE A.CODICESESSIONE=?"),
                               {codiceSessione});
        auto q = i.apri(c, tr);
        while (q->fetch()) {
            RigaConfronto r;
            r.base.DataDocumento = q->data(1);
            r.base.NumeroDocumento = q->testo(2);
            r.base.CodicePersona = q->testo(3);
            r.base.NumeroRata = q->intero(4);
            r.banca = q->testo(5);
            r.abi = q->testo(6);
            r.cab = q->testo(7);
            // B.CODICE is NULL only when the join found no customer with the installment's code.
            r.clienteTrovato = !q->isNull(8);
            r.bancaCli = q->testo(9);
            r.abiCli = q->testo(10);
            r.cabCli = q->testo(11);
            // QHash::insert replaces any earlier row read under the same code.
            righe.insert(q->intero64(0), r);
        }
        q->close();
    }
    // The reading ends here; the comparisons below use only the hash.
    tr.commit();

    ArrayOfSegnalazioniScad esito;
    // Every message copies the installment's references and is never blocking.
    auto aggiungi = [&esito](const RigaConfronto &r, const QString &messaggio) {
        TSegnalazioniScad s = r.base;
        s.Messaggio = messaggio;
        s.Bloccante = false;
        esito.push_back(s);
    };
    for (qint64 codice : codici) {
        const auto it = righe.constFind(codice);
        // A code that is not among the session's rows gives no message, and a code given twice
        // gives its messages twice.
        if (it == righe.cend()) continue;
        const RigaConfronto &r = *it;
        // An unknown customer gives one message and skips the bank checks, since there is nothing
        // to compare with.
        if (!r.clienteTrovato) {
            aggiungi(r, QStringLiteral("Cliente ") + virgolette(r.base.CodicePersona) + QStringLiteral(" non codificato"));
            continue;
        }
        // An empty value on the customer means nothing to check. The bank description is compared
        // after apiciInAccenti on both sides, while ABI and CAB are compared as they are. One
        // installment can get up to three messages: ABI "111" on the customer and "222" on the
        // installment gives one.
        if (!r.bancaCli.isEmpty() && formati::apiciInAccenti(r.bancaCli) != formati::apiciInAccenti(r.banca))
            aggiungi(r, QStringLiteral("Descrizione banca diversa tra la scadenza (") + virgolette(r.banca) +
                            QStringLiteral(") e l'anagrafica cliente (") + virgolette(r.bancaCli) + QLatin1Char(')'));
        if (!r.abiCli.isEmpty() && r.abiCli != r.abi)
            aggiungi(r, QStringLiteral("Codice ABI diverso tra la scadenza (") + virgolette(r.abi) +
                            QStringLiteral(") e l'anagrafica cliente (") + virgolette(r.abiCli) + QLatin1Char(')'));
        if (!r.cabCli.isEmpty() && r.cabCli != r.cab)
            aggiungi(r, QStringLiteral("Codice CAB diverso tra la scadenza (") + virgolette(r.cab) +
                            QStringLiteral(") e l'anagrafica cliente (") + virgolette(r.cabCli) + QLatin1Char(')'));
    }
    return esito;
}
