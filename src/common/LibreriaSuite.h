#pragma once

#include <QString>

class Messaggi;

// One of the suite's libraries, loaded by name at run time as the suite
// loads its modules: the dynamic linker's own search first, then the folder
// of the library or program this code is part of, then the folder of the
// running program. The library's code stays mapped once loaded, also after
// this object goes: widgets it made may have left registrations or posted
// events behind in Qt, which must never point into unmapped code.
class LibreriaSuite {
public:
    // The warnings the caller gives, in full, for a missing library and for
    // a library without the entry.
    struct Avvisi {
        QString libreriaMancante;
        QString funzioneMancante;
    };

    explicit LibreriaSuite(QString nome);
    ~LibreriaSuite();
    LibreriaSuite(const LibreriaSuite &) = delete;
    LibreriaSuite &operator=(const LibreriaSuite &) = delete;

    const QString &nome() const { return nome_; }
    // Loads the library unless it is loaded already; false when no folder
    // has it (motivo() tells the dynamic linker's reason).
    bool carica();
    bool caricata() const { return handle_ != nullptr; }
    const QString &motivo() const { return motivo_; }

    // The entry of the loaded library, nullptr when it is not loaded or
    // lacks it.
    void *simbolo(const char *funzione) const;
    template <typename F> F funzione(const char *nome) const { return reinterpret_cast<F>(simbolo(nome)); }

    // Loads the library when needed and finds the entry. When the library
    // or the entry is missing, the caller's warning goes to 'messaggi' and
    // the result is nullptr.
    void *simbolo(const char *funzione, Messaggi &messaggi, const Avvisi &avvisi);
    template <typename F> F funzione(const char *nome, Messaggi &messaggi, const Avvisi &avvisi) {
        return reinterpret_cast<F>(simbolo(nome, messaggi, avvisi));
    }

private:
    QString nome_;
    QString motivo_;
    void *handle_ = nullptr;
};
