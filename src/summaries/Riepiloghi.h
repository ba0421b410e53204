#pragma once

// What the invoice and receipts summaries share: the outcome of an action,
// the two failure kinds, the month names and the default period, the
// settings slots that tie a document line to a print heading and a PDF
// folder, the print modes, the request the print engine reads (its rows
// in the print tables of the company database), the engine's call and the
// clean-up of a print session.

#include "Errore.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TTabXForm;

namespace db {
class Connection;
}

namespace riepiloghi {

// A failure shown as a warning ("Operazione non consentita") and one shown
// as an error ("Operazione fallita").
class EAvviso : public Errore {
public:
    using Errore::Errore;
};
class EErrore : public Errore {
public:
    using Errore::Errore;
};

// The outcome of an action: kind 0 information, 1 warning, 2 error, and
// its text; no text means nothing to show.
struct TMessaggio {
    int Tipo = 0;
    QString Testo;
    bool vuoto() const { return Testo.isEmpty(); }
};

// "Operazione non consentita\r\r" + text, "Operazione fallita\r\r" + text.
TMessaggio MessaggioAvviso(const QString &testo);
TMessaggio MessaggioErrore(const QString &testo);

// "Gennaio" to "Dicembre"; empty outside 1 to 12.
QString NomeMese(int mese);

// The month a summary proposes: the current one when today is its last
// day, otherwise the previous one.
QDate MesePredefinito(const QDate &oggi); // the first day of that month

// Print modes.
enum Modalita : int { kAnteprima = 1, kStampa = 2, kEditaReport = 3, kMail = 4, kSoloPdf = 5 };

enum class Tipo { Fatture, Corrispettivi };

// One of the three numbered settings slots of a summary.
struct TSlotRiepilogo {
    int Numero = 0; // 1 to 3, also the print's colour set
    QString Linea;
    QString Intestazione;
    QString CartellaPdf;
    friend bool operator==(const TSlotRiepilogo &, const TSlotRiepilogo &) = default;
};

// The nineteen settings, company-wide.
struct TImpostazioniRiepiloghi {
    QString MailDestinazione; // "RiepMailDest": several addresses separated by ","
    std::array<TSlotRiepilogo, 3> Corrispettivi;
    std::array<TSlotRiepilogo, 3> Fatture;
    friend bool operator==(const TImpostazioniRiepiloghi &, const TImpostazioniRiepiloghi &) = default;
};

constexpr int kLunghezzaIntestazione = 25;

TImpostazioniRiepiloghi CaricaImpostazioniRiepiloghi(TTabXForm &sessione);
// The first problem of the settings as "Ok" checks them (a PDF folder that
// does not exist); empty when there is none.
QString ControllaImpostazioniRiepiloghi(const TImpostazioniRiepiloghi &impostazioni);
// Saves all of them in one transaction, all or none; false, with the
// server's text in 'errore', when the save failed and nothing was kept.
bool SalvaImpostazioniRiepiloghi(TTabXForm &sessione, const TImpostazioniRiepiloghi &impostazioni,
                                 QString *errore = nullptr);

// The names of the lines of that family ("FT", "CORR"), by name.
QStringList LineeDelTipo(db::Connection &ditta, const QString &tipoLinea);

// The slot of the line for that summary (slots 1, 2, 3 in order). Throws
// EAvviso when no slot has the line or its heading is empty.
TSlotRiepilogo SlotDellaLinea(TTabXForm &sessione, Tipo tipo, const QString &linea);

// The PDF folder of a slot checked for modes 4 and 5: EAvviso when empty or
// missing.
void ControllaCartellaPdf(const QString &cartella);

// The mail's transport, as the job carries it.
struct TTrasportoMail {
    int Applicativo = 0; // "AppInvioMail": 1 the desktop's program, 2 a named one, otherwise SMTP
    QString Programma;
    QString MittenteNome, MittenteIndirizzo, UserName, Password, Smtp, SmtpPorta;
    QString CertificatiCA; // the file of the certificates that vouch for the server ("CertificatiCASegnala")
};
TTrasportoMail LeggiTrasportoMail(TTabXForm &sessione);

// What a request carries besides the report and the tables.
struct TRichiestaStampa {
    QString Report;           // the layout file
    QString Titolo;           // "Stampa riepilogo ..."
    QString CartellaTemporanea; // written only when the folder exists
    QString TabellaTestate, TabellaRighe;
    qint64 CodiceSessione = 0;
    int Modalita = kAnteprima;
    QString FilePdf;          // modes 4 and 5
    bool SostituisciFile = false; // FilePdf may replace an existing file without asking
    QString OggettoMail, CorpoMail, IndirizzoMail;
    TTrasportoMail Trasporto;
};

// The request as XML text (UTF-8, root RavoForm). It carries the mail
// password: it is handed to the engine in memory and never written out.
QByteArray ComponiRichiesta(const TRichiestaStampa &richiesta);

// The engine's library and entry on this platform.
inline const QString kLibreriaMotore = QStringLiteral("libBrivo.so");
inline constexpr const char *kFunzioneMotore = "ShowBrivo11UniFormD";

// How the request reaches the engine: by default the engine's library,
// loaded by name; the tests put their own call here. It returns false when
// the engine failed (after telling the user why) and throws Errore when it
// could not be called.
using ChiamataMotore = std::function<bool(int utente, const QByteArray &xml)>;

// Checks that the engine's library and entry are there: EAvviso otherwise.
void ControllaMotore();
bool ChiamaMotore(int utente, const QByteArray &xml);

// The layout file under the installation's "Directory bin": EAvviso when
// it does not exist.
QString FileReport(TTabXForm &sessione, const QString &nome);

// A print table: its name, its definition, and the columns an older
// layout of it may lack (the table is then dropped and created again).
struct TTabellaStampa {
    QString Nome;
    QString Creazione;
    QStringList ColonneRichieste;
};
// Each table created when missing, rebuilt when it lacks a required
// column, otherwise cleared of the session's rows; committed. Throws
// EAvviso with the table's name and the server's text.
void PreparaTabelleStampa(db::Connection &ditta, const std::vector<TTabellaStampa> &tabelle, qint64 codiceSessione);

// A new print session code from BRIVOCOUNTER.
qint64 NuovoCodiceSessioneStampa(db::Connection &ditta);

// The print tables' rows of that session deleted, in a committed
// transaction of its own; errors are ignored.
void PulisciSessioneStampa(db::Connection &ditta, const QStringList &tabelle, qint64 codiceSessione);
// The report editor's side files (".lsp", ".lsv", ".~lst") deleted.
void PulisciFileEditor(const QString &report);

// A text with line breaks as blanks, one trailing break dropped.
QString TestoSuUnaRiga(const QString &testo);

// Document numbers ordered as numbers when both are, else as texts.
bool NumeroDocumentoMinore(const QString &a, const QString &b);

} // namespace riepiloghi
