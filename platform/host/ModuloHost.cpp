#include "ModuloHost.h"

#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdint>
#include <dlfcn.h>

ModuloHost::ModuloHost(QString installazione, int utente)
    : installazione_(QDir(installazione).absolutePath()), utente_(utente) {
    // The module finds its installation the way it finds the host's folder.
    qputenv("QUIRAL_INSTALLAZIONE", installazione_.toUtf8());
}

ModuloHost::~ModuloHost() {
    // The library stays loaded for the life of the process: its windows may
    // still be open when the host object goes.
}

qint64 ModuloHost::scriviLog(const FunzioneModulo &funzione) {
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
        ultimoId_ = scriviLog(funzione);
    } catch (const db::DbError &e) {
        if (errore) *errore = QStringLiteral("Registro finestre non scrivibile:\n") + e.messaggio();
        return false;
    }
    if (!libreria_) {
        libreria_ = dlopen(kLibreria, RTLD_NOW | RTLD_LOCAL);
        if (!libreria_) {
            // The module normally sits beside the host.
            const QByteArray accanto = (QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kLibreria)).toLocal8Bit();
            libreria_ = dlopen(accanto.constData(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!libreria_) {
            if (errore) *errore = QStringLiteral("Libreria \"%1\" non trovata: %2").arg(QLatin1String(kLibreria), QString::fromLocal8Bit(dlerror()));
            return false;
        }
    }
    using Esportazione = std::int32_t (*)(std::int32_t, std::int32_t);
    auto *funzioneModulo = reinterpret_cast<Esportazione>(dlsym(libreria_, funzione.esportazione));
    if (!funzioneModulo) {
        if (errore)
            *errore = QStringLiteral("Funzione \"%1\" non trovata in %2").arg(QLatin1String(funzione.esportazione), QLatin1String(kLibreria));
        return false;
    }
    funzioneModulo(utente_, static_cast<std::int32_t>(ultimoId_));
    return true;
}
