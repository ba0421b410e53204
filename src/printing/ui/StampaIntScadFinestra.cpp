#include "StampaIntScadFinestra.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "Messaggi.h"
#include "StampaIntScad.h"
#include "TabX.h"

void StampaIntScadFinestra(QWidget *finestra, TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id) {
    AvanzamentoComunicazione avanzamento(finestra, dm.TabX().Installazione());
    stampaintscad::OpzioniStampa opzioni;
    // The findings are for information: the list is shown and the printout
    // goes on once it is closed.
    opzioni.mostraDiscrepanze = [&dm](const QStringList &discrepanze) {
        dm.messaggi().informazione(QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze\r") +
                                   discrepanze.join(QLatin1Char('\r')));
    };
    stampaintscad::StampaInterrogazione(dm, tipo, storico, id, avanzamento, opzioni);
}
