#pragma once

#include "FinestraQuiral.h"
#include "RiepScadDati.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TDataModuleQuiralF;
class TRavoGrid;
class TRavoQuery;

namespace db {
class Transaction;
}

// "Riepilogo scadenze clienti mensile" / "... fornitori mensile": the month,
// the year, the mode and the months of the invoice check; "&Verifica" and
// "&Stampa" run the controller and show its memo and outcome, the grid
// lists the user's summary rows.
class TRiepScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    TRiepScadForm(QWidget *proprietario, int parte, TDataModuleQuiralF &dm);
    ~TRiepScadForm() override;

    int Parte() const { return parte_; }
    TRiepScadFiltro Filtro() const;

    QComboBox *ComboMese;
    QSpinBox *SpinAnno;
    QRadioButton *RadioModo0;
    QRadioButton *RadioModo1;
    QButtonGroup *RadioTipoInterrogazione;
    QSpinBox *SpinMesiVerifica;
    TRavoQuery *QueryDati;
    TRavoGrid *GridDati;
    QWidget *PanelRiepilogo;
    QPlainTextEdit *MemoRiepilogo;
    QPushButton *ButtonVerifica;
    QPushButton *ButtonStampa;
    QPushButton *ButtonChiudi;
    QCheckBox *CheckEditReport;

    // Replaces the print engine's call (the tests).
    std::function<int(int, const QByteArray &)> Motore;

public slots:
    void ButtonVerificaClick();
    void ButtonStampaClick();
    void ButtonChiudiClick();

private:
    void esegui(bool stampa);
    void apriGriglia();

    int parte_;
    TDataModuleQuiralF &dm_;
    std::unique_ptr<db::Transaction> trGriglia_;
};

class TRiepScadCliForm : public TRiepScadForm {
public:
    explicit TRiepScadCliForm(TDataModuleQuiralF &dm, QWidget *proprietario = nullptr)
        : TRiepScadForm(proprietario, 0, dm) {}
};

class TRiepScadForForm : public TRiepScadForm {
public:
    explicit TRiepScadForForm(TDataModuleQuiralF &dm, QWidget *proprietario = nullptr)
        : TRiepScadForm(proprietario, 1, dm) {}
};
