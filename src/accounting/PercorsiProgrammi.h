#pragma once

#include <QString>

namespace db {
class Connection;
}

// The paths of the export files of the suite's programs (table
// PERCORSIPROGRAMMI): one path for each user (or for every user, -1), program
// and file name. Failures are thrown as Errore with the Italian text to show;
// database failures keep their own words after the message.
class TPercorsiProgrammi {
public:
    static constexpr int kTuttiGliUtenti = -1;

    explicit TPercorsiProgrammi(db::Connection &ditta) : ditta_(ditta) {}

    // The stored path; refused when none is stored.
    QString Percorso(int utente, int programma, const QString &nome);
    // Stores the path (an empty one removes it).
    void ImpostaPercorso(int utente, int programma, const QString &nome, const QString &percorso);
    // The stored path of a file that exists; refused when it does not.
    QString FileEsistente(int utente, int programma, const QString &nome);

private:
    db::Connection &ditta_;
};
