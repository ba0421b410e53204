#include "ScritturaAtomica.h"

#include "Errore.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString motivo(int errore) { return QString::fromLocal8Bit(std::strerror(errore)); }

[[noreturn]] void fallito(const QString &percorso, int errore) {
    throw Errore(QStringLiteral("Impossibile scrivere il file \"%1\":\r%2").arg(percorso, motivo(errore)));
}

// Closes and removes the temporary file unless the rename took it.
class Temporaneo {
public:
    Temporaneo() = default;
    ~Temporaneo() {
        if (fd_ >= 0) ::close(fd_);
        if (!nome_.isEmpty()) ::unlink(nome_.constData());
    }
    Temporaneo(const Temporaneo &) = delete;
    Temporaneo &operator=(const Temporaneo &) = delete;

    // A new file beside the target, created only if no file has its name.
    int crea(const QByteArray &cartella, const QByteArray &base) {
        for (int tentativo = 0; tentativo < 100; ++tentativo) {
            const QByteArray nome = cartella + "/." + base + ".tmp" +
                                    QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            fd_ = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                nome_ = nome;
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }
    int fd() const { return fd_; }
    const QByteArray &nome() const { return nome_; }
    int chiudi() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }
    void rinominato() { nome_.clear(); }

private:
    int fd_ = -1;
    QByteArray nome_;
};

} // namespace

void scriviFileAtomico(const QString &percorso, const QByteArray &dati) {
    const QFileInfo info(percorso);
    const QByteArray destinazione = QFile::encodeName(info.absoluteFilePath());
    const QByteArray cartella = QFile::encodeName(info.absolutePath());
    const QByteArray base = QFile::encodeName(info.fileName());
    if (base.isEmpty()) fallito(percorso, EISDIR);

    Temporaneo t;
    if (const int e = t.crea(cartella, base)) fallito(percorso, e);
    // The file being replaced keeps its permissions.
    struct stat esistente{};
    if (::stat(destinazione.constData(), &esistente) == 0 && S_ISREG(esistente.st_mode))
        ::fchmod(t.fd(), esistente.st_mode & 07777);

    const char *p = dati.constData();
    qsizetype resto = dati.size();
    while (resto > 0) {
        const ssize_t n = ::write(t.fd(), p, static_cast<size_t>(resto));
        if (n < 0) {
            if (errno == EINTR) continue;
            fallito(percorso, errno);
        }
        p += n;
        resto -= n;
    }
    if (::fsync(t.fd()) != 0) fallito(percorso, errno);
    if (const int e = t.chiudi()) fallito(percorso, e);
    if (::rename(t.nome().constData(), destinazione.constData()) != 0) fallito(percorso, errno);
    t.rinominato();
    // The new name reaches the disk with the folder.
    const int d = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}
