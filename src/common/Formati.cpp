/*
 * Converts dates, amounts and numbers between their values and the Italian text form, in both
 * directions. Amounts go through integer cents only, with no double. The CSV writers and the
 * terminal cleaner share one test for control characters and replace those characters with U+FFFD.
 * impostaFormatiModulo sets the Qt default locale that Qt's own formatting elsewhere relies on.
 */
#include "Formati.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace formati {

namespace {
const QChar kAccento(0x00B4);
}

void impostaFormatiModulo() {
    QLocale italiano(QLocale::Italian, QLocale::Italy);
    // The number options are reset to the defaults, so none carried over from an earlier locale
    // remain in force.
    italiano.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(italiano);
}

QString data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

std::optional<QDate> leggiData(const QString &testo) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(testo);
    if (!m.hasMatch()) return std::nullopt;
    int anno = m.captured(3).toInt();
    // Two-digit years pivot at 50: "49" becomes 2049 and "50" becomes 1950.
    if (m.captured(3).size() == 2) anno += anno < 50 ? 2000 : 1900;
    const QDate d(anno, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern accepts any one- or two-digit day and month, so QDate is what rejects 31/02 or
    // 13/01.
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool dataAmmessa(const QDate &d) {
    return d.isValid() && d.year() >= kPrimoAnnoAmmesso && d.year() <= kUltimoAnnoAmmesso;
}

QString intervalloDateAmmesse() {
    return QStringLiteral("dal ") + data(QDate(kPrimoAnnoAmmesso, 1, 1)) + QStringLiteral(" al ") +
           data(QDate(kUltimoAnnoAmmesso, 12, 31));
}

QString importo(Centesimi valore, bool separatoreMigliaia) {
    const qint64 centesimi = valore.valore();
    const bool negativo = centesimi < 0;
    // The absolute value is taken in unsigned arithmetic, so the most negative qint64 does not
    // overflow when negated.
    const quint64 assoluto = negativo ? static_cast<quint64>(-(centesimi + 1)) + 1 : static_cast<quint64>(centesimi);
    QString interi = QString::number(assoluto / 100);
    if (separatoreMigliaia)
        for (int i = static_cast<int>(interi.size()) - 3; i > 0; i -= 3) interi.insert(i, QLatin1Char('.'));
    QString s = interi + QLatin1Char(',') + QString::number(assoluto % 100).rightJustified(2, QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + s : s;
}

std::optional<Centesimi> leggiImporto(const QString &testo) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)?(?:,(\\d*))?\\s*$"));
    const auto m = re.match(testo);
    // Every group of the pattern is optional, so a sign alone, "," or blank text also matches and
    // is refused here.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    QString interi = m.captured(2);
    interi.remove(QLatin1Char('.'));
    QString decimali = m.captured(3);
    while (decimali.size() > 2 && decimali.endsWith(QLatin1Char('0'))) decimali.chop(1);
    if (decimali.size() > 2) return std::nullopt;
    // With at most 16 integer digits, interi × 100 stays below 10^18, inside qint64.
    if (interi.size() > 16) return std::nullopt;
    // A single decimal is a tenth: "5" is padded to "50".
    qint64 valore = interi.toLongLong() * 100 + decimali.leftJustified(2, QLatin1Char('0')).toLongLong();
    return Centesimi(m.captured(1) == QLatin1String("-") ? -valore : valore);
}

QString limitiImporti() {
    return QStringLiteral("da ") + importo(Centesimi(-Centesimi::kMassimoArchivio)) + QStringLiteral(" a ") +
           importo(Centesimi(Centesimi::kMassimoArchivio));
}

QString numero(double valore, int decimali) {
    QString s = QString::number(valore, 'f', decimali);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A small negative value rounds to "-0", which is written as "0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString interoMigliaia(qint64 valore) {
    const QString cifre = QString::number(valore < 0 ? -static_cast<quint64>(valore) : static_cast<quint64>(valore));
    QString s;
    for (qsizetype i = 0; i < cifre.size(); ++i) {
        // A point goes before each digit whose remaining count (itself included) is a multiple of
        // three: "12345" becomes "12.345".
        if (i > 0 && (cifre.size() - i) % 3 == 0) s += QLatin1Char('.');
        s += cifre.at(i);
    }
    return valore < 0 ? QLatin1Char('-') + s : s;
}

std::optional<double> leggiNumero(const QString &testo) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)?(,\\d*)?\\s*$"));
    if (!re.match(testo).hasMatch() || testo.trimmed().isEmpty()) return std::nullopt;
    QString s = testo.trimmed();
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

namespace {
bool controllo(QChar c) {
    const char16_t u = c.unicode();
    // C0 controls, DEL and the C1 range all count, so tabs, line breaks and escapes are all
    // caught.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}
const QChar kSostituto(0xFFFD);
} // namespace

bool haCaratteriDiControllo(const QString &testo) {
    return std::any_of(testo.begin(), testo.end(), controllo);
}

QString senzaCaratteriDiControllo(const QString &testo, bool tabulazioni) {
    QString t = testo;
    for (QChar &c : t)
        if (controllo(c) && c != QLatin1Char('\n') && c != QLatin1Char('\r') && !(tabulazioni && c == QLatin1Char('\t')))
            c = kSostituto;
    return t;
}

QString campoCsv(const QString &testo) {
    QString t = testo;
    for (QChar &c : t)
        if (controllo(c) && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = kSostituto;
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t;
}

QString rigaCsv(const QStringList &campi) {
    QStringList l;
    l.reserve(campi.size());
    for (const QString &c : campi) l << campoCsv(c);
    return l.join(QLatin1Char(';'));
}

QString apiciInAccenti(const QString &testo) {
    QString s = testo;
    s.replace(QLatin1Char('\''), kAccento);
    return s;
}

QString accentiInApici(const QString &testo) {
    QString s = testo;
    s.replace(kAccento, QLatin1Char('\''));
    return s;
}

} // namespace formati
