/*
 * Packs the values of one row into a byte array and reads single cells back from it. Each cell is
 * a one-byte Etichetta tag followed by a fixed-size raw value, or, for texts and other types, by a
 * four-byte length and that many bytes. A NULL is the tag alone. Reading a cell walks the tags of
 * the cells before it, using lunghezza to skip each one.
 */
#include "RigaCompatta.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <cstring>

namespace griglia {

namespace {

enum Etichetta : char { Nullo, Intero, Reale, Data, DataOra, Booleano, Testo, Altro };

// Copies the value's bytes as they lie in memory, in host byte order, which is how leggiGrezzo
// reads them back.
template <typename T> void scriviGrezzo(QByteArray &riga, T valore) {
    riga.append(reinterpret_cast<const char *>(&valore), sizeof(T));
}

template <typename T> T leggiGrezzo(const char *p) {
    T valore;
    // memcpy lets a value be read at any offset, because packed fields are not aligned.
    std::memcpy(&valore, p, sizeof(T));
    return valore;
}

void scriviBlocco(QByteArray &riga, Etichetta etichetta, const QByteArray &byte) {
    riga.append(etichetta);
    scriviGrezzo<quint32>(riga, static_cast<quint32>(byte.size()));
    riga.append(byte);
}

// Bytes a field takes after its tag.
qsizetype lunghezza(Etichetta etichetta, const char *dopo) {
    switch (etichetta) {
    case Nullo: return 0;
    case Intero:
    case Reale:
    case Data: return 8;
    case DataOra: return 12;
    case Booleano: return 1;
    case Testo:
    // The length counts the four-byte prefix plus the bytes it gives, so the text "ab" takes 4 + 2
    // = 6.
    case Altro: return 4 + static_cast<qsizetype>(leggiGrezzo<quint32>(dopo));
    }
    return 0;
}

} // namespace

void AggiungiCella(QByteArray &riga, const QVariant &valore) {
    if (!valore.isValid()) {
        riga.append(Nullo);
        return;
    }
    switch (valore.typeId()) {
    case QMetaType::LongLong:
        riga.append(Intero);
        scriviGrezzo<qint64>(riga, valore.toLongLong());
        return;
    case QMetaType::Double:
        riga.append(Reale);
        scriviGrezzo<double>(riga, valore.toDouble());
        return;
    case QMetaType::QDate:
        riga.append(Data);
        // A date is kept as its Julian day number.
        scriviGrezzo<qint64>(riga, valore.toDate().toJulianDay());
        return;
    case QMetaType::QDateTime: {
        // Date-times are read as a local date and time of day.
        const QDateTime dt = valore.toDateTime();
        riga.append(DataOra);
        scriviGrezzo<qint64>(riga, dt.date().toJulianDay());
        // A date-time takes 8 bytes of Julian day and 4 bytes of milliseconds since midnight. An
        // invalid time is stored as -1, so it comes back invalid.
        scriviGrezzo<qint32>(riga, dt.time().isValid() ? dt.time().msecsSinceStartOfDay() : -1);
        return;
    }
    case QMetaType::Bool:
        riga.append(Booleano);
        riga.append(valore.toBool() ? '\1' : '\0');
        return;
    case QMetaType::QString:
        scriviBlocco(riga, Testo, valore.toString().toUtf8());
        return;
    default: {
        QByteArray byte;
        QDataStream s(&byte, QIODevice::WriteOnly);
        s << valore;
        scriviBlocco(riga, Altro, byte);
        return;
    }
    }
}

QVariant LeggiCella(const QByteArray &riga, int campo) {
    if (campo < 0) return {};
    const char *p = riga.constData();
    const char *fine = p + riga.size();
    // For example, the row Nullo, Intero 5, Testo "ab" is 17 bytes long. Field 1 starts at offset
    // 1 and field 2 at offset 10, after skipping 1 and then 9 bytes, so each read walks all
    // preceding fields.
    for (int i = 0; i < campo; ++i) {
        if (p >= fine) return {};
        const auto etichetta = static_cast<Etichetta>(*p);
        p += 1 + lunghezza(etichetta, p + 1);
    }
    if (p >= fine) return {};
    const auto etichetta = static_cast<Etichetta>(*p++);
    switch (etichetta) {
    case Nullo: return {};
    case Intero: return QVariant(leggiGrezzo<qint64>(p));
    case Reale: return QVariant(leggiGrezzo<double>(p));
    case Data: return QVariant(QDate::fromJulianDay(leggiGrezzo<qint64>(p)));
    case DataOra: {
        const qint32 ms = leggiGrezzo<qint32>(p + 8);
        return QVariant(QDateTime(QDate::fromJulianDay(leggiGrezzo<qint64>(p)),
                                  ms < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(ms)));
    }
    case Booleano: return QVariant(*p != '\0');
    case Testo: return QVariant(QString::fromUtf8(p + 4, static_cast<qsizetype>(leggiGrezzo<quint32>(p))));
    case Altro: {
        QVariant v;
        // fromRawData reads the bytes in place, without copying them.
        QDataStream s(QByteArray::fromRawData(p + 4, static_cast<qsizetype>(leggiGrezzo<quint32>(p))));
        s >> v;
        return v;
    }
    }
    return {};
}

} // namespace griglia
