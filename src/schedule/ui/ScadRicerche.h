#pragma once

#include "ScadDati.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDataModuleQuiralF;
class TEditData;

// The search frame of the schedule window: the criteria that narrow the
// list (document date and number, internal code, person, due date), the
// selection buttons and, beside the criteria, the current row's references.
class TScadRicercheFrame : public QWidget {
    Q_OBJECT
public:
    explicit TScadRicercheFrame(QWidget *padre = nullptr);

    // Binds the frame to the data module and the kind (0..3): the person
    // button's caption and search, the names shown.
    void Inizializza(TDataModuleQuiralF &dm, int tipo);

    scadenze::CriteriRicerca Criteri() const;
    void SvuotaCriteri();
    // The current row's references; an empty row empties them.
    void MostraCorrente(const scadenze::RigaScadenza &riga);
    // The search buttons and the person search, enabled or disabled together.
    void AbilitaControlli(bool abilita);

    // The person search of the company module with the typed text.
    void ButtonCodicePersonaClick();
    // The names, run by their timers.
    void TimerPersonaTimer();
    void TimerPersonaCorrenteTimer();

    TEditData *EditDataDocumento;
    QLineEdit *EditNumeroDocumento;
    QLineEdit *EditCodiceInterno;
    QLineEdit *EditCodicePersona;
    QLabel *LabelRagSoc;
    TEditData *EditDataScadenza;

    QPushButton *ButtonDataDocumento;
    QPushButton *ButtonNumeroDocumento;
    QPushButton *ButtonCodiceInterno;
    QPushButton *ButtonCodicePersona;
    QPushButton *ButtonDataScadenza;

    QLineEdit *EditDataDocumentoCorrente;
    QLineEdit *EditNumeroDocumentoCorrente;
    QLineEdit *EditCodiceInternoCorrente;
    QLineEdit *EditCodicePersonaCorrente;
    QLabel *LabelRagSocCorrente;
    QLineEdit *EditDataScadenzaCorrente;

    QPushButton *ButtonAttivaSelez;
    QPushButton *ButtonAnnullaSelez;
    QPushButton *ButtonRitorna;
    QPushButton *ButtonChiudi;

    QTimer *TimerPersona;
    QTimer *TimerPersonaCorrente;

signals:
    // Enter pressed in a criteria field: the window activates the selection.
    void InvioCriteri();

private:
    QString ragioneSociale(const QString &codice) const;

    TDataModuleQuiralF *dm_ = nullptr;
    bool clienti_ = true;
};
