#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class FileIni;
class Messaggi;
namespace db {
class Connection;
class DbError;
} // namespace db

// Finds and opens a database file through the "dati.ini" beside it: a
// server and alias, a server and the database folder on it, a network share
// given as a drive letter or as a named share with its path on the server,
// or the file itself. When "dati.ini" names a server only that server is
// tried. A company database is never created by opening it; the users
// database may be created where it is missing.
class ApertoreDatabase {
public:
    // Asks for the server's name and drive letter; false when cancelled.
    using RichiestaServer = std::function<bool(QString &server, QString &lettera)>;

    ApertoreDatabase(Messaggi &messaggi, QString password, RichiestaServer chiediServer = {});

    // Opens an existing database; a missing one is a failure. Directory ends
    // with its separator ("/" locally, "\" for network paths); an empty file
    // name means "archivio.fdb".
    bool ApriDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione);
    // The same, but a database missing at a file path (locally or on a
    // server, never behind an alias) is created and receives the DDL script
    // (when not empty).
    bool ApriOCreaDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione,
                           const QString &schemaSeCreato);

    // The targets tried, in order, by the last opening.
    const QStringList &tentativi() const { return tentativi_; }
    // Why the last opening failed, in Italian and followed by the server's
    // own text; empty after a success and when the opener has already told
    // the user everything it knows (the share advice, no server given).
    const QString &motivoErrore() const { return motivo_; }

    // "\\SRV\D\Gest\" -> "SRV:D:\Gest\"; a named share uses "Percorso Nel
    // Server". False (after the share advice) when a named share has no path.
    bool ConvertiPercorsoRete(const QString &percorso, const QString &percorsoNelServer, QString &risultato,
                              bool &condivisioneNominata);

    // Reads "Nome Server" and "Lettera Disco Server" from the INI; when the
    // server is missing asks for both and writes them back.
    QString ChiediServerDatabase(const QString &fileIni, QString &lettera);

private:
    bool apri(const QString &directory, const QString &nomeFile, db::Connection &connessione, const QString *schema);
    // 'server' is empty for a file opened in-process; 'schema' is null when
    // the target must not be created.
    bool connetti(db::Connection &connessione, const QString &target, const QString &server, const QString *schema);
    bool crea(db::Connection &connessione, const QString &target, const QString &server, const QString &schema);
    QString descrivi(const db::DbError &errore, const QString &target, const QString &server) const;
    void rifiutaChiave(const QString &chiave, const QString &valore);
    // False, with the reason in motivo_, for a dati.ini that is there but
    // cannot be read, holds a line that is neither a section nor a key, or
    // holds a key outside its section [CONFIG].
    bool datiIniComprensibile(const FileIni &ini);

    Messaggi &messaggi_;
    QString password_;
    RichiestaServer chiediServer_;
    QStringList tentativi_;
    QString motivo_;
    bool creazioneLocaleFallita_ = false;
};
