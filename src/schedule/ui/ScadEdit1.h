#pragma once

#include "TipiScadenza.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TDataModuleQuiralF;

// The consultation frame of the schedule window: every column of the
// current row, read-only and laid out like the editor, with the list
// buttons. The person's name and address, the payment terms and our bank
// are decoded 200 ms after their code changes.
class TScadEdit1Frame : public QWidget {
    Q_OBJECT
public:
    explicit TScadEdit1Frame(QWidget *padre = nullptr);

    // Binds the frame to the data module and the kind (0..3): person
    // captions, the payment types, the alternate customer setting and the
    // remittance field of kind 0.
    void Inizializza(TDataModuleQuiralF &dm, int tipo);
    // Shows a row of the list; an empty row empties every field.
    void Mostra(const scadenze::RigaScadenza &riga);
    // The list buttons, enabled or disabled together.
    void AbilitaControlli(bool abilita);

    // The derived texts, run by their timers.
    void TimerPersonaTimer();
    void TimerPagamentoTimer();
    void TimerNsBancaTimer();

    QPushButton *ButtonNuovo;
    QPushButton *ButtonElimina;
    QPushButton *ButtonEdit;
    QPushButton *ButtonRicerche;
    QPushButton *ButtonChiudi;
    QPushButton *ButtonAggiorna;
    QPushButton *ButtonCodicePersona;
    QPushButton *ButtonConsultaPersona;

    QLineEdit *EditDataDocumento;
    QLineEdit *EditNumeroDocumento;
    QLineEdit *EditLineaDocumento;
    QLineEdit *EditIdDocumento;
    QLineEdit *EditCodiceInterno;
    QLineEdit *EditCodicePersona;
    QLabel *LabelRagSoc;
    QLabel *LabelIndirizzo;
    QLabel *LabelCitta;
    QLabel *LabelCodicePersonaAlternativo;
    QLineEdit *EditCodicePersonaAlternativo;
    QLineEdit *EditDataScadenza;
    QLineEdit *EditNumeroRata;
    QLineEdit *EditTotaleRate;
    QLineEdit *EditImportoRata;
    QLineEdit *EditImportoDocumento;
    QLineEdit *EditCodiceBancaAppoggio;
    QLineEdit *EditDescrizioneBanca;
    QLineEdit *EditCodiceBancaABI;
    QLineEdit *EditCodiceSportelloCAB;
    QLineEdit *EditCIN;
    QLineEdit *EditNContoCorrente;
    QLineEdit *EditCodiceIBAN;
    QLineEdit *EditCodicePagamento;
    QLabel *LabelDescrizionePagamento;
    QLineEdit *EditTipoPagamento;
    QLineEdit *EditCodiceNsBanca;
    QLabel *LabelDescrizioneNsBanca;
    QPlainTextEdit *MemoNote;
    QRadioButton *RadioFattura;
    QRadioButton *RadioNotaCredito;
    QCheckBox *CheckEmessaRichiestaPagamento;
    QRadioButton *RadioDaPagare;
    QRadioButton *RadioPagato;
    QRadioButton *RadioInsoluto;
    QRadioButton *RadioInsolutoPagato;
    QCheckBox *CheckContabilizzato;
    QLineEdit *EditIdContabilizzato;
    QCheckBox *CheckContabilizzatoIns;
    QLineEdit *EditIdContabilizzatoIns;
    QCheckBox *CheckContabilizzatoPagIns;
    QLineEdit *EditIdContabilizzatoPagIns;
    QLabel *LabelGiroEffettoABanca;
    QLineEdit *EditIdGiroEffettoABanca;
    QCheckBox *CheckRaggruppato;
    QLineEdit *EditCodiceIntRaggrupp;

    QTimer *TimerPersona;
    QTimer *TimerPagamento;
    QTimer *TimerNsBanca;

private:
    void aggiornaAlternativo();

    TDataModuleQuiralF *dm_ = nullptr;
    int tipo_ = 0;
    bool clienti_ = true;
    bool alternativoAbilitato_ = false;
    std::vector<scadenze::TipoPagamento> tipiPagamento_;
};
