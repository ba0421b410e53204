#pragma once

// The quiral program of this build, run as a user or an office script runs
// it: for the tests of the command line.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test {

// What a run gave back: the exit status (-1 when the program crashed or did
// not end in time), standard output and standard error.
struct EsitoComando {
    int codice = -1;
    QString uscita, errori;
    // The lines of standard output and of standard error, empty ones left
    // out.
    QStringList righe() const;
    QStringList righeErrori() const;
};

// The program's path.
QString programmaQuiral();

// Runs quiral with the arguments in the environment given and waits for it
// to end; after two minutes it is killed and the run is a failure.
EsitoComando eseguiQuiral(const QStringList &argomenti,
                          const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment());

} // namespace test
