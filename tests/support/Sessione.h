#pragma once

// The session and data module of one window of a user on an installation
// (ArchivioDitta, Installazione, or any folder laid out as one), opened as
// a window opens them, with recorded messages.

#include "Messaggi.h"

#include <QString>
#include <QVariantList>

#include <memory>

class TTabXForm;
class TDataModuleQuiralF;

namespace test {

struct Sessione {
    // Opens the user's company database; throws std::runtime_error with the
    // session's messages when it cannot.
    explicit Sessione(const QString &cartella, int utente = 1);
    ~Sessione();
    Sessione(const Sessione &) = delete;
    Sessione &operator=(const Sessione &) = delete;

    // One statement on the window's own company attachment, committed in a
    // transaction of its own that does not wait: a row another window holds
    // makes it fail at once with the lock conflict. Returns the rows changed.
    int esegui(const QString &sql, const QVariantList &valori = {});

    MessaggiRegistrati messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dm;
};

} // namespace test
