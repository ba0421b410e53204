#include "LibreriaSuite.h"

#include "Messaggi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace {

constexpr int kModo = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

QString erroreLinker() {
    const char *e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QString();
}

// The folders searched after the dynamic linker's own search.
QStringList cartelle() {
    QStringList c;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&erroreLinker), &info) && info.dli_fname)
        c << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    if (QCoreApplication::instance()) {
        const QString programma = QCoreApplication::applicationDirPath();
        if (!c.contains(programma)) c << programma;
    }
    return c;
}

} // namespace

LibreriaSuite::LibreriaSuite(QString nome) : nome_(std::move(nome)) {}

LibreriaSuite::~LibreriaSuite() {
    // Only the reference goes: the code stays mapped (RTLD_NODELETE).
    if (handle_) dlclose(handle_);
}

bool LibreriaSuite::carica() {
    if (handle_) return true;
    const QByteArray nome = nome_.toLocal8Bit();
    handle_ = dlopen(nome.constData(), kModo);
    if (handle_) return true;
    motivo_ = erroreLinker();
    // A name with a folder is taken as it is.
    if (nome_.contains(QLatin1Char('/'))) return false;
    for (const QString &cartella : cartelle()) {
        const QString percorso = QDir(cartella).filePath(nome_);
        if (!QFileInfo::exists(percorso)) continue;
        handle_ = dlopen(percorso.toLocal8Bit().constData(), kModo);
        if (handle_) {
            motivo_.clear();
            return true;
        }
        // The file is there but does not load (a missing dependency...):
        // that is the reason worth telling.
        motivo_ = erroreLinker();
    }
    return false;
}

void *LibreriaSuite::simbolo(const char *funzione) const {
    if (!handle_ || !funzione) return nullptr;
    return dlsym(handle_, funzione);
}

void *LibreriaSuite::simbolo(const char *funzione, Messaggi &messaggi, const Avvisi &avvisi) {
    if (!carica()) {
        messaggi.avviso(avvisi.libreriaMancante);
        return nullptr;
    }
    void *s = simbolo(funzione);
    if (!s) messaggi.avviso(avvisi.funzioneMancante);
    return s;
}
