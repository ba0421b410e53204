/*
 * Asks for the date on which bills are remitted to the bank and runs the remittance with it.
 * GiroEffettiBanca gives TGiroEffettiBanca a callback that takes the number of bills, their total
 * and a proposed date, and opens the modal dialog through ChiediDataGiroEffetti. The dialog closes
 * as accepted only after ButtonOkClick has read a valid date into DataGiro; a rejected dialog
 * makes the helper return nothing. Warnings go to the Messaggi passed in, or to a MessaggiFinestra
 * the dialog creates itself when none is given.
 */
#include "InsDataGiroEffettiBanca.h"

#include "DMQuiralF.h"
#include "EditData.h"
#include "GiroEffetti.h"
#include "MessaggiFinestra.h"
#include "SessioneEdita.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInsDataGiroEffettiBancaForm::TInsDataGiroEffettiBancaForm(qint64 effetti, Centesimi totale, const QDate &proposta,
                                                           QWidget *padre, Messaggi *messaggi)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LabelMessaggio(new QLabel(TGiroEffettiBanca::DomandaGiro(effetti, totale), this)),
      LabelData(new QLabel(QStringLiteral("Data giro effetti a banca"), this)), EditData(new TEditData(this)),
      ButtonOk(new QPushButton(QStringLiteral("Ok"), this)), ButtonCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    // With no Messaggi given, the dialog creates one and owns it in propri_, so messaggi_ is never
    // null after this and lives as long as the dialog.
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;
    setWindowTitle(QStringLiteral("Inserimento data"));
    LabelMessaggio->setObjectName(QStringLiteral("LabelMessaggio"));
    LabelData->setObjectName(QStringLiteral("LabelData"));
    EditData->setObjectName(QStringLiteral("EditData"));
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    LabelData->setBuddy(EditData);
    EditData->setMaxLength(10);
    // An invalid proposal leaves the field empty, so pressing Ok straight away gives the
    // "Specificare una data" warning.
    if (proposta.isValid()) EditData->ImpostaData(proposta);
    ButtonOk->setDefault(true);
    ButtonOk->setAutoDefault(true);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelMessaggio);
    layout->addWidget(LabelData);
    layout->addWidget(EditData);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ButtonOk, &QPushButton::clicked, this, &TInsDataGiroEffettiBancaForm::ButtonOkClick);
    // Cancel rejects without touching DataGiro, which stays invalid; ChiediDataGiroEffetti then
    // returns nothing.
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditData->setFocus();
}

TInsDataGiroEffettiBancaForm::~TInsDataGiroEffettiBancaForm() = default;

void TInsDataGiroEffettiBancaForm::ButtonOkClick() {
    // Text made only of blanks counts as empty.
    if (EditData->text().trimmed().isEmpty()) {
        messaggi_->avviso(QStringLiteral("Specificare una data"));
        EditData->setFocus();
        return;
    }
    // Both a missing result and an invalid date are refused, and the field gets the focus back for
    // another try.
    const std::optional<QDate> letta = EditData->Data();
    if (!letta || !letta->isValid()) {
        messaggi_->avviso(QStringLiteral("Specificare una data valida"));
        EditData->setFocus();
        return;
    }
    DataGiro = *letta;
    accept();
}

std::optional<QDate> ChiediDataGiroEffetti(qint64 effetti, Centesimi totale, const QDate &proposta, QWidget *padre,
                                           Messaggi *messaggi) {
    // The dialog lives on the stack for the modal run, and DataGiro is read after exec returns but
    // before the dialog is destroyed.
    TInsDataGiroEffettiBancaForm dialogo(effetti, totale, proposta, padre, messaggi);
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return dialogo.DataGiro;
}

bool GiroEffettiBanca(TSessioneEditaScad &sessione, QWidget *padre) {
    Messaggi &m = sessione.DataModule().messaggi();
    // The callback holds m by reference, so the session's Messaggi must outlive the run of Esegui.
    return TGiroEffettiBanca(sessione).Esegui([padre, &m](qint64 effetti, Centesimi totale, const QDate &proposta) {
        return ChiediDataGiroEffetti(effetti, totale, proposta, padre, &m);
    });
}
