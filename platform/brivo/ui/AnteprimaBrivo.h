#pragma once

#include "Impaginazione.h"
#include "LavoroBrivo.h"
#include "Layout.h"

#include <QDialog>
#include <functional>
#include <memory>

class Messaggi;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace brivo {

// The engine's preview window: the pages of the job, with page
// navigation and zoom, and the buttons to print it, save it as PDF, export
// it (PDF, CSV, XLSX), mail it and edit its report layout.
class TAnteprimaBrivoForm : public QDialog {
    Q_OBJECT
public:
    // 'posta' sends the PDF (nullptr: the mail button is hidden).
    TAnteprimaBrivoForm(const Lavoro &lavoro, LayoutReport layout, Messaggi &messaggi,
                        std::function<bool(const QString &pdf)> posta, QWidget *padre = nullptr);
    ~TAnteprimaBrivoForm() override;

    int pagine() const;
    int paginaCorrente() const;

    QPrintPreviewWidget *Anteprima;
    QPushButton *ButtonStampa;
    QPushButton *ButtonPdf;
    QPushButton *ButtonEsporta;
    QPushButton *ButtonMail;
    QPushButton *ButtonEditaReport;
    QPushButton *ButtonChiudi;
    QLabel *LabelPagina;

    void ButtonStampaClick();
    void ButtonPdfClick();
    void ButtonEsportaClick();
    void ButtonMailClick();
    void ButtonEditaReportClick();

private:
    void ricostruisci();
    void aggiornaPagina();

    const Lavoro &lavoro_;
    LayoutReport layout_;
    Messaggi &messaggi_;
    std::function<bool(const QString &)> posta_;
    std::unique_ptr<Impaginazione> pagine_;
    std::unique_ptr<QPrinter> stampante_;
};

} // namespace brivo
