#pragma once

#include "BancheSessione.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Proponi Ns. Banca": the summary of the installments without a bank of
// ours and, when some person has one in its master data, the assignment.
class TProponiNsBancForm : public QDialog {
    Q_OBJECT
public:
    TProponiNsBancForm(TSessioneEditaScad &sessione, QWidget *padre = nullptr);

    QPlainTextEdit *MemoRiepilogo;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;
    QPushButton *ButtonChiudi;

public slots:
    void ButtonOkClick();

private:
    TProponiNsBancDati dati_;
};
