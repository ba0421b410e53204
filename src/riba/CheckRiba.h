#pragma once

// The checks before a RiBa file is written: the company's identity and our
// bank must be fit for a file, and each bill's debtor and bank data are
// looked at one by one.

#include "FlussoRiba.h"
#include "Segnalazioni.h"

#include <optional>
#include <vector>

// The preliminary checks, in order, each stopping the check by throwing
// Errore with its message: our bank not found ('nsBanca' empty), its ABI or
// CAB missing, then the company's name, address, postal code, town,
// province, and its VAT number and tax code both missing.
//
// Our bank's ABI must be of 4 or 5 characters and its CAB of 5, each
// five digits as the file's zero-filled field holds it; otherwise the check
// stops too, naming the code.
//
// Then the findings, bill by bill in batch order: no debtor code
// (blocking; nothing else is looked at); a bill already paid, a credit
// note, an amount of zero or below (blocking); a payment request already
// issued without the re-issue mark, a payment type that is not a RiBa type
// or none (warnings); a debtor without VAT number, foreign VAT number and
// tax code (blocking, also when the customer does not exist); the ABI
// missing (blocking), of 4 digits (a warning: the file gets its leading
// zero) or of any other length but 5 or not of digits (blocking); the CAB
// missing or not of 5 digits (blocking). Codes are measured without the
// blanks around them.
ArrayOfSegnalazioniScad CheckRiBa(int codiceNsBanca, const std::optional<riba::BancaRiba> &nsBanca,
                                  const riba::DittaRiba &ditta, const std::vector<riba::RicevutaRiba> &ricevute);

// True when any finding is blocking.
bool Bloccanti(const ArrayOfSegnalazioniScad &segnalazioni);
