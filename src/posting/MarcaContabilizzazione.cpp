#include "MarcaContabilizzazione.h"

#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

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
    if (destinazione != DestinazioneMarca::Sessione) prepara(viva, nonContabilizzata, false, true);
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
            throw db::DbError(QStringLiteral("la scadenza con codice interno %1 risulta già contabilizzata o non esiste più")
                                  .arg(codiceInterno));
    }
}
