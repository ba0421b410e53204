#pragma once

#include "LavoroBrivo.h"

class Messaggi;

namespace brivo {

// Sends the PDF of a job by mail: through the desktop's mail program when
// the job asks for it, otherwise over SMTP with the job's settings (the
// summaries) or the company's (the others). False when it did not leave;
// the user has been told why. The password is never shown.
bool InviaPostaLavoro(const Lavoro &lavoro, const QString &pdf, Messaggi &messaggi);

} // namespace brivo
