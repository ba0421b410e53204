#pragma once

#include "IntScadDati.h"
#include "TipiScadenza.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDataModuleQuiralF;
class TEditData;

// The fields of a definition as both frames of the interrogation page lay
// them out: title, print date, the two date ranges, the person, the bank,
// the payment terms and type, our bank, the report kind, the ordering, the
// status and document filters and the credit notes flag. The list frame
// shows them read-only, the editor lets them be typed; each frame adds its
// buttons on the right. Every code is decoded 200 ms after it changes.
class TIntScadCampiFrame : public QWidget {
    Q_OBJECT
public:
    // Binds the frame to the window's data module and side (0 customers, 1
    // suppliers): the person captions and the payment types, read here (a
    // failure propagates as db::DbError).
    void Inizializza(TDataModuleQuiralF &dm, int tipo);

    // Shows a definition as the editor holds it; 'id' 0 empties the ID.
    void MostraDati(qint64 id, const DatiEditorInterrogazione &dati);
    // The fields as they stand.
    DatiEditorInterrogazione Dati() const;
    // Every field emptied, the first item of every group.
    void Svuota();

    // The ordering follows the report kind: with "Totali" it is "Data Scad."
    // and cannot be changed.
    void RadioTipoReportApplicaModifica();

    // The field a refusal of the save points at.
    QWidget *CampoDi(CampoInterrogazione campo) const;

    // The descriptions, run by their timers.
    void TimerPersonaTimer();
    void TimerBancaTimer();
    void TimerPagamentoTimer();
    void TimerNsBancaTimer();

    QLineEdit *EditID;
    QLineEdit *EditTitolo;
    QPushButton *ButtonDataStampa;
    TEditData *EditDataStampa;
    QPushButton *ButtonDataScadenza;
    TEditData *EditDataScadenzaInizio;
    TEditData *EditDataScadenzaFine;
    QPushButton *ButtonDataDocumento;
    TEditData *EditDataDocumentoInizio;
    TEditData *EditDataDocumentoFine;

    QPushButton *ButtonCodiceCliFor;
    QLineEdit *EditCodiceCliFor;
    QLabel *LabelRagSoc;
    QLabel *LabelPI;
    QLabel *LabelCF;
    QLabel *LabelIndirizzo;
    QLabel *LabelCitta;

    QPushButton *ButtonBanca;
    QLineEdit *EditBanca;
    QLabel *LabelDescrizioneBanca;
    QPushButton *ButtonPagamento;
    QLineEdit *EditPagamento;
    QLabel *LabelDescrizionePagamento;
    QPushButton *ButtonTipoPagamento;
    QComboBox *ComboTipoPagamento; // descriptions; the codes are kept aside
    QPushButton *ButtonNsBanca;
    QLineEdit *EditNsBanca;
    QLabel *LabelDescrizioneNsBanca;

    // Button ids are the values stored: TIPOREPORT 1..4, ORDINAMENTO 0, 2,
    // 3, SELEZIONE 1..4, SELEZIONE1 0..2.
    QGroupBox *GroupTipoReport;
    QButtonGroup *RadioTipoReport;
    QGroupBox *GroupOrdinamento;
    QButtonGroup *RadioOrdinamento;
    QGroupBox *GroupSelezione;
    QButtonGroup *RadioSelezione;
    QGroupBox *GroupSelezione1;
    QButtonGroup *RadioSelezione1;
    QCheckBox *CheckNoteCreditoDetr;

    QTimer *TimerPersona;
    QTimer *TimerBanca;
    QTimer *TimerPagamento;
    QTimer *TimerNsBanca;

protected:
    // 'modificabile' false: every field shows its value and takes no input.
    TIntScadCampiFrame(bool modificabile, QWidget *padre);

    // Fields and groups on the left; the frames put their buttons after them.
    QHBoxLayout *layoutPrincipale_;
    TDataModuleQuiralF *dm_ = nullptr;
    bool clienti_ = true;

private:
    int indiceTipoPagamento(const std::optional<qint64> &codice) const;

    bool modificabile_;
    std::vector<scadenze::TipoPagamento> tipiPagamento_; // the drop-down's codes, by position
};
