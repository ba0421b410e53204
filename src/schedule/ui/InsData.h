#pragma once

#include <QDate>
#include <QDialog>
#include <memory>

class Messaggi;
class QLabel;
class QPushButton;
class TEditData;

// The dialog that asks for one date: a prompt, the date field, "Ok" and
// "Cancel".
class TInsDataForm : public QDialog {
    Q_OBJECT
public:
    // Warnings go through 'messaggi'; without it, message boxes over the dialog.
    explicit TInsDataForm(QWidget *padre = nullptr, Messaggi *messaggi = nullptr);
    ~TInsDataForm() override;

    QLabel *LabelPrompt;
    TEditData *EditData;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    // The date confirmed with "Ok" (invalid until then).
    QDate DataInserita;

    // "Ok": an empty field or a text that is not a date is refused with a
    // warning and the dialog stays open; a date closes it confirmed.
    void ButtonOkClick();

private:
    std::unique_ptr<Messaggi> propri_;
    Messaggi *messaggi_;
};

// Asks for a date in a modal dialog with the title as caption and the
// prompt as its text, pre-filled with 'data' when it is valid. On "Ok" the
// entered date goes into 'data' and the answer is true; on "Cancel" 'data'
// is left alone and the answer is false.
bool InserisciData(const QString &titolo, const QString &prompt, QDate &data, QWidget *padre = nullptr,
                   Messaggi *messaggi = nullptr);
