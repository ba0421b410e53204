#include "Messaggi.h"

#include <cstdio>

bool MessaggiRegistrati::domanda(const QString &testo) {
    voci_.push_back({Tipo::Domanda, testo});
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
void stampa(FILE *f, const QString &testo) {
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(f, "%s\n", t.toUtf8().constData());
    std::fflush(f);
}
} // namespace

void MessaggiConsole::avviso(const QString &testo) { stampa(stderr, testo); }
void MessaggiConsole::errore(const QString &testo) { stampa(stderr, testo); }
void MessaggiConsole::informazione(const QString &testo) { stampa(stdout, testo); }
void MessaggiConsole::messaggio(const QString &testo) { stampa(stdout, testo); }
bool MessaggiConsole::domanda(const QString &testo) {
    stampa(stdout, testo + (risposta_ ? QStringLiteral(" Sì") : QStringLiteral(" No")));
    return risposta_;
}
