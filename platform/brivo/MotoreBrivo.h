#pragma once

// The engine's work on one job: its layout read, then the job's action
// (preview, print, export, mail, edit the layout). Windows are used only
// inside an application with widgets; without one the engine writes files
// and says plainly what needs a display.

#include "LavoroBrivo.h"

class Messaggi;

namespace brivo {

// What the engine's run gives back to its caller.
enum Esito : int { kFatto = 0, kFallito = 1 };

// The mail of a job: the PDF written at 'pdf' sent as the job says. False
// when it did not leave (the user has been told why).
using InvioPosta = bool (*)(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi);

struct Ambiente {
    Messaggi *messaggi = nullptr;
    InvioPosta posta = nullptr;
};

int EseguiLavoro(const Lavoro &lavoro, const Ambiente &ambiente);

// The file a job mails: its title (or "Stampa") as a file name, in the
// job's temporary folder, else the system's.
QString FilePdfPosta(const Lavoro &lavoro);

} // namespace brivo
