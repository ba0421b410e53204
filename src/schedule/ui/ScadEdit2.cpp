/*
 * Builds the editor frame for one installment row, fills it from a stored row or from the
 * references of a new one, and collects its fields for TScadEdit2Dati to check and write.
 * Inizializza must run first: until it does, dm_ is null and `protetto`, the searches and the
 * leave handling do nothing, and Memorizza returns false. The event filter records the text a code
 * field holds on entry, and leaving the field with different text fills the empty bank, payment
 * and person fields from the customer, bank or payment tables. Typing in a code field empties its
 * descriptions and restarts a single-shot timer that decodes them once typing pauses.
 */
#include "ScadEdit2.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "EditData.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "VerificaIban.h"
#include "Iban.h"

#include <DbError.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives the field an object name so it can be found by name. A read-only field also takes focus
// only on a click, so Tab passes over it, and ColoraCampo(e, false) paints it as not editable.
QLineEdit *campo(const char *nome, QWidget *padre, bool modificabile = true) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nome));
    if (!modificabile) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        ColoraCampo(e, false);
    }
    return e;
}

// A caption button that only moves the focus to its field.
QPushButton *didascalia(const QString &testo, QWidget *campo, QWidget *padre) {
    auto *b = PulsanteDidascalia(testo, padre);
    // The field is the connection's context, so the connection ends when the field is destroyed.
    QObject::connect(b, &QPushButton::clicked, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
    return b;
}

// Blanks count as empty: "  " gives false, so a field holding only spaces is still refilled by
// riempiSeVuoto.
bool presente(const QString &testo) { return !testo.trimmed().isEmpty(); }

// A column of the window's row as the editor shows it: dates "dd/mm/yyyy",
// amounts with up to two decimals and no thousands separator ("1234,5").
QString testoColonna(const QVariant &v, bool importo = false) {
    // A NULL column shows as an empty field, not as "0" or a default date.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return formati::data(v.toDate());
    case QMetaType::Double:
    // Non-amount floating columns get 15 as the precision argument, so only amounts are cut to two
    // decimals.
    case QMetaType::Float: return formati::numero(v.toDouble(), importo ? 2 : 15);
    default: return v.toString();
    }
}

// Existing text always wins: values loaded from the row or typed by the user are never overwritten
// by customer or bank defaults. Writing a code field this way still emits textChanged, which
// starts that field's description timer.
void riempiSeVuoto(QLineEdit *e, const QString &valore) {
    if (!presente(e->text())) e->setText(valore);
}

} // namespace

// The widgets are built first, then the layout, then the timers and connections. svuota and
// aggiornaCodiceAlternativo run last, so their changes already go through the connected handlers.
TScadEdit2Frame::TScadEdit2Frame(QWidget *padre) : QWidget(padre) {
    // References of the row.
    EditDataDocumento = campo("EditDataDocumento", this, false);
    // The reference fields identify the row and are never typed in.
    EditNumeroDocumento = campo("EditNumeroDocumento", this, false);
    EditLineaDocumento = campo("EditLineaDocumento", this, false);
    EditIDDocumento = campo("EditIDDocumento", this, false);
    EditCodiceInterno = campo("EditCodiceInterno", this, false);
    EditNumeroRata = campo("EditNumeroRata", this, false);

    // Person.
    EditCodicePersona = campo("EditCodicePersona", this);
    ButtonCodicePersona = PulsanteDidascalia(QStringLiteral("Cod. &Cliente"), this);
    ButtonEditaPersona = PulsanteDidascalia(QStringLiteral("Edita cli."), this);
    EditRagSoc = campo("EditRagSoc", this, false);
    EditIndirizzo = campo("EditIndirizzo", this, false);
    EditCitta = campo("EditCitta", this, false);
    LabelCodicePersonaAlternativo = new QLabel(QStringLiteral("CLI. SCAD. ALT.:"), this);
    // Without autoFillBackground a QLabel does not paint the Window colour, and the yellow would
    // not show.
    LabelCodicePersonaAlternativo->setAutoFillBackground(true);
    {
        QPalette p = LabelCodicePersonaAlternativo->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        LabelCodicePersonaAlternativo->setPalette(p);
    }
    // Shown only: the editor never writes the alternate customer.
    EditCodicePersonaAlternativo = campo("EditCodicePersonaAlternativo", this, false);

    // Installment.
    EditDataScadenza = new TEditData(this);
    // The object name lets the field be found like the others, which get theirs from `campo`.
    EditDataScadenza->setObjectName(QStringLiteral("EditDataScadenza"));
    EditTotaleRate = campo("EditTotaleRate", this);
    EditImportoRata = campo("EditImportoRata", this);
    EditImportoDocumento = campo("EditImportoDocumento", this);
    ButtonDataScadenza = didascalia(QStringLiteral("Data scadenza"), EditDataScadenza, this);
    ButtonTotaleRate = didascalia(QStringLiteral("Tot.rate"), EditTotaleRate, this);
    ButtonImportoRata = didascalia(QStringLiteral("Importo rata"), EditImportoRata, this);
    ButtonImportoDocumento = didascalia(QStringLiteral("Importo doc."), EditImportoDocumento, this);

    // Debtor's bank.
    EditCodiceBanca = campo("EditCodiceBanca", this);
    ButtonBanca = PulsanteDidascalia(QStringLiteral("Banca"), this);
    MemoDescrizioneBanca = new QPlainTextEdit(this);
    MemoDescrizioneBanca->setObjectName(QStringLiteral("MemoDescrizioneBanca"));
    MemoDescrizioneBanca->setTabChangesFocus(true);
    // Two text lines plus 12 pixels for the frame and margins.
    MemoDescrizioneBanca->setFixedHeight(MemoDescrizioneBanca->fontMetrics().lineSpacing() * 2 + 12);
    EditABI = campo("EditABI", this);
    EditCAB = campo("EditCAB", this);
    EditCIN = campo("EditCIN", this);
    EditContoCorrente = campo("EditContoCorrente", this);
    EditIBAN = campo("EditIBAN", this);
    ButtonABI = didascalia(QStringLiteral("ABI"), EditABI, this);
    ButtonCAB = didascalia(QStringLiteral("CAB"), EditCAB, this);
    ButtonCIN = didascalia(QStringLiteral("CIN"), EditCIN, this);
    ButtonContoCorrente = didascalia(QStringLiteral("c/c"), EditContoCorrente, this);
    ButtonIBAN = PulsanteDidascalia(QStringLiteral("IBAN"), this);

    // Payment.
    EditCodicePagamento = campo("EditCodicePagamento", this);
    ButtonPagamento = PulsanteDidascalia(QStringLiteral("Pagamento"), this);
    EditDescrizionePagamento = campo("EditDescrizionePagamento", this, false);
    ComboTipoPagamento = new QComboBox(this);
    ComboTipoPagamento->setObjectName(QStringLiteral("ComboTipoPagamento"));
    ButtonTipoPagamento = didascalia(QStringLiteral("Tipo pag."), ComboTipoPagamento, this);
    EditCodiceNsBanca = campo("EditCodiceNsBanca", this);
    ButtonNsBanca = PulsanteDidascalia(QStringLiteral("Cod. Ns. Banca"), this);
    EditDescrizioneNsBanca = campo("EditDescrizioneNsBanca", this, false);
    MemoNote = new QPlainTextEdit(this);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    MemoNote->setTabChangesFocus(true);
    // Three text lines plus the same 12-pixel allowance as the bank description.
    MemoNote->setFixedHeight(MemoNote->fontMetrics().lineSpacing() * 3 + 12);
    ButtonNote = didascalia(QStringLiteral("Note"), MemoNote, this);

    // States.
    auto *gruppoTipoDoc = new QGroupBox(QStringLiteral("Tipo documento"), this);
    RadioFattura = new QRadioButton(QStringLiteral("Fattura"), gruppoTipoDoc);
    RadioNotaCredito = new QRadioButton(QStringLiteral("Nota di credito"), gruppoTipoDoc);
    RadioGroupTipoDocumento = new QButtonGroup(this);
    // Ids 0 and 1 follow the order of the two buttons; Campi reads the document type from
    // RadioNotaCredito directly, not from these ids.
    RadioGroupTipoDocumento->addButton(RadioFattura, 0);
    RadioGroupTipoDocumento->addButton(RadioNotaCredito, 1);
    {
        auto *l = new QVBoxLayout(gruppoTipoDoc);
        l->addWidget(RadioFattura);
        l->addWidget(RadioNotaCredito);
    }
    auto *gruppoPagato = new QGroupBox(QStringLiteral("Pagamento"), this);
    RadioDaPagare = new QRadioButton(QStringLiteral("Da pagare"), gruppoPagato);
    RadioPagato = new QRadioButton(QStringLiteral("Pagato"), gruppoPagato);
    RadioInsoluto = new QRadioButton(QStringLiteral("Insoluto"), gruppoPagato);
    RadioInsolutoPagato = new QRadioButton(QStringLiteral("Insoluto pagato"), gruppoPagato);
    RadioGroupPagato = new QButtonGroup(this);
    {
        auto *l = new QVBoxLayout(gruppoPagato);
        // The ids 0..3 follow the list order and are the values of the PAGATO column:
        // SettaPerEditazione checks button(PAGATO), and Campi stores checkedId().
        int id = 0;
        for (QRadioButton *r : {RadioDaPagare, RadioPagato, RadioInsoluto, RadioInsolutoPagato}) {
            RadioGroupPagato->addButton(r, id++);
            l->addWidget(r);
        }
    }
    CheckEmessaRichPag = new QCheckBox(QStringLiteral("Emessa rich. pag."), this);
    CheckContabilizzato = new QCheckBox(QStringLiteral("Contabilizzato"), this);
    EditIDContabilizzato = campo("EditIDContabilizzato", this);
    CheckContabilizzatoIns = new QCheckBox(QStringLiteral("Contab. insoluto"), this);
    EditIDContabilizzatoIns = campo("EditIDContabilizzatoIns", this);
    CheckContabilizzatoPagIns = new QCheckBox(QStringLiteral("Contab. pag. ins."), this);
    EditIDContabilizzatoPagIns = campo("EditIDContabilizzatoPagIns", this);
    LabelGiroEffetto = new QLabel(QStringLiteral("Giro effetto a banca"), this);
    EditIDGiroEffetto = campo("EditIDGiroEffetto", this);
    CheckRaggruppato = new QCheckBox(QStringLiteral("Raggruppato"), this);
    LabelCodiceRaggruppamento = new QLabel(QStringLiteral("Cod. Scad. Ragg."), this);
    // Read-only. Memorizza writes back here whatever the write step left in the collected grouping
    // code.
    EditCodiceRaggruppamento = campo("EditCodiceRaggruppamento", this, false);

    ButtonMemorizza = new QPushButton(QStringLiteral("&Memorizza"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    // With autoDefault off, Enter in a field does not press Memorizza or Annulla when the frame
    // sits in a dialog.
    ButtonMemorizza->setAutoDefault(false);
    ButtonAnnulla->setAutoDefault(false);

    // Layout: references, person, installment and bank on the left, the
    // states on the right, the two commands at the bottom.
    auto etichetta = [this](const QString &testo) { return new QLabel(testo, this); };
    // Six columns: captions or caption buttons in even columns, values in odd ones. Wide values
    // span several columns through the row and column span arguments.
    auto *sinistra = new QGridLayout;
    int r = 0;
    sinistra->addWidget(etichetta(QStringLiteral("Data doc.")), r, 0);
    sinistra->addWidget(EditDataDocumento, r, 1);
    sinistra->addWidget(etichetta(QStringLiteral("Numero doc.")), r, 2);
    sinistra->addWidget(EditNumeroDocumento, r, 3);
    sinistra->addWidget(etichetta(QStringLiteral("Linea doc.")), r, 4);
    sinistra->addWidget(EditLineaDocumento, r, 5);
    ++r;
    sinistra->addWidget(etichetta(QStringLiteral("ID doc.")), r, 0);
    sinistra->addWidget(EditIDDocumento, r, 1);
    sinistra->addWidget(etichetta(QStringLiteral("Codice")), r, 2);
    sinistra->addWidget(EditCodiceInterno, r, 3);
    sinistra->addWidget(etichetta(QStringLiteral("N° rata")), r, 4);
    sinistra->addWidget(EditNumeroRata, r, 5);
    ++r;
    sinistra->addWidget(ButtonCodicePersona, r, 0);
    sinistra->addWidget(EditCodicePersona, r, 1);
    // Row span 1, column span 3: the company name fills columns 2 to 4 next to the code.
    sinistra->addWidget(EditRagSoc, r, 2, 1, 3);
    sinistra->addWidget(ButtonEditaPersona, r, 5);
    ++r;
    sinistra->addWidget(EditIndirizzo, r, 2, 1, 2);
    sinistra->addWidget(EditCitta, r, 4, 1, 2);
    ++r;
    sinistra->addWidget(LabelCodicePersonaAlternativo, r, 0);
    sinistra->addWidget(EditCodicePersonaAlternativo, r, 1);
    ++r;
    sinistra->addWidget(ButtonDataScadenza, r, 0);
    sinistra->addWidget(EditDataScadenza, r, 1);
    sinistra->addWidget(ButtonTotaleRate, r, 2);
    sinistra->addWidget(EditTotaleRate, r, 3);
    ++r;
    sinistra->addWidget(ButtonImportoRata, r, 0);
    sinistra->addWidget(EditImportoRata, r, 1);
    sinistra->addWidget(ButtonImportoDocumento, r, 2);
    sinistra->addWidget(EditImportoDocumento, r, 3);
    ++r;
    sinistra->addWidget(ButtonBanca, r, 0);
    sinistra->addWidget(EditCodiceBanca, r, 1);
    sinistra->addWidget(MemoDescrizioneBanca, r, 2, 1, 4);
    ++r;
    sinistra->addWidget(ButtonABI, r, 0);
    sinistra->addWidget(EditABI, r, 1);
    sinistra->addWidget(ButtonCAB, r, 2);
    sinistra->addWidget(EditCAB, r, 3);
    sinistra->addWidget(ButtonCIN, r, 4);
    sinistra->addWidget(EditCIN, r, 5);
    ++r;
    sinistra->addWidget(ButtonContoCorrente, r, 0);
    sinistra->addWidget(EditContoCorrente, r, 1);
    sinistra->addWidget(ButtonIBAN, r, 2);
    sinistra->addWidget(EditIBAN, r, 3, 1, 3);
    ++r;
    sinistra->addWidget(ButtonPagamento, r, 0);
    sinistra->addWidget(EditCodicePagamento, r, 1);
    sinistra->addWidget(EditDescrizionePagamento, r, 2, 1, 4);
    ++r;
    sinistra->addWidget(ButtonTipoPagamento, r, 0);
    sinistra->addWidget(ComboTipoPagamento, r, 1, 1, 2);
    ++r;
    sinistra->addWidget(ButtonNsBanca, r, 0);
    sinistra->addWidget(EditCodiceNsBanca, r, 1);
    sinistra->addWidget(EditDescrizioneNsBanca, r, 2, 1, 4);
    ++r;
    sinistra->addWidget(ButtonNote, r, 0);
    sinistra->addWidget(MemoNote, r, 1, 1, 5);

    // Two columns: checkboxes and captions in column 0, the matching posting IDs in column 1 under
    // the "ID P. Nota" heading.
    auto *destra = new QGridLayout;
    r = 0;
    destra->addWidget(gruppoTipoDoc, r++, 0, 1, 2);
    destra->addWidget(CheckEmessaRichPag, r++, 0, 1, 2);
    destra->addWidget(gruppoPagato, r++, 0, 1, 2);
    destra->addWidget(etichetta(QStringLiteral("ID P. Nota")), r++, 1);
    destra->addWidget(CheckContabilizzato, r, 0);
    destra->addWidget(EditIDContabilizzato, r++, 1);
    destra->addWidget(CheckContabilizzatoIns, r, 0);
    destra->addWidget(EditIDContabilizzatoIns, r++, 1);
    destra->addWidget(CheckContabilizzatoPagIns, r, 0);
    destra->addWidget(EditIDContabilizzatoPagIns, r++, 1);
    destra->addWidget(LabelGiroEffetto, r, 0);
    destra->addWidget(EditIDGiroEffetto, r++, 1);
    destra->addWidget(CheckRaggruppato, r++, 0);
    destra->addWidget(LabelCodiceRaggruppamento, r, 0);
    destra->addWidget(EditCodiceRaggruppamento, r++, 1);
    // The stretch goes to the empty row after the last control, so extra height collects at the
    // bottom instead of spreading the controls apart.
    destra->setRowStretch(r, 1);

    auto *comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(ButtonMemorizza);
    comandi->addWidget(ButtonAnnulla);

    auto *sopra = new QHBoxLayout;
    // The data columns get three parts of the width for each part given to the states.
    sopra->addLayout(sinistra, 3);
    sopra->addLayout(destra, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sopra);
    layout->addLayout(comandi);

    // The delayed descriptions.
    TimerPersona = new QTimer(this);
    TimerPersona->setSingleShot(true);
    // Single-shot and restarted on every keystroke, so typing "123" quickly gives one lookup for
    // "123", 200 ms after the last key.
    TimerPersona->setInterval(200);
    TimerNsBanca = new QTimer(this);
    TimerNsBanca->setSingleShot(true);
    TimerNsBanca->setInterval(200);
    TimerPagamento = new QTimer(this);
    TimerPagamento->setSingleShot(true);
    // Payment descriptions wait a full second after the last change.
    TimerPagamento->setInterval(1000);
    connect(TimerPersona, &QTimer::timeout, this, &TScadEdit2Frame::TimerPersonaTimer);
    connect(TimerNsBanca, &QTimer::timeout, this, &TScadEdit2Frame::TimerNsBancaTimer);
    connect(TimerPagamento, &QTimer::timeout, this, &TScadEdit2Frame::TimerPagamentoTimer);

    connect(EditCodicePersona, &QLineEdit::textChanged, this, [this] {
        // The old texts are dropped at once, so a name never stays next to a code it does not
        // belong to while the timer runs.
        EditRagSoc->clear();
        EditIndirizzo->clear();
        EditCitta->clear();
        TimerPersona->start();
    });
    connect(EditCodiceNsBanca, &QLineEdit::textChanged, this, [this] {
        EditDescrizioneNsBanca->clear();
        TimerNsBanca->start();
    });
    connect(EditCodicePagamento, &QLineEdit::textChanged, this, [this] {
        EditDescrizionePagamento->clear();
        TimerPagamento->start();
    });
    // The alternate customer row is shown or hidden whenever its text changes, including when
    // riempiDaCliente fills it.
    connect(EditCodicePersonaAlternativo, &QLineEdit::textChanged, this, &TScadEdit2Frame::aggiornaCodiceAlternativo);

    connect(ButtonCodicePersona, &QPushButton::clicked, this, &TScadEdit2Frame::ButtonCodicePersonaClick);
    connect(ButtonBanca, &QPushButton::clicked, this, &TScadEdit2Frame::ButtonBancaClick);
    connect(ButtonPagamento, &QPushButton::clicked, this, &TScadEdit2Frame::ButtonPagamentoClick);
    connect(ButtonNsBanca, &QPushButton::clicked, this, &TScadEdit2Frame::ButtonNsBancaClick);
    connect(ButtonIBAN, &QPushButton::clicked, this, &TScadEdit2Frame::ButtonIBANClick);

    // Only these five fields take part in the enter/leave tracking. Events from any other line
    // edit are never seen by eventFilter, so they never become campoAttivo_.
    for (QWidget *w : {static_cast<QWidget *>(EditCodicePersona), static_cast<QWidget *>(EditCodiceBanca),
                       static_cast<QWidget *>(EditCodicePagamento), static_cast<QWidget *>(EditCodiceNsBanca),
                       static_cast<QWidget *>(EditIBAN)})
        w->installEventFilter(this);
    // The bank description is filtered only to swallow Enter; it never becomes the active field.
    MemoDescrizioneBanca->installEventFilter(this);

    // This runs before Inizializza. Clearing the code fields starts their timers, but with dm_
    // null the timer handlers return through `protetto`.
    svuota();
    // The alternate code is empty at this point, so this hides its caption and field.
    aggiornaCodiceAlternativo();
    // Stays hidden unless Inizializza finds that the kind has a bank transfer of bills.
    LabelGiroEffetto->setVisible(false);
    EditIDGiroEffetto->setVisible(false);
}

TScadEdit2Frame::~TScadEdit2Frame() = default;

// Whether the current kind deals with customers; the same description table also decides whether
// the giro effetto ID applies.
bool TScadEdit2Frame::clienti() const { return scadenze::Descrizione(tipo_).clienti; }

// Runs a data access and shows a DbError or an Errore as an error message instead of letting it
// escape into the Qt event loop. Any other exception still propagates. With no data module it does
// nothing, so handlers called before Inizializza are harmless.
template <typename F> void TScadEdit2Frame::protetto(F &&azione) {
    if (!dm_) return;
    try {
        azione();
    } catch (const db::DbError &e) {
        dm_->messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
    } catch (const Errore &e) {
        dm_->messaggi().errore(e.testo());
    }
}

void TScadEdit2Frame::Inizializza(TDataModuleQuiralF &dm, int tipo) {
    dati_ = std::make_unique<TScadEdit2Dati>(dm, tipo); // refuses a kind outside 0..3
    // Set only after the data object is built: if its constructor throws, dm_ and tipo_ keep their
    // previous values.
    dm_ = &dm;
    tipo_ = tipo;

    // The combo items and codiciTipoPagamento_ are parallel, so item i stands for code
    // codiciTipoPagamento_[i]. Both are rebuilt together so they stay aligned when Inizializza
    // runs again.
    ComboTipoPagamento->clear();
    codiciTipoPagamento_.clear();
    for (const scadenze::TipoPagamento &t : scadenze::TipiPagamento(dm)) {
        ComboTipoPagamento->addItem(t.descrizione);
        codiciTipoPagamento_.push_back(t.codice);
    }
    // Index -1 means no payment type is chosen until a row or a payment code supplies one.
    ComboTipoPagamento->setCurrentIndex(-1);

    ButtonCodicePersona->setText(clienti() ? QStringLiteral("Cod. &Cliente") : QStringLiteral("Cod. &Fornitore"));
    ButtonEditaPersona->setText(clienti() ? QStringLiteral("Edita cli.") : QStringLiteral("Edita for."));
    // The option is on only when the setting reads exactly "1"; a missing or other value leaves it
    // off.
    codiceAlternativo_ = dm.TabX().ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");
    const bool giro = scadenze::Descrizione(tipo).giroEffetto;
    LabelGiroEffetto->setVisible(giro);
    EditIDGiroEffetto->setVisible(giro);
    // Re-applied because the kind may have switched between customers and suppliers.
    personaInSolaLettura();
    aggiornaCodiceAlternativo();
}

void TScadEdit2Frame::personaInSolaLettura() {
    // The supplier of an installment is fixed when its row is created.
    const bool modificabile = clienti();
    // For suppliers the code can still be selected with a click, but cannot be typed over or
    // reached with Tab.
    EditCodicePersona->setReadOnly(!modificabile);
    EditCodicePersona->setFocusPolicy(modificabile ? Qt::StrongFocus : Qt::ClickFocus);
    ColoraCampo(EditCodicePersona, modificabile);
}

void TScadEdit2Frame::svuota() {
    // findChildren searches the whole subtree, so read-only reference and description fields are
    // emptied too. Each cleared code field starts its description timer.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->clear();
    MemoDescrizioneBanca->clear();
    MemoNote->clear();
    ComboTipoPagamento->setCurrentIndex(-1);
    // These defaults are what a new row starts from, and what an edited row keeps when its stored
    // state matches no button.
    RadioFattura->setChecked(true);
    RadioDaPagare->setChecked(true);
    // Every checkbox in the subtree is unchecked, not only the listed flags.
    for (QCheckBox *c : findChildren<QCheckBox *>()) c->setChecked(false);
}

void TScadEdit2Frame::SettaPerInserimento(const QString &codiceInterno) {
    // The frame was emptied and the person field was set read-only or editable before any
    // reference is read, so nothing from the previous row is left behind.
    svuota();
    personaInSolaLettura();
    EditCodiceInterno->setText(codiceInterno);
    protetto([&] {
        const auto r = dati_->LeggiRiferimenti(codiceInterno);
        // With no references found the row keeps only its internal code, and the user fills the
        // rest.
        if (!r) return;
        EditDataDocumento->setText(formati::data(r->DataDocumento));
        EditNumeroDocumento->setText(r->NumeroDocumento);
        EditLineaDocumento->setText(r->LineaDocumento);
        EditNumeroRata->setText(r->NumeroRata);
        EditIDDocumento->setText(r->IDDocumento);
        // A supplier cannot be typed by the user, so it comes from the references; a customer is
        // typed or searched.
        if (!clienti()) EditCodicePersona->setText(r->CodicePersona);
    });
    // The field being typed in now holds the row's value: leaving it
    // unchanged must not count as a change.
    if (auto *e = qobject_cast<QLineEdit *>(campoAttivo_)) testoEntrata_ = e->text();
}

void TScadEdit2Frame::SettaPerEditazione(const scadenze::RigaScadenza &riga) {
    svuota();
    personaInSolaLettura();
    // Every column is read by name from the row; a missing column gives an invalid QVariant, which
    // testoColonna turns into an empty text.
    auto valore = [&riga](const char *colonna) { return riga.value(QLatin1String(colonna)); };
    auto testo = [&](const char *colonna) { return testoColonna(valore(colonna)); };
    // A flag counts as set only when its text is exactly "1": NULL, "0" or any other text leaves
    // the box unchecked.
    auto spuntato = [&](const char *colonna) { return testo(colonna) == QLatin1String("1"); };

    EditDataDocumento->setText(testo("DATADOCUMENTO"));
    EditNumeroDocumento->setText(testo("NUMERODOCUMENTO"));
    EditLineaDocumento->setText(testo("LINEADOCUMENTO"));
    EditIDDocumento->setText(testo("IDDOCUMENTO"));
    EditCodiceInterno->setText(testo("CODICEINTERNO"));
    EditCodicePersona->setText(testo("CODICEPERSONA"));
    // The alternate customer applies only to customer kinds; for suppliers the field stays empty
    // and hidden.
    EditCodicePersonaAlternativo->setText(clienti() ? testo("CODICEPERSONAALTERNATIVO") : QString());
    EditDataScadenza->setText(testo("DATASCADENZA"));
    EditNumeroRata->setText(testo("NUMERORATA"));
    EditTotaleRate->setText(testo("TOTALERATE"));
    // Amounts are formatted with two decimals, while other numeric columns keep their precision.
    EditImportoRata->setText(testoColonna(valore("IMPORTORATA"), true));
    EditImportoDocumento->setText(testoColonna(valore("IMPORTODOCUMENTO"), true));
    EditCodiceBanca->setText(testo("CODICEBANCAAPPOGGIO"));
    MemoDescrizioneBanca->setPlainText(testo("DESCRIZIONEBANCA"));
    EditABI->setText(testo("CODICEBANCAABI"));
    EditCAB->setText(testo("CODICESPORTELLOCAB"));
    EditCIN->setText(testo("CIN"));
    EditContoCorrente->setText(testo("NCONTOCORRENTE"));
    EditIBAN->setText(testo("CODICEIBAN"));
    EditCodicePagamento->setText(testo("CODICEPAGAMENTO"));
    // A NULL or non-numeric payment type, or a code with no combo entry, leaves the combo with
    // nothing chosen.
    selezionaTipoPagamento(TScadEdit2Dati::LeggiIntero(testo("TIPOPAGAMENTO")));
    EditCodiceNsBanca->setText(testo("CODICENSBANCA"));
    MemoNote->setPlainText(testo("NOTE"));
    (testo("TIPODOC") == QLatin1String("1") ? RadioNotaCredito : RadioFattura)->setChecked(true);
    CheckEmessaRichPag->setChecked(spuntato("EMESSARICHIESTAPAGAMENTO"));
    // NULL, or a state outside the four, reads as "Da pagare".
    const int pagato = TScadEdit2Dati::LeggiIntero(testo("PAGATO")).value_or(0);
    if (QAbstractButton *b = RadioGroupPagato->button(pagato)) b->setChecked(true);
    CheckContabilizzato->setChecked(spuntato("CONTABILIZZATO"));
    EditIDContabilizzato->setText(testo("ID_CONTABILIZZATO"));
    CheckContabilizzatoIns->setChecked(spuntato("CONTABILIZZATO_INS"));
    EditIDContabilizzatoIns->setText(testo("ID_CONTABILIZZATO_INS"));
    CheckContabilizzatoPagIns->setChecked(spuntato("CONTABILIZZATO_PAGINS"));
    EditIDContabilizzatoPagIns->setText(testo("ID_CONTABILIZZATO_PAGINS"));
    // For kinds without the giro effetto the column is not read, and the hidden field stays empty.
    if (scadenze::Descrizione(tipo_).giroEffetto) EditIDGiroEffetto->setText(testo("ID_GIRO_EFFETTO_A_BANCA"));
    CheckRaggruppato->setChecked(spuntato("RAGGRUPPATO"));
    EditCodiceRaggruppamento->setText(testo("CODICEINTRAGGRUPP"));
    // The field being typed in now holds the row's value: leaving it
    // unchanged must not count as a change.
    if (auto *e = qobject_cast<QLineEdit *>(campoAttivo_)) testoEntrata_ = e->text();
}

// A plain linear search over the codes. For example, with codes {10, 20, 30} and codice 20 the
// combo moves to index 1, while 40 or an empty optional clears the choice with -1.
void TScadEdit2Frame::selezionaTipoPagamento(const std::optional<int> &codice) {
    int posizione = -1;
    if (codice)
        for (size_t i = 0; i < codiciTipoPagamento_.size(); ++i)
            if (codiciTipoPagamento_[i] == *codice) {
                posizione = static_cast<int>(i);
                break;
            }
    ComboTipoPagamento->setCurrentIndex(posizione);
}

// Copies the fields as typed, without checking them; the checks belong to
// TScadEdit2Dati::Memorizza, which reports the field at fault through CampoScadEdit2.
TCampiScadEdit2 TScadEdit2Frame::Campi() const {
    TCampiScadEdit2 c;
    c.DataDocumento = EditDataDocumento->text();
    c.NumeroDocumento = EditNumeroDocumento->text();
    c.LineaDocumento = EditLineaDocumento->text();
    c.IDDocumento = EditIDDocumento->text();
    c.NumeroRata = EditNumeroRata->text();
    c.CodicePersona = EditCodicePersona->text();
    c.DataScadenza = EditDataScadenza->text();
    c.TotaleRate = EditTotaleRate->text();
    c.ImportoRata = EditImportoRata->text();
    c.ImportoDocumento = EditImportoDocumento->text();
    c.CodiceBanca = EditCodiceBanca->text();
    // The bank description is one line: a pasted line break becomes a blank.
    c.DescrizioneBanca = MemoDescrizioneBanca->toPlainText();
    // "Banca X\r\nAg. 5" becomes "Banca X Ag. 5": the carriage returns are dropped first, so a
    // Windows line break yields one blank, not two.
    c.DescrizioneBanca.remove(QLatin1Char('\r'));
    c.DescrizioneBanca.replace(QLatin1Char('\n'), QLatin1Char(' '));
    c.ABI = EditABI->text();
    c.CAB = EditCAB->text();
    c.CIN = EditCIN->text();
    c.ContoCorrente = EditContoCorrente->text();
    c.IBAN = EditIBAN->text();
    c.CodicePagamento = EditCodicePagamento->text();
    // The range check keeps index -1 (no choice) from reaching the vector; in that case the type
    // stays as TCampiScadEdit2 default-initialises it.
    const int tipoPagamento = ComboTipoPagamento->currentIndex();
    if (tipoPagamento >= 0 && tipoPagamento < static_cast<int>(codiciTipoPagamento_.size()))
        c.TipoPagamento = codiciTipoPagamento_[static_cast<size_t>(tipoPagamento)];
    c.CodiceNsBanca = EditCodiceNsBanca->text();
    c.Note = MemoNote->toPlainText();
    c.TipoDocumento = RadioNotaCredito->isChecked() ? 1 : 0;
    c.EmessaRichPagamento = CheckEmessaRichPag->isChecked();
    // checkedId() is -1 when no button is checked, and qMax turns that into 0, "Da pagare".
    c.Pagato = qMax(0, RadioGroupPagato->checkedId());
    c.Contabilizzato = CheckContabilizzato->isChecked();
    c.IDContabilizzato = EditIDContabilizzato->text();
    c.ContabilizzatoIns = CheckContabilizzatoIns->isChecked();
    c.IDContabilizzatoIns = EditIDContabilizzatoIns->text();
    c.ContabilizzatoPagIns = CheckContabilizzatoPagIns->isChecked();
    c.IDContabilizzatoPagIns = EditIDContabilizzatoPagIns->text();
    // For kinds without the giro effetto this value is never filled from the hidden field.
    if (scadenze::Descrizione(tipo_).giroEffetto) c.IDGiroEffetto = EditIDGiroEffetto->text();
    c.Raggruppato = CheckRaggruppato->isChecked();
    c.CodiceRaggruppamento = EditCodiceRaggruppamento->text();
    return c;
}

// Turns the field named by a failed check into its widget so Memorizza can move the focus there.
// Nessuno, or a value not listed, gives null and the focus stays where it is.
QWidget *TScadEdit2Frame::campoDi(CampoScadEdit2 campo) const {
    switch (campo) {
    case CampoScadEdit2::Nessuno: return nullptr;
    case CampoScadEdit2::CodicePersona: return EditCodicePersona;
    case CampoScadEdit2::DataScadenza: return EditDataScadenza;
    case CampoScadEdit2::TotaleRate: return EditTotaleRate;
    case CampoScadEdit2::ImportoRata: return EditImportoRata;
    case CampoScadEdit2::ImportoDocumento: return EditImportoDocumento;
    case CampoScadEdit2::CodiceBanca: return EditCodiceBanca;
    case CampoScadEdit2::IBAN: return EditIBAN;
    case CampoScadEdit2::CodicePagamento: return EditCodicePagamento;
    case CampoScadEdit2::CodiceNsBanca: return EditCodiceNsBanca;
    case CampoScadEdit2::IDContabilizzato: return EditIDContabilizzato;
    case CampoScadEdit2::IDContabilizzatoIns: return EditIDContabilizzatoIns;
    case CampoScadEdit2::IDContabilizzatoPagIns: return EditIDContabilizzatoPagIns;
    case CampoScadEdit2::IDGiroEffetto: return EditIDGiroEffetto;
    case CampoScadEdit2::Raggruppato: return CheckRaggruppato;
    }
    return nullptr;
}

bool TScadEdit2Frame::Memorizza(const QString &codiceInterno, int stato) {
    // Before Inizializza there is no data object and nothing is written.
    if (!dati_) return false;
    // Leaving the active field first runs its fill-ins (for example the customer's bank), so the
    // fields collected next already hold them.
    esciDalCampoAttivo();
    // Passed to scrivi by reference: the write step may change the grouping code in `campi`, and
    // that value is shown again below.
    TCampiScadEdit2 campi = Campi();
    CampoScadEdit2 campoErrato = CampoScadEdit2::Nessuno;
    bool scritta = false;
    try {
        scritta = scrivi(campi, codiceInterno, stato, &campoErrato);
    } catch (...) {
        // The grouping code the user agreed to drop stays dropped.
        EditCodiceRaggruppamento->setText(campi.CodiceRaggruppamento);
        throw;
    }
    // The same write-back as in the handler above, after both a successful and a refused write.
    EditCodiceRaggruppamento->setText(campi.CodiceRaggruppamento);
    if (!scritta) {
        // On a refused write the user lands on the field the checks named.
        if (QWidget *w = campoDi(campoErrato)) w->setFocus(Qt::OtherFocusReason);
    }
    return scritta;
}

bool TScadEdit2Frame::scrivi(TCampiScadEdit2 &campi, const QString &codiceInterno, int stato,
                             CampoScadEdit2 *campoErrato) {
    // The whole check and write is delegated; scrivi only forwards the arguments.
    return dati_->Memorizza(campi, codiceInterno, stato, campoErrato);
}

void TScadEdit2Frame::AbilitaControlli(bool abilita) {
    // Only these three controls are switched; the other fields keep their state.
    ButtonMemorizza->setEnabled(abilita);
    ButtonAnnulla->setEnabled(abilita);
    ButtonCodicePersona->setEnabled(abilita);
}

// ---------------------------------------------------------------- leaving fields

bool TScadEdit2Frame::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == MemoDescrizioneBanca) {
        // One line only: Enter does not break it.
        if (evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent *>(evento)->key();
            // Returning true consumes the key, so neither the main Return key nor the keypad Enter
            // inserts a line break.
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) return true;
        }
        return QWidget::eventFilter(oggetto, evento);
    }
    auto *campo = qobject_cast<QLineEdit *>(oggetto);
    if (!campo) return QWidget::eventFilter(oggetto, evento);
    if (evento->type() == QEvent::FocusIn) {
        // Focus coming back to the same field, for example after a warning box, keeps the text
        // recorded on the first entry, so a change made before the box still counts.
        if (campoAttivo_ != campo) {
            campoAttivo_ = campo;
            testoEntrata_ = campo->text();
        }
    } else if (evento->type() == QEvent::FocusOut) {
        // Only a move to another control counts as leaving the field: not
        // the window losing activation to a message box or a popup.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && campoAttivo_ == campo) {
            // Cleared before esciDa runs, so a focus change made inside it, such as the IBAN
            // warning setting the focus back, does not run the leave handling a second time.
            campoAttivo_ = nullptr;
            esciDa(campo);
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

void TScadEdit2Frame::esciDalCampoAttivo() {
    // The focus moves on, so that the field being typed in is left before
    // the checks read it; when the window is not active no focus event
    // comes, and the leave handling runs here.
    QWidget *attivo = campoAttivo_;
    // The focus is moved on only when it lies inside this frame; focus elsewhere in the window is
    // left alone.
    QWidget *focus = window()->focusWidget();
    if (focus && isAncestorOf(focus)) focusNextChild();
    // If the focus move already produced a FocusOut, campoAttivo_ is now null and nothing runs
    // twice.
    if (attivo && campoAttivo_ == attivo) {
        campoAttivo_ = nullptr;
        esciDa(attivo);
    }
}

void TScadEdit2Frame::esciDa(QWidget *campo) {
    auto *edit = qobject_cast<QLineEdit *>(campo);
    if (!edit || !dm_) return;
    const QString testo = edit->text();
    // The comparison is with the text recorded on entry, so typing and then restoring the same
    // code counts as no change.
    const bool cambiato = testo != testoEntrata_;
    protetto([&] {
        if (edit == EditCodicePersona) {
            // Only a changed customer code fills fields; leaving a supplier code, which is
            // read-only, does nothing here.
            if (clienti() && cambiato) riempiDaCliente();
        } else if (edit == EditCodiceBanca) {
            // A changed code that does not read as an integer (empty, or letters) fills nothing
            // and gives no warning.
            if (cambiato && TScadEdit2Dati::LeggiIntero(testo)) riempiDaBanca(true);
        } else if (edit == EditCodicePagamento) {
            if (cambiato && TScadEdit2Dati::LeggiIntero(testo)) agganciaPagamento(true);
        } else if (edit == EditCodiceNsBanca) {
            // Decoded on every leave, changed or not, with a warning if the bank does not exist;
            // decodificaNsBanca itself skips codes that are not integers.
            decodificaNsBanca(true);
        } else if (edit == EditIBAN) {
            // A blank IBAN is not checked.
            if (!presente(testo)) return;
            const QString avviso = CheckCodiceIBAN(testo);
            // An empty text from CheckCodiceIBAN means the code passed and nothing is shown.
            if (avviso.isEmpty()) return;
            dm_->messaggi().avviso(avviso);
            // The focus goes back to the IBAN, which records the current text as its new entry
            // text.
            EditIBAN->setFocus(Qt::OtherFocusReason);
        }
    });
}

// ---------------------------------------------------------------- filling

void TScadEdit2Frame::riempiDaCliente() {
    TCliente cliente;
    // An unknown code leaves every other field as it was and shows only the warning.
    if (!dm_->DecodificaCliente(EditCodicePersona->text(), cliente)) {
        dm_->messaggi().avviso(QStringLiteral("Attenzione: il cliente impostato non esiste"));
        return;
    }
    // Set after the code: typing in it empties these three.
    TimerPersona->stop();
    // The stop keeps the timer started by the code change from writing the same texts again later.
    EditRagSoc->setText(cliente.RagSoc);
    EditIndirizzo->setText(cliente.Indirizzo);
    EditCitta->setText(cliente.Citta);

    // Only what is still empty comes from the customer.
    if (cliente.CodiceBanca > 0) riempiSeVuoto(EditCodiceBanca, QString::number(cliente.CodiceBanca));
    if (!presente(MemoDescrizioneBanca->toPlainText())) MemoDescrizioneBanca->setPlainText(cliente.DescrizioneBanca);
    riempiSeVuoto(EditABI, cliente.CodiceBancaABI);
    riempiSeVuoto(EditCAB, cliente.CodiceSportelloCAB);
    riempiSeVuoto(EditCIN, cliente.CIN);
    riempiSeVuoto(EditContoCorrente, cliente.NContoCorrente);
    if (cliente.NsBanca > 0) riempiSeVuoto(EditCodiceNsBanca, QString::number(cliente.NsBanca));
    riempiSeVuoto(EditIBAN, cliente.CodiceIBAN);
    if (!presente(EditCodicePagamento->text())) {
        // The code is written even when it is 0; only a positive code is looked up and fills the
        // description and, if none is chosen yet, the type.
        EditCodicePagamento->setText(QString::number(cliente.CodicePagamento));
        if (cliente.CodicePagamento > 0) agganciaPagamento(false);
    }
    // Filled only when the setting is on. The text change then shows or hides the alternate row
    // through aggiornaCodiceAlternativo.
    if (codiceAlternativo_) EditCodicePersonaAlternativo->setText(cliente.Info10);
}

void TScadEdit2Frame::riempiDaBanca(bool digitata) {
    // A non-integer code does nothing, so the caller needs no check of its own.
    const auto codice = TScadEdit2Dati::LeggiIntero(EditCodiceBanca->text());
    if (!codice) return;
    TBanca banca;
    if (!dm_->DecodificaBanca(*codice, banca)) {
        // A bank picked from the search is not warned about; only a code typed in and not found
        // is.
        if (digitata) dm_->messaggi().avviso(QStringLiteral("Attenzione: la banca impostata non esiste"));
        return;
    }
    QString descrizione = banca.Descrizione;
    if (!banca.Agenzia.isEmpty()) descrizione += QStringLiteral(" Ag. ") + banca.Agenzia;
    // Leading blanks are removed: with an empty description and agency "12" the text " Ag. 12"
    // becomes "Ag. 12".
    qsizetype inizio = 0;
    while (inizio < descrizione.size() && descrizione.at(inizio).isSpace()) ++inizio;
    descrizione = descrizione.mid(inizio);
    // Like the other bank fields, the description is written only when it is empty.
    if (!presente(MemoDescrizioneBanca->toPlainText())) MemoDescrizioneBanca->setPlainText(descrizione);
    riempiSeVuoto(EditABI, banca.CodiceBancaABI);
    riempiSeVuoto(EditCAB, banca.CodiceSportelloCAB);
    riempiSeVuoto(EditCIN, banca.CodiceCIN);
}

void TScadEdit2Frame::agganciaPagamento(bool digitato) {
    const auto codice = TScadEdit2Dati::LeggiIntero(EditCodicePagamento->text());
    if (!codice) return;
    TPagamento pagamento;
    if (!dm_->DecodificaPagamento(*codice, pagamento)) {
        if (digitato) dm_->messaggi().avviso(QStringLiteral("Attenzione: il pagamento impostato non esiste"));
        return;
    }
    // The pending timer would only write the same description again.
    TimerPagamento->stop();
    EditDescrizionePagamento->setText(pagamento.Descrizione);
    // A payment type already chosen, from the row or by the user, is kept; the payment's own type
    // fills only an empty choice.
    if (ComboTipoPagamento->currentIndex() < 0) selezionaTipoPagamento(int(pagamento.TipoPagamento));
}

void TScadEdit2Frame::decodificaNsBanca(bool avvisa) {
    const auto codice = TScadEdit2Dati::LeggiIntero(EditCodiceNsBanca->text());
    if (!codice) return;
    TBanca banca;
    // A found bank stops the timer and sets its description; a missing one leaves the description
    // empty, cleared by the code change.
    if (dm_->DecodificaBanca(*codice, banca)) {
        TimerNsBanca->stop();
        EditDescrizioneNsBanca->setText(banca.Descrizione);
    } else if (avvisa) {
        dm_->messaggi().avviso(QStringLiteral("Attenzione: la ns. banca impostata non esiste"));
    }
}

void TScadEdit2Frame::aggiornaCodiceAlternativo() {
    // Shown only when the option is on, the kind is a customer kind and there is a code to show.
    const bool visibile = codiceAlternativo_ && clienti() && !EditCodicePersonaAlternativo->text().isEmpty();
    LabelCodicePersonaAlternativo->setVisible(visibile);
    EditCodicePersonaAlternativo->setVisible(visibile);
}

// ---------------------------------------------------------------- searches

void TScadEdit2Frame::ButtonCodicePersonaClick() {
    // For supplier kinds the search does nothing.
    if (!dm_ || !clienti()) return; // the supplier is not changed here
    QString codice;
    // The search starts from the text in the field; an empty result, such as a cancelled search,
    // makes ClienteScelto return without changes.
    protetto([&] { codice = dm_->RicercaCliente(EditCodicePersona->text()); });
    ClienteScelto(codice);
}

void TScadEdit2Frame::ClienteScelto(const QString &codice) {
    if (!dm_ || codice.isEmpty() || !clienti()) return;
    EditCodicePersona->setText(codice);
    // The chosen code becomes the entry text, so leaving the field afterwards does not fill from
    // the customer a second time.
    if (campoAttivo_ == EditCodicePersona) testoEntrata_ = codice;
    protetto([&] { riempiDaCliente(); });
}

void TScadEdit2Frame::ButtonBancaClick() {
    if (!dm_) return;
    QString codice;
    // The same bank search serves both the debtor's bank and our bank.
    protetto([&] { codice = dm_->RicercaBanca(); });
    BancaScelta(codice);
}

void TScadEdit2Frame::BancaScelta(const QString &codice) {
    if (!dm_ || codice.isEmpty()) return;
    EditCodiceBanca->setText(codice);
    if (campoAttivo_ == EditCodiceBanca) testoEntrata_ = codice;
    // Called with false because a code picked from the search needs no "does not exist" warning.
    protetto([&] { riempiDaBanca(false); });
}

void TScadEdit2Frame::ButtonPagamentoClick() {
    if (!dm_) return;
    QString codice;
    protetto([&] { codice = dm_->RicercaPagamento(); });
    PagamentoScelto(codice);
}

void TScadEdit2Frame::PagamentoScelto(const QString &codice) {
    if (!dm_ || codice.isEmpty()) return;
    EditCodicePagamento->setText(codice);
    if (campoAttivo_ == EditCodicePagamento) testoEntrata_ = codice;
    // Fills the payment description and, only if none is chosen yet, the payment type.
    protetto([&] { agganciaPagamento(false); });
}

void TScadEdit2Frame::ButtonNsBancaClick() {
    if (!dm_) return;
    QString codice;
    protetto([&] { codice = dm_->RicercaBanca(); });
    NsBancaScelta(codice);
}

void TScadEdit2Frame::NsBancaScelta(const QString &codice) {
    if (!dm_ || codice.isEmpty()) return;
    EditCodiceNsBanca->setText(codice);
    if (campoAttivo_ == EditCodiceNsBanca) testoEntrata_ = codice;
    // Decodes without a warning, for the same reason as the debtor's bank.
    protetto([&] { decodificaNsBanca(false); });
}

void TScadEdit2Frame::ButtonIBANClick() {
    if (!dm_) return;
    // A modal IBAN window that works on the four bank fields together.
    TIbanForm finestra(this, &dm_->messaggi(), dm_->TabX().Installazione());
    finestra.ImpostaCampi({EditABI->text(), EditCAB->text(), EditCIN->text(), EditIBAN->text()});
    // The four fields are overwritten only when the window is accepted; cancelling leaves them as
    // they were.
    if (finestra.exec() == QDialog::Accepted) {
        const TCampiIBAN campi = finestra.Campi();
        EditABI->setText(campi.ABI);
        EditCAB->setText(campi.CAB);
        EditCIN->setText(campi.CIN);
        EditIBAN->setText(campi.IBAN);
    }
    // The focus returns to the IBAN in every case, so its check runs when the user moves on.
    EditIBAN->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- delayed descriptions

void TScadEdit2Frame::TimerPersonaTimer() {
    // The timer is single-shot already; stopping it also cancels a pending run when this handler
    // is called directly.
    TimerPersona->stop();
    protetto([&] {
        const QString codice = EditCodicePersona->text();
        // Looks up a customer or a supplier according to the kind. A code not found leaves the
        // three fields empty, as the code change left them, and shows no warning.
        const auto persona = scadenze::DecodificaPersona(*dm_, clienti(), codice);
        if (!persona) return;
        EditRagSoc->setText(persona->RagSoc);
        EditIndirizzo->setText(persona->Indirizzo);
        EditCitta->setText(persona->Citta);
    });
}

void TScadEdit2Frame::TimerNsBancaTimer() {
    TimerNsBanca->stop();
    // Decoded silently: the warning for an unknown code is given only when the field is left.
    protetto([&] { decodificaNsBanca(false); });
}

void TScadEdit2Frame::TimerPagamentoTimer() {
    TimerPagamento->stop();
    protetto([&] {
        const auto codice = TScadEdit2Dati::LeggiIntero(EditCodicePagamento->text());
        if (!codice) return;
        TPagamento p;
        // An unknown payment code leaves the description empty, without a warning.
        if (dm_->DecodificaPagamento(*codice, p)) EditDescrizionePagamento->setText(p.Descrizione);
    });
}
