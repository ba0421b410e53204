/*
 * Builds the editor frame over the editable form, with Memorizza and Annulla on the right, and
 * turns the code caption buttons into searches. SettaPerInserimento and SettaPerEditazione load a
 * definition through MostraDati and put the focus on the title. MostraCampoErrato sends the focus
 * to the field a refused save names. After a search, scelto writes the chosen code and decodes it
 * at once through the same slot the 200 ms timer uses.
 */
#include "IntScadEdit2.h"

#include "DMQuiralF.h"
#include "EditData.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TIntScadEdit2Frame::TIntScadEdit2Frame(QWidget *padre) : TIntScadCampiFrame(true, padre) {
    auto *pulsanti = new QVBoxLayout();
    layoutPrincipale_->addStretch();
    layoutPrincipale_->addLayout(pulsanti);
    ButtonMemorizza = new QPushButton(QStringLiteral("&Memorizza"), this);
    ButtonMemorizza->setObjectName(QStringLiteral("ButtonMemorizza"));
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    for (QPushButton *b : {ButtonMemorizza, ButtonAnnulla}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    pulsanti->addStretch();

    connect(ButtonCodiceCliFor, &QPushButton::clicked, this, &TIntScadEdit2Frame::ButtonCodiceCliForClick);
    connect(ButtonBanca, &QPushButton::clicked, this, &TIntScadEdit2Frame::ButtonBancaClick);
    connect(ButtonPagamento, &QPushButton::clicked, this, &TIntScadEdit2Frame::ButtonPagamentoClick);
    connect(ButtonNsBanca, &QPushButton::clicked, this, &TIntScadEdit2Frame::ButtonNsBancaClick);
}

// Only forwards to the shared set-up; the editor has no history mode.
void TIntScadEdit2Frame::Inizializza(TDataModuleQuiralF &dm, int tipo) { TIntScadCampiFrame::Inizializza(dm, tipo); }

void TIntScadEdit2Frame::AbilitaControlli(bool abilita) {
    // The caption searches are switched with Memorizza and Annulla, so no search runs while the
    // editor is not in use.
    for (QPushButton *b : {ButtonMemorizza, ButtonAnnulla, ButtonCodiceCliFor, ButtonBanca, ButtonPagamento, ButtonNsBanca})
        b->setEnabled(abilita);
}

void TIntScadEdit2Frame::SettaPerInserimento(qint64 id, const DatiEditorInterrogazione &dati) {
    MostraDati(id, dati);
    EditTitolo->setFocus();
}

void TIntScadEdit2Frame::SettaPerEditazione(const interrogazioni::DefinizioneInterrogazione &def) {
    // TIntScadDati::PerEditazione turns the stored definition into the form's data; the
    // definition's ID goes to the ID field.
    MostraDati(def.ID, TIntScadDati::PerEditazione(def));
    EditTitolo->setFocus();
}

void TIntScadEdit2Frame::MostraCampoErrato(CampoInterrogazione campo) {
    // A field with no widget, such as Nessuno, leaves the focus where it is.
    if (QWidget *w = CampoDi(campo)) w->setFocus();
}

namespace {

// After a search: the chosen code (empty when nothing was chosen) goes into
// the field and its description comes at once, without the pause.
template <typename Decodifica> void scelto(QLineEdit *campo, const QString &codice, Decodifica decodifica) {
    // An empty result, nothing chosen, leaves the typed text and its description as they were.
    if (codice.isEmpty()) return;
    campo->setText(codice);
    // setText has just restarted the field's timer; the slot run here stops it, so the code is
    // decoded once and with no pause.
    decodifica();
    campo->setFocus();
}

} // namespace

void TIntScadEdit2Frame::ButtonCodiceCliForClick() {
    if (!dm_) return;
    const QString testo = EditCodiceCliFor->text().trimmed();
    // The trimmed typed text is the search's starting point; clienti_ picks the customer or the
    // supplier search.
    scelto(EditCodiceCliFor, clienti_ ? dm_->RicercaCliente(testo) : dm_->RicercaFornitore(testo),
           [this] { TimerPersonaTimer(); });
}

void TIntScadEdit2Frame::ButtonBancaClick() {
    if (!dm_) return;
    scelto(EditBanca, dm_->RicercaBanca(EditBanca->text().trimmed()), [this] { TimerBancaTimer(); });
}

void TIntScadEdit2Frame::ButtonPagamentoClick() {
    if (!dm_) return;
    scelto(EditPagamento, dm_->RicercaPagamento(EditPagamento->text().trimmed()), [this] { TimerPagamentoTimer(); });
}

void TIntScadEdit2Frame::ButtonNsBancaClick() {
    if (!dm_) return;
    // Our bank uses the same bank search as the Banca field, on its own text.
    scelto(EditNsBanca, dm_->RicercaBanca(EditNsBanca->text().trimmed()), [this] { TimerNsBancaTimer(); });
}
