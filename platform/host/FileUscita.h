#pragma once

// The file a command is to write (a PDF), checked before any work: a path
// that is there but not a regular file is refused, and so is an existing
// file unless --si says to replace it. The reason goes to standard error.

#include "Argomenti.h"
#include "ScritturaAtomica.h"

#include <cstdio>
#include <optional>

// The exit status of the refusal, or nothing when the file may be written.
inline std::optional<int> ControllaFileUscita(const QString &file, bool si) {
    switch (statoDestinazione(file)) {
    case StatoDestinazione::Assente: return std::nullopt;
    case StatoDestinazione::NonFile: stampaRiga(stderr, testoNonFile(file)); return 1;
    case StatoDestinazione::File: break;
    }
    if (si) return std::nullopt;
    stampaRiga(stderr, QStringLiteral("Il file \"%1\" esiste già: indicare --si per sostituirlo").arg(file));
    return 1;
}
