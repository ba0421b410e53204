/*
 * Prints laid-out pages on a system printer, starting from the default printer or, when none is
 * set, the first installed one. The print dialog appears when asked or when there is no default
 * printer, and the pages are drawn only after the dialog is accepted.
 */
#include "StampaBrivo.h"

#include "Messaggi.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace brivo {

bool StampaSuStampante(const Impaginazione &pagine, const QString &titolo, bool dialogo, Messaggi &messaggi,
                       QWidget *padre) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        messaggi.avviso(QStringLiteral("Nessuna stampante installata: impossibile stampare.\r"
                                       "Installare una stampante oppure salvare la stampa come PDF."));
        return false;
    }
    // With no default printer, the first installed one is preselected, and the condition below
    // then forces the dialog so the user confirms it.
    QPrinter stampante(QPrinterInfo::defaultPrinter().isNull() ? QPrinterInfo::availablePrinters().first()
                                                               : QPrinterInfo::defaultPrinter(),
                       QPrinter::HighResolution);
    stampante.setDocName(titolo.isEmpty() ? QStringLiteral("Stampa") : titolo);
    stampante.setPageLayout(pagine.layoutPagina());
    if (dialogo || QPrinterInfo::defaultPrinter().isNull()) {
        QPrintDialog d(&stampante, padre);
        d.setWindowTitle(QStringLiteral("Stampa"));
        if (d.exec() != QDialog::Accepted) return false;
    }
    // The error names the printer finally chosen, which may differ from the one preselected if the
    // dialog was used.
    if (!pagine.disegna(stampante)) {
        messaggi.errore(QStringLiteral("La stampante \"%1\" non ha accettato la stampa").arg(stampante.printerName()));
        return false;
    }
    return true;
}

} // namespace brivo
