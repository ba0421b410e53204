/*
 * Sets up one window's schedule data module. It fills missing session values from the users
 * database, connects the company database when the archive file exists, and restarts the nine lock
 * transactions on that connection; the destructor rolls them back. slot() lists those nine in the
 * order both ends use, so a new lock member must be added there as well.
 */
#include "DMQuiralF.h"

#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QFileInfo>

TDataModuleQuiralF::TDataModuleQuiralF(TTabXForm &sessione, Messaggi &messaggi)
    : TransactionLockScadCli(sessione.IBDatabase1), TransactionLockScadFor(sessione.IBDatabase1),
      TransactionLockScadCliO(sessione.IBDatabase1), TransactionLockScadForO(sessione.IBDatabase1),
      TransactionLockIntScaC(sessione.IBDatabase1), TransactionLockIntScaF(sessione.IBDatabase1),
      TransactionLockEditaScaCli(sessione.IBDatabase1), TransactionLockEditaScaFor(sessione.IBDatabase1),
      TransactionLockFrasiSegnalazScad(sessione.IBDatabase1), sessione_(sessione), messaggi_(messaggi) {
    // A value already present in the session is kept; only the missing ones are loaded by their
    // parameter name and stored for user NumUtente. They are stored even when empty.
    const std::array<std::pair<QString, QString>, 3> valori{{
        {QStringLiteral("Archivio"), QStringLiteral("Archivio")},
        {QStringLiteral("BinDir"), QStringLiteral("Directory bin")},
        {QStringLiteral("TabTempDir"), QStringLiteral("Directory tabelle temporanee")},
    }};
    for (const auto &[nome, parametro] : valori) {
        if (!sessione_.GetV(nome).isEmpty()) continue;
        QString valore;
        try {
            valore = sessione_.CaricaParametro(parametro);
        } catch (const db::DbError &) {
            // An unreadable users database leaves the value empty: the
            // archive check below then stops the opening.
        }
        sessione_.Inserisci(QStringLiteral("SFT"), nome, QString::number(sessione_.NumUtente), {}, {}, {}, {}, valore, {});
    }

    // An open connection is reused as it is. Otherwise the Archivio path must name an existing
    // file; if it does not, a warning is shown, the database stays closed and no transaction below
    // is started.
    if (!sessione_.IBDatabase1.connected()) {
        const QString archivio = sessione_.GetV(QStringLiteral("Archivio"));
        if (!archivio.isEmpty() && QFileInfo(archivio).isFile())
            sessione_.ConnettiDatabase1(QStringLiteral("Archivio"));
        else
            messaggi_.avviso(QStringLiteral("Attenzione: l'archivio non è stato trovato.\r\nImpossibile procedere"));
    }

    if (sessione_.IBDatabase1.connected()) {
        // Each transaction is rolled back before it is bound to the connection and started again,
        // so nothing it held earlier carries over.
        for (db::Transaction *t : slot()) {
            t->rollback();
            t->setConnessione(sessione_.IBDatabase1);
            t->setMaschera(db::kMascheraConcurrencyNoWait);
            t->start();
        }
    }

    CodiceProgetto = kCodiceProgetto;
    // Index i holds i + 1, so Situazione(n) returns n for n from 1 to 48; at() throws for any n
    // outside that range.
    for (int i = 0; i < kNumeroSituazioni; ++i) Situazioni[static_cast<size_t>(i)] = i + 1;
}

// A rollback error is swallowed so the destructor never throws, and a failure on one transaction
// still lets the rest roll back.
TDataModuleQuiralF::~TDataModuleQuiralF() {
    for (db::Transaction *t : slot()) {
        try {
            t->rollback();
        } catch (const db::DbError &) {
        }
    }
}

bool TDataModuleQuiralF::connesso() const { return sessione_.IBDatabase1.connected(); }

std::array<db::Transaction *, 9> TDataModuleQuiralF::slot() {
    return {&TransactionLockScadCli,     &TransactionLockScadFor,     &TransactionLockScadCliO,
            &TransactionLockScadForO,    &TransactionLockIntScaC,     &TransactionLockIntScaF,
            &TransactionLockEditaScaCli, &TransactionLockEditaScaFor, &TransactionLockFrasiSegnalazScad};
}
