#include "VerificaIban.h"

#include "Messaggi.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace {

// Country, length, bank code, branch code, check character (0 = none): one
// row per country of the IBAN registry in force.
// Lengths and positions of AZ, BH, BA, BG, CR, CY, LT and ME are those of the
// registry: the older values (AZ 29, BH 24, BA 21, BG 24, CR 21, CY 29, LT 22,
// ME 21) refuse every real IBAN of those countries. The rows from BI on are
// the registry's later countries, their bank and branch codes where their
// national BBAN formats put them; the two-digit national keys of BI, DJ and
// ST do not fit the one-character CIN and are not taken.
constexpr std::array<TNazioneIBAN, 82> kNazioni{{
    {"AL", 28, 5, 7, 8, 11, 12},
    {"AD", 24, 5, 8, 9, 12, 0},
    {"SA", 24, 5, 6, 0, 0, 0},
    {"AT", 20, 5, 9, 0, 0, 0},
    {"AZ", 28, 5, 8, 0, 0, 0},
    {"BH", 22, 5, 8, 0, 0, 0},
    {"BE", 16, 5, 7, 0, 0, 0},
    {"BA", 20, 5, 7, 8, 10, 0},
    {"BG", 22, 5, 8, 9, 12, 0},
    {"CR", 22, 5, 8, 0, 0, 0},
    {"HR", 21, 5, 11, 0, 0, 0},
    {"CY", 28, 5, 7, 8, 12, 0},
    {"DK", 18, 5, 8, 0, 0, 0},
    {"EE", 20, 5, 6, 7, 8, 0},
    {"FI", 18, 5, 10, 0, 0, 0},
    {"FR", 27, 5, 9, 10, 14, 0},
    {"GE", 22, 5, 6, 0, 0, 0},
    {"DE", 22, 5, 12, 0, 0, 0},
    {"GI", 23, 5, 8, 0, 0, 0},
    {"GR", 27, 5, 7, 8, 11, 0},
    {"GL", 18, 5, 8, 0, 0, 0},
    {"IE", 22, 5, 8, 9, 14, 0},
    {"IS", 26, 5, 8, 9, 10, 0},
    {"FO", 18, 5, 8, 0, 0, 0},
    {"MU", 30, 5, 8, 9, 10, 0},
    {"IL", 23, 5, 7, 8, 10, 0},
    {"IT", 27, 6, 10, 11, 15, 5},
    {"KZ", 20, 5, 7, 0, 0, 0},
    {"KW", 30, 5, 8, 0, 0, 0},
    {"LV", 21, 5, 8, 0, 0, 0},
    {"LB", 28, 5, 8, 0, 0, 0},
    {"LI", 21, 5, 9, 0, 0, 0},
    {"LT", 20, 5, 9, 0, 0, 0},
    {"LU", 20, 5, 7, 0, 0, 0},
    {"MK", 19, 5, 7, 0, 0, 0},
    {"MT", 31, 5, 8, 9, 13, 0},
    {"MR", 27, 5, 9, 10, 14, 0},
    {"MD", 24, 5, 6, 0, 0, 0},
    {"ME", 22, 5, 7, 0, 0, 0},
    {"NO", 15, 5, 8, 0, 0, 0},
    {"NL", 18, 5, 8, 0, 0, 0},
    {"PL", 28, 5, 7, 8, 11, 0},
    {"PT", 25, 5, 12, 0, 0, 0},
    {"MC", 27, 5, 9, 10, 14, 0},
    {"GB", 22, 5, 8, 9, 14, 0},
    {"CZ", 24, 5, 8, 9, 14, 0},
    {"DO", 28, 5, 8, 0, 0, 0},
    {"SM", 27, 6, 10, 11, 15, 5},
    {"RO", 24, 5, 8, 0, 0, 0},
    {"RS", 22, 5, 7, 0, 0, 0},
    {"ES", 24, 5, 8, 9, 12, 0},
    {"CH", 21, 5, 9, 0, 0, 0},
    {"HU", 28, 5, 7, 8, 11, 0},
    {"BR", 29, 5, 12, 13, 17, 0},
    {"GT", 28, 5, 8, 0, 0, 0},
    {"JO", 30, 5, 8, 0, 0, 0},
    {"XK", 20, 5, 8, 0, 0, 0},
    {"PK", 24, 5, 8, 0, 0, 0},
    {"PS", 29, 5, 8, 0, 0, 0},
    {"QA", 29, 5, 8, 0, 0, 0},
    {"SK", 24, 5, 8, 0, 0, 0},
    {"SI", 19, 5, 6, 7, 9, 0},
    {"SE", 24, 5, 7, 0, 0, 0},
    {"TL", 23, 5, 7, 0, 0, 0},
    {"TN", 24, 5, 6, 7, 9, 0},
    {"TR", 26, 5, 9, 0, 0, 0},
    {"AE", 23, 5, 7, 0, 0, 0},
    {"VG", 24, 5, 8, 0, 0, 0},
    {"BI", 27, 5, 9, 10, 14, 0},
    {"BY", 28, 5, 8, 0, 0, 0},
    {"DJ", 27, 5, 9, 10, 14, 0},
    {"EG", 29, 5, 8, 9, 12, 0},
    {"IQ", 23, 5, 8, 9, 11, 0},
    {"LC", 32, 5, 8, 0, 0, 0},
    {"LY", 25, 5, 7, 8, 10, 0},
    {"RU", 33, 5, 13, 14, 18, 0},
    {"SC", 31, 5, 10, 11, 12, 0},
    {"SD", 18, 5, 6, 0, 0, 0},
    {"ST", 25, 5, 8, 9, 12, 0},
    {"SV", 28, 5, 8, 0, 0, 0},
    {"UA", 29, 5, 10, 0, 0, 0},
    {"VA", 22, 5, 7, 0, 0, 0},
}};

bool cifra(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool maiuscola(QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }
bool minuscola(QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; }

// Only a to z become capitals: any other character is refused by the checks
// anyway and must reach the message as the user wrote it (a general upper-case
// mapping would also turn "ß" into the valid "SS").
QString maiuscoleAscii(const QString &testo) {
    QString s = testo;
    for (QChar &c : s)
        if (minuscola(c)) c = QChar(c.unicode() - u'a' + u'A');
    return s;
}

bool soloCifre(const QString &s) {
    for (QChar c : s)
        if (!cifra(c)) return false;
    return true;
}

bool soloCifreEMaiuscole(const QString &s) {
    for (QChar c : s)
        if (!cifra(c) && !maiuscola(c)) return false;
    return true;
}

// ISO 7064 MOD 97-10 as IBANs use it: the first four characters go to the
// end, each letter counts as two digits (A = 10 ... Z = 35) and the digit
// string is reduced modulo 97 one digit at a time, which gives the same
// remainder as reducing it in pieces and never overflows. Any character other
// than a digit or a capital makes the whole check fail (no remainder).
std::optional<int> resto97(QStringView iban) {
    int resto = 0;
    auto aggiungi = [&resto](QChar c) {
        if (cifra(c)) {
            resto = (resto * 10 + (c.unicode() - u'0')) % 97;
            return true;
        }
        if (maiuscola(c)) {
            resto = (resto * 100 + (c.unicode() - u'A' + 10)) % 97;
            return true;
        }
        return false;
    };
    const qsizetype testa = std::min<qsizetype>(4, iban.size());
    for (qsizetype i = testa; i < iban.size(); ++i)
        if (!aggiungi(iban[i])) return std::nullopt;
    for (qsizetype i = 0; i < testa; ++i)
        if (!aggiungi(iban[i])) return std::nullopt;
    return resto;
}

// Length of the account part of an Italian BBAN.
constexpr int kLunghezzaConto = 12;

// The account number in its 12-character form, empty when malformed.
QString contoItaliano(const QString &conto) {
    const QString c = maiuscoleAscii(conto);
    if (c.isEmpty() || c.size() > kLunghezzaConto || !soloCifreEMaiuscole(c)) return {};
    return c.rightJustified(kLunghezzaConto, QLatin1Char('0'));
}

bool abiOCabValido(const QString &codice) { return codice.size() == 5 && soloCifre(codice); }

// Italy and San Marino: the IBANs whose parts are ABI, CAB, CIN and account.
bool coordinateItaliane(QStringView sigla) { return sigla == u"IT" || sigla == u"SM"; }

} // namespace

std::span<const TNazioneIBAN> NazioniIBAN() { return kNazioni; }

const TNazioneIBAN *CercaNazioneIBAN(QStringView sigla) {
    if (sigla.size() != 2) return nullptr;
    for (const TNazioneIBAN &n : kNazioni)
        if (sigla == QLatin1StringView(n.Sigla, 2)) return &n;
    return nullptr;
}

QString CheckCodiceIBAN(const QString &iban) {
    const QString s = maiuscoleAscii(iban);

    qsizetype caratteri = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())) ++caratteri;
    if (caratteri < 5) return QStringLiteral("Codice IBAN errato: la lunghezza minima è di 5 caratteri");

    for (qsizetype i = 0; i < s.size(); ++i) {
        if (cifra(s[i]) || maiuscola(s[i])) continue;
        // A character outside the basic plane is shown whole, not as half a pair.
        const qsizetype n = (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
        return QStringLiteral("Codice IBAN errato: il carattere \"") + s.mid(i, n) + QStringLiteral("\" non èvalido");
    }

    if (!maiuscola(s[0]) || !maiuscola(s[1]))
        return QStringLiteral("Codice IBAN errato: i primi 2 caratteri devono essere lettere");
    if (!cifra(s[2]) || !cifra(s[3]))
        return QStringLiteral("Codice IBAN errato: i caratteri 3 e 4 devono essere numeri");

    if (resto97(s) != 1) return QStringLiteral("Codice IBAN errato");
    return {};
}

std::optional<TComponentiIBAN> ScomponiIBAN(const QString &iban) {
    QString s = maiuscoleAscii(iban);
    s.remove(QLatin1Char(' '));
    const TNazioneIBAN *n = CercaNazioneIBAN(QStringView(s).left(2));
    if (!n) return std::nullopt;

    auto parte = [&s](int da, int a) { return da == 0 ? QString() : s.mid(da - 1, a - da + 1); };
    TComponentiIBAN c;
    c.Banca = parte(n->BancaDa, n->BancaA);
    c.Sportello = parte(n->SportelloDa, n->SportelloA);
    c.Controllo = parte(n->Controllo, n->Controllo);
    if (coordinateItaliane(QStringView(s).left(2))) c.Conto = parte(16, 27);
    return c;
}

QString ControllaIBANNazione(const QString &iban) {
    const TNazioneIBAN *n = CercaNazioneIBAN(QStringView(iban).left(2));
    if (!n) return QStringLiteral("Non riconosciuta la sigla nazione");
    if (iban.size() != n->Lunghezza)
        return QStringLiteral("Non rispettata la lunghezza corretta (") + QString::number(n->Lunghezza) +
               QLatin1Char(')');
    if (resto97(iban) != 1) return QStringLiteral("Codice non valido");
    return {};
}

TEsitoVerificaIBAN VerificaIBAN(const TCampiIBAN &campi, Messaggi &messaggi) {
    TEsitoVerificaIBAN esito;
    esito.Campi = campi;
    if (campi.IBAN.isEmpty()) return esito;

    // The field shows capitals; an IBAN stored in lower case is checked and
    // rewritten the same way as one typed in the field.
    QString iban = maiuscoleAscii(campi.IBAN);
    iban.remove(QLatin1Char(' '));
    esito.Campi.IBAN = iban;

    const QString avviso = ControllaIBANNazione(iban);
    if (!avviso.isEmpty()) {
        messaggi.avviso(avviso);
        esito.Avviso = avviso;
        return esito;
    }

    const TComponentiIBAN parti = ScomponiIBAN(iban).value();
    // Only an Italian or San Marino IBAN carries an ABI, a CAB and a CIN that
    // fields of other values can contradict. A foreign IBAN's codes (of other
    // lengths and shapes, which the installment keeps cut to its columns)
    // replace them without a question: a valid foreign IBAN is never lost to
    // a refused replacement.
    const bool diversi = coordinateItaliane(QStringView(iban).left(2)) &&
                         ((!campi.ABI.isEmpty() && campi.ABI != parti.Banca) ||
                         (!campi.CAB.isEmpty() && campi.CAB != parti.Sportello) ||
                         (!campi.CIN.isEmpty() && campi.CIN != parti.Controllo));
    if (diversi &&
        !messaggi.domanda(QStringLiteral("Vuoi sostituire i dati di ABI, CAB e CIN ricavati dal codice IBAN inserito?"))) {
        esito.Campi.IBAN.clear();
        return esito;
    }

    esito.Campi.ABI = parti.Banca;
    esito.Campi.CAB = parti.Sportello;
    esito.Campi.CIN = parti.Controllo;
    esito.Valido = true;
    return esito;
}

QString CalcolaCIN(const QString &abi, const QString &cab, const QString &conto) {
    const QString c = contoItaliano(conto);
    if (!abiOCabValido(abi) || !abiOCabValido(cab) || c.isEmpty()) return {};

    // Odd positions (1st, 3rd ...) weigh by this table, indexed by the digit
    // or by the letter's place in the alphabet; even positions weigh by the
    // index itself.
    static constexpr std::array<int, 26> kDispari{1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                                  20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    const QString bban = abi + cab + c;
    int somma = 0;
    for (qsizetype i = 0; i < bban.size(); ++i) {
        const QChar ch = bban[i];
        const int indice = cifra(ch) ? ch.unicode() - u'0' : ch.unicode() - u'A';
        somma += (i % 2 == 0) ? kDispari[static_cast<size_t>(indice)] : indice;
    }
    return QString(QChar(u'A' + somma % 26));
}

QString CalcolaCifreControlloIBAN(const QString &nazione, const QString &bban) {
    const QString n = maiuscoleAscii(nazione);
    const QString b = maiuscoleAscii(bban);
    if (n.size() != 2 || !maiuscola(n[0]) || !maiuscola(n[1])) return {};
    if (b.isEmpty() || !soloCifreEMaiuscole(b)) return {};
    const int resto = resto97(QString(n + QStringLiteral("00") + b)).value();
    return QStringLiteral("%1").arg(98 - resto, 2, 10, QLatin1Char('0'));
}

QString CostruisciIBANItaliano(const QString &abi, const QString &cab, const QString &conto, const QString &cin) {
    QString controllo;
    if (cin.isEmpty()) {
        controllo = CalcolaCIN(abi, cab, conto);
    } else {
        controllo = maiuscoleAscii(cin);
        if (controllo.size() != 1 || !maiuscola(controllo[0])) return {};
        if (CalcolaCIN(abi, cab, conto).isEmpty()) return {};
    }
    if (controllo.isEmpty()) return {};
    const QString bban = controllo + abi + cab + contoItaliano(conto);
    return QStringLiteral("IT") + CalcolaCifreControlloIBAN(QStringLiteral("IT"), bban) + bban;
}
