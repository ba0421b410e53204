#include "ScritturaAtomica.h"

#include "Errore.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries of this program end so; what comes before is a dot, the
// target's name (cut) and a random part.
constexpr char kSuffisso[] = ".quiral-tmp";

QString motivo(int errore) { return QString::fromLocal8Bit(std::strerror(errore)); }

[[noreturn]] void fallito(const QString &percorso, int errore) {
    throw Errore(QStringLiteral("Impossibile scrivere il file \"%1\":\r%2").arg(percorso, motivo(errore)));
}

bool eTemporaneo(const char *nome) {
    const size_t n = std::strlen(nome), s = sizeof kSuffisso - 1;
    return nome[0] == '.' && n > s + 1 && std::strcmp(nome + n - s, kSuffisso) == 0;
}

// Removes the temporaries of this program in the folder whose writer is
// gone. A writer holds a lock on its temporary from creation to rename,
// and the lock dies with its process: a temporary that can be locked is
// left over. It is removed only while it still has its name.
void rimuoviAbbandonati(const QByteArray &cartella) {
    DIR *d = ::opendir(cartella.constData());
    if (!d) return;
    while (const dirent *voce = ::readdir(d)) {
        if (!eTemporaneo(voce->d_name)) continue;
        const QByteArray nome = cartella + '/' + voce->d_name;
        const int fd = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat aperto{}, ora{};
        if (::fstat(fd, &aperto) == 0 && S_ISREG(aperto.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(nome.constData(), &ora) == 0 && ora.st_dev == aperto.st_dev && ora.st_ino == aperto.st_ino)
            ::unlink(nome.constData());
        ::close(fd);
    }
    ::closedir(d);
}

QByteArray casuale() {
    static const char cifre[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray r(16, '0');
    for (char &c : r) c = cifre[QRandomGenerator::system()->bounded(36)];
    return r;
}

// What is at the path, without following a link.
StatoDestinazione stato(const QByteArray &nome, struct stat *dati = nullptr) {
    struct stat s{};
    if (::lstat(nome.constData(), &s) != 0) return StatoDestinazione::Assente;
    if (dati) *dati = s;
    return S_ISREG(s.st_mode) ? StatoDestinazione::File : StatoDestinazione::NonFile;
}

} // namespace

QString testoNonFile(const QString &percorso) {
    return QStringLiteral("Il percorso \"%1\" esiste e non è un file normale: non viene sostituito").arg(percorso);
}

QString testoFileEsistente(const QString &percorso) {
    return QStringLiteral("Il file \"%1\" esiste già e non viene sostituito").arg(percorso);
}

StatoDestinazione statoDestinazione(const QString &percorso) {
    return stato(QFile::encodeName(QFileInfo(percorso).absoluteFilePath()));
}

ScritturaAtomica::ScritturaAtomica(const QString &percorso, bool sostituisci)
    : percorso_(percorso), sostituisci_(sostituisci) {
    const QFileInfo info(percorso);
    destinazione_ = QFile::encodeName(info.absoluteFilePath());
    cartella_ = QFile::encodeName(info.absolutePath());
    QByteArray base = QFile::encodeName(info.fileName());
    if (base.isEmpty()) fallito(percorso, EISDIR);

    struct stat esistente{};
    switch (stato(destinazione_, &esistente)) {
    case StatoDestinazione::NonFile: throw Errore(testoNonFile(percorso));
    case StatoDestinazione::File:
        if (!sostituisci) throw Errore(testoFileEsistente(percorso));
        break;
    case StatoDestinazione::Assente: break;
    }
    rimuoviAbbandonati(cartella_);

    base.truncate(100);
    for (int tentativo = 0; tentativo < 100 && fd_ < 0; ++tentativo) {
        const QByteArray nome = cartella_ + "/." + base + '.' + casuale() + kSuffisso;
        const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fallito(percorso, errno);
        }
        // Held until the rename; a cleaner that took the name away between
        // the creation and the lock leaves it without links: another name.
        struct stat s{};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &s) != 0 || s.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporaneo_ = nome;
    }
    if (fd_ < 0) fallito(percorso, EEXIST);
    // The file being replaced keeps its permissions.
    if (S_ISREG(esistente.st_mode)) ::fchmod(fd_, esistente.st_mode & 07777);
    if (!file_.open(fd_, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) fallito(percorso, EIO);
}

ScritturaAtomica::~ScritturaAtomica() {
    file_.close();
    if (!temporaneo_.isEmpty()) ::unlink(temporaneo_.constData());
    if (fd_ >= 0) ::close(fd_);
}

void ScritturaAtomica::Conferma() {
    if (!file_.flush()) fallito(percorso_, EIO);
    if (::fsync(fd_) != 0) fallito(percorso_, errno);
    // What is at the target now, not what was there when the writing began.
    if (stato(destinazione_) == StatoDestinazione::NonFile) throw Errore(testoNonFile(percorso_));
    if (sostituisci_) {
        if (::rename(temporaneo_.constData(), destinazione_.constData()) != 0) fallito(percorso_, errno);
    } else if (::renameat2(AT_FDCWD, temporaneo_.constData(), AT_FDCWD, destinazione_.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) throw Errore(testoFileEsistente(percorso_));
        if (errno != EINVAL && errno != ENOSYS) fallito(percorso_, errno);
        // A file system without the exclusive rename: a new link cannot
        // take an existing name either.
        if (::link(temporaneo_.constData(), destinazione_.constData()) != 0) {
            if (errno == EEXIST) throw Errore(testoFileEsistente(percorso_));
            fallito(percorso_, errno);
        }
        ::unlink(temporaneo_.constData());
    }
    temporaneo_.clear();
    // The new name reaches the disk with the folder.
    const int d = ::open(cartella_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

void scriviFileAtomico(const QString &percorso, const QByteArray &dati, bool sostituisci) {
    ScritturaAtomica s(percorso, sostituisci);
    if (s.File().write(dati) != dati.size()) fallito(percorso, EIO);
    s.Conferma();
}
