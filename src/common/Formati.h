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

// Stored texts never hold the apostrophe: it is kept as the acute accent.
QString apiciInAccenti(const QString &testo);
QString accentiInApici(const QString &testo);

} // namespace formati
