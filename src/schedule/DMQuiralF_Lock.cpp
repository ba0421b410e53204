// Record locks and identifiers of the schedule data module.
//
// A lock is the row version written by a no-op UPDATE inside one of the
// module's no-wait lock transactions ("slots"). While the slot's
// transaction stays open, any other connection that updates or locks the
// same row fails at once with a conflict. Every lock call first ends the
// slot's transaction, which releases whatever the slot held, so a slot holds
// at most one lock (or one set of rows, for the editing sessions).

#include "DMQuiralF.h"

#include "Formati.h"
#include "TabelleRate.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Utilita.h>

namespace {

// One no-op UPDATE per lockable table. The table names are fixed here (the
// installment tables' in their description); the key is always a bound
// parameter.
const QString kLockScadCli = rate::Blocco(rate::Tabella::ScadCli);
const QString kLockScadFor = rate::Blocco(rate::Tabella::ScadFor);
const QString kLockScadCliO = rate::Blocco(rate::Tabella::ScadCliO);
const QString kLockScadForO = rate::Blocco(rate::Tabella::ScadForO);
const QString kLockIntScaC = QStringLiteral("UPDATE INTSCAC SET\nID=ID\nWHERE\n  ID=?");
const QString kLockIntScaF = QStringLiteral("UPDATE INTSCAF SET\nID=ID\nWHERE\n  ID=?");
const QString kLockStoScaC = QStringLiteral("UPDATE STOSCACLIT SET\nID=ID\nWHERE\n  ID=?");
const QString kLockStoScaF = QStringLiteral("UPDATE STOSCAFORT SET\nID=ID\nWHERE\n  ID=?");
const QString kLockFrasi = QStringLiteral("UPDATE FRASISEGNALAZSCAD SET\nID=ID\nWHERE\n  ID=?");

// Every installment of an editing session, by the session code of EDITASCA.
QString lockSessione(rate::Tabella t) {
    return QStringLiteral("UPDATE %1 A SET\n"
                          "A.CODICEINTERNO=A.CODICEINTERNO\n"
                          "WHERE\n"
                          "  EXISTS(\n"
                          "    SELECT\n"
                          "       *\n"
                          "    FROM\n"
                          "      EDITASCA B\n"
                          "    WHERE\n"
                          "      B.CODICESESSIONE=?\n"
                          "      AND\n"
                          "      B.CODICEINTERNO=A.CODICEINTERNO\n"
                          "  )")
        .arg(rate::Nome(t));
}
const QString kLockEditaScaCli = lockSessione(rate::Tabella::ScadCli);
const QString kLockEditaScaFor = lockSessione(rate::Tabella::ScadFor);

// Takes or releases the lock of one slot. A key that is not a whole decimal
// number cannot name a row: the lock is refused without asking the server.
bool bloccaSlot(db::Transaction &slot, const QString &sql, const QString &chiave, bool blocca) {
    try {
        slot.rollback();
    } catch (const db::DbError &) {
        // The handle is forgotten even when the server fails to end it: the
        // slot starts afresh below either way.
    }
    bool valida = false;
    const qint64 valore = chiave.trimmed().toLongLong(&valida);
    try {
        slot.start();
        if (!blocca) return true;
        if (!valida) return false;
        db::Statement q(slot.connessione(), slot);
        q.prepare(sql);
        q.set(0, valore).execute();
        return true;
    } catch (const db::DbError &) {
        // A release holds nothing whatever happened; a lock that could not
        // be taken (conflict, lost connection) is a refusal.
        return !blocca;
    }
}

// The ID of the first row of a table with the given title, 0 when none.
// Titles are stored with the acute accent in place of the apostrophe. The
// parameter is widened so that a title longer than the column finds nothing
// instead of failing as truncated.
qint64 idPerTitolo(db::Connection &connessione, const QString &tabella, const QString &titolo) {
    db::Transaction tr(connessione, db::kMascheraLettura);
    db::Statement q(connessione, tr);
    q.prepare(QStringLiteral("SELECT\n  ID\nFROM\n  %1\nWHERE\n  TITOLO=%2").arg(tabella, db::kParametroTesto), false);
    q.set(0, formati::apiciInAccenti(titolo)).execute();
    const qint64 id = q.fetch() ? q.intero64(0) : 0;
    q.close();
    tr.commit();
    return id;
}

} // namespace

bool TDataModuleQuiralF::CheckLockScadCli(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockScadCli, kLockScadCli, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockScadFor(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockScadFor, kLockScadFor, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockScadCliO(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockScadCliO, kLockScadCliO, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockScadForO(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockScadForO, kLockScadForO, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockIntScaC(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockIntScaC, kLockIntScaC, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockIntScaF(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockIntScaF, kLockIntScaF, chiave, blocca);
}

// A history snapshot and an interrogation of the same side share a slot:
// taking one releases the other.
bool TDataModuleQuiralF::CheckLockStoScaC(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockIntScaC, kLockStoScaC, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockStoScaF(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockIntScaF, kLockStoScaF, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockFrasiSegnalazScad(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockFrasiSegnalazScad, kLockFrasi, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockEditaScaCli(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockEditaScaCli, kLockEditaScaCli, chiave, blocca);
}

bool TDataModuleQuiralF::CheckLockEditaScaFor(const QString &chiave, bool blocca) {
    return bloccaSlot(TransactionLockEditaScaFor, kLockEditaScaFor, chiave, blocca);
}

bool TDataModuleQuiralF::RinnovaLockEditaSca(int tipo, const QString &chiave) {
    db::Transaction &slot = tipo == 0 ? TransactionLockEditaScaCli : TransactionLockEditaScaFor;
    bool valida = false;
    const qint64 valore = chiave.trimmed().toLongLong(&valida);
    if (!valida) return false;
    try {
        if (!slot.active()) slot.start();
        db::Statement q(slot.connessione(), slot);
        q.prepare(tipo == 0 ? kLockEditaScaCli : kLockEditaScaFor);
        q.set(0, valore).execute();
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

qint64 TDataModuleQuiralF::IDIntScaC(const QString &titolo) {
    return idPerTitolo(sessione_.IBDatabase1, QStringLiteral("INTSCAC"), titolo);
}

qint64 TDataModuleQuiralF::IDIntScaF(const QString &titolo) {
    return idPerTitolo(sessione_.IBDatabase1, QStringLiteral("INTSCAF"), titolo);
}

qint64 TDataModuleQuiralF::IDStoScaCliT(const QString &titolo) {
    return idPerTitolo(sessione_.IBDatabase1, QStringLiteral("STOSCACLIT"), titolo);
}

qint64 TDataModuleQuiralF::IDStoScaForT(const QString &titolo) {
    return idPerTitolo(sessione_.IBDatabase1, QStringLiteral("STOSCAFORT"), titolo);
}
