/*
 * Converts a QVariant into a Valore and renders a Valore as text meant for reading.
 */
#include "Valore.h"

namespace db {

Valore Valore::daVariant(const QVariant &valore) {
    if (valore.isNull()) return {};
    // Bool and the listed integer types become qint64, with true read as 1. Other numeric types,
    // such as unsigned 64-bit, fall to the default branch and become text.
    switch (valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return Valore(valore.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Valore(valore.toDouble());
    case QMetaType::QDate:
        return Valore(valore.toDate());
    case QMetaType::QDateTime:
        return Valore(valore.toDateTime());
    default:
        return Valore(valore.toString());
    }
}

QString Valore::descrizione() const {
    switch (tipo()) {
    case Tipo::Nullo:
        return QStringLiteral("NULL");
    case Tipo::Testo: {
        QString t = testo();
        // Doubles embedded quotes: O'Neil becomes 'O''Neil'.
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    case Tipo::Intero:
        return QString::number(intero());
    case Tipo::Reale:
        // The value is printed with 15 significant digits.
        return QString::number(reale(), 'g', 15);
    case Tipo::Centesimi: {
        const qint64 c = centesimi().valore();
        // The sign is written apart from the absolute value, so -5 cents gives "-0.05" and not
        // "0.-5"; -1234 gives "-12.34".
        const qint64 assoluto = c < 0 ? -c : c;
        return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(assoluto / 100) + QLatin1Char('.') +
               QString::number(assoluto % 100).rightJustified(2, QLatin1Char('0'));
    }
    case Tipo::Data:
        return data().toString(QStringLiteral("dd/MM/yyyy"));
    case Tipo::DataOra:
        return dataOra().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return {};
}

} // namespace db
