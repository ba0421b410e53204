/*
 * Builds the form shared by the list and editor frames of the interrogation page, moves a
 * DatiEditorInterrogazione in and out of it, and shows the description of each typed code.
 * MostraDati writes every field and button group from the data, and Dati reads them back. The
 * payment-type drop-down shows descriptions while tipiPagamento_ holds the codes in the same
 * order, so a position maps to a code both ways. Until Inizializza sets dm_, every description
 * slot returns at once. Editing a code clears its description and restarts a 200 ms single-shot
 * timer, whose slot then asks the data module and fills the labels.
 */
#include "IntScadCampi.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "EditData.h"

#include <DbError.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace interrogazioni;

namespace {

// A description read from the database: its length never moves the fields
// around it.
QLabel *descrizione(QWidget *padre, const QString &nome, int larghezza = 220) {
    auto *l = new TEtichettaDescrizione(larghezza, padre);
    l->setObjectName(nome);
    // Selectable so a description can be copied, though it can never be typed over.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A single-shot 200 ms timer: each restart by a keystroke postpones the decode, so typing "123"
// quickly gives one lookup for "123" rather than one for each prefix.
QTimer *timer(QObject *padre, const QString &nome) {
    auto *t = new QTimer(padre);
    t->setObjectName(nome);
    t->setSingleShot(true);
    t->setInterval(200);
    return t;
}

// A whole number typed in a code field, nothing when it is not one.
std::optional<int> codiceNumerico(const QLineEdit *campo) {
    bool valido = false;
    // Spaces around the number are ignored and anything else fails: " 42 " gives 42, while "42a"
    // or an empty field gives nothing, so no lookup is made.
    const int codice = campo->text().trimmed().toInt(&valido);
    if (!valido) return std::nullopt;
    return codice;
}

} // namespace

// Builds every widget and connection; dm_ is still null here, so the closing Svuota and any early
// timer show no description until Inizializza runs.
TIntScadCampiFrame::TIntScadCampiFrame(bool modificabile, QWidget *padre) : QWidget(padre), modificabile_(modificabile) {
    layoutPrincipale_ = new QHBoxLayout(this);
    layoutPrincipale_->setContentsMargins(4, 4, 4, 4);

    // ---- fields: caption button (or label), field, description
    auto *g = new QGridLayout();
    g->setVerticalSpacing(3);
    layoutPrincipale_->addLayout(g);
    // Caption buttons come from PulsanteDidascalia; what a click does is wired below for dates and
    // payment type, and by each frame for the codes.
    auto pulsante = [this](const QString &testo, const QString &nome) {
        QPushButton *b = PulsanteDidascalia(testo, this);
        b->setObjectName(nome);
        return b;
    };
    auto campo = [this](const QString &nome, int larghezza) {
        auto *e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMaximumWidth(larghezza);
        return e;
    };
    auto campoData = [this](const QString &nome) {
        auto *e = new TEditData(this);
        e->setObjectName(nome);
        e->setMaximumWidth(95);
        return e;
    };

    // Each row: the caption in the first column, then its fields from the left.
    auto riga = [this, g](int n, QWidget *didascalia, std::initializer_list<QWidget *> campi) {
        g->addWidget(didascalia, n, 0);
        auto *l = new QHBoxLayout();
        l->setSpacing(6);
        for (QWidget *w : campi) l->addWidget(w);
        // The stretch after the fields keeps them packed on the left instead of spread across the
        // column.
        l->addStretch();
        g->addLayout(l, n, 1);
    };
    auto etichetta = [this](const QString &testo) { return new QLabel(testo, this); };

    EditID = campo(QStringLiteral("EditID"), 80);
    EditID->setReadOnly(true);
    // EditID never takes input: ClickFocus keeps it out of the Tab order while a click can still
    // select the number.
    EditID->setFocusPolicy(Qt::ClickFocus);
    // Coloured as a read-only field in both frames.
    ColoraCampo(EditID, false);
    EditTitolo = campo(QStringLiteral("EditTitolo"), 340);
    EditTitolo->setMinimumWidth(340);
    EditTitolo->setMaxLength(kLunghezzaTitolo);
    // Row 0 holds the title, capped at kLunghezzaTitolo characters, with the ID to its right.
    riga(0, etichetta(QStringLiteral("Titolo")), {EditTitolo, etichetta(QStringLiteral("ID")), EditID});

    ButtonDataStampa = pulsante(QStringLiteral("Data stampa"), QStringLiteral("ButtonDataStampa"));
    EditDataStampa = campoData(QStringLiteral("EditDataStampa"));
    riga(1, ButtonDataStampa, {EditDataStampa});

    ButtonDataScadenza = pulsante(QStringLiteral("Data scadenza"), QStringLiteral("ButtonDataScadenza"));
    EditDataScadenzaInizio = campoData(QStringLiteral("EditDataScadenzaInizio"));
    EditDataScadenzaFine = campoData(QStringLiteral("EditDataScadenzaFine"));
    riga(2, ButtonDataScadenza, {EditDataScadenzaInizio, etichetta(QStringLiteral("al")), EditDataScadenzaFine});

    ButtonDataDocumento = pulsante(QStringLiteral("Data documento"), QStringLiteral("ButtonDataDocumento"));
    EditDataDocumentoInizio = campoData(QStringLiteral("EditDataDocumentoInizio"));
    EditDataDocumentoFine = campoData(QStringLiteral("EditDataDocumentoFine"));
    riga(3, ButtonDataDocumento, {EditDataDocumentoInizio, etichetta(QStringLiteral("al")), EditDataDocumentoFine});

    ButtonCodiceCliFor = pulsante(QStringLiteral("Codice persona"), QStringLiteral("ButtonCodiceCliFor"));
    EditCodiceCliFor = campo(QStringLiteral("EditCodiceCliFor"), 95);
    EditCodiceCliFor->setMaxLength(10);
    // The person's five labels span rows 4 to 6 under one caption button; TimerPersonaTimer fills
    // them together.
    LabelRagSoc = descrizione(this, QStringLiteral("LabelRagSoc"), 340);
    LabelPI = descrizione(this, QStringLiteral("LabelPI"), 130);
    LabelCF = descrizione(this, QStringLiteral("LabelCF"), 170);
    LabelIndirizzo = descrizione(this, QStringLiteral("LabelIndirizzo"), 260);
    LabelCitta = descrizione(this, QStringLiteral("LabelCitta"), 170);
    riga(4, ButtonCodiceCliFor, {EditCodiceCliFor, LabelRagSoc});
    riga(5, etichetta(QStringLiteral("P.IVA / C.F.")), {LabelPI, LabelCF});
    riga(6, etichetta(QStringLiteral("Indirizzo")), {LabelIndirizzo, LabelCitta});

    ButtonBanca = pulsante(QStringLiteral("Banca"), QStringLiteral("ButtonBanca"));
    EditBanca = campo(QStringLiteral("EditBanca"), 95);
    LabelDescrizioneBanca = descrizione(this, QStringLiteral("LabelDescrizioneBanca"), 340);
    riga(7, ButtonBanca, {EditBanca, LabelDescrizioneBanca});

    ButtonPagamento = pulsante(QStringLiteral("Pagamento"), QStringLiteral("ButtonPagamento"));
    EditPagamento = campo(QStringLiteral("EditPagamento"), 95);
    LabelDescrizionePagamento = descrizione(this, QStringLiteral("LabelDescrizionePagamento"), 340);
    riga(8, ButtonPagamento, {EditPagamento, LabelDescrizionePagamento});

    ButtonTipoPagamento = pulsante(QStringLiteral("Tipo Pag."), QStringLiteral("ButtonTipoPagamento"));
    ComboTipoPagamento = new QComboBox(this);
    ComboTipoPagamento->setObjectName(QStringLiteral("ComboTipoPagamento"));
    ComboTipoPagamento->setMinimumWidth(260);
    ComboTipoPagamento->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    riga(9, ButtonTipoPagamento, {ComboTipoPagamento});

    ButtonNsBanca = pulsante(QStringLiteral("Cod. Ns. Banca"), QStringLiteral("ButtonNsBanca"));
    EditNsBanca = campo(QStringLiteral("EditNsBanca"), 95);
    LabelDescrizioneNsBanca = descrizione(this, QStringLiteral("LabelDescrizioneNsBanca"), 340);
    riga(10, ButtonNsBanca, {EditNsBanca, LabelDescrizioneNsBanca});
    // Stretch on the empty row 11 keeps rows 0 to 10 packed at the top when the frame is taller.
    g->setRowStretch(11, 1);

    // ---- report kind, ordering, filters
    auto *gruppi = new QGridLayout();
    layoutPrincipale_->addLayout(gruppi);
    // Fills the member passed by reference with a new exclusive group owned by the box, each radio
    // added under the id of its pair; those ids are the values Dati stores and MostraDati looks
    // up.
    auto gruppo = [this](const QString &titolo, const QString &nome, QButtonGroup *&pulsanti,
                         std::initializer_list<std::pair<int, const char *>> voci) {
        auto *box = new QGroupBox(titolo, this);
        box->setObjectName(nome);
        auto *l = new QVBoxLayout(box);
        l->setSpacing(2);
        pulsanti = new QButtonGroup(box);
        for (const auto &[id, testo] : voci) {
            auto *r = new QRadioButton(QString::fromUtf8(testo), box);
            pulsanti->addButton(r, id);
            l->addWidget(r);
        }
        l->addStretch();
        return box;
    };
    GroupTipoReport = gruppo(QStringLiteral("Tipo report"), QStringLiteral("GroupTipoReport"), RadioTipoReport,
                             {{kReportStandard, "Standard"},
                              {kReportConNote, "Con note"},
                              {kReportTotali, "Totali"},
                              {kReportBonifici, "Bonifici"}});
    GroupOrdinamento = gruppo(QStringLiteral("Ordinamento"), QStringLiteral("GroupOrdinamento"), RadioOrdinamento,
                              {{kOrdinaDataScadenza, "Data Scad."},
                               {kOrdinaRagioneSociale, "Rag. Soc."},
                               {kOrdinaNumeroFattura, "Nr. Fatt."}});
    GroupSelezione = gruppo(QStringLiteral("Selezione"), QStringLiteral("GroupSelezione"), RadioSelezione,
                            {{kSoloNonEmessa, "Solo non emessa rich.pag."},
                             {kSoloNonPagato, "Solo non pagato"},
                             {kSoloNonContabilizzato, "Solo non contabilizzato"},
                             {kTutto, "Tutto"}});
    GroupSelezione1 = gruppo(QStringLiteral("Documenti"), QStringLiteral("GroupSelezione1"), RadioSelezione1,
                             {{kSoloFatture, "Solo fatture"},
                              {kSoloNoteCredito, "Solo note di credito"},
                              {kFattureENoteCredito, "Fatture e note di credito"}});
    CheckNoteCreditoDetr = new QCheckBox(QStringLiteral("Note credito detr."), this);
    CheckNoteCreditoDetr->setObjectName(QStringLiteral("CheckNoteCreditoDetr"));
    gruppi->addWidget(GroupTipoReport, 0, 0);
    gruppi->addWidget(GroupOrdinamento, 0, 1);
    gruppi->addWidget(GroupSelezione, 1, 0);
    gruppi->addWidget(GroupSelezione1, 1, 1);
    // The credit-notes check spans both columns under the four groups; row 3 takes the spare
    // height.
    gruppi->addWidget(CheckNoteCreditoDetr, 2, 0, 1, 2);
    gruppi->setRowStretch(3, 1);
    // idToggled fires for the button turned off as well as the one turned on; acting only when
    // attivo is true applies the rule once per change of report kind.
    connect(RadioTipoReport, &QButtonGroup::idToggled, this, [this](int, bool attivo) {
        if (attivo) RadioTipoReportApplicaModifica();
    });

    // ---- what can be typed, and the field aids
    for (QLineEdit *e : {EditTitolo, static_cast<QLineEdit *>(EditDataStampa),
                         static_cast<QLineEdit *>(EditDataScadenzaInizio), static_cast<QLineEdit *>(EditDataScadenzaFine),
                         static_cast<QLineEdit *>(EditDataDocumentoInizio),
                         static_cast<QLineEdit *>(EditDataDocumentoFine), EditCodiceCliFor, EditBanca, EditPagamento,
                         EditNsBanca}) {
        // In the list frame every text field is read-only; in the editor they accept typing.
        e->setReadOnly(!modificabile);
        ColoraCampo(e, modificabile);
    }
    if (!modificabile) {
        // Shown as they stand, not greyed out, and not to be changed.
        for (QWidget *w : {static_cast<QWidget *>(ComboTipoPagamento), static_cast<QWidget *>(CheckNoteCreditoDetr)}) {
            // Clicks pass through these widgets and without focus the keyboard cannot reach them,
            // so their value cannot change while they keep the normal look that setEnabled(false)
            // would grey.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            w->setFocusPolicy(Qt::NoFocus);
        }
        for (QButtonGroup *b : {RadioTipoReport, RadioOrdinamento, RadioSelezione, RadioSelezione1})
            for (QAbstractButton *r : b->buttons()) {
                r->setAttribute(Qt::WA_TransparentForMouseEvents);
                r->setFocusPolicy(Qt::NoFocus);
            }
    }
    // In both frames the date and payment-type captions only move the focus to their field; the
    // code captions are wired by each frame.
    const struct {
        QPushButton *pulsante;
        QWidget *campo;
    } aiuti[] = {{ButtonDataStampa, EditDataStampa},
                 {ButtonDataScadenza, EditDataScadenzaInizio},
                 {ButtonDataDocumento, EditDataDocumentoInizio},
                 {ButtonTipoPagamento, ComboTipoPagamento}};
    // The field is the connection's context, so the connection goes away with the field.
    for (const auto &a : aiuti) connect(a.pulsante, &QPushButton::clicked, a.campo, [c = a.campo] { c->setFocus(); });

    TimerPersona = timer(this, QStringLiteral("TimerPersona"));
    TimerBanca = timer(this, QStringLiteral("TimerBanca"));
    TimerPagamento = timer(this, QStringLiteral("TimerPagamento"));
    TimerNsBanca = timer(this, QStringLiteral("TimerNsBanca"));
    connect(TimerPersona, &QTimer::timeout, this, &TIntScadCampiFrame::TimerPersonaTimer);
    connect(TimerBanca, &QTimer::timeout, this, &TIntScadCampiFrame::TimerBancaTimer);
    connect(TimerPagamento, &QTimer::timeout, this, &TIntScadCampiFrame::TimerPagamentoTimer);
    connect(TimerNsBanca, &QTimer::timeout, this, &TIntScadCampiFrame::TimerNsBancaTimer);
    // Clearing at once means a stale description never sits beside a new code during the 200 ms
    // wait; start() on a running timer restarts it.
    connect(EditCodiceCliFor, &QLineEdit::textChanged, this, [this] {
        for (QLabel *l : {LabelRagSoc, LabelPI, LabelCF, LabelIndirizzo, LabelCitta}) l->clear();
        TimerPersona->start();
    });
    connect(EditBanca, &QLineEdit::textChanged, this, [this] {
        LabelDescrizioneBanca->clear();
        TimerBanca->start();
    });
    connect(EditPagamento, &QLineEdit::textChanged, this, [this] {
        LabelDescrizionePagamento->clear();
        TimerPagamento->start();
    });
    connect(EditNsBanca, &QLineEdit::textChanged, this, [this] {
        LabelDescrizioneNsBanca->clear();
        TimerNsBanca->start();
    });

    // Puts the defaults in place so every group has a checked button and the ordering rule holds
    // from the start.
    Svuota();
}

// tipo 0 selects customers; any other value selects suppliers.
void TIntScadCampiFrame::Inizializza(TDataModuleQuiralF &dm, int tipo) {
    dm_ = &dm;
    clienti_ = tipo == 0;
    // The list frame's caption has no shortcut: its button only names the field.
    if (modificabile_)
        ButtonCodiceCliFor->setText(clienti_ ? QStringLiteral("Cod. &Cliente") : QStringLiteral("Cod. &Fornitore"));
    else
        ButtonCodiceCliFor->setText(clienti_ ? QStringLiteral("Cod. Cliente") : QStringLiteral("Cod. Fornitore"));
    // The selected type's code is read before the drop-down is cleared, since clearing drops the
    // selection; matching it afterwards keeps the same type across a second call, while on the
    // first call the empty drop-down gives no code and index -1.
    const auto selezionato = Dati().CodiceTipoPagamento;
    // The list is read into the member before the drop-down is touched, so if the read throws,
    // both stay as they were and in step.
    tipiPagamento_ = scadenze::TipiPagamento(dm);
    ComboTipoPagamento->clear();
    for (const auto &t : tipiPagamento_) ComboTipoPagamento->addItem(t.descrizione);
    ComboTipoPagamento->setCurrentIndex(indiceTipoPagamento(selezionato));
}

// Maps a code to its drop-down position: -1, no selection, when the code is absent or not in the
// list; with duplicate codes the first position wins.
int TIntScadCampiFrame::indiceTipoPagamento(const std::optional<qint64> &codice) const {
    if (!codice) return -1;
    for (size_t i = 0; i < tipiPagamento_.size(); ++i)
        if (tipiPagamento_[i].codice == *codice) return static_cast<int>(i);
    return -1;
}

void TIntScadCampiFrame::MostraDati(qint64 id, const DatiEditorInterrogazione &dati) {
    // Any id not above 0, such as the 0 from Svuota, leaves the ID empty.
    EditID->setText(id > 0 ? QString::number(id) : QString());
    EditTitolo->setText(dati.Titolo);
    EditDataStampa->setText(dati.DataStampa);
    EditDataScadenzaInizio->setText(dati.DataScadenzaInizio);
    EditDataScadenzaFine->setText(dati.DataScadenzaFine);
    EditDataDocumentoInizio->setText(dati.DataDocumentoInizio);
    EditDataDocumentoFine->setText(dati.DataDocumentoFine);
    EditCodiceCliFor->setText(dati.CodiceCliFor);
    EditBanca->setText(dati.Banca);
    EditPagamento->setText(dati.Pagamento);
    EditNsBanca->setText(dati.NsBanca);
    ComboTipoPagamento->setCurrentIndex(indiceTipoPagamento(dati.CodiceTipoPagamento));
    // Each group gets the button whose id equals the stored value.
    RadioTipoReport->button(dati.TipoReport)->setChecked(true);
    RadioOrdinamento->button(dati.Ordinamento)->setChecked(true);
    RadioSelezione->button(dati.Selezione)->setChecked(true);
    RadioSelezione1->button(dati.Selezione1)->setChecked(true);
    CheckNoteCreditoDetr->setChecked(dati.NoteCreditoDetr);
    // Called again at the end because the ordering was set after the report kind and may be one
    // the kind forbids, and because re-checking an already checked report button emits no toggle.
    RadioTipoReportApplicaModifica();
}

// Reads back what MostraDati wrote, field by field.
DatiEditorInterrogazione TIntScadCampiFrame::Dati() const {
    DatiEditorInterrogazione d;
    d.Titolo = EditTitolo->text();
    d.DataStampa = EditDataStampa->text();
    d.DataScadenzaInizio = EditDataScadenzaInizio->text();
    d.DataScadenzaFine = EditDataScadenzaFine->text();
    d.DataDocumentoInizio = EditDataDocumentoInizio->text();
    d.DataDocumentoFine = EditDataDocumentoFine->text();
    d.CodiceCliFor = EditCodiceCliFor->text();
    d.Banca = EditBanca->text();
    d.Pagamento = EditPagamento->text();
    d.NsBanca = EditNsBanca->text();
    const int indice = ComboTipoPagamento->currentIndex();
    // Index -1 (no selection) or one beyond tipiPagamento_ leaves CodiceTipoPagamento at its
    // default; only a position present in the list yields a code.
    if (indice >= 0 && indice < static_cast<int>(tipiPagamento_.size()))
        d.CodiceTipoPagamento = tipiPagamento_[static_cast<size_t>(indice)].codice;
    // checkedId gives -1 when no button of the group is checked.
    d.TipoReport = RadioTipoReport->checkedId();
    d.Ordinamento = RadioOrdinamento->checkedId();
    d.Selezione = RadioSelezione->checkedId();
    d.Selezione1 = RadioSelezione1->checkedId();
    d.NoteCreditoDetr = CheckNoteCreditoDetr->isChecked();
    return d;
}

void TIntScadCampiFrame::Svuota() {
    // The defaults of DatiEditorInterrogazione are the first item of every group.
    MostraDati(0, DatiEditorInterrogazione{});
}

void TIntScadCampiFrame::RadioTipoReportApplicaModifica() {
    // For a kind that fixes the ordering, "Data Scad." is checked before the group is disabled, so
    // Dati reads the forced value; otherwise the group is re-enabled with the user's choice as it
    // stands.
    const bool libero = TIntScadDati::OrdinamentoAbilitato(RadioTipoReport->checkedId());
    if (!libero) RadioOrdinamento->button(kOrdinaDataScadenza)->setChecked(true);
    GroupOrdinamento->setEnabled(libero);
}

QWidget *TIntScadCampiFrame::CampoDi(CampoInterrogazione campo) const {
    // Only the text fields map to a widget; Nessuno gives nullptr, which callers check before
    // focusing.
    switch (campo) {
    case CampoInterrogazione::Titolo: return EditTitolo;
    case CampoInterrogazione::DataStampa: return EditDataStampa;
    case CampoInterrogazione::DataScadenzaInizio: return EditDataScadenzaInizio;
    case CampoInterrogazione::DataScadenzaFine: return EditDataScadenzaFine;
    case CampoInterrogazione::DataDocumentoInizio: return EditDataDocumentoInizio;
    case CampoInterrogazione::DataDocumentoFine: return EditDataDocumentoFine;
    case CampoInterrogazione::CodiceCliFor: return EditCodiceCliFor;
    case CampoInterrogazione::Banca: return EditBanca;
    case CampoInterrogazione::Pagamento: return EditPagamento;
    case CampoInterrogazione::NsBanca: return EditNsBanca;
    case CampoInterrogazione::Nessuno: break;
    }
    return nullptr;
}

// The descriptions only help the reader: a failed read leaves them empty.

void TIntScadCampiFrame::TimerPersonaTimer() {
    // Stopping matters when the slot is called directly after a search set the text and so started
    // the timer: the pending timeout would repeat the lookup.
    TimerPersona->stop();
    // Cleared first so an unknown code or a failed read leaves all five empty rather than showing
    // the previous person.
    for (QLabel *l : {LabelRagSoc, LabelPI, LabelCF, LabelIndirizzo, LabelCitta}) l->clear();
    const QString codice = EditCodiceCliFor->text().trimmed();
    // An empty or blank code, or no data module yet, shows nothing.
    if (!dm_ || codice.isEmpty()) return;
    // Generic, so one lambda fills the labels from a customer or a supplier through the same five
    // members.
    const auto mostra = [this](const auto &p) {
        LabelRagSoc->setText(p.RagSoc);
        LabelPI->setText(p.PI);
        LabelCF->setText(p.CF);
        LabelIndirizzo->setText(p.Indirizzo);
        LabelCitta->setText(p.Citta);
    };
    try {
        // clienti_, set by Inizializza, picks the customer or the supplier table for the same
        // code.
        if (clienti_) {
            TCliente c;
            if (dm_->DecodificaCliente(codice, c)) mostra(c);
        } else {
            TFornitore f;
            if (dm_->DecodificaFornitore(codice, f)) mostra(f);
        }
    } catch (const db::DbError &) {
    }
}

void TIntScadCampiFrame::TimerBancaTimer() {
    TimerBanca->stop();
    LabelDescrizioneBanca->clear();
    // Bank codes are numeric: a non-numeric entry leaves the description empty and makes no
    // lookup.
    const auto codice = codiceNumerico(EditBanca);
    if (!dm_ || !codice) return;
    try {
        TBanca b;
        if (dm_->DecodificaBanca(*codice, b)) LabelDescrizioneBanca->setText(b.Descrizione);
    } catch (const db::DbError &) {
    }
}

void TIntScadCampiFrame::TimerPagamentoTimer() {
    TimerPagamento->stop();
    LabelDescrizionePagamento->clear();
    // Payment codes are numeric too; see codiceNumerico for what counts as one.
    const auto codice = codiceNumerico(EditPagamento);
    if (!dm_ || !codice) return;
    try {
        TPagamento p;
        if (dm_->DecodificaPagamento(*codice, p)) LabelDescrizionePagamento->setText(p.Descrizione);
    } catch (const db::DbError &) {
    }
}

// Works like TimerBancaTimer on our bank's field and label; both decode through DecodificaBanca.
void TIntScadCampiFrame::TimerNsBancaTimer() {
    TimerNsBanca->stop();
    LabelDescrizioneNsBanca->clear();
    const auto codice = codiceNumerico(EditNsBanca);
    if (!dm_ || !codice) return;
    try {
        TBanca b;
        if (dm_->DecodificaBanca(*codice, b)) LabelDescrizioneNsBanca->setText(b.Descrizione);
    } catch (const db::DbError &) {
    }
}
