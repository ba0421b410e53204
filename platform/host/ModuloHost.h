#pragma once

#include "Funzioni.h"

#include "LibreriaSuite.h"

#include <Connection.h>

#include <QString>

// The host's side of a module call: the window log row in the users
// database, the module library loaded by name, the export called with the
// user number and the window identifier.
class ModuloHost {
public:
    ModuloHost(QString installazione, int utente);
    ~ModuloHost();
    ModuloHost(const ModuloHost &) = delete;
    ModuloHost &operator=(const ModuloHost &) = delete;

    // False with a reason when the log or the library fails.
    bool apri(const FunzioneModulo &funzione, QString *errore = nullptr);
    qint64 ultimoIdFinestra() const { return ultimoId_; }

    static constexpr const char *kLibreria = "libQuiralF.so";

private:
    qint64 scriviLog(const FunzioneModulo &funzione);

    QString installazione_;
    int utente_;
    db::Connection utenti_;
    LibreriaSuite libreria_{QString::fromLatin1(kLibreria)};
    qint64 ultimoId_ = 0;
};
