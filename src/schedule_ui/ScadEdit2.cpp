/*
 * Builds the installment editor frame with its "&Memorizza" and "&Annulla" buttons, keeps the data
 * module and kind passed to Inizializza, and lets AbilitaControlli switch both buttons on or off
 * together.
 */
#include "schedule_ui/ScadEdit2.h"

#include <QPushButton>

// Placeholder until the editor is built.
TScadEdit2Frame::TScadEdit2Frame(QWidget *padre) : QWidget(padre) {
    ButtonMemorizza = new QPushButton(QStringLiteral("&Memorizza"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
}
TScadEdit2Frame::~TScadEdit2Frame() = default;
// Stores a pointer to the data module, so the module must outlive the frame.
void TScadEdit2Frame::Inizializza(TDataModuleQuiralF &dm, int tipo) {
    dm_ = &dm;
    tipo_ = tipo;
}
void TScadEdit2Frame::SettaPerInserimento(const QString &) {}
void TScadEdit2Frame::SettaPerEditazione(const scadenze::RigaScadenza &) {}
bool TScadEdit2Frame::Memorizza(const QString &, int) { return true; }
void TScadEdit2Frame::AbilitaControlli(bool abilita) {
    ButtonMemorizza->setEnabled(abilita);
    ButtonAnnulla->setEnabled(abilita);
}
