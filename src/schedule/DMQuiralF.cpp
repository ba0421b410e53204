#include "DMQuiralF.h"

#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

TDataModuleQuiralF::TDataModuleQuiralF(TTabXForm &sessione, Messaggi &messaggi)
    : TransactionLockScadCli(sessione.IBDatabase1), TransactionLockScadFor(sessione.IBDatabase1),
      TransactionLockScadCliO(sessione.IBDatabase1), TransactionLockScadForO(sessione.IBDatabase1),
      TransactionLockIntScaC(sessione.IBDatabase1), TransactionLockIntScaF(sessione.IBDatabase1),
      TransactionLockEditaScaCli(sessione.IBDatabase1), TransactionLockEditaScaFor(sessione.IBDatabase1),
      TransactionLockFrasiSegnalazScad(sessione.IBDatabase1), sessione_(sessione), messaggi_(messaggi) {
    if (!sessione_.IBDatabase1.connected()) throw db::DbError(QStringLiteral("Archivio della ditta non aperto"));
    for (db::Transaction *t : slot()) {
        t->rollback();
        t->setConnessione(sessione_.IBDatabase1);
        t->setMaschera(db::kMascheraConcurrencyNoWait);
    }
    // An editing session writes its rows back in the transaction that
    // holds their lock: the write and the release are one commit, with no
    // moment in which the installments are free and the write not yet
    // done. That transaction must see the session's rows as they are
    // committed when it writes, long after the lock was taken: read
    // committed. A conflict with another holder still fails at once. The
    // lock writes a version of every installment of the session and the
    // release throws them away: without an undo log of its own (a failed
    // statement still undoes itself) neither pays for one.
    for (db::Transaction *t : {&TransactionLockEditaScaCli, &TransactionLockEditaScaFor})
        t->setMaschera(bitTpb(db::OpzioneTpb::ReadCommitted) | bitTpb(db::OpzioneTpb::RecVersion) |
                       bitTpb(db::OpzioneTpb::Write) | bitTpb(db::OpzioneTpb::NoWait) |
                       bitTpb(db::OpzioneTpb::NoAutoUndo));
    for (db::Transaction *t : slot()) t->start();

    CodiceProgetto = kCodiceProgetto;
    for (int i = 0; i < kNumeroSituazioni; ++i) Situazioni[static_cast<size_t>(i)] = i + 1;
}

TDataModuleQuiralF::~TDataModuleQuiralF() {
    for (db::Transaction *t : slot()) {
        try {
            t->rollback();
        } catch (const db::DbError &) {
        }
    }
}

std::array<db::Transaction *, 9> TDataModuleQuiralF::slot() {
    return {&TransactionLockScadCli,     &TransactionLockScadFor,     &TransactionLockScadCliO,
            &TransactionLockScadForO,    &TransactionLockIntScaC,     &TransactionLockIntScaF,
            &TransactionLockEditaScaCli, &TransactionLockEditaScaFor, &TransactionLockFrasiSegnalazScad};
}
