/*
 * Builds the schedule window's search frame in three columns: caption buttons with their criteria
 * fields, read-only copies of the current row's references laid out beside them, and a column of
 * selection buttons. Until Inizializza is called, dm_ is null, so the person search and the name
 * decoding return without doing anything. Typing a person code, either in the criterion or in the
 * current row, clears the name shown and restarts a 200 ms single-shot timer, so the name is
 * decoded once typing pauses rather than on every key. Criteri hands the typed texts to the
 * window, and MostraCorrente fills the references from a row.
 */
#include "ScadRicerche.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "EditData.h"
#include "Formati.h"

#include <DbError.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These fields are read-only and take focus only on a click, so tabbing through the frame passes
// over them; the width cap keeps the references column narrow.
QLineEdit *corrente(QWidget *padre, const QString &nome, int larghezza) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setMaximumWidth(larghezza);
    return e;
}

// A missing or null column gives an empty text, so a row without values empties every reference
// field. Dates go through formati::data; any other value goes through QVariant::toString.
QString testo(const scadenze::RigaScadenza &r, const QString &colonna) {
    const QVariant v = r.value(colonna);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return formati::data(v.toDate());
    return v.toString();
}

// Single-shot with a 200 ms interval: calling start() on a running timer restarts it, so the
// timeout fires 200 ms after the last change, not after the first one.
QTimer *timer(QObject *padre, const QString &nome) {
    auto *t = new QTimer(padre);
    t->setObjectName(nome);
    t->setSingleShot(true);
    t->setInterval(200);
    return t;
}

} // namespace

TScadRicercheFrame::TScadRicercheFrame(QWidget *padre) : QWidget(padre) {
    auto *principale = new QHBoxLayout(this);
    principale->setContentsMargins(4, 4, 4, 4);

    // ---- criteria: caption button and field per row
    auto *criteri = new QGridLayout();
    principale->addLayout(criteri);
    auto pulsanteCampo = [this](const QString &t, const QString &nome) {
        QPushButton *b = PulsanteDidascalia(t, this);
        b->setObjectName(nome);
        return b;
    };
    ButtonDataDocumento = pulsanteCampo(QStringLiteral("Data doc."), QStringLiteral("ButtonDataDocumento"));
    ButtonNumeroDocumento = pulsanteCampo(QStringLiteral("Numero doc."), QStringLiteral("ButtonNumeroDocumento"));
    ButtonCodiceInterno = pulsanteCampo(QStringLiteral("Codice"), QStringLiteral("ButtonCodiceInterno"));
    ButtonCodicePersona = pulsanteCampo(QStringLiteral("Cod. &Cliente"), QStringLiteral("ButtonCodicePersona"));
    ButtonDataScadenza = pulsanteCampo(QStringLiteral("Data scadenza"), QStringLiteral("ButtonDataScadenza"));

    // TEditData goes into the QLineEdit slots of the row table below, so the date fields get the
    // same Enter and focus wiring as the text fields.
    EditDataDocumento = new TEditData(this);
    EditDataDocumento->setObjectName(QStringLiteral("EditDataDocumento"));
    EditNumeroDocumento = new QLineEdit(this);
    EditNumeroDocumento->setObjectName(QStringLiteral("EditNumeroDocumento"));
    EditNumeroDocumento->setMaxLength(20);
    EditCodiceInterno = new QLineEdit(this);
    EditCodiceInterno->setObjectName(QStringLiteral("EditCodiceInterno"));
    EditCodicePersona = new QLineEdit(this);
    EditCodicePersona->setObjectName(QStringLiteral("EditCodicePersona"));
    EditCodicePersona->setMaxLength(10);
    // The names take a fixed room: the buttons beside them stay put.
    LabelRagSoc = new TEtichettaDescrizione(200, this);
    LabelRagSoc->setObjectName(QStringLiteral("LabelRagSoc"));
    EditDataScadenza = new TEditData(this);
    EditDataScadenza->setObjectName(QStringLiteral("EditDataScadenza"));

    // A field's grid row is its position in this table, which puts the person code on row 3. That
    // is why LabelRagSoc is placed at row 3, column 2; reordering the table means moving the label
    // as well.
    const struct {
        QPushButton *pulsante;
        QLineEdit *campo;
    } righe[] = {{ButtonDataDocumento, EditDataDocumento},
                 {ButtonNumeroDocumento, EditNumeroDocumento},
                 {ButtonCodiceInterno, EditCodiceInterno},
                 {ButtonCodicePersona, EditCodicePersona},
                 {ButtonDataScadenza, EditDataScadenza}};
    int riga = 0;
    for (const auto &r : righe) {
        criteri->addWidget(r.pulsante, riga, 0);
        criteri->addWidget(r.campo, riga, 1);
        r.campo->setMaximumWidth(160);
        // Enter in any criterion re-emits InvioCriteri directly from this frame.
        connect(r.campo, &QLineEdit::returnPressed, this, &TScadRicercheFrame::InvioCriteri);
        // The person button is left out here because its click runs the person search connected
        // below; that search puts the focus back on the field itself.
        if (r.pulsante != ButtonCodicePersona)
            connect(r.pulsante, &QPushButton::clicked, r.campo, [campo = r.campo] { campo->setFocus(); });
        ++riga;
    }
    criteri->addWidget(LabelRagSoc, 3, 2);
    connect(ButtonCodicePersona, &QPushButton::clicked, this, &TScadRicercheFrame::ButtonCodicePersonaClick);

    // ---- the current row's references
    auto *correnti = new QGridLayout();
    principale->addLayout(correnti);
    EditDataDocumentoCorrente = corrente(this, QStringLiteral("EditDataDocumentoCorrente"), 90);
    EditNumeroDocumentoCorrente = corrente(this, QStringLiteral("EditNumeroDocumentoCorrente"), 160);
    EditCodiceInternoCorrente = corrente(this, QStringLiteral("EditCodiceInternoCorrente"), 90);
    EditCodicePersonaCorrente = corrente(this, QStringLiteral("EditCodicePersonaCorrente"), 110);
    LabelRagSocCorrente = new TEtichettaDescrizione(200, this);
    LabelRagSocCorrente->setObjectName(QStringLiteral("LabelRagSocCorrente"));
    EditDataScadenzaCorrente = corrente(this, QStringLiteral("EditDataScadenzaCorrente"), 90);
    // Row by row beside the criterion of the same column.
    int rigaCorrente = 0;
    // Each reference sits on the same row as its criterion, with the person code on row 3, so its
    // name label goes to row 3, column 1.
    for (QLineEdit *e : {EditDataDocumentoCorrente, EditNumeroDocumentoCorrente, EditCodiceInternoCorrente,
                         EditCodicePersonaCorrente, EditDataScadenzaCorrente})
        correnti->addWidget(e, rigaCorrente++, 0);
    correnti->addWidget(LabelRagSocCorrente, 3, 1);

    // ---- selection buttons
    auto *pulsanti = new QVBoxLayout();
    principale->addLayout(pulsanti);
    // The stretch after the three columns keeps them packed to the left when the frame is wider
    // than they need.
    principale->addStretch();
    auto pulsante = [this, pulsanti](const QString &t, const QString &nome) {
        auto *b = new QPushButton(t, this);
        b->setObjectName(nome);
        pulsanti->addWidget(b);
        return b;
    };
    ButtonAttivaSelez = pulsante(QStringLiteral("Attiva &Selez."), QStringLiteral("ButtonAttivaSelez"));
    ButtonAnnullaSelez = pulsante(QStringLiteral("&Annulla Selez."), QStringLiteral("ButtonAnnullaSelez"));
    ButtonRitorna = pulsante(QStringLiteral("&Ritorna"), QStringLiteral("ButtonRitorna"));
    ButtonChiudi = pulsante(QStringLiteral("Ch&iudi"), QStringLiteral("ButtonChiudi"));
    pulsanti->addStretch();

    TimerPersona = timer(this, QStringLiteral("TimerPersona"));
    TimerPersonaCorrente = timer(this, QStringLiteral("TimerPersonaCorrente"));
    connect(TimerPersona, &QTimer::timeout, this, &TScadRicercheFrame::TimerPersonaTimer);
    connect(TimerPersonaCorrente, &QTimer::timeout, this, &TScadRicercheFrame::TimerPersonaCorrenteTimer);
    // Clearing the name at once means an old name never stays beside a changed code while the
    // timer is still running.
    connect(EditCodicePersona, &QLineEdit::textChanged, this, [this] {
        LabelRagSoc->clear();
        TimerPersona->start();
    });
    connect(EditCodicePersonaCorrente, &QLineEdit::textChanged, this, [this] {
        LabelRagSocCorrente->clear();
        TimerPersonaCorrente->start();
    });
}

// The kind decides through scadenze::Descrizione whether people are customers or suppliers. That
// choice sets the button caption and its mnemonic, and which search and decoding the other methods
// use; before this call, clienti_ stays true.
void TScadRicercheFrame::Inizializza(TDataModuleQuiralF &dm, int tipo) {
    dm_ = &dm;
    clienti_ = scadenze::Descrizione(tipo).clienti;
    ButtonCodicePersona->setText(clienti_ ? QStringLiteral("Cod. &Cliente") : QStringLiteral("Cod. &Fornitore"));
}

// The dates are passed as the fields' text, exactly as typed, and are not parsed here.
scadenze::CriteriRicerca TScadRicercheFrame::Criteri() const {
    scadenze::CriteriRicerca c;
    c.DataDocumento = EditDataDocumento->text();
    c.NumeroDocumento = EditNumeroDocumento->text();
    c.CodiceInterno = EditCodiceInterno->text();
    c.CodicePersona = EditCodicePersona->text();
    c.DataScadenza = EditDataScadenza->text();
    return c;
}

// The static_casts give the initializer list a single element type. Clearing the person code also
// fires its textChanged handler, so the name label empties and the timer later decodes an empty
// code, which yields no name.
void TScadRicercheFrame::SvuotaCriteri() {
    for (QLineEdit *e : {static_cast<QLineEdit *>(EditDataDocumento), EditNumeroDocumento, EditCodiceInterno,
                         EditCodicePersona, static_cast<QLineEdit *>(EditDataScadenza)})
        e->clear();
}

void TScadRicercheFrame::MostraCorrente(const scadenze::RigaScadenza &r) {
    EditDataDocumentoCorrente->setText(testo(r, QStringLiteral("DATADOCUMENTO")));
    EditNumeroDocumentoCorrente->setText(testo(r, QStringLiteral("NUMERODOCUMENTO")));
    EditCodiceInternoCorrente->setText(testo(r, QStringLiteral("CODICEINTERNO")));
    EditCodicePersonaCorrente->setText(testo(r, QStringLiteral("CODICEPERSONA")));
    EditDataScadenzaCorrente->setText(testo(r, QStringLiteral("DATASCADENZA")));
}

// Only buttons are switched; the criteria and reference fields stay editable in both states.
void TScadRicercheFrame::AbilitaControlli(bool abilita) {
    for (QPushButton *b : {ButtonAttivaSelez, ButtonAnnullaSelez, ButtonRitorna, ButtonChiudi, ButtonCodicePersona})
        b->setEnabled(abilita);
}

// The typed text is the starting point of the search, and an empty result leaves the field as it
// was. setText restarts the timer through textChanged; calling TimerPersonaTimer straight away
// shows the name without the 200 ms wait and stops that pending timeout.
void TScadRicercheFrame::ButtonCodicePersonaClick() {
    if (!dm_) return;
    const QString codice =
        clienti_ ? dm_->RicercaCliente(EditCodicePersona->text()) : dm_->RicercaFornitore(EditCodicePersona->text());
    if (codice.isEmpty()) return;
    EditCodicePersona->setText(codice);
    TimerPersonaTimer();
    EditCodicePersona->setFocus();
}

// An empty code or an unbound frame skips the query, and an unknown code also gives an empty name.
// A database error is swallowed, so a broken lookup only leaves the label blank.
QString TScadRicercheFrame::ragioneSociale(const QString &codice) const {
    if (!dm_ || codice.isEmpty()) return {};
    try {
        const auto persona = scadenze::DecodificaPersona(*dm_, clienti_, codice);
        return persona ? persona->RagSoc : QString();
    } catch (const db::DbError &) {
        // Only a name to show: the criterion itself is unaffected.
        return {};
    }
}

// stop() matters when this runs by direct call: it cancels a pending timeout so the same code is
// not decoded twice.
void TScadRicercheFrame::TimerPersonaTimer() {
    TimerPersona->stop();
    LabelRagSoc->setText(ragioneSociale(EditCodicePersona->text()));
}

void TScadRicercheFrame::TimerPersonaCorrenteTimer() {
    TimerPersonaCorrente->stop();
    LabelRagSocCorrente->setText(ragioneSociale(EditCodicePersonaCorrente->text()));
}
