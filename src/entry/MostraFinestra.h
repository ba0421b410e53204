#pragma once

#include "FinestraQuiral.h"

#include <QString>
#include <functional>
#include <memory>

class Messaggi;
class TTabXForm;
class TDataModuleQuiralF;

// What a window opened by an export owns: its messages, its session
// context and its data module (freed in the reverse order).
struct SessioneFinestra final : RisorseFinestra {
    std::unique_ptr<Messaggi> messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dataModule;
    ~SessioneFinestra() override;
};

// The show sequence every export runs: formats, session context, user,
// company database, data module, window, handle registration, modeless
// show. Never throws; returns the window shown, or nullptr when none opened.
// The window is built from the data module, which carries the session and
// the messages.
using CostruttoreFinestra = std::function<TFinestraQuiral *(TDataModuleQuiralF &)>;
TFinestraQuiral *MostraFinestra(int utente, int idFinestra, const CostruttoreFinestra &costruisci);

// The folder that plays the host executable's directory: QUIRAL_INSTALLAZIONE
// when the host sets it, else the executable's own folder.
QString CartellaInstallazione();
