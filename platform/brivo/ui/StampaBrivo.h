#pragma once

#include "Impaginazione.h"

class Messaggi;
class QWidget;

namespace brivo {

// Prints the pages on a printer: the system's print dialog when asked (or
// when no default printer is set), otherwise the default printer. False
// when nothing was printed: no printer (the user is told), the dialog
// cancelled, or the printer refused the job.
bool StampaSuStampante(const Impaginazione &pagine, const QString &titolo, bool dialogo, Messaggi &messaggi,
                       QWidget *padre = nullptr);

} // namespace brivo
