#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Messaggi;
namespace db {
class Connection;
}

// Finds and opens a database file through the "dati.ini" beside it: a
// server and alias, a network share, a named share with its path on the
// server, or the file itself; a database missing at a reachable target is
// created.
class ApertoreDatabase {
public:
    // Asks for the server's name and drive letter; false when cancelled.
    using RichiestaServer = std::function<bool(QString &server, QString &lettera)>;

    ApertoreDatabase(Messaggi &messaggi, QString password, RichiestaServer chiediServer = {});

    // Directory ends with its separator ("/" locally, "\" for network
    // paths); an empty file name means "archivio.fdb". A database created
    // here receives the given DDL script (when not empty).
    bool ApriDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione,
                      const QString &schemaSeCreato = {});

    // The targets tried, in order, by the last ApriDatabase.
    const QStringList &tentativi() const { return tentativi_; }

    // "\\SRV\D\Gest\" -> "SRV:D:\Gest\"; a named share uses "Percorso Nel
    // Server". False (after the share advice) when a named share has no path.
    bool ConvertiPercorsoRete(const QString &percorso, const QString &percorsoNelServer, QString &risultato,
                              bool &condivisioneNominata);

    // Reads "Nome Server" and "Lettera Disco Server" from the INI; when the
    // server is missing asks for both and writes them back.
    QString ChiediServerDatabase(const QString &fileIni, QString &lettera);

private:
    bool connetti(db::Connection &connessione, const QString &target, const QString &schemaSeCreato);

    Messaggi &messaggi_;
    QString password_;
    RichiestaServer chiediServer_;
    QStringList tentativi_;
};
