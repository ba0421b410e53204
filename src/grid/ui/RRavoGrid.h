#pragma once

#include "AspettoGriglia.h"
#include "Ricerca.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TRavoGrid;

// The search dialog of the grid on one column ("Ricerca su " and the
// column's title). Every change of the text runs the search, one second
// after the last key when the user's timed search is on; Enter runs it and
// closes, Escape closes and gives the list its initial statement back.
class TRRavoGridForm : public QDialog {
    Q_OBJECT
public:
    TRRavoGridForm(TRavoGrid &griglia, int campo);

    griglia::ParametriRicerca parametri() const;
    griglia::StatoDialogoRicerca stato() const;
    bool generica() const;
    griglia::GenereCampo genere() const { return genere_; }
    const QString &espressione() const { return espressione_; }

    QLabel *LabelRicerca;
    QLineEdit *EditRicerca;
    QLineEdit *EditData1;
    QLabel *LabelData2;
    QLineEdit *EditData2;
    QGroupBox *GroupTipoRicerca;
    QRadioButton *RadioMaggioreUguale;
    QRadioButton *RadioLikeContiene;
    QRadioButton *RadioLikeInizio;
    QCheckBox *CheckUpper;
    QGroupBox *GroupOrdinamento;
    QRadioButton *RadioNo;
    QRadioButton *RadioCresc;
    QRadioButton *RadioDecres;
    QPushButton *ButtonPiu;
    QPushButton *ButtonEsegui;
    QCheckBox *CheckGenerica;
    QTimer *TimerRicerca;

public slots:
    void EditRicercaChange();
    void TimerRicercaTimer();
    void ButtonPiuClick();
    void ButtonEseguiClick();
    void CheckGenericaClick();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void esegui();
    void impostaStato(const griglia::StatoDialogoRicerca &stato);
    bool data() const;

    TRavoGrid &griglia_;
    QString titoloColonna_;
    QString espressione_;
    griglia::GenereCampo genere_;
};
