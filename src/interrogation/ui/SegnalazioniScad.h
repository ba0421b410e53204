#pragma once

#include "Segnalazioni.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class TTabXForm;

// The list of findings about installments (bank data discrepancies, RiBa
// checks): one row each, in the order given, with an optional coloured
// message below and the buttons the caller chooses. "Ok" closes with
// Accepted, "Cancel" and "Chiudi" with Rejected.
class TSegnalazioniScadForm : public QDialog {
    Q_OBJECT
public:
    explicit TSegnalazioniScadForm(TTabXForm &sessione, QWidget *padre = nullptr);

    // The caption: the text, " - Utente: " and the user, " - Ditta: " and the company.
    void SettaTitoloFinestra(const QString &testo);
    // The line above the list.
    void SettaTitoloGriglia(const QString &testo);
    void CaricaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni);
    // 0: "Ok" and "Cancel"; 1: "Chiudi" alone.
    void MostraPulsanti(int tipo);
    // The message below the list: 0 on a yellow panel, 1 on a red one.
    void SettaMessaggio(const QString &testo, int tipo);

    QLabel *LabelTitoloGriglia;
    QTableWidget *GridSegnalazioni;
    QFrame *PanelMessaggio;
    QLabel *LabelMessaggio;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;
    QPushButton *ButtonChiudi;

private:
    TTabXForm &sessione_;
};
