#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;
class TDataModuleQuiralF;

// "&Stampa" of the interrogation window: the printout of the interrogation
// (or history snapshot) under the cursor, with the notice window while the
// session is prepared and the engine's window at the end.
void StampaIntScadFinestra(QWidget *finestra, TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id);
