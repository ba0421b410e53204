/*
 * Modal warning shown before the grid's layout is reset to its base. OK accepts the dialog and
 * Cancel rejects it.
 */
#include "AvRavoGr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAvRavoGrForm::TAvRavoGrForm(QWidget *padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Avviso"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelAvviso = new QLabel(QStringLiteral("ATTENZIONE CON QUESTA OPERAZIONE SI PERDONO TUTTE LE PERSONALIZZAZIONI "
                                            "DELL'ASPETTO DELLA GRIGLIA.\r\nPREMERE CANCEL SE NON SI STA CAPENDO COSA "
                                            "SI STA FACENDO"),
                             this);
    // Word wrap keeps the long message within the dialog's width, and the palette shows it in red.
    LabelAvviso->setWordWrap(true);
    QPalette p = LabelAvviso->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    LabelAvviso->setPalette(p);
    layout->addWidget(LabelAvviso);
    auto *pulsanti = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Cancel is the default button, so pressing Enter dismisses the warning without going ahead.
    ButtonCancel->setDefault(true);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    layout->addLayout(pulsanti);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}
