#pragma once

#include "ScadInsDati.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TDataModuleQuiralF;
class TEditData;

// "Inserimento nuova scadenza": the references of a new installment (the
// document it belongs to, by attaching an existing one or typed by hand,
// the installment number and, for the supplier kinds, the supplier),
// collected before the schedule window creates its row. Modal; the kind is
// 0..3 as for the schedule window.
class TScadInsForm : public QDialog {
    Q_OBJECT
public:
    TScadInsForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre = nullptr);
    ~TScadInsForm() override;

    // What the schedule window reads after OK.
    QString IdDocumento() const;     // empty when no document is attached
    QDate DataDocumento() const;
    QString NumeroDocumento() const;
    QString LineaDocumento() const;  // the selected line text ("NO LINEA" included)
    int NumeroRata() const;
    QString CodiceFornitore() const; // supplier kinds; empty for the customer kinds

    QPushButton *ButtonAgganciaDocumento; // "Aggancia &documento"
    QPushButton *ButtonRimuoviDocumento;  // "X", shown only while a document is attached
    QPushButton *ButtonDataDocumento;
    TEditData *EditDataDocumento;
    QPushButton *ButtonNumeroDocumento;
    QLineEdit *EditNumeroDocumento;
    QPushButton *ButtonLineaDocumento;
    QComboBox *ComboLineaDocumento;
    QLabel *LabelIdDocumento;
    QLineEdit *EditIdDocumento; // read-only
    QPushButton *ButtonNumeroRata;
    QLineEdit *EditNumeroRata;
    QWidget *PanelFornitore;         // hidden for the customer kinds
    QPushButton *ButtonFornitore;    // "Cod. &Fornitore": the supplier search
    QLineEdit *EditCodiceFornitore;
    QPlainTextEdit *MemoRagSocFornitore; // read-only
    QTimer *TimerFornitore;              // decodes the typed code 200 ms after the last change
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    void ButtonAgganciaDocumentoClick();
    void ButtonRimuoviDocumentoClick();
    void ButtonFornitoreClick();
    void EditCodiceFornitoreChange();
    void TimerFornitoreTimer();
    void ButtonOkClick();
    void ButtonCancelClick();
    void ButtonDataDocumentoClick();
    void ButtonNumeroDocumentoClick();
    void ButtonLineaDocumentoClick();
    void ButtonNumeroRataClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString cercaDocumento();
    void mostraDocumento(const DocumentoScadIns &documento, int rata);
    void campiDocumentoModificabili(bool modificabili);
    void mostraFornitore();

    TDataModuleQuiralF &dm_;
    int tipo_;
    TScadInsDati dati_;
    std::optional<DocumentoScadIns> documento_; // the attached document
    bool centrata_ = false;
};
