/*
 * Starts the Python SMTP script as a child process with a temporary folder and switches built from
 * Opzioni, learns its port from the first line it prints, and later reads back what it left in
 * that folder. Received messages are JSON files read in name order, logins are counted as lines of
 * one file, and the certificate sits in the same folder. The destructor closes the child's
 * standard input and waits, killing it only when it does not end within ten seconds.
 */
#include "ServerSmtp.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace test {

ServerSmtp::ServerSmtp() : ServerSmtp(Opzioni{}) {}

ServerSmtp::ServerSmtp(const Opzioni &opzioni) {
    if (!cartella_.isValid()) throw std::runtime_error("cartella temporanea del server SMTP non creata");
    QStringList argomenti{QStringLiteral(QUIRAL_SERVER_SMTP_PY), cartella_.path()};
    // The password is passed only along with an account; an empty account adds neither switch.
    if (!opzioni.account.isEmpty()) argomenti << QStringLiteral("--account") << opzioni.account << QStringLiteral("--password") << opzioni.password;
    for (const QString &a : opzioni.rifiutati) argomenti << QStringLiteral("--rifiuta") << a;
    if (opzioni.tls != Opzioni::Tls::Nessuna)
        argomenti << QStringLiteral("--tls")
                  << (opzioni.tls == Opzioni::Tls::StartTls ? QStringLiteral("starttls") : QStringLiteral("rifiuta"));
    // A negative limit, the default -1, adds no switch.
    if (opzioni.limite >= 0) argomenti << QStringLiteral("--limite") << QString::number(opzioni.limite);
    // Debian's interpreter, where python3-aiosmtpd is installed, whatever
    // python3 comes first on the PATH.
    processo_.setProcessChannelMode(QProcess::SeparateChannels);
    processo_.start(QStringLiteral("/usr/bin/python3"), argomenti);
    if (!processo_.waitForStarted(10000)) throw std::runtime_error("/usr/bin/python3 non avviato");
    QByteArray riga;
    // Reads until a newline arrives or the child stops running; twenty seconds with no output also
    // end the wait.
    while (!riga.contains('\n') && processo_.state() == QProcess::Running) {
        if (!processo_.waitForReadyRead(20000)) break;
        riga += processo_.readAllStandardOutput();
    }
    // A line such as "2525\n" gives port 2525; an empty line or anything that is not a positive
    // number counts as a failed start, and the child is killed before its standard error goes into
    // the exception.
    porta_ = riga.trimmed().toInt();
    if (porta_ <= 0) {
        processo_.kill();
        processo_.waitForFinished(5000);
        throw std::runtime_error("server SMTP di prova non avviato (serve python3-aiosmtpd): " +
                                 processo_.readAllStandardError().toStdString());
    }
}

ServerSmtp::~ServerSmtp() {
    processo_.closeWriteChannel();
    if (!processo_.waitForFinished(10000)) {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
}

std::vector<ServerSmtp::Mail> ServerSmtp::ricevute() const {
    std::vector<Mail> elenco;
    const QDir cartella(cartella_.path());
    for (const QString &nome : cartella.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(cartella.filePath(nome));
        // Files that cannot be opened are skipped; a file that is not valid JSON gives an empty
        // object, so its Mail has empty fields.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Mail m;
        m.mittente = o.value(QStringLiteral("mittente")).toString();
        for (const auto &d : o.value(QStringLiteral("destinatari")).toArray()) m.destinatari << d.toString();
        m.autenticato = o.value(QStringLiteral("autenticato")).toBool();
        m.cifrata = o.value(QStringLiteral("cifrata")).toBool();
        m.from = o.value(QStringLiteral("from")).toString();
        m.to = o.value(QStringLiteral("to")).toString();
        m.oggetto = o.value(QStringLiteral("oggetto")).toString();
        m.testo = o.value(QStringLiteral("testo")).toString();
        for (const auto &a : o.value(QStringLiteral("allegati")).toArray()) {
            const QJsonObject ao = a.toObject();
            // Attachment data is stored as base64 text in the JSON and decoded to raw bytes here.
            m.allegati.emplace_back(ao.value(QStringLiteral("nome")).toString(),
                                    QByteArray::fromBase64(ao.value(QStringLiteral("dati")).toString().toLatin1()));
        }
        elenco.push_back(std::move(m));
    }
    return elenco;
}

int ServerSmtp::accessi() const {
    QFile f(QDir(cartella_.path()).filePath(QStringLiteral("accessi")));
    // No file yet means no login so far and gives 0; every newline counts as one login.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return static_cast<int>(f.readAll().count('\n'));
}

QString ServerSmtp::certificato() const { return QDir(cartella_.path()).filePath(QStringLiteral("certificato.pem")); }

} // namespace test
