#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class Messaggi;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TEditData;

// What the dialogs of the two postings of a returned RiBa bill share: the
// summary of the installments, the registration date, the warning of a
// credit note in the summary and the question "Avviare la
// contabilizzazione?", answered "Si" or "No". Each dialog adds its own
// data above and lays the parts out.
class TDialogoInsoluto : public QDialog {
    Q_OBJECT
public:
    ~TDialogoInsoluto() override;

    // The warning picture and the red "Rilevata nota di credito nel riepilogo".
    void MostraAvvisoNotaCredito();

    QPlainTextEdit *MemoRiepilogo;
    QPushButton *ButtonDataRegistraz;
    TEditData *EditDataRegistraz;
    QLabel *LabelDomanda;
    QLabel *ImageNotaCredito;
    QLabel *LabelNotaCredito;
    QPushButton *ButtonSi;
    QPushButton *ButtonNo;

    // "Si": the dialog's checks; all good, it closes with Yes.
    virtual void ButtonSiClick() = 0;

protected:
    // The summary's lines in a fixed-pitch font, 80 digits wide and
    // 'altezzaRiepilogo' high; the date proposed (an invalid date leaves
    // the field empty); the credit note's warning shown when 'notaCredito'.
    // Warnings go through 'messaggi'; without it, message boxes over the
    // dialog.
    TDialogoInsoluto(const QStringList &riepilogo, int altezzaRiepilogo, const QDate &dataProposta, bool notaCredito,
                     QWidget *padre, Messaggi *messaggi);

    Messaggi &messaggi() const { return *messaggi_; }
    // The row of the credit note's warning and the row of the question.
    QHBoxLayout *rigaNotaCredito();
    QHBoxLayout *rigaDomanda();
    // The date typed, checked for "Si": an empty field ("E' necessario
    // indicare una data") or one that is not a date ("E' necessario
    // indicare una data valida") is refused with a warning and the focus
    // on the field.
    std::optional<QDate> dataConfermata();

private:
    std::unique_ptr<Messaggi> propri_;
    Messaggi *messaggi_;
};
