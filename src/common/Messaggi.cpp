/*
 * Implements the two message back ends. MessaggiRegistrati keeps every text in order and answers
 * questions first from the answers queued with rispondi, then with its default. MessaggiConsole
 * prints to the standard streams through one cleaning routine. It also remembers whether the error
 * stream was used and which question was last answered No, so SpiegaRifiuto can explain a refused
 * run at its end.
 */
#include "Messaggi.h"

#include "Formati.h"

#include <cstdio>

bool MessaggiRegistrati::domanda(const QString &testo) {
    voci_.push_back({Tipo::Domanda, testo});
    // The question is recorded even when the queue is empty; every later question then gets the
    // default.
    if (risposte_.empty()) return predefinita_;
    const bool r = risposte_.front();
    risposte_.pop_front();
    return r;
}

QStringList MessaggiRegistrati::testi() const {
    QStringList l;
    for (const Voce &v : voci_) l << v.testo;
    return l;
}

bool MessaggiRegistrati::contiene(const QString &testo) const { return testi().contains(testo); }

namespace {
// Stored or typed text inside a message never drives the terminal.
void stampa(FILE *f, const QString &testo) {
    QString t = formati::senzaCaratteriDiControllo(testo, true);
    // "\r\n" is replaced first so it gives one line break, not two. A lone "\r" is then turned
    // into a line break rather than a return to the start of the line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(f, "%s\n", t.toUtf8().constData());
    std::fflush(f);
}
} // namespace

void MessaggiConsole::avviso(const QString &testo) {
    // Warnings and errors both mark the error stream as used, which keeps SpiegaRifiuto silent.
    suErrori_ = true;
    stampa(stderr, testo);
}
void MessaggiConsole::errore(const QString &testo) {
    suErrori_ = true;
    stampa(stderr, testo);
}
void MessaggiConsole::informazione(const QString &testo) { stampa(stdout, testo); }
void MessaggiConsole::messaggio(const QString &testo) { stampa(stdout, testo); }
bool MessaggiConsole::domanda(const QString &testo) {
    stampa(stdout, testo + (risposta_ ? QStringLiteral(" Sì") : QStringLiteral(" No")));
    // A later Yes does not clear the refused question: the last No stays.
    if (!risposta_) rifiutata_ = testo;
    return risposta_;
}

void MessaggiConsole::SpiegaRifiuto() {
    // Because avviso below marks the error stream as used, a second call prints nothing.
    if (suErrori_ || rifiutata_.isEmpty()) return;
    QString domanda = rifiutata_;
    domanda.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Line breaks become spaces, and simplified collapses the runs, so the question fits inside
    // one quoted sentence.
    domanda.replace(QLatin1Char('\n'), QLatin1Char(' '));
    avviso(QStringLiteral("Operazione non eseguita: alla domanda \"%1\" la risposta è No (con --si è Sì)")
               .arg(domanda.simplified()));
}
