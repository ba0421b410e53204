#pragma once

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
