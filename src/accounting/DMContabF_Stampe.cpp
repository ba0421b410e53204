// Print headings and the export files of the suite's programs.

#include "DMContabF.h"

#include "Errore.h"
#include "Formati.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "PercorsiProgrammi.h"
#include "TabX.h"

#include <DbError.h>
#include <Utilita.h>

namespace {
constexpr int kLunghezzaIntestazione = 100;
}

// Both headings are cleared first, so Nessuna or a missing row yields two empty strings.
void TDataModuleContabF::LeggiIntestazioneStampa(TTipoIntestazioneStampa tipo, QString &intestazione1,
                                                 QString &intestazione2) {
    intestazione1.clear();
    intestazione2.clear();
    if (tipo == TTipoIntestazioneStampa::Nessuna) return;
    contabilita::leggiPrima(
        sessione_.IBDatabase1,
        db::Istruzione(QStringLiteral("SELECT INTESTAZIONE1, INTESTAZIONE2 FROM INTSTMP\nWHERE TIPOSTAMPA=?"),
                       {TipoIntestazioneStampaToStr(tipo)}),
        [&](const db::Statement &q) {
            intestazione1 = q.testo(0);
            intestazione2 = q.testo(1);
        });
}

// Nessuna writes nothing. Apostrophes are converted before the length check, so the 100-character
// limit applies to the converted text. A heading over the limit throws before any transaction is
// opened.
void TDataModuleContabF::ScriviIntestazioneStampa(const QString &intestazione1, const QString &intestazione2,
                                                  TTipoIntestazioneStampa tipo) {
    if (tipo == TTipoIntestazioneStampa::Nessuna) return;
    const QString prima = formati::apiciInAccenti(intestazione1);
    const QString seconda = formati::apiciInAccenti(intestazione2);
    for (const QString &t : {prima, seconda})
        if (t.size() > kLunghezzaIntestazione)
            throw Errore(QStringLiteral("Attenzione: l'intestazione \"%1\" supera i %2 caratteri")
                             .arg(t)
                             .arg(kLunghezzaIntestazione));
    db::Connection &ditta = sessione_.IBDatabase1;
    // Write, read-committed, no-wait: a row locked by another transaction makes the write fail at
    // once rather than wait.
    db::Transaction tr(ditta, db::bitTpb(db::OpzioneTpb::Write) | db::bitTpb(db::OpzioneTpb::ReadCommitted) |
                                  db::bitTpb(db::OpzioneTpb::RecVersion) | db::bitTpb(db::OpzioneTpb::NoWait));
    // An empty heading is stored as NULL rather than as an empty string.
    db::Istruzione(QStringLiteral("UPDATE OR INSERT INTO INTSTMP (TIPOSTAMPA, INTESTAZIONE1, INTESTAZIONE2)\n"
                                  "VALUES (?, ?, ?)"),
                   {TipoIntestazioneStampaToStr(tipo), prima.isEmpty() ? db::Valore() : db::Valore(prima),
                    seconda.isEmpty() ? db::Valore() : db::Valore(seconda)})
        .esegui(ditta, tr);
    tr.commit();
}

// A per-user path is looked up under the session's user number, otherwise under the all-users
// entry. A missing path is shown as a warning and yields an empty string, never an exception.
QString TDataModuleContabF::CaricaNomeFileExport(bool perUtente, int programma, const QString &nome) {
    try {
        return TPercorsiProgrammi(sessione_.IBDatabase1)
            .Percorso(perUtente ? sessione_.NumUtente : TPercorsiProgrammi::kTuttiGliUtenti, programma, nome);
    } catch (const Errore &e) {
        messaggi_.avviso(e.testo());
    }
    return {};
}

// The file must exist. Without an ApriConProgramma callback, or when it returns false, the warning
// names the path. Every failure ends in a warning and false.
bool TDataModuleContabF::ApriFile(bool perUtente, int programma, const QString &nome) {
    try {
        const QString percorso = TPercorsiProgrammi(sessione_.IBDatabase1)
                                     .FileEsistente(perUtente ? sessione_.NumUtente : TPercorsiProgrammi::kTuttiGliUtenti,
                                                    programma, nome);
        if (ApriConProgramma && ApriConProgramma(percorso)) return true;
        throw Errore(QStringLiteral("Attenzione: impossibile aprire il file \"%1\"").arg(percorso));
    } catch (const Errore &e) {
        messaggi_.avviso(e.testo());
    }
    return false;
}

// Only checks that the file exists, without opening it: 1 when it does, 0 after a warning when the
// path is unset or the file is missing.
int TDataModuleContabF::FileDaAprireDopoExport(bool perUtente, int programma, const QString &nome) {
    try {
        TPercorsiProgrammi(sessione_.IBDatabase1)
            .FileEsistente(perUtente ? sessione_.NumUtente : TPercorsiProgrammi::kTuttiGliUtenti, programma, nome);
        return 1;
    } catch (const Errore &e) {
        messaggi_.avviso(e.testo());
    }
    return 0;
}
