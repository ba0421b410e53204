/*
 * Holds the fixed table of the module's exported functions, each paired with the title the host
 * shows, and finds an entry by either name. The table is built once, on the first call, and lives
 * until the process ends, so the pointers TrovaFunzione returns stay valid for as long as the host
 * runs.
 */
#include "Funzioni.h"

const std::vector<FunzioneModulo> &FunzioniModulo() {
    // A function-local static is initialised once, on the first call, even with concurrent
    // callers. The order of the entries is the order in which the host lists them.
    static const std::vector<FunzioneModulo> funzioni{
        {"ShowScadCliFormX", QStringLiteral("Gestione scadenze clienti")},
        {"ShowScadForFormX", QStringLiteral("Gestione scadenze fornitori")},
        {"ShowScadCliOFormX", QStringLiteral("Gestione scadenze clienti da ordini")},
        {"ShowScadForOFormX", QStringLiteral("Gestione scadenze fornitori da ordini")},
        {"ShowIntScadCliFormX", QStringLiteral("Interrogazioni scadenze clienti")},
        {"ShowIntScadForFormX", QStringLiteral("Interrogazioni scadenze fornitori")},
        {"ShowStoScadCliFormX", QStringLiteral("Storico interrogazioni scadenze clienti")},
        {"ShowStoScadForFormX", QStringLiteral("Storico interrogazioni scadenze fornitori")},
        {"ShowPersonalFormX", QStringLiteral("Personalizzazioni")},
        {"ShowParScadFormX", QStringLiteral("Parametri flussi scadenzario")},
        {"ShowGenScadFTFormX", QStringLiteral("Generazione scadenze fatture")},
        {"ShowGenScadFTCarFormX", QStringLiteral("Generazione scadenze fatture di carico")},
        {"ShowFrasiSegnalazScadFormX", QStringLiteral("Frasi segnalazioni scadenze")},
        {"ShowRiepScadFormCliFormX", QStringLiteral("Riepilogo scadenze clienti mensile")},
        {"ShowRiepScadFormForFormX", QStringLiteral("Riepilogo scadenze fornitori mensile")},
        {"ShowRiepCorrFormX", QStringLiteral("Riepilogo corrispettivi")},
        {"ShowRiepFTFormX", QStringLiteral("Riepilogo fatture")},
    };
    return funzioni;
}

const FunzioneModulo *TrovaFunzione(const QString &nome) {
    // Linear scan in table order: the first entry whose export name or title matches wins. For
    // example, both "showscadcliformx" and "gestione scadenze clienti" find the first entry. The
    // whole string is compared, so a name with leading or trailing spaces finds nothing.
    for (const FunzioneModulo &f : FunzioniModulo())
        if (nome.compare(QLatin1String(f.esportazione), Qt::CaseInsensitive) == 0 ||
            nome.compare(f.titolo, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
