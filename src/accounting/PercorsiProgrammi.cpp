/*
 * Reads, stores and checks the paths of export files, kept in PERCORSIPROGRAMMI by user, program
 * and file name. Percorso reads the single row through a read transaction of its own.
 * ImpostaPercorso writes or deletes in a write, read-committed, no-wait transaction. FileEsistente
 * builds on Percorso and also checks the disk. Database errors turn into Errore with a prefixed
 * Italian text, as do an unset path and a missing file, so callers catch a single exception type.
 */
#include "PercorsiProgrammi.h"

#include "Errore.h"
#include "Lettura.h"

#include <DbError.h>
#include <Utilita.h>

#include <QFileInfo>

namespace {

constexpr std::uint32_t kScrittura = db::bitTpb(db::OpzioneTpb::Write) | db::bitTpb(db::OpzioneTpb::ReadCommitted) |
                                     db::bitTpb(db::OpzioneTpb::RecVersion) | db::bitTpb(db::OpzioneTpb::NoWait);

// Never returns: database failures while reading leave only as Errore.
[[noreturn]] void erroreArchivio(const db::DbError &e) {
    throw Errore(QStringLiteral("Errore interno durante la lettura dei percorsi dei programmi:\r") + e.messaggio());
}

} // namespace

QString TPercorsiProgrammi::Percorso(int utente, int programma, const QString &nome) {
    QString percorso;
    try {
        contabilita::leggiPrima(ditta_,
                                db::Istruzione(QStringLiteral("SELECT PERCORSO FROM PERCORSIPROGRAMMI\n"
                                                              "WHERE UTENTE=? AND PROGRAMMA=? AND NOME=%1")
                                                   .arg(db::kParametroTesto),
                                               {utente, programma, nome}),
                                [&](const db::Statement &q) { percorso = q.testo(0); });
    } catch (const db::DbError &e) {
        erroreArchivio(e);
    }
    // A missing row and a row with an empty PERCORSO are both reported as not set.
    if (percorso.isEmpty())
        throw Errore(QStringLiteral("Attenzione: il percorso del file \"%1\" non è impostato per il programma %2")
                         .arg(nome)
                         .arg(programma));
    return percorso;
}

void TPercorsiProgrammi::ImpostaPercorso(int utente, int programma, const QString &nome, const QString &percorso) {
    try {
        db::Transaction tr(ditta_, kScrittura);
        // An empty path deletes the row, so a later Percorso for it throws as not set.
        if (percorso.isEmpty())
            db::Istruzione(QStringLiteral("DELETE FROM PERCORSIPROGRAMMI\nWHERE UTENTE=? AND PROGRAMMA=? AND NOME=?"),
                           {utente, programma, nome})
                .esegui(ditta_, tr);
        else
            db::Istruzione(QStringLiteral("UPDATE OR INSERT INTO PERCORSIPROGRAMMI (UTENTE, PROGRAMMA, NOME, PERCORSO)\n"
                                          "VALUES (?, ?, ?, ?)"),
                           {utente, programma, nome, percorso})
                .esegui(ditta_, tr);
        tr.commit();
    } catch (const db::DbError &e) {
        throw Errore(QStringLiteral("Errore interno durante la scrittura dei percorsi dei programmi:\r") + e.messaggio());
    }
}

QString TPercorsiProgrammi::FileEsistente(int utente, int programma, const QString &nome) {
    const QString percorso = Percorso(utente, programma, nome);
    // isFile is false both for a missing path and for a directory, so both are refused.
    if (!QFileInfo(percorso).isFile()) throw Errore(QStringLiteral("Attenzione: il file \"%1\" non esiste").arg(percorso));
    return percorso;
}
