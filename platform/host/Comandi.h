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
int ComandoEsportaRiba(const QStringList &argomenti);
int ComandoSaldoConto(const QStringList &argomenti);
int ComandoStampaInterrogazione(const QStringList &argomenti);
int ComandoRiepilogoScadenze(const QStringList &argomenti);
int ComandoSegnalazioni(const QStringList &argomenti);
int ComandoInviaSegnalazioni(const QStringList &argomenti);
int ComandoRaggruppa(const QStringList &argomenti);
int ComandoContabilizzaPagamenti(const QStringList &argomenti);
int ComandoProponiNsBanca(const QStringList &argomenti);
int ComandoRiepilogoFatture(const QStringList &argomenti);
int ComandoRiepilogoCorrispettivi(const QStringList &argomenti);

struct ComandoQuiral {
    QString nome;
    int (*esegui)(const QStringList &argomenti);
    QString descrizione; // one line of the general usage
    // Runs in a graphical application (offscreen when there is no display):
    // the print engine lays out its pages with the fonts of one.
    bool grafica = false;
};
const std::vector<ComandoQuiral> &ComandiQuiral();

// The general usage: the host window, the commands and the common options.
QString UsoQuiral();
