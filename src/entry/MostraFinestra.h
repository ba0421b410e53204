#pragma once

#include <QString>
#include <functional>

class QWidget;
class TFinestraQuiral;
class TDataModuleQuiralF;

// The show sequence every export runs: formats, session context, user,
// data module, window, handle registration, modeless show. Never throws;
// returns the window shown, or nullptr when none opened.
using CostruttoreFinestra = std::function<TFinestraQuiral *(TDataModuleQuiralF &)>;
TFinestraQuiral *MostraFinestra(int utente, int idFinestra, const CostruttoreFinestra &costruisci);

// The folder that plays the host executable's directory: QUIRAL_INSTALLAZIONE
// when the host sets it, else the executable's own folder.
QString CartellaInstallazione();

// For an export whose window is not available in this build.
void FinestraNonDisponibile();
