#pragma once

#include "Interrogazione.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Argomenti;
class Avanzamento;
class SessioneComando;
class TSessioneEditaScad;

// The saved interrogation (or history snapshot) a batch command works on,
// as its options give it: the side, --storico, and --titolo or --id.
struct InterrogazioneComando {
    int tipo = 0; // 0 customers, 1 suppliers
    bool storico = false;
    bool perTitolo = false;
    QString titolo; // --titolo, as typed
    qint64 id = 0;  // --id

    const interrogazioni::DescrizioneInterrogazioni &descrizione() const;
};

// What every command over interrogations checks first: --help shows the
// usage, then the options must be the command's own ('ammesse', the
// common ones added) with no positional words. The exit status when the
// command ends here (0 after --help, 2 after a wrong usage, the reason and
// the usage printed on the error stream), nothing when it goes on.
std::optional<int> ControllaOpzioni(const Argomenti &a, const QStringList &ammesse, const QString &uso);

// --tipo 0|1, required. The exit status of a wrong usage, nothing when the
// side is in 'tipo'.
std::optional<int> LeggiTipo(const Argomenti &a, const QString &uso, int &tipo);

// The options of a command over one interrogation, in this order:
// ControllaOpzioni (with --titolo and --id, and --tipo unless the command
// works on one side only, 'tipoFisso'), LeggiTipo, then exactly one of
// --titolo and --id, the ID a positive number. --storico is read when the
// command admits it. The exit status when the command ends here, nothing
// when 'scelta' holds the interrogation.
std::optional<int> LeggiInterrogazioneComando(const Argomenti &a, QStringList ammesse, const QString &uso,
                                              std::optional<int> tipoFisso, InterrogazioneComando &scelta);

// The work of a command on the definition of the interrogation found; the
// exit status.
using LavoroSuInterrogazione =
    std::function<int(SessioneComando &sessione, const interrogazioni::DefinizioneInterrogazione &definizione)>;

// Opens the command's session (its questions answered 'risposteSi'), finds
// the interrogation and runs the work on it. An interrogation that does
// not exist is told ("L'interrogazione con titolo "T" non esiste tra
// quelle delle scadenze clienti"), a database error is printed: both end
// with 1, as a session that does not open. Otherwise the work's status.
int SuInterrogazione(const Argomenti &a, const InterrogazioneComando &scelta, bool risposteSi,
                     const LavoroSuInterrogazione &lavoro);

// The work in an editing session; the lines to print once the session is
// closed go in 'dopoChiusura'. The exit status.
using LavoroInEditazione =
    std::function<int(TSessioneEditaScad &editazione, Avanzamento &avanzamento, QStringList &dopoChiusura)>;

// Opens the editing session over the interrogation (its opening's question
// answered Yes) and runs the work with later questions answered
// 'risposta'. The session is closed however the work ends, its write-back
// answered Yes: a database error in the work is printed and makes the
// status 1, and the lines the work left are printed once the session is
// closed, even after such an error (the entries they name were written).
// 1 when the session does not open or close; the work's status otherwise.
int InEditazione(const Argomenti &a, const InterrogazioneComando &scelta, bool risposta,
                 const LavoroInEditazione &lavoro);
