#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

class Messaggi;

// Bank coordinates and IBAN checks.
//
// Two checks live here:
// - CheckCodiceIBAN, the quick check of the installment editors: characters,
//   shape and check digits, no countries, no lengths;
// - VerificaIBAN, the check of the bank coordinates window: country table,
//   exact length, check digits, then ABI, CAB and CIN taken from the IBAN.
// Nothing here uses widgets: the window only wires its fields to VerificaIBAN.

// One row of the country table. Positions count from 1 in the IBAN written
// without spaces; 0 means the country has no such part (the value is empty).
struct TNazioneIBAN {
    char Sigla[3];          // two capitals
    int Lunghezza;          // exact length of the IBAN
    int BancaDa, BancaA;    // bank code, shown as ABI
    int SportelloDa, SportelloA; // branch code, shown as CAB
    int Controllo;          // national check character, shown as CIN
};

// The countries the window accepts: those of the IBAN registry.
std::span<const TNazioneIBAN> NazioniIBAN();
// The row of a two-letter country code (capitals), or nullptr.
const TNazioneIBAN *CercaNazioneIBAN(QStringView sigla);

// Quick check. The text is checked in capitals; the answer is the warning to
// show, empty when the IBAN is accepted. The caller keeps the text as typed.
QString CheckCodiceIBAN(const QString &iban);

// The parts of an IBAN by the country table. Empty where the table has none.
struct TComponentiIBAN {
    QString Banca;     // ABI for Italy and San Marino
    QString Controllo; // CIN for Italy and San Marino
    QString Sportello; // CAB for Italy and San Marino
    QString Conto;     // account number, Italy and San Marino only (positions 16-27)
};
// Splits an IBAN of a country of the table (spaces are dropped, letters read
// as capitals); nothing for any other country. Parts beyond the end of a short
// IBAN come out shorter or empty: the window splits only checked IBANs.
std::optional<TComponentiIBAN> ScomponiIBAN(const QString &iban);

// The window's checks on an IBAN already without spaces and in capitals:
// country, length and check digits. Returns the warning, empty when accepted.
QString ControllaIBANNazione(const QString &iban);

// The four fields of the bank coordinates window.
struct TCampiIBAN {
    QString ABI;
    QString CAB;
    QString CIN;
    QString IBAN;
    friend bool operator==(const TCampiIBAN &, const TCampiIBAN &) = default;
};

struct TEsitoVerificaIBAN {
    bool Valido = false; // true: the IBAN is accepted and ABI, CAB, CIN were set from it
    QString Avviso;      // the warning already shown, empty if none
    TCampiIBAN Campi;    // the fields as the window must show them afterwards
};

// The window's verification, run when the IBAN field is left and on "Ok".
// The warning and the replacement question go through `messaggi` (the caller
// must not show Avviso again). The returned fields replace the window's: the
// IBAN without spaces and in capitals, emptied when the user refuses the
// replacement of ABI, CAB and CIN. The question is asked for Italian and San
// Marino IBANs only: a foreign IBAN's bank and branch codes replace the
// fields whole, whatever they held.
TEsitoVerificaIBAN VerificaIBAN(const TCampiIBAN &campi, Messaggi &messaggi);

// Italian bank coordinates, for building IBANs (demo data, tests).
//
// The CIN of ABI (5 digits), CAB (5 digits) and an account number of 1 to 12
// digits or letters (padded on the left with zeros to 12, letters in either
// case). Empty when any of them is malformed.
QString CalcolaCIN(const QString &abi, const QString &cab, const QString &conto);
// The two check digits of the IBAN of a country (two letters) and a BBAN
// (digits and letters). Empty when either is malformed.
QString CalcolaCifreControlloIBAN(const QString &nazione, const QString &bban);
// The 27-character Italian IBAN of ABI, CAB and account number. With `cin`
// empty the CIN is computed; a given CIN (one letter) is used as it is, so a
// caller can build an IBAN whose CIN is wrong but whose check digits are right.
// Empty when any input is malformed.
QString CostruisciIBANItaliano(const QString &abi, const QString &cab, const QString &conto,
                               const QString &cin = QString());
