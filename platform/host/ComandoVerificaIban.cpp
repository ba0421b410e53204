// quiral verifica-iban IBAN...
//
// One line per IBAN: the IBAN as typed, a tab, the quick check of the
// installment editors ("OK" or its warning), a tab, the verification of the
// bank coordinates window ("OK" followed by ABI, CAB and CIN separated by
// tabs, or its warning). Exit status 1 when any quick check fails.

#include "Comandi.h"

#include "Argomenti.h"
#include "Iban.h"
#include "Messaggi.h"

#include <cstdio>

namespace {

// The verification of the window on an IBAN typed in an empty window. The
// warning it would show becomes the answer; a question would be answered No.
QString verificaFinestra(const QString &iban) {
    MessaggiRegistrati messaggi(false);
    const TEsitoVerificaIBAN esito = VerificaIBAN(TCampiIBAN{{}, {}, {}, iban}, messaggi);
    if (esito.Valido)
        return QStringList{QStringLiteral("OK"), esito.Campi.ABI, esito.Campi.CAB, esito.Campi.CIN}.join(QLatin1Char('\t'));
    return messaggi.testi().join(QLatin1Char(' '));
}

} // namespace

int ComandoVerificaIban(const QStringList &lista) {
    const Argomenti a(lista, {});
    if (!a.controlla({})) return 2;
    if (a.posizionali().isEmpty()) {
        stampaRiga(stderr, QStringLiteral("Uso: quiral verifica-iban IBAN..."));
        return 2;
    }
    bool rifiutati = false;
    for (const QString &iban : a.posizionali()) {
        const QString rapida = CheckCodiceIBAN(iban);
        rifiutati = rifiutati || !rapida.isEmpty();
        stampaRiga(stdout, iban + QLatin1Char('\t') + (rapida.isEmpty() ? QStringLiteral("OK") : rapida) +
                               QLatin1Char('\t') + verificaFinestra(iban));
    }
    return rifiutati ? 1 : 0;
}
