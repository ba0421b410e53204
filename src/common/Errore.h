#pragma once

#include <QString>
#include <stdexcept>

// A failure of the module's own logic (not of the database), carrying the
// Italian text the caller shows.
class Errore : public std::runtime_error {
public:
    explicit Errore(const QString &testo) : std::runtime_error(testo.toStdString()), testo_(testo) {}
    const QString &testo() const { return testo_; }

private:
    QString testo_;
};
