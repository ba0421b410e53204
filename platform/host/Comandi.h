#pragma once

#include <QStringList>

// Batch commands of quiral: each takes the words after its name and returns
// the exit status (0 done, 1 refused or failed, 2 wrong usage).
int ComandoCalcolaScadenze(const QStringList &argomenti);
int ComandoVerificaIban(const QStringList &argomenti);
int ComandoGeneraScadenze(const QStringList &argomenti);
int ComandoInterrogazioni(const QStringList &argomenti);
int ComandoInterroga(const QStringList &argomenti);
