#include "EditaScadEdit2.h"

#include "Aspetto.h"
#include "SessioneEdita.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

TEditaScadEdit2Frame::TEditaScadEdit2Frame(QWidget *padre) : TScadEdit2Frame(padre) {}

void TEditaScadEdit2Frame::Inizializza(TSessioneEditaScad &sessione) {
    sessione_ = &sessione;
    TScadEdit2Frame::Inizializza(sessione.DataModule(), sessione.Tipo());
    soloLettura();
}

// What the session's editor shows without letting it be typed: the
// person, the payment state, the posting flags and ledger identifiers, the
// remittance and the grouping code (the marks and postings have commands
// of their own).
void TEditaScadEdit2Frame::soloLettura() {
    for (QLineEdit *e : {EditCodicePersona, EditIDContabilizzato, EditIDContabilizzatoIns, EditIDContabilizzatoPagIns,
                         EditIDGiroEffetto, EditCodiceRaggruppamento}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        ColoraCampo(e, false);
    }
    for (QAbstractButton *b : RadioGroupPagato->buttons()) b->setEnabled(false);
    for (QCheckBox *c : {CheckContabilizzato, CheckContabilizzatoIns, CheckContabilizzatoPagIns}) c->setEnabled(false);
    ButtonCodicePersona->setEnabled(false);
    ButtonEditaPersona->setEnabled(false);
}

void TEditaScadEdit2Frame::SettaPerEditazione(const scadenze::RigaScadenza &riga) {
    TScadEdit2Frame::SettaPerEditazione(riga);
    soloLettura();
}

bool TEditaScadEdit2Frame::Memorizza(qint64 codiceInterno) {
    return TScadEdit2Frame::Memorizza(QString::number(codiceInterno), 2);
}

void TEditaScadEdit2Frame::AbilitaControlli(bool abilita) {
    TScadEdit2Frame::AbilitaControlli(abilita);
    ButtonCodicePersona->setEnabled(false);
}

bool TEditaScadEdit2Frame::scrivi(TCampiScadEdit2 &campi, const QString &codiceInterno, int, CampoScadEdit2 *campoErrato) {
    if (!sessione_) return false;
    return sessione_->Memorizza(campi, codiceInterno.toLongLong(), campoErrato);
}
