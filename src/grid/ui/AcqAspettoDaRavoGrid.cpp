/*
 * Modal dialog that offers the given user ids in a combo box, each id also stored as item data,
 * and reports the chosen one after Conferma.
 */
#include "AcqAspettoDaRavoGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAcqAspettoDaRavoGridForm::TAcqAspettoDaRavoGridForm(const QList<int> &utenti, QWidget *padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Informazione richiesta"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelUtente = new QLabel(QStringLiteral("Inserire id utente da cui acquisire aspetto griglia:"), this);
    ComboUtenti = new QComboBox(this);
    // The id is kept as item data so that utenteScelto reads it back as a number.
    for (int u : utenti) ComboUtenti->addItem(QString::number(u), u);
    layout->addWidget(LabelUtente);
    layout->addWidget(ComboUtenti);
    auto *pulsanti = new QHBoxLayout;
    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    // With no users, Conferma is disabled, so the dialog cannot be accepted with nothing chosen.
    ButtonConferma->setEnabled(!utenti.isEmpty());
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonConferma);
    pulsanti->addWidget(ButtonAnnulla);
    layout->addLayout(pulsanti);
    connect(ButtonConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<int> TAcqAspettoDaRavoGridForm::utenteScelto() const {
    // Index -1 means the combo is empty.
    if (ComboUtenti->currentIndex() < 0) return std::nullopt;
    return ComboUtenti->currentData().toInt();
}
