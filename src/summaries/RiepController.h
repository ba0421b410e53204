#pragma once

// Runs one print of the invoice or receipts summary in the mode asked:
// the filter checked, the settings slot of its line found, the mail's and
// the PDF's settings checked (all before anything is written), the print
// tables prepared and filled under a new print session code, the request
// handed to the print engine, the session's rows cleared again. The
// outcome is a TMessaggio: a refusal before the engine is a warning, a
// failure of the engine's call an error, success nothing.

#include "RiepCorrDati.h"
#include "RiepFTDati.h"
#include "Riepiloghi.h"

class TTabXForm;

namespace riepiloghi {

struct TOpzioniRiepilogo {
    // Mode 5: the PDF written at this path in place of the slot's folder
    // (the command line's --pdf).
    QString FilePdf;
    // The PDF (modes 4 and 5) may replace an existing file without asking.
    bool SostituisciPdf = false;
    // In place of the engine's library (the tests).
    ChiamataMotore Motore;
};

class TController {
public:
    explicit TController(TTabXForm &sessione, TOpzioniRiepilogo opzioni = {});

    TMessaggio RiepilogoFatture(const TRiepFTFiltro &filtro, int modalita);
    TMessaggio RiepilogoCorrispettivi(const TRiepCorrFiltro &filtro, int modalita);

    // True when the engine was reached and did the job.
    bool Eseguito() const { return eseguito_; }
    // The PDF of modes 4 and 5.
    const QString &FilePdf() const { return filePdf_; }

private:
    struct Lavoro;
    TMessaggio esegui(const Lavoro &lavoro, int modalita);

    TTabXForm &sessione_;
    TOpzioniRiepilogo opzioni_;
    bool eseguito_ = false;
    QString filePdf_;
};

} // namespace riepiloghi
