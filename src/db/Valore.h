#pragma once

#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <concepts>
#include <optional>
#include <variant>
#include <vector>

namespace db {

// One value bound to a statement's parameter, as the database layer binds
// it: NULL, a text, an integer, a floating-point number, exact cents, a
// date or a timestamp.
class Valore {
public:
    enum class Tipo { Nullo, Testo, Intero, Reale, Centesimi, Data, DataOra };

    Valore() = default; // NULL
    Valore(const QString &testo) : v_(testo) {}
    Valore(const char *testo) : v_(QString::fromUtf8(testo)) {}
    template <std::integral T> Valore(T intero) : v_(static_cast<qint64>(intero)) {}
    Valore(double reale) : v_(reale) {}
    Valore(Centesimi importo) : v_(importo) {}
    // An invalid date or timestamp is NULL, as the statement binds it.
    Valore(const QDate &data) {
        if (data.isValid()) v_ = data;
    }
    Valore(const QDateTime &dataOra) {
        if (dataOra.isValid()) v_ = dataOra;
    }
    template <typename T> Valore(const std::optional<T> &valore) {
        if (valore) *this = Valore(*valore);
    }
    // The value a variant holds, taken as Statement::set(QVariant) takes it.
    static Valore daVariant(const QVariant &valore);

    Tipo tipo() const { return static_cast<Tipo>(v_.index()); }
    bool nullo() const { return tipo() == Tipo::Nullo; }
    // The value itself; the type must be the one held.
    const QString &testo() const { return std::get<QString>(v_); }
    qint64 intero() const { return std::get<qint64>(v_); }
    double reale() const { return std::get<double>(v_); }
    Centesimi centesimi() const { return std::get<Centesimi>(v_); }
    const QDate &data() const { return std::get<QDate>(v_); }
    const QDateTime &dataOra() const { return std::get<QDateTime>(v_); }

    // As a literal for reading, not for running: texts between quotes with
    // quotes doubled, dates "dd/MM/yyyy", cents with a decimal point, NULL.
    QString descrizione() const;

    friend bool operator==(const Valore &, const Valore &) = default;

private:
    std::variant<std::monostate, QString, qint64, double, Centesimi, QDate, QDateTime> v_;
};

using Valori = std::vector<Valore>;

} // namespace db
