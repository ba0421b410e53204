/*
 * Finds the first character of a user text that the archive cannot hold and words the warning
 * about it, or returns an empty string when every character passes.
 */
#include "TestiArchivio.h"

#include "Win1252.h"

#include <QChar>
#include <QList>
#include <QStringView>

QString CodiceCarattere(char32_t c) {
    // Padded to at least four upper-case hex digits: 0x101 gives "U+0101".
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString ProblemaTestoArchivio(const QString &campo, const QString &testo) {
    for (const char32_t c : QStringView(testo).toUcs4()) {
        // Checked before the code page, so a tab or a newline is reported as a control character.
        if (QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("Attenzione: %1 contiene un carattere di controllo (%2)").arg(campo, CodiceCarattere(c));
        if (win1252::rappresentabile(c)) continue;
        const QString carattere = QString::fromUcs4(&c, 1);
        if (QChar::isDigit(c))
            return QStringLiteral("Attenzione: %1 contiene la cifra \"%2\" (%3): usare le cifre da 0 a 9")
                .arg(campo, carattere, CodiceCarattere(c));
        return QStringLiteral("Attenzione: %1 contiene il carattere \"%2\" (%3), che l'archivio non può memorizzare")
            .arg(campo, carattere, CodiceCarattere(c));
    }
    return {};
}
