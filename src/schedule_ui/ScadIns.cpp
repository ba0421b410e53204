/*
 * Constructs the new-installment dialog around a data module reference and a kind, and its readers
 * return an empty string, an invalid QDate or zero.
 */
#include "schedule_ui/ScadIns.h"

// Placeholder until the dialog is built.
TScadInsForm::TScadInsForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre) : QDialog(padre), dm_(dm), tipo_(tipo) {}
TScadInsForm::~TScadInsForm() = default;
QString TScadInsForm::IdDocumento() const { return {}; }
QDate TScadInsForm::DataDocumento() const { return {}; }
QString TScadInsForm::NumeroDocumento() const { return {}; }
QString TScadInsForm::LineaDocumento() const { return {}; }
int TScadInsForm::NumeroRata() const { return 0; }
QString TScadInsForm::CodiceFornitore() const { return {}; }
