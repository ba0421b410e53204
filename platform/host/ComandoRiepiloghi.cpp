// quiral riepilogo-fatture and quiral riepilogo-corrispettivi: the month's
// summary of a document line, as the summary windows print it, written by
// the print engine as a PDF (mode 5) or mailed with the PDF attached
// (mode 4), with no window.

#include "Comandi.h"

#include "Argomenti.h"
#include "FileUscita.h"
#include "Formati.h"
#include "RiepController.h"
#include "SessioneComando.h"
#include "StampaRavo.h"
#include "TabX.h"

#include <DbError.h>

#include <QFileInfo>

namespace {

// Without --giorno-inizio and --giorno-fine both days default to the month's last, so the summary
// covers that one day.
const QString kUsoFatture = QStringLiteral(
    "Uso: quiral riepilogo-fatture --linea L --anno AAAA --mese M [--giorno-inizio G] [--giorno-fine G]\n"
    "                              [--tipi T1,T2] (--pdf FILE | --mail) [--si] [--installazione DIR] [--utente N]\n"
    "  --linea: la linea delle fatture (tipo FT), configurata nelle impostazioni dei riepiloghi\n"
    "  --giorno-inizio, --giorno-fine: i giorni del mese (predefiniti: l'ultimo del mese)\n"
    "  --tipi: i tipi documento, separati da virgola (predefinito: il tipo predefinito della linea)\n"
    "  --pdf: il file PDF che il motore di stampa scrive\n"
    "  --mail: il PDF nella cartella della linea, inviato ai destinatari dei riepiloghi\n"
    "  --si: sostituisce il file PDF se esiste già");

const QString kUsoCorrispettivi = QStringLiteral(
    "Uso: quiral riepilogo-corrispettivi --linea L --anno AAAA --mese M (--pdf FILE | --mail) [--si]\n"
    "                                    [--installazione DIR] [--utente N]\n"
    "  --linea: la linea dei corrispettivi (tipo CORR), configurata nelle impostazioni dei riepiloghi\n"
    "  --pdf: il file PDF che il motore di stampa scrive\n"
    "  --mail: il PDF nella cartella della linea, inviato ai destinatari dei riepiloghi\n"
    "  --si: sostituisce il file PDF se esiste già");

// The options both commands share, read and checked; the usage's exit
// status in 'esito' when they are wrong.
struct Comuni {
    // Trimmed when read.
    QString linea;
    // anno is held to formati's admitted years and mese to 1..12 by leggiComuni.
    int anno = 0, mese = 0;
    // Exactly one of mail and a PDF file: pdf stays empty when mail is true.
    bool mail = false;
    bool si = false;
    // An absolute path, resolved against the current directory when a relative name was given.
    QString pdf;
};

// valore is written even when the result is false: for mese "13" it holds 13 and false is
// returned; text that is not a number fails on ok.
bool intero(const QString &testo, int minimo, int massimo, int &valore) {
    bool ok = false;
    valore = testo.trimmed().toInt(&ok);
    return ok && valore >= minimo && valore <= massimo;
}

// Returns nothing when the options are right, otherwise the usage's exit status; proprie adds the
// options only one command accepts.
std::optional<int> leggiComuni(const Argomenti &a, const QString &uso, const QStringList &proprie, Comuni &c) {
    QStringList ammesse{QStringLiteral("linea"), QStringLiteral("anno"), QStringLiteral("mese"), QStringLiteral("pdf"),
                        QStringLiteral("mail"),  QStringLiteral("si"),   QStringLiteral("help")};
    // The session's own options are accepted too, since SessioneComando reads them from the same
    // arguments.
    ammesse << proprie << SessioneComando::opzioniComuni();
    // controlla gives no reason, so the usage is shown alone.
    if (!a.controlla(ammesse)) return usoSbagliato(uso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(uso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    // linea, anno and mese are required by both commands.
    for (const char *nome : {"linea", "anno", "mese"})
        if (!a.ha(QLatin1String(nome))) return usoSbagliato(uso, QStringLiteral("Manca l'opzione --%1").arg(QLatin1String(nome)));
    c.linea = a.valore(QStringLiteral("linea")).trimmed();
    if (!intero(a.valore(QStringLiteral("anno")), formati::kPrimoAnnoAmmesso, formati::kUltimoAnnoAmmesso, c.anno))
        return usoSbagliato(uso, QStringLiteral("Anno non valido: \"%1\"").arg(a.valore(QStringLiteral("anno"))));
    if (!intero(a.valore(QStringLiteral("mese")), 1, 12, c.mese))
        return usoSbagliato(uso, QStringLiteral("Mese non valido: \"%1\"").arg(a.valore(QStringLiteral("mese"))));
    c.mail = a.ha(QStringLiteral("mail"));
    c.si = a.ha(QStringLiteral("si"));
    // Both options or neither make the two flags equal: with neither, false == false, and the
    // command is refused.
    if (c.mail == a.ha(QStringLiteral("pdf")))
        return usoSbagliato(uso, QStringLiteral("Indicare --pdf FILE oppure --mail"));
    if (!c.mail) {
        // A --pdf value of blanks is refused before it is made absolute.
        if (a.valore(QStringLiteral("pdf")).trimmed().isEmpty()) return usoSbagliato(uso, QStringLiteral("Manca il file di --pdf"));
        c.pdf = QFileInfo(a.valore(QStringLiteral("pdf"))).absoluteFilePath();
        // The request carries the file name as XML text: a name it would
        // not give back whole is refused before anything is done.
        if (DecodificaTestoStampa(CodificaTestoStampa(c.pdf)) != c.pdf)
            return usoSbagliato(uso, QStringLiteral("Nome del file PDF non ammesso (caratteri non rappresentabili): \"%1\"")
                                         .arg(a.valore(QStringLiteral("pdf"))));
        // The output file is checked before the session opens; --si lets an existing file be
        // replaced.
        if (const auto rifiuto = ControllaFileUscita(c.pdf, c.si)) return rifiuto;
    }
    return std::nullopt;
}

// Runs the print and tells its outcome; the engine writes its own messages.
int esegui(SessioneComando &sessione, const Comuni &c,
           const std::function<riepiloghi::TMessaggio(riepiloghi::TController &, int)> &stampa) {
    // The engine opens the same installation for the user to read the
    // print tables.
    qputenv("QUIRAL_INSTALLAZIONE", sessione.sessione().Installazione().toUtf8());
    // In mail mode FilePdf stays empty.
    riepiloghi::TOpzioniRiepilogo opzioni;
    opzioni.FilePdf = c.pdf;
    opzioni.SostituisciPdf = c.si;
    riepiloghi::TController controller(sessione.sessione(), opzioni);
    // kMail or kSoloPdf selects the mail or PDF-only mode the command runs in.
    const riepiloghi::TMessaggio esito = stampa(controller, c.mail ? riepiloghi::kMail : riepiloghi::kSoloPdf);
    // Any message means failure: type 2 is told as an error, every other type as a warning, and
    // both exit 1.
    if (!esito.vuoto()) {
        if (esito.Tipo == 2) sessione.messaggi().errore(esito.Testo);
        else sessione.messaggi().avviso(esito.Testo);
        return 1;
    }
    // With no message, the exit status rests on whether the controller reports the print as done.
    return controller.Eseguito() ? 0 : 1;
}

} // namespace

int ComandoRiepilogoFatture(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("mail"), QStringLiteral("si"), QStringLiteral("help")});
    // Help is answered before the options are checked, so --help works even with required options
    // missing.
    if (a.aiuto()) return mostraUso(kUsoFatture);
    Comuni c;
    const QStringList proprie{QStringLiteral("giorno-inizio"), QStringLiteral("giorno-fine"), QStringLiteral("tipi")};
    if (const auto uscita = leggiComuni(a, kUsoFatture, proprie, c)) return *uscita;

    // The session opens only after every option has been checked.
    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    // The month's last day as text: for 2024 and month 2 it is "29".
    const QString ultimo = QString::number(QDate(c.anno, c.mese, 1).daysInMonth());
    // The empty last field is TipiDocumento, filled below.
    riepiloghi::TRiepFTFiltro filtro{c.linea, c.anno, c.mese, a.valore(QStringLiteral("giorno-inizio"), ultimo),
                                     a.valore(QStringLiteral("giorno-fine"), ultimo), {}};
    // Reading the line's types may fail in the database: that becomes an error message and exit 1.
    try {
        if (a.ha(QStringLiteral("tipi"))) {
            // Empty parts and parts of blanks are skipped: "FT, ,NC" gives FT and NC.
            for (const QString &t : a.valore(QStringLiteral("tipi")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!t.trimmed().isEmpty()) filtro.TipiDocumento << t.trimmed();
        } else {
            // As the window proposes them: the line's default type.
            for (const auto &t : riepiloghi::TipiDocumentoLinea(sessione.sessione().IBDatabase1, c.linea))
                if (t.Riepilogativo) filtro.TipiDocumento << t.Tipo;
        }
    } catch (const db::DbError &e) {
        sessione.messaggi().errore(e.messaggio());
        return 1;
    }
    // The filter is captured by reference; esegui calls the lambda once with the chosen mode.
    return esegui(sessione, c, [&](riepiloghi::TController &r, int modalita) { return r.RiepilogoFatture(filtro, modalita); });
}

int ComandoRiepilogoCorrispettivi(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("mail"), QStringLiteral("si"), QStringLiteral("help")});
    if (a.aiuto()) return mostraUso(kUsoCorrispettivi);
    Comuni c;
    // Corrispettivi have no options of their own, so only the common ones are accepted.
    if (const auto uscita = leggiComuni(a, kUsoCorrispettivi, {}, c)) return *uscita;
    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    // The corrispettivi filter needs only line, year and month: no days and no document types.
    const riepiloghi::TRiepCorrFiltro filtro{c.linea, c.anno, c.mese};
    return esegui(sessione, c,
                  [&](riepiloghi::TController &r, int modalita) { return r.RiepilogoCorrispettivi(filtro, modalita); });
}
