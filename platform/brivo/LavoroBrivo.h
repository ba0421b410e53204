#pragma once

// A print job as the engine reads it: the module's XML job file
// (root StampaRavo) or the summaries' request (root RavoForm), whose rows
// the engine reads from the print tables of the user's company database.
// Values are kept as the job writes them ("1234,5", "05/03/2024"), texts
// decoded back to their characters.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace brivo {

enum class Azione { Finestra, Stampa, Anteprima, EditaReport, StampaMultiOpz, InvioMail, Export };

struct Definizione {
    QString nome;
    int tipo = 1; // the suite's type code (1 text, 3 integer, 6 number, 9 date ...)
    int dimensione = 0;
};

struct Costante {
    Definizione definizione;
    QString valore;
};

struct Testata {
    QStringList variabili;            // one per variable, by position
    std::vector<QStringList> righe;   // one value per field, by position
};

// How the mail leaves: the desktop's mail program, or SMTP with the
// settings of the job (the summaries) or of the company (the others).
struct MailLavoro {
    QString indirizzo, oggetto, corpo;
    int applicativoDefault = 0; // 0 SMTP, 1 the desktop's program, 2 the program named below
    QString programma;
    QStringList allegati;
    bool impostazioniNelLavoro = false;
    QString smtp, account, password, mittente, nomeMittente, certificatiCA;
    int porta = 25;
    // Each recipient gets the mail once (the summaries): a run again sends
    // only to those who did not get it.
    bool unaVoltaPerDestinatario = false;
};

struct FileLavoro {
    QString tipo = QStringLiteral("PDF"); // PDF, CSV, XLS, RTF
    QString nome;
    bool generaImplicitamente = false;
    bool mostraSubito = false;
    bool sostituisci = false; // an existing file replaced without asking
};

struct Lavoro {
    QString report;
    bool etichette = false;
    QString directoryTemp;
    bool mostraPrintDialog = false;
    QString titolo;
    MailLavoro mail;
    FileLavoro file;
    Azione azione = Azione::Finestra;
    std::vector<Costante> costanti;
    std::vector<Definizione> variabili;
    std::vector<Definizione> campi;
    std::vector<Testata> testate;
    int utente = 0; // the summaries' requests name the user

    // The value of a header variable, else of a constant, by name;
    // nothing when neither has it.
    std::optional<QString> valore(const QString &nome, int testata) const;
    const Costante *costante(const QString &nome) const;
    int indiceCampo(const QString &nome) const;    // -1 when absent
    int indiceVariabile(const QString &nome) const; // -1 when absent
    qsizetype righe() const;
};

// Reads the module's XML job; nothing, with the reason in 'errore', when
// the text is not one.
std::optional<Lavoro> LeggiLavoroXML(const QByteArray &testo, QString &errore);

// The summaries' request: where the rows are and what to do with them.
struct RichiestaRavoForm {
    Lavoro lavoro;            // everything but the data
    QString tabellaTestate, tabellaRighe;
    qint64 codiceSessione = 0;
};
std::optional<RichiestaRavoForm> LeggiRichiestaRavoForm(const QByteArray &testo, QString &errore);

// The print tables the engine reads: a fixed list, never a name from input.
bool TabellaStampaAmmessa(const QString &tabella);

// Fills the job of a request from its print tables: one header per page
// (NPAGINA) with the heading table's columns as variables, its rows (by
// NRIGA) with the row table's columns as fields. Throws db::DbError, or
// Errore for a table outside the list.
Lavoro CaricaTabelleStampa(db::Connection &ditta, const RichiestaRavoForm &richiesta);

} // namespace brivo
