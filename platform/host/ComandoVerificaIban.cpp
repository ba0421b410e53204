// quiral verifica-iban IBAN...
//
// One line per IBAN: the IBAN as typed, a tab, the quick check of the
// installment editors ("OK" or its warning), a tab, the verification of the
// bank coordinates window ("OK" followed by ABI, CAB and CIN separated by
// tabs, or its warning). Control characters of the input are shown escaped
// ("\n", "\t", "\x01"), so that each IBAN stays on its line. Exit status 1
// when any quick check fails.

#include "Comandi.h"

#include "Argomenti.h"
#include "VerificaIban.h"
#include "Messaggi.h"

#include <QList>
#include <QStringView>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral verifica-iban IBAN...\n"
    "  una riga per IBAN: l'IBAN come scritto, il controllo rapido e la verifica completa (ABI, CAB e CIN),\n"
    "  separati da tabulazioni; esito 1 se un controllo rapido non riesce");

// The text with every control or invisible formatting character, and the
// backslash that introduces the escapes, written as an escape.
QString conControlliVisibili(const QString &testo) {
    QString visibile;
    for (const char32_t c : QStringView(testo).toUcs4()) {
        switch (c) {
        case U'\\': visibile += QStringLiteral("\\\\"); continue;
        case U'\n': visibile += QStringLiteral("\\n"); continue;
        case U'\r': visibile += QStringLiteral("\\r"); continue;
        case U'\t': visibile += QStringLiteral("\\t"); continue;
        default: break;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            visibile += c <= 0xFF ? QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'))
                                  : QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
            break;
        default:
            visibile += QString::fromUcs4(&c, 1);
        }
    }
    return visibile;
}

// The verification of the window on an IBAN typed in an empty window. The
// warning it would show becomes the answer; a question would be answered No.
QString verificaFinestra(const QString &iban) {
    MessaggiRegistrati messaggi(false);
    const TEsitoVerificaIBAN esito = VerificaIBAN(TCampiIBAN{{}, {}, {}, iban}, messaggi);
    if (esito.Valido)
        return QStringList{QStringLiteral("OK"), esito.Campi.ABI, esito.Campi.CAB, esito.Campi.CIN}.join(QLatin1Char('\t'));
    return conControlliVisibili(messaggi.testi().join(QLatin1Char(' ')));
}

} // namespace

int ComandoVerificaIban(const QStringList &lista) {
    const Argomenti a(lista, {});
    if (a.aiuto()) return mostraUso(kUso);
    if (const QString p = a.problema({}); !p.isEmpty()) return usoSbagliato(kUso, p);
    if (a.posizionali().isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca il codice IBAN"));
    bool rifiutati = false;
    for (const QString &iban : a.posizionali()) {
        const QString rapida = CheckCodiceIBAN(iban);
        rifiutati = rifiutati || !rapida.isEmpty();
        stampaRiga(stdout, conControlliVisibili(iban) + QLatin1Char('\t') +
                               (rapida.isEmpty() ? QStringLiteral("OK") : conControlliVisibili(rapida)) +
                               QLatin1Char('\t') + verificaFinestra(iban));
    }
    return rifiutati ? 1 : 0;
}
