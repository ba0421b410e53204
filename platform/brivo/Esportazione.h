#pragma once

// The job written as a file: PDF through the layout's pages, CSV and XLSX
// as a table of the printed columns (one line per row of the job).

#include "Impaginazione.h"

#include <QString>

namespace brivo {

// Each writes the whole file or leaves none (ScritturaAtomica): a path that
// is there but not a regular file is refused, an existing file replaced
// only with 'sostituisci'; false with the reason.
bool ScriviPdf(const Impaginazione &pagine, const QString &percorso, const QString &titolo, bool sostituisci,
               QString &errore);
// Fields separated by ";", amounts with a decimal comma and no thousands
// separator, a field holding ";", a quote or a line break quoted; UTF-8
// with its mark, so that a spreadsheet reads the accents.
bool ScriviCsv(const Lavoro &lavoro, const Impaginazione &pagine, const QString &percorso, bool sostituisci,
               QString &errore);
// One sheet: the titles in bold, amounts and integers as numbers, dates as
// dates.
bool ScriviXlsx(const Lavoro &lavoro, const Impaginazione &pagine, const QString &percorso, bool sostituisci,
                QString &errore);

// The file of the kind named ("PDF", "CSV", "XLS"); RTF is refused.
bool EsportaFile(const Lavoro &lavoro, const Impaginazione &pagine, const QString &tipo, const QString &percorso,
                 bool sostituisci, QString &errore);

} // namespace brivo
