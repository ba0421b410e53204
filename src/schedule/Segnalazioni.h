#pragma once

#include "Formati.h"

#include <QDate>
#include <QString>
#include <vector>

// A finding about one installment, listed before an operation goes on: the
// discrepancies between an installment's bank data and its customer's, and
// the checks of the RiBa file. Blocking findings forbid the operation;
// warnings let the user decide.
struct TSegnalazioniScad {
    QDate DataDocumento;
    QString NumeroDocumento;
    QString CodicePersona;
    int NumeroRata = 0;
    QString Messaggio;
    bool Bloccante = false;
    friend bool operator==(const TSegnalazioniScad &, const TSegnalazioniScad &) = default;
};

using ArrayOfSegnalazioniScad = std::vector<TSegnalazioniScad>;

// A finding on one line, as the command line and the printouts list it:
// "Doc. 12 del 05/03/2024, cliente C1, rata 2: ...".
inline QString TestoSegnalazione(const TSegnalazioniScad &s) {
    return QStringLiteral("Doc. %1 del %2, cliente %3, rata %4: %5")
        .arg(s.NumeroDocumento, formati::data(s.DataDocumento), s.CodicePersona, QString::number(s.NumeroRata),
             s.Messaggio);
}
