/*
 * Draws the command line's progress as one line on a stream, rewritten in place. inizio starts a
 * step, messaggio and posizione redraw only when something changed, and fine clears the line once.
 * The destructor calls fine, so a step left open is still cleared. Nothing reaches the stream
 * unless the object took it as a terminal.
 */
#include "Avanzamento.h"

#include <algorithm>
#include <unistd.h>

namespace {
// Back to the start of the line and clear it.
constexpr const char *kCancellaRiga = "\r\033[K";
} // namespace

AvanzamentoTerminale::AvanzamentoTerminale(std::FILE *flusso)
    : AvanzamentoTerminale(flusso, flusso && isatty(fileno(flusso)) == 1) {}

// A null stream never counts as a terminal, so scrivi and fine never write to it.
AvanzamentoTerminale::AvanzamentoTerminale(std::FILE *flusso, bool terminale)
    : flusso_(flusso), terminale_(terminale && flusso) {}

AvanzamentoTerminale::~AvanzamentoTerminale() { fine(); }

void AvanzamentoTerminale::inizio(const QString &testo) {
    testo_ = testo;
    percentuale_ = 0;
    inCorso_ = true;
    scrivi();
}

void AvanzamentoTerminale::messaggio(const QString &testo) {
    if (!inCorso_ || testo == testo_) return;
    testo_ = testo;
    scrivi();
}

void AvanzamentoTerminale::posizione(int percentuale) {
    percentuale = std::clamp(percentuale, 0, 100);
    // Thousands of rows move the bar a hundred times at most.
    if (!inCorso_ || percentuale == percentuale_) return;
    percentuale_ = percentuale;
    scrivi();
}

void AvanzamentoTerminale::fine() {
    // A second call, such as the destructor after FaseAvanzamento's fine, writes nothing.
    if (!inCorso_) return;
    inCorso_ = false;
    if (!terminale_) return;
    std::fputs(kCancellaRiga, flusso_);
    std::fflush(flusso_);
}

void AvanzamentoTerminale::scrivi() {
    if (!terminale_) return;
    // The percentage is padded to three characters, so 5 gives "text    5%" and the number keeps
    // its place as it grows.
    const QByteArray riga = (testo_ + QStringLiteral("  %1%").arg(percentuale_, 3)).toLocal8Bit();
    // The line is cleared first so that a shorter text leaves no tail of the previous one.
    std::fputs(kCancellaRiga, flusso_);
    std::fwrite(riga.constData(), 1, static_cast<size_t>(riga.size()), flusso_);
    std::fflush(flusso_);
}
