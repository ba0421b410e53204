/*
 * Asks for one date in a small modal dialog. InserisciData builds the dialog, fills it, centres it
 * and runs it, and copies the confirmed date back. "Ok" checks the text through the date field's
 * Data before accepting. Warnings go through the caller's Messaggi, or else through a
 * MessaggiFinestra that the dialog owns.
 */
#include "InsData.h"

#include "EditData.h"
#include "MessaggiFinestra.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TInsDataForm::TInsDataForm(QWidget *padre, Messaggi *messaggi)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LabelPrompt(new QLabel(this)), EditData(new TEditData(this)), ButtonOk(new QPushButton(QStringLiteral("Ok"), this)),
      ButtonCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    // With no Messaggi given, the dialog creates one over itself and keeps it in propri_, so it
    // lives exactly as long as the dialog.
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;

    LabelPrompt->setWordWrap(true);
    // Ten characters fit "dd/mm/yyyy".
    EditData->setMaxLength(10);
    ButtonOk->setDefault(true);
    // Enter in the date field presses "Ok".
    ButtonOk->setAutoDefault(true);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelPrompt);
    layout->addWidget(EditData);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonOk, &QPushButton::clicked, this, &TInsDataForm::ButtonOkClick);
    // "Cancel" closes with no check, and DataInserita stays invalid.
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditData->setFocus();
}

TInsDataForm::~TInsDataForm() = default;

void TInsDataForm::ButtonOkClick() {
    // An empty field and a malformed date get different warnings, and in both cases the dialog
    // stays open.
    if (EditData->text().isEmpty()) {
        messaggi_->avviso(QStringLiteral("Inserire una data"));
        return;
    }
    const std::optional<QDate> letta = EditData->Data();
    if (!letta) {
        messaggi_->avviso(QStringLiteral("Inserire una data valida"));
        return;
    }
    // DataInserita is set only here, just before the dialog closes confirmed.
    DataInserita = *letta;
    accept();
}

bool InserisciData(const QString &titolo, const QString &prompt, QDate &data, QWidget *padre, Messaggi *messaggi) {
    TInsDataForm dialogo(padre, messaggi);
    dialogo.setWindowTitle(titolo);
    dialogo.LabelPrompt->setText(prompt);
    // An invalid date leaves the field empty.
    if (data.isValid()) dialogo.EditData->ImpostaData(data);
    // The size is fixed before centring, so the frame used for the centre is the final one.
    dialogo.adjustSize();
    if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
        QRect r = dialogo.frameGeometry();
        r.moveCenter(schermo->availableGeometry().center());
        dialogo.move(r.topLeft());
    }
    // Anything other than "Ok", such as "Cancel" or Escape, returns false and leaves 'data'
    // untouched.
    if (dialogo.exec() != QDialog::Accepted) return false;
    data = dialogo.DataInserita;
    return true;
}
