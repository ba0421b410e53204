#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Avviso": the warning before the base layout replaces the user's own.
class TAvRavoGrForm : public QDialog {
    Q_OBJECT
public:
    explicit TAvRavoGrForm(QWidget *padre = nullptr);

    QLabel *LabelAvviso;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;
};
