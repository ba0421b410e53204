#include "ApriDatabase.h"

#include "FileIni.h"
#include "Messaggi.h"

#include <Connection.h>
#include <DbError.h>
#include <Schema.h>

#include <QFile>
#include <QFileInfo>

namespace {
const QString kSezione = QStringLiteral("CONFIG");
const QString kDoppioBackslash = QStringLiteral("\\\\");

bool percorsoDiRete(const QString &valore) {
    return valore.startsWith(kDoppioBackslash) || valore.startsWith(QStringLiteral("//"));
}

// A folder as the server spells it, ended by its own separator.
QString conSeparatore(const QString &cartella) {
    if (cartella.endsWith(QLatin1Char('/')) || cartella.endsWith(QLatin1Char('\\'))) return cartella;
    const bool windows = cartella.contains(QLatin1Char('\\')) && !cartella.contains(QLatin1Char('/'));
    return cartella + QLatin1Char(windows ? '\\' : '/');
}

// A path with a drive ("C:\...") takes the server's drive letter; other
// paths have none to replace.
QString conLettera(QString percorso, const QString &lettera) {
    if (!lettera.isEmpty() && percorso.size() >= 2 && percorso[0].isLetter() && percorso[1] == QLatin1Char(':'))
        percorso[0] = lettera[0];
    return percorso;
}

// The engine's codes for the failures of an attachment that the user is
// told about in words of their own.
constexpr long kErroreRete = 335544721L;          // network request not completed
constexpr long kConnessioneFallita = 335544722L;  // connection to the host refused or lost
constexpr long kAccessoNegato = 335544472L;       // user name and password not accepted
constexpr long kGiaAperto = 335545107L;           // opened by an engine instance of another process
constexpr long kLockScaduto = 335544510L;         // lock time-out on wait
constexpr long kFormatoNonValido = 335544323L;    // not a valid database
constexpr long kDatabaseCorrotto = 335544335L;    // database file appears corrupt
constexpr long kErroreInterno = 335544333L;       // internal consistency check
constexpr long kErroreIo = 335544344L;            // I/O error during an operation on the file
constexpr long kAperturaFile = 335544734L;        // error while trying to open the file
constexpr long kLetturaFile = 335544736L;         // error while trying to read from the file

bool serverIrraggiungibile(const db::DbError &e) {
    return e.contieneCodice(kErroreRete) || e.contieneCodice(kConnessioneFallita);
}
bool inUso(const db::DbError &e) { return e.contieneCodice(kGiaAperto) || e.contieneCodice(kLockScaduto); }
bool danneggiato(const db::DbError &e) {
    if (e.contieneCodice(kFormatoNonValido) || e.contieneCodice(kDatabaseCorrotto) || e.contieneCodice(kLetturaFile) ||
        e.contieneCodice(kErroreInterno))
        return true;
    // A truncated file fails while its header is read ("File size is less
    // than expected"): the operation is named only in the engine's text.
    return e.contieneCodice(kErroreIo) && e.messaggio().contains(QLatin1String("\"read\" operation"));
}
} // namespace

ApertoreDatabase::ApertoreDatabase(Messaggi &messaggi, QString password, RichiestaServer chiediServer)
    : messaggi_(messaggi), password_(std::move(password)), chiediServer_(std::move(chiediServer)) {}

bool ApertoreDatabase::ApriDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione) {
    return apri(directory, nomeFile, connessione, nullptr);
}

bool ApertoreDatabase::ApriOCreaDatabase(const QString &directory, const QString &nomeFile, db::Connection &connessione,
                                         const QString &schemaSeCreato) {
    return apri(directory, nomeFile, connessione, &schemaSeCreato);
}

QString ApertoreDatabase::descrivi(const db::DbError &e, const QString &target, const QString &server) const {
    QString descrizione;
    if (!server.isEmpty() && serverIrraggiungibile(e)) {
        descrizione = QStringLiteral("Il server \"%1\" non è raggiungibile.").arg(server);
    } else if (!server.isEmpty() && e.contieneCodice(kAccessoNegato)) {
        descrizione = QStringLiteral("Il server \"%1\" ha rifiutato l'accesso: verificare la password "
                                     "dell'amministratore del database.")
                          .arg(server);
    } else if (inUso(e)) {
        descrizione = QStringLiteral("Il database \"%1\" è in uso da parte di un altro programma. Più programmi sullo "
                                     "stesso database richiedono il server Firebird: indicarlo in \"Nome Server\" nel "
                                     "file dati.ini accanto al database.")
                          .arg(target);
    } else if (danneggiato(e)) {
        descrizione = QStringLiteral("Il file \"%1\" è danneggiato o non è un database Firebird.").arg(target);
    } else if (!server.isEmpty() && e.contieneCodice(kAperturaFile)) {
        descrizione = QStringLiteral("Il server \"%1\" non trova o non può aprire il database \"%2\".")
                          .arg(server, target.mid(server.size() + 1));
    } else {
        descrizione = QStringLiteral("Impossibile aprire il database \"%1\".").arg(target);
    }
    return descrizione + QStringLiteral("\r\n") + e.messaggio();
}

bool ApertoreDatabase::datiIniComprensibile(const FileIni &ini) {
    static const QString kInizio = QStringLiteral("Il file dati.ini accanto al database non si può usare: ");
    if (!ini.problema().isEmpty()) {
        motivo_ = kInizio + ini.problema() + QLatin1Char('.');
        return false;
    }
    if (const QStringList righe = ini.righeIncomprensibili(); !righe.isEmpty()) {
        motivo_ = kInizio + QStringLiteral("la riga \"%1\" non è né una sezione né una chiave (chiave=valore).")
                                .arg(righe.first());
        return false;
    }
    static const QStringList kChiavi{QStringLiteral("Nome Server"), QStringLiteral("Alias"),
                                     QStringLiteral("PercorsoDatabase"), QStringLiteral("Percorso Nel Server"),
                                     QStringLiteral("Lettera Disco Server")};
    for (const FileIni::Chiave &c : ini.chiavi()) {
        if (c.sezione.compare(kSezione, Qt::CaseInsensitive) == 0) continue;
        // Keys outside any section, and the connection's keys in another
        // section, would be read by nobody: the database would be looked
        // for where they do not say.
        if (c.sezione.isEmpty() || kChiavi.contains(c.chiave, Qt::CaseInsensitive)) {
            motivo_ = kInizio + QStringLiteral("\"%1\" sta fuori dalla sezione [%2]; scriverla sotto la riga [%2].")
                                    .arg(c.riga, kSezione);
            return false;
        }
    }
    return true;
}

void ApertoreDatabase::rifiutaChiave(const QString &chiave, const QString &valore) {
    motivo_ = QStringLiteral("Il file dati.ini accanto al database contiene \"%1=%2\": un percorso di rete condiviso non si "
                             "può aprire su questa piattaforma. Scrivere invece in dati.ini \"Nome Server\" con il nome "
                             "del server Firebird e \"Percorso Nel Server\" con la cartella del database sul server.")
                  .arg(chiave, valore);
}

bool ApertoreDatabase::crea(db::Connection &connessione, const QString &target, const QString &server,
                            const QString &schema) {
    try {
        connessione.create(target, QStringLiteral("SYSDBA"), password_, 4096);
    } catch (const db::DbError &e) {
        motivo_ = QStringLiteral("Impossibile creare il database \"%1\".\r\n").arg(target) + e.messaggio();
        creazioneLocaleFallita_ = server.isEmpty();
        return false;
    }
    if (!schema.isEmpty()) {
        try {
            db::applicaScript(connessione, schema);
        } catch (const db::DbError &e) {
            connessione.detach();
            // A database without its tables would be taken for a good one
            // next time: a file made here goes again.
            if (server.isEmpty()) QFile::remove(target);
            motivo_ = QStringLiteral("Impossibile preparare il database \"%1\".\r\n").arg(target) + e.messaggio();
            return false;
        }
    }
    messaggi_.messaggio(QStringLiteral("Effettuata creazione data base"));
    return true;
}

bool ApertoreDatabase::connetti(db::Connection &connessione, const QString &target, const QString &server,
                                const QString *schema) {
    tentativi_ << target;
    if (server.isEmpty() && !QFileInfo::exists(target)) {
        if (!schema) {
            motivo_ = QStringLiteral("Il database \"%1\" non esiste.").arg(target);
            return false;
        }
        return crea(connessione, target, server, *schema);
    }
    try {
        connessione.attach(target, QStringLiteral("SYSDBA"), password_);
        return true;
    } catch (const db::DbError &e) {
        motivo_ = descrivi(e, target, server);
        // A file path on a reachable server that holds no such file yet.
        if (!server.isEmpty() && schema && e.contieneCodice(kAperturaFile) && !serverIrraggiungibile(e)) {
            const QString motivoApertura = motivo_;
            if (crea(connessione, target, server, *schema)) return true;
            motivo_ = motivoApertura;
        }
        return false;
    }
}

bool ApertoreDatabase::apri(const QString &directory, const QString &nomeFile, db::Connection &connessione,
                            const QString *schema) {
    tentativi_.clear();
    motivo_.clear();
    creazioneLocaleFallita_ = false;
    const QString file = nomeFile.isEmpty() ? QStringLiteral("archivio.fdb") : nomeFile;
    const FileIni ini(directory + QStringLiteral("dati.ini"));
    // A dati.ini that is there says where the database is: one that cannot
    // be read or understood is an error, never a reason to open the local
    // file in its place.
    if (!datiIniComprensibile(ini)) return false;
    const QString server = ini.valore(kSezione, QStringLiteral("Nome Server"));
    const QString alias = ini.valore(kSezione, QStringLiteral("Alias"));
    const QString percorsoDatabase = ini.valore(kSezione, QStringLiteral("PercorsoDatabase"));
    const QString percorsoNelServer = ini.valore(kSezione, QStringLiteral("Percorso Nel Server"));

    // A server named in dati.ini is the only place the database is looked
    // for: falling back on the local file would let two users write to two
    // different databases.
    if (!server.isEmpty() && !alias.isEmpty()) {
        if (percorsoDiRete(alias)) {
            rifiutaChiave(QStringLiteral("Alias"), alias);
            return false;
        }
        // An alias names a database the server already knows: it is never
        // created through it.
        return connetti(connessione, server + QLatin1Char(':') + alias, server, nullptr);
    }
    // A share of the server (\\server\PercorsoDatabase\) cannot be reached
    // from here: the engine would take it for a file name in the working
    // folder.
    if (!percorsoDatabase.isEmpty()) {
        rifiutaChiave(QStringLiteral("PercorsoDatabase"), percorsoDatabase);
        return false;
    }
    if (directory.contains(kDoppioBackslash)) {
        QString convertito;
        bool condivisioneNominata = false;
        if (!ConvertiPercorsoRete(directory, percorsoNelServer, convertito, condivisioneNominata)) return false;
        const QString computer = convertito.left(convertito.indexOf(QLatin1Char(':')));
        if (connetti(connessione, convertito + file, computer, schema)) return true;
        if (condivisioneNominata)
            messaggi_.messaggio(QStringLiteral("Errore: nonostante le configurazioni, il particolare percorso di rete "
                                               "sta rendendo impossibile l'attivazione del database"));
        return false;
    }
    if (!server.isEmpty()) {
        if (percorsoDiRete(percorsoNelServer)) {
            rifiutaChiave(QStringLiteral("Percorso Nel Server"), percorsoNelServer);
            return false;
        }
        const QString cartella = percorsoNelServer.isEmpty()
                                     ? conLettera(directory, ini.valore(kSezione, QStringLiteral("Lettera Disco Server")))
                                     : conSeparatore(percorsoNelServer);
        return connetti(connessione, server + QLatin1Char(':') + cartella + file, server, schema);
    }
    if (connetti(connessione, directory + file, {}, schema)) return true;
    // Only a database that could not be made here is looked for on a
    // server: one that exists and fails to open has said why.
    if (!creazioneLocaleFallita_) return false;
    QString lettera;
    const QString nomeServer = ChiediServerDatabase(directory + QStringLiteral("dati.ini"), lettera);
    if (nomeServer.isEmpty()) {
        messaggi_.messaggio(QStringLiteral("Apertura / creazione del database non riuscita!"));
        return false;
    }
    return connetti(connessione, nomeServer + QLatin1Char(':') + conLettera(directory + file, lettera), nomeServer, schema);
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
