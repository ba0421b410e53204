/*
 * Shows a job's laid-out pages in a modal preview and passes each toolbar action to the engine's
 * print, PDF, export, mail and report-editing functions. The constructor builds one Impaginazione
 * from the job and the layout, gives its page layout to a high-resolution QPrinter, and lets the
 * preview widget paint by calling that pagination's disegna. Every action works on the same
 * pagination object, so what is printed or saved matches what is shown. When the report editor is
 * accepted, ricostruisci replaces the pagination, resets the printer's page layout and refreshes
 * the preview and the page label. The job is held by reference, so it must outlive the dialog.
 */
#include "AnteprimaBrivo.h"

#include "EditorReport.h"
#include "Esportazione.h"
#include "Messaggi.h"
#include "MotoreBrivo.h"
#include "StampaBrivo.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivo {

TAnteprimaBrivoForm::TAnteprimaBrivoForm(const Lavoro &lavoro, LayoutReport layout, Messaggi &messaggi,
                                         std::function<bool(const QString &)> posta, QWidget *padre)
    : QDialog(padre), lavoro_(lavoro), layout_(std::move(layout)), messaggi_(messaggi), posta_(std::move(posta)) {
    setObjectName(QStringLiteral("TAnteprimaBrivoForm"));
    setWindowTitle(lavoro_.titolo.isEmpty() ? QStringLiteral("Anteprima di stampa")
                                            : QStringLiteral("Anteprima di stampa - %1").arg(lavoro_.titolo));
    // This printer is only the preview's paint target; the Stampa button prints through
    // StampaSuStampante, which opens its own printer.
    stampante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pagine_ = std::make_unique<Impaginazione>(lavoro_, layout_);
    // The page layout must be on the printer before the preview first paints, so the page size and
    // margins shown match those the pagination computed.
    stampante_->setPageLayout(pagine_->layoutPagina());
    Anteprima = new QPrintPreviewWidget(stampante_.get(), this);
    Anteprima->setObjectName(QStringLiteral("Anteprima"));
    // The lambda reads pagine_ each time it runs, so after ricostruisci swaps in a new pagination
    // the preview draws the new pages without reconnecting.
    connect(Anteprima, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { pagine_->disegna(*p); });

    auto pulsante = [this](const QString &testo, const char *nome) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        // In a QDialog, push buttons are auto-default by default; turning this off keeps Enter
        // from pressing whichever button has focus.
        b->setAutoDefault(false);
        return b;
    };
    auto *precedente = pulsante(QStringLiteral("<"), "ButtonPrecedente");
    auto *successiva = pulsante(QStringLiteral(">"), "ButtonSuccessiva");
    auto *ingrandisci = pulsante(QStringLiteral("+"), "ButtonIngrandisci");
    auto *riduci = pulsante(QStringLiteral("-"), "ButtonRiduci");
    LabelPagina = new QLabel(this);
    LabelPagina->setObjectName(QStringLiteral("LabelPagina"));
    ButtonStampa = pulsante(QStringLiteral("&Stampa"), "ButtonStampa");
    ButtonPdf = pulsante(QStringLiteral("&PDF"), "ButtonPdf");
    ButtonEsporta = pulsante(QStringLiteral("&Esporta"), "ButtonEsporta");
    ButtonMail = pulsante(QStringLiteral("&Mail"), "ButtonMail");
    ButtonEditaReport = pulsante(QStringLiteral("Modifica &report"), "ButtonEditaReport");
    ButtonChiudi = pulsante(QStringLiteral("&Chiudi"), "ButtonChiudi");
    // With no sender the button is hidden, and ButtonMailClick checks posta_ again before doing
    // anything.
    ButtonMail->setVisible(static_cast<bool>(posta_));

    auto *barra = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(precedente), static_cast<QWidget *>(LabelPagina),
                       static_cast<QWidget *>(successiva), static_cast<QWidget *>(riduci), static_cast<QWidget *>(ingrandisci)})
        barra->addWidget(w);
    barra->addStretch();
    for (QPushButton *b : {ButtonStampa, ButtonPdf, ButtonEsporta, ButtonMail, ButtonEditaReport, ButtonChiudi})
        barra->addWidget(b);
    auto *v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(Anteprima, 1);

    connect(precedente, &QPushButton::clicked, this, [this] { Anteprima->setCurrentPage(Anteprima->currentPage() - 1); });
    connect(successiva, &QPushButton::clicked, this, [this] { Anteprima->setCurrentPage(Anteprima->currentPage() + 1); });
    connect(ingrandisci, &QPushButton::clicked, Anteprima, [this] { Anteprima->zoomIn(); });
    connect(riduci, &QPushButton::clicked, Anteprima, [this] { Anteprima->zoomOut(); });
    // Keeps the page label in step whenever the preview widget reports a change, such as scrolling
    // to another page.
    connect(Anteprima, &QPrintPreviewWidget::previewChanged, this, &TAnteprimaBrivoForm::aggiornaPagina);
    connect(ButtonStampa, &QPushButton::clicked, this, &TAnteprimaBrivoForm::ButtonStampaClick);
    connect(ButtonPdf, &QPushButton::clicked, this, &TAnteprimaBrivoForm::ButtonPdfClick);
    connect(ButtonEsporta, &QPushButton::clicked, this, &TAnteprimaBrivoForm::ButtonEsportaClick);
    connect(ButtonMail, &QPushButton::clicked, this, &TAnteprimaBrivoForm::ButtonMailClick);
    connect(ButtonEditaReport, &QPushButton::clicked, this, &TAnteprimaBrivoForm::ButtonEditaReportClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 760);
    // Renders the pages now, so the label set just after shows the current page and the count.
    Anteprima->updatePreview();
    aggiornaPagina();
}

TAnteprimaBrivoForm::~TAnteprimaBrivoForm() = default;

// The count comes from the pagination, not from the preview widget.
int TAnteprimaBrivoForm::pagine() const { return static_cast<int>(pagine_->pagine().size()); }
int TAnteprimaBrivoForm::paginaCorrente() const { return Anteprima->currentPage(); }

void TAnteprimaBrivoForm::aggiornaPagina() {
    // The current page is shown as at least 1, so with an empty pagination the label reads "Pagina
    // 1 di 0".
    LabelPagina->setText(QStringLiteral("Pagina %1 di %2").arg(qMax(1, Anteprima->currentPage())).arg(pagine()));
}

void TAnteprimaBrivoForm::ricostruisci() {
    // The new pagination is built from the edited layout_, and the old one is freed when the
    // unique_ptr is reassigned.
    pagine_ = std::make_unique<Impaginazione>(lavoro_, layout_);
    stampante_->setPageLayout(pagine_->layoutPagina());
    Anteprima->updatePreview();
    aggiornaPagina();
}

// The true makes the print dialog appear, so the user picks the printer and options from the
// preview.
void TAnteprimaBrivoForm::ButtonStampaClick() { StampaSuStampante(*pagine_, lavoro_.titolo, true, messaggi_, this); }

void TAnteprimaBrivoForm::ButtonPdfClick() {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salva come PDF"), QString(),
                                                      QStringLiteral("Documenti PDF (*.pdf)"));
    // A cancelled file dialog returns an empty name, and then nothing is written.
    if (file.isEmpty()) return;
    QString errore;
    // The file dialog has asked before a file is replaced.
    if (!ScriviPdf(*pagine_, file, lavoro_.titolo, true, errore)) messaggi_.errore(errore);
}

void TAnteprimaBrivoForm::ButtonEsportaClick() {
    QString filtro;
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Esporta"), QString(),
        QStringLiteral("Documenti PDF (*.pdf);;Testo separato da punto e virgola (*.csv);;Cartella di lavoro Excel (*.xlsx)"),
        &filtro);
    if (file.isEmpty()) return;
    // The export type comes from the file's suffix or from the chosen filter, with CSV checked
    // first: "dati.xlsx" gives XLS, "dati" with the Excel filter gives XLS, and "dati.pdf" with
    // the CSV filter gives CSV; anything else is PDF.
    const QString suffisso = QFileInfo(file).suffix().toLower();
    QString tipo = QStringLiteral("PDF");
    if (suffisso == QLatin1String("csv") || filtro.contains(QLatin1String("csv"))) tipo = QStringLiteral("CSV");
    else if (suffisso == QLatin1String("xlsx") || filtro.contains(QLatin1String("xlsx"))) tipo = QStringLiteral("XLS");
    QString errore;
    // The true allows replacing an existing file, since the file dialog has already asked.
    if (!EsportaFile(lavoro_, *pagine_, tipo, file, true, errore)) messaggi_.errore(errore);
}

void TAnteprimaBrivoForm::ButtonMailClick() {
    if (!posta_) return;
    // The PDF is written to the engine's attachment path from FilePdfPosta, and the true lets it
    // replace the previous one; the sender's boolean result is not used here.
    const QString pdf = FilePdfPosta(lavoro_);
    QString errore;
    if (!ScriviPdf(*pagine_, pdf, lavoro_.titolo, true, errore)) {
        messaggi_.errore(errore);
        return;
    }
    posta_(pdf);
}

void TAnteprimaBrivoForm::ButtonEditaReportClick() {
    // The editor starts from the current layout_, which may already hold earlier edits, and saves
    // to the job's report file; layout_ changes only when the editor is accepted.
    TEditorReportBrivoForm editor(lavoro_.report, layout_, lavoro_, messaggi_, this);
    if (editor.exec() != QDialog::Accepted) return;
    layout_ = editor.layout();
    ricostruisci();
}

} // namespace brivo
