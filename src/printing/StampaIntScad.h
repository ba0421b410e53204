#pragma once

// The printout of an interrogation ("&Stampa" of the interrogation window
// and `quiral stampa-interrogazione`): the installments the interrogation
// selects are copied into a scratch editing session, their bank data are
// checked against the customers for information, and a print job is built
// from the session's rows, either the totals by due date (report kind 3)
// or the detail list in pages (any other kind), and handed to the print
// engine. The session's rows are cleared again however the printout ends.

#include "Interrogazione.h"
#include "PersonalDati.h"
#include "StampaRavo.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class Avanzamento;
class TDataModuleQuiralF;

namespace db {
class Connection;
}

namespace stampaintscad {

// The lines of a text wrapped at 'larghezza' characters: a line is broken
// after the last tab, blank, hyphen or full stop that keeps it within the
// width, never inside a part enclosed in quotes (single or double); a word
// longer than the width stays whole up to the next such character. Blanks
// at the end of a line and at the start of the next are dropped; the
// text's own line breaks are kept.
QStringList AndaACapo(const QString &testo, int larghezza);

// RAGSOC1 and RAGSOC2: the first two lines of the name wrapped at 32
// characters; empty when there are fewer lines.
std::pair<QString, QString> RagioneSocialeSuDueRighe(const QString &nome);

// The rows of a page of the detail list: "IntScadSt_RighePerPag", for
// report kinds 2 and 4 less "IntScadSt_OffsetRighePerPag"; at least 1.
int RighePerPagina(int tipoReport, const TImpostazioniPersonali &impostazioni);

// DATASTAMPA: the interrogation's stored date unless there is none or the
// printouts carry today's date ("IntScadSt_TipoData" "Odierna").
QDate DataStampa(const std::optional<QDate> &memorizzata, bool dataOdierna, const QDate &oggi);

// The layout of a report kind, under the installation's Report folder:
// Scadenze.LST (1), ScadenzeNote.LST (2), ScadenzeTotali.LST (3),
// ScadenzeBonifici.LST (4), none for any other kind.
QString FileReport(const QString &cartellaBin, int tipoReport);

// What the job needs besides the session's rows.
struct ContestoLavoro {
    int tipo = 0;               // 0 customers, 1 suppliers
    interrogazioni::DefinizioneInterrogazione definizione;
    TImpostazioniPersonali impostazioni;
    QString cartellaBin;        // session value "BinDir"
    QString cartellaTemporanea; // session value "TabTempDir"
    QDate oggi;
};

// The job of the session's rows that are not merged into another, as the
// interrogation's report kind asks: the totals by due date or the detail
// list. Each reads in a read-only transaction of its own; database errors
// propagate as db::DbError. The action is the engine's window.
TStRavoStampa LavoroTotali(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &contesto);
TStRavoStampa LavoroDettaglio(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &contesto);
TStRavoStampa ComponiLavoro(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &contesto);

// How a printout is run: by default the job goes to the engine and the
// engine shows its window; 'filePdf' has the engine write that PDF file
// instead, with no window. 'esegui' replaces the engine's call (the tests
// take the job there); it returns false when the engine failed after
// telling the user why, and throws Errore when it could not be called.
struct OpzioniStampa {
    QString filePdf;
    bool sostituisciPdf = false; // an existing file at filePdf may be replaced
    std::function<bool(const TStRavoStampa &)> esegui;
    // The bank-data findings about the session's customer installments,
    // one text each, listed for information: printing goes on afterwards.
    std::function<void(const QStringList &)> mostraDiscrepanze;
};

// The whole printout of the interrogation (or, with 'storico', of the
// history snapshot) with that ID, every message through the data module's
// Messaggi: nothing selected, the interrogation in use, nothing to print,
// the errors of the session, of the job and of the clearing. True when the
// job reached the engine and the engine did it.
bool StampaInterrogazione(TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id,
                          Avanzamento &avanzamento, const OpzioniStampa &opzioni = {});

} // namespace stampaintscad
