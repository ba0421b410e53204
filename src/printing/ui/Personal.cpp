/*
 * Builds the "Personalizzazioni" dialog and keeps the stored personal settings in step with its
 * widgets. The constructor creates and names the widgets, wires the two buttons and the date
 * checkbox, then loads the stored settings and shows them through mostra. mostra and impostazioni
 * convert between a TImpostazioniPersonali and the widgets' state, one direction each. Ok gathers
 * the settings with impostazioni and saves them, closing the window only when the save succeeds.
 * Cancel closes without saving.
 */
#include "Personal.h"

#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Gives the widget an object name equal to its member's name and returns the same pointer, so
// creating, naming and assigning fit in one expression.
template <typename T> T *nominato(T *w, const char *nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
// A stored index outside the combo's entries falls back to the first entry: with two entries, a
// stored 5 or -1 selects index 0.
int indiceValido(const QComboBox *c, int i) { return i >= 0 && i < c->count() ? i : 0; }
} // namespace

TPersonalForm::TPersonalForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre)
    : TFinestraQuiral(sessione, messaggi, QStringLiteral("Personalizzazioni"), 37, padre) {
    auto *layout = new QVBoxLayout(this);

    auto *gruppoStampa = new QGroupBox(QStringLiteral(" Interrogazione scadenze - stampa standard "), this);
    auto *form = new QFormLayout(gruppoStampa);
    SpinRighePerPag = nominato(new QSpinBox(gruppoStampa), "SpinRighePerPag");
    // The spin box clamps a value outside 1..9999, so a stored 0 is shown as 1, and Ok would then
    // save it as 1.
    SpinRighePerPag->setRange(1, 9999);
    form->addRow(QStringLiteral("N° ricevute per pagina:"), SpinRighePerPag);
    SpinOffset = nominato(new QSpinBox(gruppoStampa), "SpinOffset");
    SpinOffset->setRange(0, 9999);
    form->addRow(QStringLiteral("Offset:"), SpinOffset);
    auto *nota = new QLabel(QStringLiteral("Per le stampe con note e per i bonifici le ricevute per pagina vengono "
                                           "ridotte del valore di offset."),
                            gruppoStampa);
    nota->setWordWrap(true);
    form->addRow(nota);
    CheckRiportaData = nominato(new QCheckBox(gruppoStampa), "CheckRiportaData");
    form->addRow(QStringLiteral("Riporta data stampa:"), CheckRiportaData);
    ComboTipoData = nominato(new QComboBox(gruppoStampa), "ComboTipoData");
    ComboTipoData->addItems({QStringLiteral("Data creazione stampa"), QStringLiteral("Data odierna")});
    // The combo has no label of its own. Its enabled state follows CheckRiportaData through
    // CheckRiportaDataClick.
    form->addRow(QString(), ComboTipoData);
    CheckRiportaTotaleParz = nominato(new QCheckBox(QStringLiteral("Riporta totale di ogni pagina"), gruppoStampa),
                                      "CheckRiportaTotaleParz");
    form->addRow(CheckRiportaTotaleParz);
    CheckRiportaTotale = nominato(new QCheckBox(QStringLiteral("Riporta totale di tutte le pagine"), gruppoStampa),
                                  "CheckRiportaTotale");
    form->addRow(CheckRiportaTotale);
    ComboStdContabScad = nominato(new QComboBox(gruppoStampa), "ComboStdContabScad");
    ComboStdContabScad->addItems({QStringLiteral("Standard 1"), QStringLiteral("Standard 2")});
    form->addRow(QStringLiteral("Std. Contab. Scad. (in particolare di aggregaz. Doc.)"), ComboStdContabScad);
    ComboTipoControlloContabScad = nominato(new QComboBox(gruppoStampa), "ComboTipoControlloContabScad");
    ComboTipoControlloContabScad->addItems(
        {QStringLiteral("Controllo del flag pagato"), QStringLiteral("Controllo del flag emesso")});
    form->addRow(QStringLiteral("Tipo controllo per contabilizza scadenze"), ComboTipoControlloContabScad);
    layout->addWidget(gruppoStampa);

    auto *gruppoGenerazione = new QGroupBox(QStringLiteral("Generazione scadenze"), this);
    auto *layoutGenerazione = new QVBoxLayout(gruppoGenerazione);
    CheckAbilitaCodPersAlternativo = nominato(
        new QCheckBox(QStringLiteral("Abilita gestione codice persona alternativo su scad cli."), gruppoGenerazione),
        "CheckAbilitaCodPersAlternativo");
    layoutGenerazione->addWidget(CheckAbilitaCodPersAlternativo);
    layout->addWidget(gruppoGenerazione);

    auto *bottoni = new QHBoxLayout();
    bottoni->addStretch();
    ButtonOk = nominato(new QPushButton(QStringLiteral("Ok"), this), "ButtonOk");
    ButtonCancel = nominato(new QPushButton(QStringLiteral("Cancel"), this), "ButtonCancel");
    ButtonOk->setDefault(true);
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    layout->addLayout(bottoni);

    connect(ButtonOk, &QPushButton::clicked, this, &TPersonalForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TPersonalForm::ButtonCancelClick);
    // Only toggled is connected, so the combo follows the checkbox whenever its state actually
    // changes, whether the user or the code changes it.
    connect(CheckRiportaData, &QCheckBox::toggled, this, &TPersonalForm::CheckRiportaDataClick);

    // A database error while loading is reported, and the dialog still opens. It then shows the
    // widgets' initial values: 1 receipt per page, offset 0, boxes unchecked and the first entry
    // of each combo.
    try {
        mostra(CaricaImpostazioniPersonali(sessione));
    } catch (const db::DbError &e) {
        messaggi.errore(e.messaggio());
    }
    // Runs last, once every widget exists and holds its value.
    completaCostruzione();
}

void TPersonalForm::mostra(const TImpostazioniPersonali &i) {
    SpinRighePerPag->setValue(i.RighePerPag);
    SpinOffset->setValue(i.OffsetRighePerPag);
    CheckRiportaData->setChecked(i.RiportaData);
    ComboTipoData->setCurrentIndex(i.DataOdierna ? 1 : 0);
    CheckRiportaTotaleParz->setChecked(i.RiportaTotaleParz);
    CheckRiportaTotale->setChecked(i.RiportaTotale);
    ComboStdContabScad->setCurrentIndex(indiceValido(ComboStdContabScad, i.StdContabScad));
    ComboTipoControlloContabScad->setCurrentIndex(indiceValido(ComboTipoControlloContabScad, i.TipoControlloContabScad));
    CheckAbilitaCodPersAlternativo->setChecked(i.AbilitaCodPersAlternativo);
    // setChecked emits toggled only when the state changes. When the loaded value equals the
    // current one, no signal arrives, so this explicit call keeps the combo's enabled state right
    // in every case.
    CheckRiportaDataClick();
}

TImpostazioniPersonali TPersonalForm::impostazioni() const {
    TImpostazioniPersonali i;
    i.RighePerPag = SpinRighePerPag->value();
    i.OffsetRighePerPag = SpinOffset->value();
    i.RiportaData = CheckRiportaData->isChecked();
    // Index 1 is "Data odierna" and stores true, while index 0 stores false. This is the reverse
    // of the mapping in mostra.
    i.DataOdierna = ComboTipoData->currentIndex() == 1;
    i.RiportaTotaleParz = CheckRiportaTotaleParz->isChecked();
    i.RiportaTotale = CheckRiportaTotale->isChecked();
    // The index is stored as it is, so 0 means "Standard 1" and 1 means "Standard 2". mostra reads
    // it back through indiceValido.
    i.StdContabScad = ComboStdContabScad->currentIndex();
    i.TipoControlloContabScad = ComboTipoControlloContabScad->currentIndex();
    i.AbilitaCodPersAlternativo = CheckAbilitaCodPersAlternativo->isChecked();
    return i;
}

void TPersonalForm::CheckRiportaDataClick() { ComboTipoData->setEnabled(CheckRiportaData->isChecked()); }

void TPersonalForm::ButtonOkClick() {
    // A save that failed keeps the window open, with nothing half saved.
    QString errore;
    // The text the save puts in errore is appended to the message after a line break.
    if (!SalvaImpostazioniPersonali(sessione_, impostazioni(), &errore)) {
        messaggi().errore(QStringLiteral("Errore interno durante il salvataggio delle impostazioni:\r\n") + errore);
        return;
    }
    close();
}

void TPersonalForm::ButtonCancelClick() { close(); }
