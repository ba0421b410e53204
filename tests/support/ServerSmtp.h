#pragma once
// An SMTP server on loopback, for the tests of whatever sends mail: Debian's
// aiosmtpd run by Debian's own interpreter (ServerSmtp.py), keeping what it
// receives in a temporary folder. Stopped with the object.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace test {

class ServerSmtp {
public:
    struct Opzioni {
        QString account, password; // logging in required when an account is given
        QStringList rifiutati;     // recipients refused for good
        int limite = -1;           // messages accepted before it stops serving; -1 no limit
        // Encryption: none offered; STARTTLS with a certificate for
        // 127.0.0.1 made at start (the account then taken only over TLS);
        // STARTTLS offered but answered 454, the account taken in clear.
        enum class Tls { Nessuna, StartTls, Rifiutata } tls = Tls::Nessuna;
    };
    struct Mail {
        QString mittente;          // of the envelope
        QStringList destinatari;   // of the envelope
        bool autenticato = false;
        bool cifrata = false;      // arrived over TLS
        QString from, to, oggetto, testo; // headers decoded, plain-text body
        std::vector<std::pair<QString, QByteArray>> allegati;
    };

    // Starts it; throws std::runtime_error with the reason when it cannot.
    ServerSmtp();
    explicit ServerSmtp(const Opzioni &opzioni);
    ~ServerSmtp();
    ServerSmtp(const ServerSmtp &) = delete;
    ServerSmtp &operator=(const ServerSmtp &) = delete;

    int porta() const { return porta_; }
    // The messages accepted so far, in the order received.
    std::vector<Mail> ricevute() const;
    // How many times a password reached the server, right or wrong.
    int accessi() const;
    // The certificate it serves with StartTls (the file that trusts it).
    QString certificato() const;

private:
    QTemporaryDir cartella_;
    QProcess processo_;
    int porta_ = 0;
};

} // namespace test
