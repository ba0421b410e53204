#include "MarcaContabilizzazione.h"

#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

namespace {

// What a bill list's entry records of its installment: the document, the
// amount, the due date, the payment terms and the subject.
const char *const kColonneDistinta[] = {"DATADOCUMENTO", "NUMERODOCUMENTO", "LINEADOCUMENTO",
                                        "IMPORTORATA",   "DATASCADENZA",    "CODICEPAGAMENTO",
                                        "NUMERORATA",    "CODICEPERSONA",   "TIPODOC"};

} // namespace

std::pair<QString, QString> ColonneMarca(TipoContabilizzazione t) {
    switch (t) {
    case TipoContabilizzazione::Insoluto:
        return {QStringLiteral("CONTABILIZZATO_INS"), QStringLiteral("ID_CONTABILIZZATO_INS")};
    case TipoContabilizzazione::PagamentoInsoluto:
        return {QStringLiteral("CONTABILIZZATO_PAGINS"), QStringLiteral("ID_CONTABILIZZATO_PAGINS")};
    case TipoContabilizzazione::Pagamento:
        break;
    }
    return {QStringLiteral("CONTABILIZZATO"), QStringLiteral("ID_CONTABILIZZATO")};
}

TMarcaContabilizzazione::TMarcaContabilizzazione(db::Connection &c, db::Transaction &tr, int tipo, qint64 sessione,
                                                 DestinazioneMarca destinazione,
                                                 TipoContabilizzazione contabilizzazione)
    : sessione_(sessione) {
    const auto [flag, id] = ColonneMarca(contabilizzazione);
    const QString viva = rate::Nome(rate::DelTipo(tipo));
    const QString storico = tipo == 0 ? QStringLiteral("STOSCACLIR") : QStringLiteral("STOSCAFORR");
    // Each statement: the identifier first, then the session's code when
    // it has one, then the installment's code. Table and column names come
    // from the fixed lists above.
    auto prepara = [&](const QString &tabella, const QString &condizione, bool conSessione, bool unaRiga) {
        auto q = std::make_unique<db::Statement>(c, tr);
        q->prepare(QStringLiteral("UPDATE %1 SET\n  %2=1,\n  %3=?\nWHERE\n  %4").arg(tabella, flag, id, condizione),
                   false);
        istruzioni_.push_back({std::move(q), conSessione, unaRiga});
    };
    const QString nonContabilizzata = QStringLiteral("CODICEINTERNO=? AND COALESCE(%1,0)=0").arg(flag);
    if (destinazione != DestinazioneMarca::Storico)
        prepara(QStringLiteral("EDITASCA"), QStringLiteral("CODICESESSIONE=? AND ") + nonContabilizzata, true, true);
    if (destinazione == DestinazioneMarca::Distinta) {
        // The bill list was read while the installments were free: each is
        // posted only as the session's row still shows it, read again
        // under the lock its mark takes.
        QStringList uguali;
        for (const char *colonna : kColonneDistinta)
            uguali << QStringLiteral("E.%1 IS NOT DISTINCT FROM %2.%1").arg(QLatin1String(colonna), viva);
        prepara(viva,
                QStringLiteral("EXISTS(SELECT 1 FROM EDITASCA E WHERE E.CODICESESSIONE=? AND E.CODICEINTERNO=%1.CODICEINTERNO"
                               " AND %2) AND %1.")
                        .arg(viva, uguali.join(QStringLiteral(" AND "))) +
                    nonContabilizzata,
                true, true);
    } else {
        prepara(viva, nonContabilizzata, false, true);
    }
    // The snapshots keep what they froze; only the marks are brought over,
    // to as many rows as the snapshots holding the installment, none
    // included.
    if (destinazione == DestinazioneMarca::Distinta) prepara(storico, QStringLiteral("CODICEINTERNO=?"), false, false);
}

TMarcaContabilizzazione::~TMarcaContabilizzazione() = default;

void TMarcaContabilizzazione::Marca(qint64 codiceInterno, std::optional<int> codiceRegistrazione) {
    for (Istruzione &i : istruzioni_) {
        db::Statement &q = *i.q;
        int n = 0;
        q.set(n++, codiceRegistrazione);
        if (i.conSessione) q.set(n++, sessione_);
        q.set(n, codiceInterno);
        q.execute();
        if (i.unaRiga && q.rowsAffected() != 1)
            throw db::DbError(QStringLiteral("la scadenza con codice interno %1 risulta già contabilizzata, modificata da "
                                             "un altro utente o non esiste più")
                                  .arg(codiceInterno));
    }
}
