#pragma once

#include "Messaggi.h"

#include <QString>
#include <memory>

class Argomenti;
class TTabXForm;
class TDataModuleQuiralF;

// The session a batch command works in: the same session context and data
// module a window has, for the user of an installation, with messages on
// the standard streams.
class SessioneComando {
public:
    // Reads --installazione (default: as the host) and --utente (default 1).
    // When the company database cannot be opened the reason has been
    // printed and aperta() is false.
    explicit SessioneComando(const Argomenti &argomenti, bool risposteSi = false);
    ~SessioneComando();

    bool aperta() const;
    TTabXForm &sessione() { return *sessione_; }
    TDataModuleQuiralF &dataModule() { return *dm_; }
    Messaggi &messaggi() { return messaggi_; }
    // The same, to change the answer of later questions.
    MessaggiConsole &console() { return messaggi_; }

    // The options every batch command accepts.
    static QStringList opzioniComuni();

private:
    MessaggiConsole messaggi_;
    std::unique_ptr<TTabXForm> sessione_;
    std::unique_ptr<TDataModuleQuiralF> dm_;
};

// The installation the host and the commands use when none is given.
QString InstallazionePredefinita();
