#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that whoever reads it, whenever the writing
// stops, finds either the file as it was before or the complete new one,
// never a part: the bytes go to a temporary file in the same folder, which
// reaches the disk and then takes the file's name in one step. A file that
// existed keeps its permissions; a new one gets those of a file the user
// creates. On any failure the temporary file is removed, the old file is
// untouched, and Errore is thrown with the Italian reason.
void scriviFileAtomico(const QString &percorso, const QByteArray &dati);
