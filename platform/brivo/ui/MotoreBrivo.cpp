/*
 * Runs one print job from start to end and returns kFatto or kFallito. EseguiLavoro reads the
 * report layout, handles the report-edit action by itself, checks that the running application can
 * do the work, lays out the pages, writes any export file the job asks for, and then prints, mails
 * or opens the preview. Whether windows and graphics exist is decided from the type of the
 * QCoreApplication instance, so dialogs appear only in a widget application, and otherwise the
 * user gets a message instead. Replacing existing files is decided by sostituzione, which both the
 * export and the mail paths use.
 */
#include "MotoreBrivo.h"

#include "AnteprimaBrivo.h"
#include "EditorReport.h"
#include "Esportazione.h"
#include "Impaginazione.h"
#include "Layout.h"
#include "Messaggi.h"
#include "ScritturaAtomica.h"
#include "StampaBrivo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace brivo {

namespace {

// QApplication derives from QGuiApplication, so a widget application passes both checks, while a
// plain graphical one passes only conGrafica.
bool conFinestre() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
bool conGrafica() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

// activeWindow can be null, and then dialogs open without a parent.
QWidget *padre() { return conFinestre() ? QApplication::activeWindow() : nullptr; }

// Whether the file the job names may be written, and over an existing one:
// a path that is there but not a regular file is refused; an existing file
// is replaced when the job allows it or the user agrees (with windows).
// Nothing when it is not to be written; 'annullato' when the user said no.
std::optional<bool> sostituzione(const QString &file, bool consentita, Messaggi &messaggi, bool &annullato) {
    // false means there is no file, so nothing is replaced; a path that exists but is not a file
    // gives a warning and no value.
    switch (statoDestinazione(file)) {
    case StatoDestinazione::Assente: return false;
    case StatoDestinazione::NonFile: messaggi.avviso(testoNonFile(file)); return std::nullopt;
    case StatoDestinazione::File: break;
    }
    // Without windows no question can be asked, so an existing file is refused with a warning
    // unless the job allows replacing it.
    if (consentita) return true;
    if (conFinestre()) {
        if (messaggi.domanda(QStringLiteral("Il file \"%1\" esiste già.\rSostituirlo?").arg(file))) return true;
        annullato = true;
        return std::nullopt;
    }
    messaggi.avviso(testoFileEsistente(file));
    return std::nullopt;
}

const QString kSenzaDisplay = QStringLiteral("Operazione non disponibile senza interfaccia grafica: "
                                             "indicare un file di esportazione (PDF, CSV o XLS)");

} // namespace

QString FilePdfPosta(const Lavoro &lavoro) {
    QString cartella = lavoro.directoryTemp;
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir()) cartella = QDir::tempPath();
    QString nome = lavoro.titolo.trimmed();
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.-]")), QStringLiteral("_"));
    if (nome.isEmpty()) nome = QStringLiteral("Stampa");
    return QDir(cartella).filePath(nome + QStringLiteral(".pdf"));
}

int EseguiLavoro(const Lavoro &lavoro, const Ambiente &ambiente) {
    Messaggi &messaggi = *ambiente.messaggi;
    QString errore;
    // A layout that cannot be read ends the job with a warning before anything is laid out.
    std::optional<LayoutReport> layout = LeggiLayout(lavoro.report, errore);
    if (!layout) {
        messaggi.avviso(errore);
        return kFallito;
    }
    // Editing the report needs only windows and a readable layout; the result is kFatto whether
    // the editor is saved or cancelled.
    if (lavoro.azione == Azione::EditaReport) {
        if (!conFinestre()) {
            messaggi.avviso(QStringLiteral("La modifica del report richiede l'interfaccia grafica"));
            return kFallito;
        }
        TEditorReportBrivoForm editor(lavoro.report, *layout, lavoro, messaggi, padre());
        editor.exec();
        return kFatto;
    }
    // Laying out and painting the pages needs the fonts of a graphical
    // application (offscreen is enough).
    const bool soloTabella = (lavoro.azione == Azione::Export || lavoro.file.generaImplicitamente) &&
                             (lavoro.file.tipo == QLatin1String("CSV") || lavoro.file.tipo == QLatin1String("XLS"));
    if (!conGrafica() && !soloTabella) {
        messaggi.avviso(QStringLiteral("Il motore di stampa richiede un'applicazione grafica"));
        return kFallito;
    }
    const Impaginazione pagine(lavoro, *layout);

    // The file the job asks for, written before anything else it does.
    const bool esporta = lavoro.azione == Azione::Export || (lavoro.file.generaImplicitamente && !lavoro.file.nome.isEmpty());
    if (esporta && lavoro.azione != Azione::InvioMail) {
        QString file = lavoro.file.nome;
        // An empty name is possible only with the Export action, since the implicit case requires
        // a name.
        if (file.isEmpty()) {
            if (!conFinestre()) {
                messaggi.avviso(QStringLiteral("Nome del file di esportazione non indicato"));
                return kFallito;
            }
            // The file type still comes from lavoro.file.tipo, not from the filter or suffix the
            // user picks.
            file = QFileDialog::getSaveFileName(padre(), QStringLiteral("Esporta"), QString(),
                                                QStringLiteral("Documenti PDF (*.pdf);;Testo (*.csv);;Excel (*.xlsx)"));
            if (file.isEmpty()) return kFatto;
        }
        // The file dialog has asked before a file is replaced.
        bool annullato = false;
        // Replacing is allowed when the job says so or when the name came from the file dialog; a
        // user's "no" counts as kFatto, while any other refusal is kFallito.
        const auto sostituisci =
            sostituzione(file, lavoro.file.sostituisci || lavoro.file.nome.isEmpty(), messaggi, annullato);
        if (!sostituisci) return annullato ? kFatto : kFallito;
        if (!EsportaFile(lavoro, pagine, lavoro.file.tipo, file, *sostituisci, errore)) {
            messaggi.errore(errore);
            return kFallito;
        }
        if (lavoro.file.mostraSubito && conFinestre()) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        // An implicit file is only a side output, so the job goes on to its main action.
        if (lavoro.azione == Azione::Export) return kFatto;
    }

    switch (lavoro.azione) {
    case Azione::Stampa:
    case Azione::StampaMultiOpz:
        if (!conFinestre()) {
            messaggi.avviso(kSenzaDisplay);
            return kFallito;
        }
        // The dialog appears for StampaMultiOpz or when the job asks for it; the result is kFatto
        // whatever StampaSuStampante returns.
        StampaSuStampante(pagine, lavoro.titolo, lavoro.azione == Azione::StampaMultiOpz || lavoro.mostraPrintDialog,
                          messaggi, padre());
        return kFatto;
    case Azione::InvioMail: {
        // With no file named, the PDF goes to the engine's attachment path, which may always be
        // replaced.
        const QString pdf = lavoro.file.nome.isEmpty() ? FilePdfPosta(lavoro) : lavoro.file.nome;
        // The engine's own attachment file is always renewed; a file the
        // job names is replaced as the job or the user says.
        bool annullato = false;
        const auto sostituisci =
            sostituzione(pdf, lavoro.file.sostituisci || lavoro.file.nome.isEmpty(), messaggi, annullato);
        if (!sostituisci) return annullato ? kFatto : kFallito;
        if (!ScriviPdf(pagine, pdf, lavoro.titolo, *sostituisci, errore)) {
            messaggi.errore(errore);
            return kFallito;
        }
        // The PDF is written before the sender is checked; the sender's boolean result decides the
        // job's result.
        if (!ambiente.posta) {
            messaggi.avviso(QStringLiteral("Invio mail non disponibile"));
            return kFallito;
        }
        return ambiente.posta(lavoro, pdf, messaggi) ? kFatto : kFallito;
    }
    case Azione::Anteprima:
    case Azione::Finestra:
    // Any action not handled above opens the preview.
    default: {
        if (!conFinestre()) {
            messaggi.avviso(kSenzaDisplay);
            return kFallito;
        }
        // The lambda captures posta, lavoro and messaggi by reference, which stays valid because
        // exec blocks until the dialog closes, inside this scope.
        InvioPosta posta = ambiente.posta;
        TAnteprimaBrivoForm anteprima(lavoro, *layout, messaggi,
                                      posta ? std::function<bool(const QString &)>(
                                                  [&](const QString &pdf) { return posta(lavoro, pdf, messaggi); })
                                            : std::function<bool(const QString &)>(),
                                      padre());
        anteprima.exec();
        return kFatto;
    }
    }
}

} // namespace brivo
