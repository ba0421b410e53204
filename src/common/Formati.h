#pragma once

#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// The module's one formatter for numbers and dates: decimal separator ",",
// thousands separator ".", dates "dd/MM/yyyy", times "hh:mm:ss".
namespace formati {

// Puts the module's formats in force for everything Qt formats or parses
// (widgets included). Called at every entry into the module, whatever the
// caller left there.
void impostaFormatiModulo();

QString data(const QDate &d);                       // "05/03/2024"; empty for an invalid date
std::optional<QDate> leggiData(const QString &testo); // "dd/mm/yyyy" (also d/m/yy); nullopt when not a date

// The dates an operator can ask for: from 01/01/1900 to 31/12/2099. A date
// typed outside them (year 1, year 9999) is a slip of the keyboard, never a
// document's or an entry's date. The one rule every command's date options
// and every year option keep.
constexpr int kPrimoAnnoAmmesso = 1900;
constexpr int kUltimoAnnoAmmesso = 2099;
bool dataAmmessa(const QDate &d);
// "dal 01/01/1900 al 31/12/2099", for the messages that refuse the others.
QString intervalloDateAmmesse();

// Amounts: "1.234,50" with thousands separator, or "1234,50" without.
QString importo(Centesimi valore, bool separatoreMigliaia = true);
// "1234,5", "1.234,50", "-3" ... -> the amount; nullopt when not a number,
// not exact to the cent or beyond 16 integer digits. Whether the database
// can store it is Centesimi::entroArchivio.
std::optional<Centesimi> leggiImporto(const QString &testo);
// The amounts a NUMERIC(15,2) column holds, for the messages that refuse
// the others: "da -9.999.999.999.999,99 a 9.999.999.999.999,99".
QString limitiImporti();

// A number with up to 'decimali' decimals, trailing zeros dropped
// ("1234,5"), no thousands separator.
QString numero(double valore, int decimali = 15);
std::optional<double> leggiNumero(const QString &testo);
// A whole number with thousands points: "1.234", "-12.345.678".
QString interoMigliaia(qint64 valore);

// The output the commands print for scripts: fields separated by ";". A
// field holding ";", a double quote or a line break is written between
// double quotes, its quotes doubled (the CSV rule); any other control
// character (a terminal escape, a tab) is written as U+FFFD, never raw.
QString campoCsv(const QString &testo);
QString rigaCsv(const QStringList &campi);
// Text for a terminal: control characters other than the line breaks (and,
// with 'tabulazioni', the tab) written as U+FFFD, so that stored or typed
// text cannot drive the terminal.
QString senzaCaratteriDiControllo(const QString &testo, bool tabulazioni = false);
// Whether a text typed for a title holds a control character (a line
// break, a tab, a terminal escape).
bool haCaratteriDiControllo(const QString &testo);

// Stored texts never hold the apostrophe: it is kept as the acute accent.
QString apiciInAccenti(const QString &testo);
QString accentiInApici(const QString &testo);

} // namespace formati
