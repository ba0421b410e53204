/*
 * Runs the program built with the tests as a child process, waits up to two minutes, and packs the
 * exit code and both output streams, decoded as UTF-8, into an EsitoComando.
 */
#include "Quiral.h"

#include <QProcess>

namespace test {

QStringList EsitoComando::righe() const { return uscita.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QStringList EsitoComando::righeErrori() const { return errori.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QString programmaQuiral() { return QStringLiteral(QUIRAL_ESEGUIBILE); }

EsitoComando eseguiQuiral(const QStringList &argomenti, const QProcessEnvironment &ambiente) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programmaQuiral(), argomenti);
    EsitoComando e;
    // On timeout the process is killed and reaped; codice stays -1 and standard output is left
    // empty.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        e.errori = QStringLiteral("quiral non ha terminato entro due minuti: ") + p.errorString();
        return e;
    }
    if (p.exitStatus() == QProcess::NormalExit) e.codice = p.exitCode();
    e.uscita = QString::fromUtf8(p.readAllStandardOutput());
    e.errori = QString::fromUtf8(p.readAllStandardError());
    return e;
}

} // namespace test
