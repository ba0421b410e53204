#pragma once

#include <QString>

// Why a text given by the user cannot go into the databases, which hold
// Windows-1252 text: a character outside it (a digit of another script
// gets its own hint) or a control character. 'campo' names the field as
// the sentence needs it ("il nome della ditta"). Empty when it can.
QString ProblemaTestoArchivio(const QString &campo, const QString &testo);

// The code point as "U+2744".
QString CodiceCarattere(char32_t carattere);
