/*
 * Builds and runs the search dialog for one grid column. The layout follows the column's kind: a
 * number hides "LIKE %", a date shows two date fields instead of the text and hides the kind
 * group, and a blob disables Upper. It then restores the stored choices and position and this
 * session's last search. Each edit then calls the grid's eseguiRicerca, either at once or through
 * a single-shot timer. With "Generica" checked, only Esegui or Enter searches, across all fields.
 * After exec the grid reads stato() and parametri() to store and remember them.
 */
#include "RRavoGrid.h"

#include "ModelloAspetto.h"
#include "RavoGrid.h"

#include <DbError.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QChar kAccento(0x00B4);
}

// The column's title, expression and kind are taken once here; the dialog searches that column for
// its whole life.
TRRavoGridForm::TRRavoGridForm(TRavoGrid &griglia, int campo)
    : QDialog(&griglia), griglia_(griglia), titoloColonna_(griglia.modelloAspetto()->titolo(campo)),
      espressione_(griglia.EspressioneCampo(campo)), genere_(griglia.SorgenteDati()->Campo(campo).genere()) {
    setFont(griglia.font());
    setWindowTitle(QStringLiteral("Ricerca su ") + titoloColonna_);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    LabelRicerca = new QLabel(QStringLiteral("Stringa di ricerca"), this);
    EditRicerca = new QLineEdit(this);
    EditData1 = new QLineEdit(this);
    LabelData2 = new QLabel(QStringLiteral("e (facoltativo):"), this);
    EditData2 = new QLineEdit(this);
    // Ten characters is exactly the gg/mm/aaaa form shown as placeholder.
    for (QLineEdit *d : {EditData1, EditData2}) {
        d->setMaxLength(10);
        d->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    }
    layout->addWidget(LabelRicerca);
    layout->addWidget(EditRicerca);
    auto *righeDate = new QHBoxLayout;
    righeDate->addWidget(EditData1);
    righeDate->addWidget(LabelData2);
    righeDate->addWidget(EditData2);
    layout->addLayout(righeDate);

    GroupTipoRicerca = new QGroupBox(QStringLiteral(" Tipo ricerca "), this);
    auto *tipi = new QGridLayout(GroupTipoRicerca);
    RadioMaggioreUguale = new QRadioButton(QStringLiteral(">="), GroupTipoRicerca);
    RadioLikeContiene = new QRadioButton(QStringLiteral("LIKE %%"), GroupTipoRicerca);
    RadioLikeInizio = new QRadioButton(QStringLiteral("LIKE %"), GroupTipoRicerca);
    auto *gruppoTipi = new QButtonGroup(this);
    gruppoTipi->addButton(RadioMaggioreUguale, 0);
    gruppoTipi->addButton(RadioLikeContiene, 1);
    gruppoTipi->addButton(RadioLikeInizio, 2);
    RadioMaggioreUguale->setChecked(true);
    CheckUpper = new QCheckBox(QStringLiteral("Upper"), this);
    CheckUpper->setChecked(true);

    GroupOrdinamento = new QGroupBox(QStringLiteral(" Tipo ordinamento "), this);
    auto *ordini = new QHBoxLayout(GroupOrdinamento);
    RadioNo = new QRadioButton(QStringLiteral("No"), GroupOrdinamento);
    RadioCresc = new QRadioButton(QStringLiteral("Cresc."), GroupOrdinamento);
    RadioDecres = new QRadioButton(QStringLiteral("Decres."), GroupOrdinamento);
    auto *gruppoOrdini = new QButtonGroup(this);
    gruppoOrdini->addButton(RadioNo, 0);
    gruppoOrdini->addButton(RadioCresc, 1);
    gruppoOrdini->addButton(RadioDecres, 2);
    RadioCresc->setChecked(true);
    ordini->addWidget(RadioNo);
    ordini->addWidget(RadioCresc);
    ordini->addWidget(RadioDecres);

    auto *scelte = new QHBoxLayout;
    scelte->addWidget(GroupTipoRicerca);
    scelte->addWidget(CheckUpper);
    layout->addLayout(scelte);
    layout->addWidget(GroupOrdinamento);

    ButtonPiu = new QPushButton(QStringLiteral("&+"), this);
    ButtonEsegui = new QPushButton(QStringLiteral("Esegui"), this);
    ButtonEsegui->setEnabled(false);
    CheckGenerica = new QCheckBox(QStringLiteral("Generica"), this);
    // With no default or auto-default button, Enter is not taken by a button and reaches
    // keyPressEvent, which runs the search and closes.
    for (QPushButton *b : {ButtonPiu, ButtonEsegui}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonPiu);
    pulsanti->addWidget(ButtonEsegui);
    pulsanti->addStretch();
    pulsanti->addWidget(CheckGenerica);
    layout->addLayout(pulsanti);

    // For a number the three rows become one row of two; for text and others they are stacked in
    // one column.
    const bool numero = genere_ == griglia::GenereCampo::Numero;
    const bool dataCampo = data();
    if (numero) {
        // Two choices side by side: a number has no "LIKE %".
        RadioLikeInizio->hide();
        tipi->addWidget(RadioMaggioreUguale, 0, 0);
        tipi->addWidget(RadioLikeContiene, 0, 1);
    } else {
        tipi->addWidget(RadioMaggioreUguale, 0, 0);
        tipi->addWidget(RadioLikeContiene, 1, 0);
        tipi->addWidget(RadioLikeInizio, 2, 0);
    }
    if (dataCampo) {
        EditRicerca->hide();
        LabelRicerca->setText(QStringLiteral("Inserisci una data compresa tra:"));
        GroupTipoRicerca->hide();
    } else {
        EditData1->hide();
        LabelData2->hide();
        EditData2->hide();
    }
    if (genere_ == griglia::GenereCampo::Blob) CheckUpper->setEnabled(false);
    // The generic search is offered only when the grid's TipoTabella() is 0.
    CheckGenerica->setEnabled(griglia.TipoTabella() == 0);

    TimerRicerca = new QTimer(this);
    TimerRicerca->setSingleShot(true);
    // start() restarts a running timer, so with the timed search the search runs one second after
    // the last change.
    TimerRicerca->setInterval(1000);

    // The stored choices and position, then what this session searched last.
    std::optional<griglia::StatoDialogoRicerca> salvato;
    // If reading the stored state fails, the dialog simply opens with its default choices.
    try {
        if (griglia.archivio()) salvato = griglia.archivio()->statoRicerca(griglia.chiave());
    } catch (const db::DbError &) {
    }
    if (salvato) impostaStato(*salvato);
    // The session's last search wins over the stored kind and Upper; its text is not put in a date
    // column's fields.
    if (griglia.ultimaRicerca_) {
        const griglia::ParametriRicerca &p = *griglia.ultimaRicerca_;
        if (!dataCampo) EditRicerca->setText(p.testo);
        CheckUpper->setChecked(p.upper);
        if (p.tipo == griglia::TipoRicerca::Contiene) RadioLikeContiene->setChecked(true);
        else if (p.tipo == griglia::TipoRicerca::IniziaCon && !numero) RadioLikeInizio->setChecked(true);
        else RadioMaggioreUguale->setChecked(true);
    }
    // A stored or remembered "LIKE %" cannot stay on a number, where that button is hidden.
    if (numero && RadioLikeInizio->isChecked()) RadioMaggioreUguale->setChecked(true);
    if (dataCampo) RadioMaggioreUguale->setChecked(true);
    // The size is fixed first so rect() gives the real size when the dialog is centred on the
    // grid's screen.
    adjustSize();
    if (salvato) {
        move(salvato->x, salvato->y);
    } else if (const QScreen *schermo = griglia.screen()) {
        move(schermo->availableGeometry().center() - rect().center());
    }

    // The signals are connected only after the text is restored, so filling the fields does not
    // start a search while the dialog is built.
    connect(EditRicerca, &QLineEdit::textChanged, this, &TRRavoGridForm::EditRicercaChange);
    connect(EditData1, &QLineEdit::textChanged, this, &TRRavoGridForm::EditRicercaChange);
    connect(EditData2, &QLineEdit::textChanged, this, &TRRavoGridForm::EditRicercaChange);
    connect(TimerRicerca, &QTimer::timeout, this, &TRRavoGridForm::TimerRicercaTimer);
    connect(ButtonPiu, &QPushButton::clicked, this, &TRRavoGridForm::ButtonPiuClick);
    connect(ButtonEsegui, &QPushButton::clicked, this, &TRRavoGridForm::ButtonEseguiClick);
    connect(CheckGenerica, &QCheckBox::toggled, this, &TRRavoGridForm::CheckGenericaClick);

    if (dataCampo) EditData1->setFocus();
    else EditRicerca->setFocus();
}

bool TRRavoGridForm::data() const {
    return genere_ == griglia::GenereCampo::Data || genere_ == griglia::GenereCampo::DataOra;
}

bool TRRavoGridForm::generica() const { return CheckGenerica->isChecked(); }

// Maps stored integers to buttons: kind 1 is "LIKE %%", 2 is "LIKE %", and any other value is
// ">=". Sort 0 is No, 2 is descending, and any other value (say 5) is ascending.
void TRRavoGridForm::impostaStato(const griglia::StatoDialogoRicerca &stato) {
    switch (stato.tipo) {
    case 1: RadioLikeContiene->setChecked(true); break;
    case 2: RadioLikeInizio->setChecked(true); break;
    default: RadioMaggioreUguale->setChecked(true); break;
    }
    CheckUpper->setChecked(stato.upper);
    switch (stato.ordinamento) {
    case 0: RadioNo->setChecked(true); break;
    case 2: RadioDecres->setChecked(true); break;
    default: RadioCresc->setChecked(true); break;
    }
}

// All three fields are read whether shown or not. If several kinds were checked, "LIKE %%" would
// come before "LIKE %", with ">=" as the fallback.
griglia::ParametriRicerca TRRavoGridForm::parametri() const {
    griglia::ParametriRicerca p;
    p.testo = EditRicerca->text();
    p.data1 = EditData1->text();
    p.data2 = EditData2->text();
    p.tipo = RadioLikeContiene->isChecked()  ? griglia::TipoRicerca::Contiene
             : RadioLikeInizio->isChecked()  ? griglia::TipoRicerca::IniziaCon
                                             : griglia::TipoRicerca::MaggioreUguale;
    p.upper = CheckUpper->isChecked();
    p.ordinamento = RadioNo->isChecked()       ? griglia::OrdinamentoRicerca::No
                    : RadioDecres->isChecked() ? griglia::OrdinamentoRicerca::Decrescente
                                               : griglia::OrdinamentoRicerca::Crescente;
    return p;
}

// The position is the dialog's own x() and y(), which the constructor gives back to move() next
// time.
griglia::StatoDialogoRicerca TRRavoGridForm::stato() const {
    const griglia::ParametriRicerca p = parametri();
    griglia::StatoDialogoRicerca s;
    s.x = x();
    s.y = y();
    s.tipo = static_cast<int>(p.tipo);
    s.upper = p.upper;
    s.ordinamento = static_cast<int>(p.ordinamento);
    return s;
}

// The blocker stops setText from calling this slot again. The cursor is restored because setText
// moves it to the end; one character replaces another, so the saved index stays valid (for example
// in "l'ora").
void TRRavoGridForm::EditRicercaChange() {
    // The apostrophe is never searched: stored texts hold the acute accent.
    if (EditRicerca->text().contains(QLatin1Char('\''))) {
        const QSignalBlocker blocco(EditRicerca);
        const int cursore = EditRicerca->cursorPosition();
        QString t = EditRicerca->text();
        t.replace(QLatin1Char('\''), kAccento);
        EditRicerca->setText(t);
        EditRicerca->setCursorPosition(cursore);
    }
    // In generic mode typing only edits the text; Esegui or Enter runs the search.
    if (generica()) return;
    if (griglia_.impostazioni().ricercaTemporizzata) TimerRicerca->start();
    else esegui();
}

void TRRavoGridForm::TimerRicercaTimer() { esegui(); }

// Stopping the timer keeps a pending timed search from running a second time after this one.
void TRRavoGridForm::esegui() {
    TimerRicerca->stop();
    if (generica()) return;
    griglia_.eseguiRicerca(espressione_, genere_, parametri());
    // A date search leaves the kind on its first choice.
    if (data()) RadioMaggioreUguale->setChecked(true);
}

void TRRavoGridForm::ButtonPiuClick() { esegui(); }

// For a non-date column the text comes from EditRicerca. For a date column it comes from
// EditRicerca when that is shown (generic mode), otherwise from the first date.
void TRRavoGridForm::ButtonEseguiClick() {
    if (!generica()) return;
    const QString testo = EditRicerca->isVisible() || !data() ? EditRicerca->text() : EditData1->text();
    griglia_.eseguiRicercaGenerica(testo);
}

// Generic mode disables the per-column choices and swaps the date fields for the text field.
// Leaving it restores them.
void TRRavoGridForm::CheckGenericaClick() {
    const bool g = generica();
    setWindowTitle(g ? QStringLiteral("Ricerca su TUTTI i campi") : QStringLiteral("Ricerca su ") + titoloColonna_);
    GroupTipoRicerca->setEnabled(!g);
    CheckUpper->setEnabled(!g && genere_ != griglia::GenereCampo::Blob);
    GroupOrdinamento->setEnabled(!g);
    EditData2->setEnabled(!g);
    ButtonPiu->setVisible(!g);
    ButtonEsegui->setEnabled(g);
    if (data()) {
        // The generic search takes a text, whatever the column.
        EditRicerca->setVisible(g);
        EditData1->setVisible(!g);
        LabelData2->setVisible(!g);
        EditData2->setVisible(!g);
        LabelRicerca->setText(g ? QStringLiteral("Stringa di ricerca") : QStringLiteral("Inserisci una data compresa tra:"));
    }
    // A timed column search still pending would otherwise fire after the switch.
    TimerRicerca->stop();
}

// Enter searches at once without waiting for the timer, then accepts. Escape drops any pending
// search and rejects, and the grid reopens its initial statement.
void TRRavoGridForm::keyPressEvent(QKeyEvent *evento) {
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (generica()) ButtonEseguiClick();
        else esegui();
        accept();
        return;
    case Qt::Key_Escape:
        TimerRicerca->stop();
        reject();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}
