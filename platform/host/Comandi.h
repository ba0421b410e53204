#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Batch commands of quiral: each takes the words after its name (the
// common options that came before the name included) and returns the exit
// status (0 done, 1 refused or failed, 2 wrong usage).
int ComandoCreaArchivio(const QStringList &argomenti);
int ComandoCalcolaScadenze(const QStringList &argomenti);
int ComandoVerificaIban(const QStringList &argomenti);
int ComandoGeneraScadenze(const QStringList &argomenti);
int ComandoInterrogazioni(const QStringList &argomenti);
int ComandoInterroga(const QStringList &argomenti);
int ComandoStoricizza(const QStringList &argomenti);
int ComandoSaldoConto(const QStringList &argomenti);

struct ComandoQuiral {
    QString nome;
    int (*esegui)(const QStringList &argomenti);
    QString descrizione; // one line of the general usage
};
const std::vector<ComandoQuiral> &ComandiQuiral();

// The general usage: the host window, the commands and the common options.
QString UsoQuiral();
