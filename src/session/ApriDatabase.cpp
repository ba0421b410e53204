#include "ApriDatabase.h"

#include "FileIni.h"
#include "Messaggi.h"

#include <Connection.h>
#include <DbError.h>
#include <Schema.h>

namespace {
const QString kSezione = QStringLiteral("CONFIG");
const QString kDoppioBackslash = QStringLiteral("\\\\");
} // namespace

ApertoreDatabase::ApertoreDatabase(Messaggi &messaggi, QString password, RichiestaServer chiediServer)
    : messaggi_(messaggi), password_(std::move(password)), chiediServer_(std::move(chiediServer)) {}

bool ApertoreDatabase::connetti(db::Connection &connessione, const QString &target, const QString &schemaSeCreato) {
    tentativi_ << target;
    // A Windows share path cannot be reached from here: the engine would
    // take it for a relative file name and create a stray database in the
    // working folder.
    if (target.startsWith(kDoppioBackslash)) return false;
    try {
        connessione.attach(target, QStringLiteral("SYSDBA"), password_);
        return true;
    } catch (const db::DbError &) {
    }
    try {
        connessione.create(target, QStringLiteral("SYSDBA"), password_, 4096);
    } catch (const db::DbError &) {
        return false;
    }
    if (!schemaSeCreato.isEmpty()) {
        try {
            db::applicaScript(connessione, schemaSeCreato);
        } catch (const db::DbError &e) {
            connessione.detach();
            messaggi_.errore(e.messaggio());
            return false;
        }
    }
    messaggi_.messaggio(QStringLiteral("Effettuata creazione data base"));
    return true;
}

bool ApertoreDatabase::ApriDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione,
                                    const QString &schemaSeCreato) {
    tentativi_.clear();
    const QString file = nomeFile.isEmpty() ? QStringLiteral("archivio.fdb") : nomeFile;
    const FileIni ini(directory + QStringLiteral("dati.ini"));
    const QString server = ini.valore(kSezione, QStringLiteral("Nome Server"));
    const QString alias = ini.valore(kSezione, QStringLiteral("Alias"));
    const QString percorsoDatabase = ini.valore(kSezione, QStringLiteral("PercorsoDatabase"));

    if (!server.isEmpty() && !alias.isEmpty()) {
        if (connetti(connessione, server + QLatin1Char(':') + alias, schemaSeCreato)) return true;
    }
    QString dir = directory;
    bool condivisioneNominata = false;
    if (!percorsoDatabase.isEmpty()) {
        dir = kDoppioBackslash + server + QLatin1Char('\\') + percorsoDatabase;
        if (!dir.endsWith(QLatin1Char('\\'))) dir += QLatin1Char('\\');
        return connetti(connessione, dir + file, schemaSeCreato);
    }
    if (dir.contains(kDoppioBackslash)) {
        QString convertito;
        if (!ConvertiPercorsoRete(dir, ini.valore(kSezione, QStringLiteral("Percorso Nel Server")), convertito,
                                  condivisioneNominata))
            return false;
        dir = convertito;
    }
    if (connetti(connessione, dir + file, schemaSeCreato)) return true;
    if (condivisioneNominata) {
        messaggi_.messaggio(QStringLiteral("Errore: nonostante le configurazioni, il particolare percorso di rete sta "
                                           "rendendo impossibile l'attivazione del database"));
        return false;
    }
    QString lettera;
    const QString nomeServer = ChiediServerDatabase(directory + QStringLiteral("dati.ini"), lettera);
    if (nomeServer.isEmpty()) {
        messaggi_.messaggio(QStringLiteral("Apertura / creazione del database non riuscita!"));
        return false;
    }
    // The path as given, its drive letter replaced by the server's.
    QString percorso = directory + file;
    if (!lettera.isEmpty() && !percorso.isEmpty()) percorso[0] = lettera[0];
    return connetti(connessione, nomeServer + QLatin1Char(':') + percorso, schemaSeCreato);
}

bool ApertoreDatabase::ConvertiPercorsoRete(const QString &percorso, const QString &percorsoNelServer,
                                            QString &risultato, bool &condivisioneNominata) {
    // \\computer\share\rest: the computer lies between the leading pair of
    // backslashes and the third one, the share between the third and fourth.
    const qsizetype inizio = percorso.indexOf(kDoppioBackslash);
    const qsizetype dopoComputer = percorso.indexOf(QLatin1Char('\\'), inizio + 2);
    const QString computer = percorso.mid(inizio + 2, dopoComputer < 0 ? -1 : dopoComputer - inizio - 2);
    qsizetype dopoShare = dopoComputer < 0 ? -1 : percorso.indexOf(QLatin1Char('\\'), dopoComputer + 1);
    const QString share = dopoComputer < 0 ? QString()
                                           : percorso.mid(dopoComputer + 1, dopoShare < 0 ? -1 : dopoShare - dopoComputer - 1);
    const QString resto = dopoShare < 0 ? QStringLiteral("\\") : percorso.mid(dopoShare);
    condivisioneNominata = false;
    if (share.size() == 1) {
        risultato = computer + QLatin1Char(':') + share + QLatin1Char(':') + resto;
        return true;
    }
    condivisioneNominata = true;
    if (!percorsoNelServer.isEmpty()) {
        risultato = computer + QLatin1Char(':') + percorsoNelServer;
        return true;
    }
    messaggi_.messaggio(QStringLiteral("Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - ") +
                        share +
                        QStringLiteral(" - e non con la lettera che lo identifica. Si consiglia di correggere la "
                                       "condivisione oppure ") +
                        QStringLiteral("di correggere manualmente la sezione Percorso Nel Server nel file Dati.ini "
                                       "accanto al database"));
    return false;
}

QString ApertoreDatabase::ChiediServerDatabase(const QString &fileIni, QString &lettera) {
    FileIni ini(fileIni);
    QString server = ini.valore(kSezione, QStringLiteral("Nome Server"));
    lettera = ini.valore(kSezione, QStringLiteral("Lettera Disco Server"));
    if (!server.isEmpty()) return server;
    messaggi_.messaggio(QStringLiteral("Non trovato dati.ini"));
    QString nome, disco;
    if (!chiediServer_ || !chiediServer_(nome, disco) || nome.trimmed().isEmpty()) {
        lettera.clear();
        return {};
    }
    server = nome.trimmed();
    lettera = disco.trimmed();
    ini.scrivi(kSezione, QStringLiteral("Nome Server"), server);
    if (!lettera.isEmpty()) ini.scrivi(kSezione, QStringLiteral("Lettera Disco Server"), lettera);
    return server;
}
