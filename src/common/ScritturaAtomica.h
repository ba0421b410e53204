#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files written whole, where asked, and nowhere else: the one way every
// output file of the module and of the suite's programs is written.
//
// The bytes go to a temporary file created exclusively (a name nobody can
// guess, refused if anything already has it, links included) in the
// target's folder; once complete it reaches the disk and takes the
// target's name in one step, so that whoever reads the target, whenever
// the writing stops, finds the file as it was or the complete new one.
// A target that exists and is not a regular file (a folder, a device, a
// pipe, a symbolic link) is refused; an existing file is replaced only
// when the caller says so, and keeps its permissions. Temporaries that
// writers of this program left behind when they were killed are removed
// from the folder at the next writing there. Every refusal and failure
// throws Errore with the Italian reason and leaves the target untouched.
class ScritturaAtomica {
public:
    // Checks the target and creates the temporary beside it.
    ScritturaAtomica(const QString &percorso, bool sostituisci);
    // Removes the temporary unless Conferma put it in place.
    ~ScritturaAtomica();
    ScritturaAtomica(const ScritturaAtomica &) = delete;
    ScritturaAtomica &operator=(const ScritturaAtomica &) = delete;

    // Where the bytes go (open for writing).
    QFile &File() { return file_; }
    // Puts the complete file in place of the target.
    void Conferma();

private:
    QString percorso_;
    bool sostituisci_;
    QByteArray destinazione_, cartella_, temporaneo_;
    int fd_ = -1;
    QFile file_;
};

// What is at a path a file is to be written to.
enum class StatoDestinazione { Assente, File, NonFile };
StatoDestinazione statoDestinazione(const QString &percorso);

// The Italian refusals of a target, for those who check before writing.
QString testoNonFile(const QString &percorso);     // not a regular file
QString testoFileEsistente(const QString &percorso); // exists, not to be replaced

// The whole file in one call.
void scriviFileAtomico(const QString &percorso, const QByteArray &dati, bool sostituisci);
