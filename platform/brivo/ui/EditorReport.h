#pragma once

#include "LavoroBrivo.h"
#include "Layout.h"

#include <QDialog>

class Messaggi;
class QPushButton;
class QTableWidget;

namespace brivo {

// The columns of a report layout with the job's fields the layout lacks
// (hidden), in the order they print.
std::vector<ColonnaLayout> ColonneDaModificare(const LayoutReport &layout, const Lavoro &lavoro);

// The small editor of a layout's columns: title, width, order and
// visibility, saved back to the layout's file.
class TEditorReportBrivoForm : public QDialog {
    Q_OBJECT
public:
    TEditorReportBrivoForm(QString percorso, LayoutReport layout, const Lavoro &lavoro, Messaggi &messaggi,
                           QWidget *padre = nullptr);

    const LayoutReport &layout() const { return layout_; }
    // The columns as the table shows them now.
    std::vector<ColonnaLayout> colonne() const;

    QTableWidget *GridColonne;
    QPushButton *ButtonSu;
    QPushButton *ButtonGiu;
    QPushButton *ButtonSalva;
    QPushButton *ButtonAnnulla;

    void ButtonSuClick();
    void ButtonGiuClick();
    // Saves and closes; stays open when the file cannot be written.
    void ButtonSalvaClick();

private:
    void mostra(const std::vector<ColonnaLayout> &colonne, int selezionata);
    void sposta(int verso);

    QString percorso_;
    LayoutReport layout_;
    Messaggi &messaggi_;
};

} // namespace brivo
