/*
 * Makes a module call for the host: logs the window in the users database to get a fresh window
 * identifier, loads the module library, then calls the named export with the user number and that
 * identifier. apri runs these steps in this order and stops at the first failure. The log row is
 * committed before the library is loaded, so a later failure still leaves the row behind. The
 * users database is attached on first use and the connection is reused for later calls.
 */
#include "ModuloHost.h"

#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <cstdint>

ModuloHost::ModuloHost(QString installazione, int utente)
    : installazione_(QDir(installazione).absolutePath()), utente_(utente) {
    // The module finds its installation the way it finds the host's folder.
    qputenv("QUIRAL_INSTALLAZIONE", installazione_.toUtf8());
}

ModuloHost::~ModuloHost() {
    // The library's code stays mapped for the life of the process
    // (LibreriaSuite): its windows may still be open when the host object goes.
}

qint64 ModuloHost::scriviLog(const FunzioneModulo &funzione) {
    // The connection is attached only once. Later calls reuse it.
    if (!utenti_.connected())
        utenti_.attach(installazione_ + QStringLiteral("/user/user.fdb"), QStringLiteral("SYSDBA"),
                       passwordAmministratore(installazione_));
    db::Transaction tr(utenti_);
    qint64 id = 0;
    {
        db::Statement q(utenti_, tr, QStringLiteral("SELECT GEN_ID(IDFINESTRACOUNTER,1) FROM RDB$DATABASE"));
        q.execute();
        q.fetch();
        id = q.intero64(0);
    }
    db::Statement q(utenti_, tr,
                    QStringLiteral("INSERT INTO VESKOLOGFUNZ (IDFINESTRA, UTENTE, FUNZIONE, DATAORA)\n"
                                   "VALUES (?, ?, ?, CURRENT_TIMESTAMP)"));
    q.set(0, id).set(1, utente_).set(2, QString::fromLatin1(funzione.esportazione)).execute();
    tr.commit();
    return id;
}

bool ModuloHost::apri(const FunzioneModulo &funzione, QString *errore) {
    try {
        // ultimoId_ changes only when the log row is written. A failed log keeps the previous
        // identifier.
        ultimoId_ = scriviLog(funzione);
    } catch (const db::DbError &e) {
        if (errore) *errore = QStringLiteral("Registro finestre non scrivibile:\n") + e.messaggio();
        return false;
    }
    if (!libreria_.carica()) {
        if (errore) *errore = QStringLiteral("Libreria \"%1\" non trovata: %2").arg(libreria_.nome(), libreria_.motivo());
        return false;
    }
    using Esportazione = std::int32_t (*)(std::int32_t, std::int32_t);
    auto *funzioneModulo = libreria_.funzione<Esportazione>(funzione.esportazione);
    if (!funzioneModulo) {
        if (errore)
            *errore = QStringLiteral("Funzione \"%1\" non trovata in %2").arg(QLatin1String(funzione.esportazione), libreria_.nome());
        return false;
    }
    // The export's own return value is not used: apri reports success as soon as the call returns.
    funzioneModulo(utente_, static_cast<std::int32_t>(ultimoId_));
    return true;
}
