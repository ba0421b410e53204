/*
 * Builds the read-only consultation view of one installment: a row of list buttons, a grid of
 * read-only fields laid out like the editor, state indicators, posting flags and notes.
 * Inizializza must run once before rows are shown. It stores the data module and kind, relabels
 * the person buttons for customers or suppliers, and reads the payment types and the
 * alternate-customer setting a single time. Mostra fills every field from one row. Each change to
 * the person, payment or bank code clears that code's description and restarts a single-shot
 * timer, whose slot decodes the code on the database. The alternate customer's visibility is
 * recomputed from the kind, the setting and the shown code.
 */
#include "ScadEdit1.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "TabX.h"

#include <DbError.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A width of 0 or less sets no maximum, so the field stretches with its grid column. Every field
// is read-only because the frame only displays.
QLineEdit *campo(QWidget *padre, const QString &nome, int larghezza = 0) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setReadOnly(true);
    if (larghezza > 0) e->setMaximumWidth(larghezza);
    return e;
}

// A description of the current row (name, address, payment terms): its
// length never moves the fields around it.
QLabel *descrizione(QWidget *padre, const QString &nome) {
    // Text can be selected and copied with the mouse but not edited.
    auto *l = new TEtichettaDescrizione(160, padre);
    l->setObjectName(nome);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A check box or radio button that shows a value and cannot be changed,
// without being greyed out.
template <typename T> T *indicatore(QWidget *padre, const QString &testo, const QString &nome) {
    // Mouse events pass through and the widget takes no focus, so neither a click nor the space
    // key can toggle it. Only setChecked from Mostra changes it, and the widget stays enabled and
    // fully drawn.
    auto *w = new T(testo, padre);
    w->setObjectName(nome);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// An invalid variant means the row has no such column, and a null one is an SQL NULL. Both are
// shown as empty text.
bool vuoto(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The text of a column as the frame shows it.
QString testo(const scadenze::RigaScadenza &r, const QString &colonna) {
    // Dates and doubles go through the shared formats. Any other type uses its own text, so an
    // integer column shows as its decimal digits.
    const QVariant v = r.value(colonna);
    if (vuoto(v)) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return formati::data(v.toDate());
    case QMetaType::Double: return formati::numero(v.toDouble());
    default: return v.toString();
    }
}

// Amounts: ",0.00", thousands separated.
QString importo(const scadenze::RigaScadenza &r, const QString &colonna) {
    // The amount becomes whole cents by rounding to the nearest value, not by truncating. For
    // example, 0.29 * 100 is 28.999999999999996 in binary floating point, which truncation would
    // turn into 28 while llround gives 29.
    const QVariant v = r.value(colonna);
    if (vuoto(v)) return {};
    return formati::importo(Centesimi(std::llround(v.toDouble() * 100.0)));
}

// A missing or NULL column yields 0. Mostra therefore shows such a row as an invoice, still to be
// paid, with every flag unchecked.
int intero(const scadenze::RigaScadenza &r, const QString &colonna) { return r.value(colonna).toInt(); }

} // namespace

// Only widgets and connections are made here. Decoding needs the data module given later by
// Inizializza.
TScadEdit1Frame::TScadEdit1Frame(QWidget *padre) : QWidget(padre) {
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(4, 4, 4, 4);

    // ---- list buttons
    auto *pulsanti = new QHBoxLayout();
    // Each button is appended to the row when it is created, so the call order is the
    // left-to-right order. Chiudi comes after the stretch and sits at the far right.
    auto pulsante = [this, pulsanti](const QString &testoPulsante, const QString &nome) {
        auto *b = new QPushButton(testoPulsante, this);
        b->setObjectName(nome);
        pulsanti->addWidget(b);
        return b;
    };
    ButtonNuovo = pulsante(QStringLiteral("&Nuovo"), QStringLiteral("ButtonNuovo"));
    ButtonElimina = pulsante(QStringLiteral("&Elimina"), QStringLiteral("ButtonElimina"));
    ButtonEdit = pulsante(QStringLiteral("Edit &X"), QStringLiteral("ButtonEdit"));
    ButtonRicerche = pulsante(QStringLiteral("&Ricerche"), QStringLiteral("ButtonRicerche"));
    // The refresh button has an icon and no text, so its name appears only as the tooltip, and it
    // has no keyboard accelerator.
    ButtonAggiorna = pulsante(QString(), QStringLiteral("ButtonAggiorna"));
    ButtonAggiorna->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ButtonAggiorna->setToolTip(QStringLiteral("Aggiorna"));
    pulsanti->addStretch();
    ButtonChiudi = pulsante(QStringLiteral("&Chiudi"), QStringLiteral("ButtonChiudi"));
    principale->addLayout(pulsanti);

    // ---- fields, laid out like the editor
    auto *g = new QGridLayout();
    principale->addLayout(g);
    auto etichetta = [this](const QString &t) { return new QLabel(t, this); };

    // Grid rows: 0 holds the document identity, 1 and 2 the person and address, 3 the installment,
    // 4 and 5 the bank, 6 and 7 the payment and our bank. Each description spans the four columns
    // 2 to 5.
    EditDataDocumento = campo(this, QStringLiteral("EditDataDocumento"), 90);
    EditNumeroDocumento = campo(this, QStringLiteral("EditNumeroDocumento"), 160);
    EditLineaDocumento = campo(this, QStringLiteral("EditLineaDocumento"), 90);
    EditIdDocumento = campo(this, QStringLiteral("EditIdDocumento"), 90);
    EditCodiceInterno = campo(this, QStringLiteral("EditCodiceInterno"), 90);
    g->addWidget(etichetta(QStringLiteral("Data doc.")), 0, 0);
    g->addWidget(EditDataDocumento, 0, 1);
    g->addWidget(etichetta(QStringLiteral("Numero doc.")), 0, 2);
    g->addWidget(EditNumeroDocumento, 0, 3);
    g->addWidget(etichetta(QStringLiteral("Linea doc.")), 0, 4);
    g->addWidget(EditLineaDocumento, 0, 5);
    g->addWidget(etichetta(QStringLiteral("ID doc.")), 0, 6);
    g->addWidget(EditIdDocumento, 0, 7);
    g->addWidget(etichetta(QStringLiteral("Codice")), 0, 8);
    g->addWidget(EditCodiceInterno, 0, 9);

    // The person buttons take no focus, so tabbing moves between fields without stopping on them.
    ButtonCodicePersona = new QPushButton(QStringLiteral("Cod. Cliente"), this);
    ButtonCodicePersona->setObjectName(QStringLiteral("ButtonCodicePersona"));
    ButtonCodicePersona->setFocusPolicy(Qt::NoFocus);
    ButtonConsultaPersona = new QPushButton(QStringLiteral("Consulta cli."), this);
    ButtonConsultaPersona->setObjectName(QStringLiteral("ButtonConsultaPersona"));
    ButtonConsultaPersona->setFocusPolicy(Qt::NoFocus);
    EditCodicePersona = campo(this, QStringLiteral("EditCodicePersona"), 110);
    LabelRagSoc = descrizione(this, QStringLiteral("LabelRagSoc"));
    LabelIndirizzo = descrizione(this, QStringLiteral("LabelIndirizzo"));
    LabelCitta = descrizione(this, QStringLiteral("LabelCitta"));
    // This yellow marker and its field are shown only when aggiornaAlternativo finds them visible.
    LabelCodicePersonaAlternativo = new QLabel(QStringLiteral("CLI. SCAD. ALT.:"), this);
    LabelCodicePersonaAlternativo->setObjectName(QStringLiteral("LabelCodicePersonaAlternativo"));
    LabelCodicePersonaAlternativo->setStyleSheet(QStringLiteral("background-color: yellow;"));
    EditCodicePersonaAlternativo = campo(this, QStringLiteral("EditCodicePersonaAlternativo"), 110);
    g->addWidget(ButtonCodicePersona, 1, 0);
    g->addWidget(EditCodicePersona, 1, 1);
    g->addWidget(LabelRagSoc, 1, 2, 1, 4);
    g->addWidget(LabelCodicePersonaAlternativo, 1, 6);
    g->addWidget(EditCodicePersonaAlternativo, 1, 7);
    g->addWidget(ButtonConsultaPersona, 1, 8);
    g->addWidget(LabelIndirizzo, 2, 2, 1, 4);
    g->addWidget(LabelCitta, 2, 6, 1, 4);

    EditDataScadenza = campo(this, QStringLiteral("EditDataScadenza"), 90);
    EditNumeroRata = campo(this, QStringLiteral("EditNumeroRata"), 60);
    EditTotaleRate = campo(this, QStringLiteral("EditTotaleRate"), 60);
    EditImportoRata = campo(this, QStringLiteral("EditImportoRata"), 120);
    EditImportoDocumento = campo(this, QStringLiteral("EditImportoDocumento"), 120);
    // Amounts are right-aligned so their digits line up.
    for (QLineEdit *e : {EditImportoRata, EditImportoDocumento}) e->setAlignment(Qt::AlignRight);
    g->addWidget(etichetta(QStringLiteral("Data scadenza")), 3, 0);
    g->addWidget(EditDataScadenza, 3, 1);
    g->addWidget(etichetta(QStringLiteral("N° rata")), 3, 2);
    g->addWidget(EditNumeroRata, 3, 3);
    g->addWidget(etichetta(QStringLiteral("Tot.rate")), 3, 4);
    g->addWidget(EditTotaleRate, 3, 5);
    g->addWidget(etichetta(QStringLiteral("Importo rata")), 3, 6);
    g->addWidget(EditImportoRata, 3, 7);
    g->addWidget(etichetta(QStringLiteral("Importo doc.")), 3, 8);
    g->addWidget(EditImportoDocumento, 3, 9);

    EditCodiceBancaAppoggio = campo(this, QStringLiteral("EditCodiceBancaAppoggio"), 90);
    EditDescrizioneBanca = campo(this, QStringLiteral("EditDescrizioneBanca"));
    EditCodiceBancaABI = campo(this, QStringLiteral("EditCodiceBancaABI"), 70);
    EditCodiceSportelloCAB = campo(this, QStringLiteral("EditCodiceSportelloCAB"), 70);
    EditCIN = campo(this, QStringLiteral("EditCIN"), 40);
    EditNContoCorrente = campo(this, QStringLiteral("EditNContoCorrente"), 120);
    EditCodiceIBAN = campo(this, QStringLiteral("EditCodiceIBAN"));
    g->addWidget(etichetta(QStringLiteral("Banca")), 4, 0);
    g->addWidget(EditCodiceBancaAppoggio, 4, 1);
    g->addWidget(EditDescrizioneBanca, 4, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("IBAN")), 4, 6);
    g->addWidget(EditCodiceIBAN, 4, 7, 1, 3);
    g->addWidget(etichetta(QStringLiteral("ABI")), 5, 0);
    g->addWidget(EditCodiceBancaABI, 5, 1);
    g->addWidget(etichetta(QStringLiteral("CAB")), 5, 2);
    g->addWidget(EditCodiceSportelloCAB, 5, 3);
    g->addWidget(etichetta(QStringLiteral("CIN")), 5, 4);
    g->addWidget(EditCIN, 5, 5);
    g->addWidget(etichetta(QStringLiteral("c/c")), 5, 6);
    g->addWidget(EditNContoCorrente, 5, 7);

    EditCodicePagamento = campo(this, QStringLiteral("EditCodicePagamento"), 90);
    LabelDescrizionePagamento = descrizione(this, QStringLiteral("LabelDescrizionePagamento"));
    EditTipoPagamento = campo(this, QStringLiteral("EditTipoPagamento"));
    EditCodiceNsBanca = campo(this, QStringLiteral("EditCodiceNsBanca"), 90);
    LabelDescrizioneNsBanca = descrizione(this, QStringLiteral("LabelDescrizioneNsBanca"));
    g->addWidget(etichetta(QStringLiteral("Pagamento")), 6, 0);
    g->addWidget(EditCodicePagamento, 6, 1);
    g->addWidget(LabelDescrizionePagamento, 6, 2, 1, 4);
    g->addWidget(etichetta(QStringLiteral("Tipo pag.")), 6, 6);
    g->addWidget(EditTipoPagamento, 6, 7, 1, 3);
    g->addWidget(etichetta(QStringLiteral("Cod. Ns. Banca")), 7, 0);
    g->addWidget(EditCodiceNsBanca, 7, 1);
    g->addWidget(LabelDescrizioneNsBanca, 7, 2, 1, 4);

    // ---- states, flags and postings
    auto *stati = new QHBoxLayout();
    principale->addLayout(stati);
    // Radio buttons with the same parent are mutually exclusive. Checking one in Mostra therefore
    // unchecks the others in its box, and Mostra never has to clear them.
    auto *gruppoTipo = new QGroupBox(QStringLiteral("Tipo documento"), this);
    auto *lt = new QVBoxLayout(gruppoTipo);
    RadioFattura = indicatore<QRadioButton>(gruppoTipo, QStringLiteral("Fattura"), QStringLiteral("RadioFattura"));
    RadioNotaCredito = indicatore<QRadioButton>(gruppoTipo, QStringLiteral("Nota di credito"), QStringLiteral("RadioNotaCredito"));
    lt->addWidget(RadioFattura);
    lt->addWidget(RadioNotaCredito);
    stati->addWidget(gruppoTipo);

    auto *gruppoPagato = new QGroupBox(QStringLiteral("Pagamento"), this);
    auto *lp = new QVBoxLayout(gruppoPagato);
    RadioDaPagare = indicatore<QRadioButton>(gruppoPagato, QStringLiteral("Da pagare"), QStringLiteral("RadioDaPagare"));
    RadioPagato = indicatore<QRadioButton>(gruppoPagato, QStringLiteral("Pagato"), QStringLiteral("RadioPagato"));
    RadioInsoluto = indicatore<QRadioButton>(gruppoPagato, QStringLiteral("Insoluto"), QStringLiteral("RadioInsoluto"));
    RadioInsolutoPagato =
        indicatore<QRadioButton>(gruppoPagato, QStringLiteral("Insoluto pagato"), QStringLiteral("RadioInsolutoPagato"));
    // The order matters: Mostra uses a button's position in this same order as the PAGATO value 0
    // to 3.
    for (QRadioButton *r : {RadioDaPagare, RadioPagato, RadioInsoluto, RadioInsolutoPagato}) lp->addWidget(r);
    stati->addWidget(gruppoPagato);

    auto *contabili = new QGridLayout();
    CheckEmessaRichiestaPagamento =
        indicatore<QCheckBox>(this, QStringLiteral("Emessa rich. pag."), QStringLiteral("CheckEmessaRichiestaPagamento"));
    CheckContabilizzato = indicatore<QCheckBox>(this, QStringLiteral("Contabilizzato"), QStringLiteral("CheckContabilizzato"));
    EditIdContabilizzato = campo(this, QStringLiteral("EditIdContabilizzato"), 90);
    CheckContabilizzatoIns =
        indicatore<QCheckBox>(this, QStringLiteral("Contab. insoluto"), QStringLiteral("CheckContabilizzatoIns"));
    EditIdContabilizzatoIns = campo(this, QStringLiteral("EditIdContabilizzatoIns"), 90);
    CheckContabilizzatoPagIns =
        indicatore<QCheckBox>(this, QStringLiteral("Contab. pag. ins."), QStringLiteral("CheckContabilizzatoPagIns"));
    EditIdContabilizzatoPagIns = campo(this, QStringLiteral("EditIdContabilizzatoPagIns"), 90);
    // Inizializza hides this label and its field for kinds whose description has no giroEffetto.
    LabelGiroEffettoABanca = new QLabel(QStringLiteral("Giro effetto a banca"), this);
    LabelGiroEffettoABanca->setObjectName(QStringLiteral("LabelGiroEffettoABanca"));
    EditIdGiroEffettoABanca = campo(this, QStringLiteral("EditIdGiroEffettoABanca"), 90);
    CheckRaggruppato = indicatore<QCheckBox>(this, QStringLiteral("Raggruppato"), QStringLiteral("CheckRaggruppato"));
    EditCodiceIntRaggrupp = campo(this, QStringLiteral("EditCodiceIntRaggrupp"), 90);
    contabili->addWidget(CheckEmessaRichiestaPagamento, 0, 0);
    contabili->addWidget(CheckContabilizzato, 1, 0);
    // The three posting flags share this one "ID P. Nota" caption, since all their ID fields sit
    // in column 2.
    contabili->addWidget(new QLabel(QStringLiteral("ID P. Nota"), this), 1, 1);
    contabili->addWidget(EditIdContabilizzato, 1, 2);
    contabili->addWidget(CheckContabilizzatoIns, 2, 0);
    contabili->addWidget(EditIdContabilizzatoIns, 2, 2);
    contabili->addWidget(CheckContabilizzatoPagIns, 3, 0);
    contabili->addWidget(EditIdContabilizzatoPagIns, 3, 2);
    contabili->addWidget(LabelGiroEffettoABanca, 4, 0, 1, 2);
    contabili->addWidget(EditIdGiroEffettoABanca, 4, 2);
    contabili->addWidget(CheckRaggruppato, 0, 3);
    contabili->addWidget(new QLabel(QStringLiteral("Cod. Scad. Ragg."), this), 1, 3);
    contabili->addWidget(EditCodiceIntRaggrupp, 1, 4);
    stati->addLayout(contabili);

    auto *note = new QVBoxLayout();
    note->addWidget(new QLabel(QStringLiteral("Note"), this));
    MemoNote = new QPlainTextEdit(this);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    MemoNote->setReadOnly(true);
    MemoNote->setMaximumHeight(90);
    note->addWidget(MemoNote);
    // Stretch factor 1 lets the notes take the width left over by the boxes and the posting grid.
    stati->addLayout(note, 1);

    // ---- derived texts, each on its own timer
    auto timer = [this](const QString &nome) {
        auto *t = new QTimer(this);
        t->setObjectName(nome);
        t->setSingleShot(true);
        t->setInterval(200);
        return t;
    };
    TimerPersona = timer(QStringLiteral("TimerPersona"));
    TimerPagamento = timer(QStringLiteral("TimerPagamento"));
    TimerNsBanca = timer(QStringLiteral("TimerNsBanca"));
    connect(TimerPersona, &QTimer::timeout, this, &TScadEdit1Frame::TimerPersonaTimer);
    connect(TimerPagamento, &QTimer::timeout, this, &TScadEdit1Frame::TimerPagamentoTimer);
    connect(TimerNsBanca, &QTimer::timeout, this, &TScadEdit1Frame::TimerNsBancaTimer);
    // The old description is cleared at once so it never stands next to a new code while the timer
    // waits.
    connect(EditCodicePersona, &QLineEdit::textChanged, this, [this] {
        LabelRagSoc->clear();
        LabelIndirizzo->clear();
        LabelCitta->clear();
        TimerPersona->start();
    });
    connect(EditCodicePagamento, &QLineEdit::textChanged, this, [this] {
        LabelDescrizionePagamento->clear();
        TimerPagamento->start();
    });
    connect(EditCodiceNsBanca, &QLineEdit::textChanged, this, [this] {
        LabelDescrizioneNsBanca->clear();
        TimerNsBanca->start();
    });
    // The alternate field needs no database, so its visibility is recomputed directly on each
    // change.
    connect(EditCodicePersonaAlternativo, &QLineEdit::textChanged, this, &TScadEdit1Frame::aggiornaAlternativo);

    // Applies the visibility rule before any kind, setting or row has been loaded.
    aggiornaAlternativo();
}

// The kind chooses customers or suppliers (clienti_), which Mostra and the decoders rely on. Call
// this before Mostra.
void TScadEdit1Frame::Inizializza(TDataModuleQuiralF &dm, int tipo) {
    dm_ = &dm;
    tipo_ = tipo;
    clienti_ = scadenze::Descrizione(tipo).clienti;
    ButtonCodicePersona->setText(clienti_ ? QStringLiteral("Cod. Cliente") : QStringLiteral("Cod. Fornitore"));
    ButtonConsultaPersona->setText(clienti_ ? QStringLiteral("Consulta cli.") : QStringLiteral("Consulta for."));
    const bool giro = scadenze::Descrizione(tipo).giroEffetto;
    LabelGiroEffettoABanca->setVisible(giro);
    EditIdGiroEffettoABanca->setVisible(giro);
    // The payment types and the setting are read once: a failure leaves the
    // descriptions empty and the alternate customer hidden.
    try {
        // Only database errors are caught. On failure the list is empty and Mostra shows no
        // payment type.
        tipiPagamento_ = scadenze::TipiPagamento(dm);
    } catch (const db::DbError &) {
        tipiPagamento_.clear();
    }
    try {
        // Only the exact text "1" enables the alternate customer. Any other value or a database
        // error disables it.
        alternativoAbilitato_ = dm.TabX().ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");
    } catch (const db::DbError &) {
        alternativoAbilitato_ = false;
    }
    // Visibility is recomputed here because clienti_ and the setting have both just changed.
    aggiornaAlternativo();
}

void TScadEdit1Frame::Mostra(const scadenze::RigaScadenza &r) {
    EditDataDocumento->setText(testo(r, QStringLiteral("DATADOCUMENTO")));
    EditNumeroDocumento->setText(testo(r, QStringLiteral("NUMERODOCUMENTO")));
    EditLineaDocumento->setText(testo(r, QStringLiteral("LINEADOCUMENTO")));
    EditIdDocumento->setText(testo(r, QStringLiteral("IDDOCUMENTO")));
    EditCodiceInterno->setText(testo(r, QStringLiteral("CODICEINTERNO")));
    EditCodicePersona->setText(testo(r, QStringLiteral("CODICEPERSONA")));
    // For supplier kinds the field is emptied. Its textChanged signal then lets
    // aggiornaAlternativo hide it.
    EditCodicePersonaAlternativo->setText(clienti_ ? testo(r, QStringLiteral("CODICEPERSONAALTERNATIVO")) : QString());
    EditDataScadenza->setText(testo(r, QStringLiteral("DATASCADENZA")));
    EditNumeroRata->setText(testo(r, QStringLiteral("NUMERORATA")));
    EditTotaleRate->setText(testo(r, QStringLiteral("TOTALERATE")));
    EditImportoRata->setText(importo(r, QStringLiteral("IMPORTORATA")));
    EditImportoDocumento->setText(importo(r, QStringLiteral("IMPORTODOCUMENTO")));
    EditCodiceBancaAppoggio->setText(testo(r, QStringLiteral("CODICEBANCAAPPOGGIO")));
    EditDescrizioneBanca->setText(testo(r, QStringLiteral("DESCRIZIONEBANCA")));
    EditCodiceBancaABI->setText(testo(r, QStringLiteral("CODICEBANCAABI")));
    EditCodiceSportelloCAB->setText(testo(r, QStringLiteral("CODICESPORTELLOCAB")));
    EditCIN->setText(testo(r, QStringLiteral("CIN")));
    EditNContoCorrente->setText(testo(r, QStringLiteral("NCONTOCORRENTE")));
    EditCodiceIBAN->setText(testo(r, QStringLiteral("CODICEIBAN")));
    EditCodicePagamento->setText(testo(r, QStringLiteral("CODICEPAGAMENTO")));
    EditCodiceNsBanca->setText(testo(r, QStringLiteral("CODICENSBANCA")));
    MemoNote->setPlainText(testo(r, QStringLiteral("NOTE")));

    // The payment type from the list read at start: nothing for a code that
    // is empty or not there.
    QString tipo;
    // TIPOPAGAMENTO is compared as an integer with each code read at start. The loop does not stop
    // at a match, so with duplicate codes the last one wins. A code of 7 with no entry leaves the
    // field empty.
    const QVariant codiceTipo = r.value(QStringLiteral("TIPOPAGAMENTO"));
    if (!vuoto(codiceTipo))
        for (const auto &t : tipiPagamento_)
            if (t.codice == codiceTipo.toInt()) tipo = t.descrizione;
    EditTipoPagamento->setText(tipo);

    (intero(r, QStringLiteral("TIPODOC")) == 1 ? RadioNotaCredito : RadioFattura)->setChecked(true);
    QRadioButton *pagato[] = {RadioDaPagare, RadioPagato, RadioInsoluto, RadioInsolutoPagato};
    const int statoPagamento = intero(r, QStringLiteral("PAGATO"));
    // A value outside 0 to 3, for example 5 or -1, falls back to index 0 (Da pagare) instead of
    // reading past the array.
    pagato[statoPagamento >= 0 && statoPagamento <= 3 ? statoPagamento : 0]->setChecked(true);
    // A flag is checked only for exactly 1. A value of 2 or NULL leaves it unchecked.
    CheckEmessaRichiestaPagamento->setChecked(intero(r, QStringLiteral("EMESSARICHIESTAPAGAMENTO")) == 1);
    CheckContabilizzato->setChecked(intero(r, QStringLiteral("CONTABILIZZATO")) == 1);
    EditIdContabilizzato->setText(testo(r, QStringLiteral("ID_CONTABILIZZATO")));
    CheckContabilizzatoIns->setChecked(intero(r, QStringLiteral("CONTABILIZZATO_INS")) == 1);
    EditIdContabilizzatoIns->setText(testo(r, QStringLiteral("ID_CONTABILIZZATO_INS")));
    CheckContabilizzatoPagIns->setChecked(intero(r, QStringLiteral("CONTABILIZZATO_PAGINS")) == 1);
    EditIdContabilizzatoPagIns->setText(testo(r, QStringLiteral("ID_CONTABILIZZATO_PAGINS")));
    EditIdGiroEffettoABanca->setText(testo(r, QStringLiteral("ID_GIRO_EFFETTO_A_BANCA")));
    CheckRaggruppato->setChecked(intero(r, QStringLiteral("RAGGRUPPATO")) == 1);
    EditCodiceIntRaggrupp->setText(testo(r, QStringLiteral("CODICEINTRAGGRUPP")));
}

// Switches the six list buttons together. The person buttons are left as they are.
void TScadEdit1Frame::AbilitaControlli(bool abilita) {
    for (QPushButton *b : {ButtonNuovo, ButtonElimina, ButtonEdit, ButtonRicerche, ButtonChiudi, ButtonAggiorna})
        b->setEnabled(abilita);
}

void TScadEdit1Frame::aggiornaAlternativo() {
    // Shown only for customer kinds, with the setting enabled, and when the row has an alternate
    // code.
    const bool visibile = clienti_ && alternativoAbilitato_ && !EditCodicePersonaAlternativo->text().isEmpty();
    LabelCodicePersonaAlternativo->setVisible(visibile);
    EditCodicePersonaAlternativo->setVisible(visibile);
}

// A decoding that fails on the database leaves its text empty: the frame
// only shows, and the row itself is still there to read.
void TScadEdit1Frame::TimerPersonaTimer() {
    // Stopping first also cancels a pending timeout if the slot is called directly. The labels are
    // cleared so only this code's result can appear.
    TimerPersona->stop();
    LabelRagSoc->clear();
    LabelIndirizzo->clear();
    LabelCitta->clear();
    const QString codice = EditCodicePersona->text();
    // Without a data module or with an empty code there is nothing to decode, and the labels stay
    // empty.
    if (!dm_ || codice.isEmpty()) return;
    try {
        const auto persona = scadenze::DecodificaPersona(*dm_, clienti_, codice);
        // An unknown code gives no person and leaves the labels empty.
        if (!persona) return;
        LabelRagSoc->setText(persona->RagSoc);
        LabelIndirizzo->setText(persona->Indirizzo);
        LabelCitta->setText(persona->Citta);
    } catch (const db::DbError &) {
    }
}

void TScadEdit1Frame::TimerPagamentoTimer() {
    TimerPagamento->stop();
    LabelDescrizionePagamento->clear();
    bool valido = false;
    // The text is trimmed and must be a whole integer. " 12 " looks up 12, while "12a" or an empty
    // field does no lookup.
    const int codice = EditCodicePagamento->text().trimmed().toInt(&valido);
    if (!dm_ || !valido) return;
    try {
        TPagamento p;
        // A false result, meaning the code was not found, leaves the description empty.
        if (dm_->DecodificaPagamento(codice, p)) LabelDescrizionePagamento->setText(p.Descrizione);
    } catch (const db::DbError &) {
    }
}

void TScadEdit1Frame::TimerNsBancaTimer() {
    TimerNsBanca->stop();
    LabelDescrizioneNsBanca->clear();
    bool valido = false;
    // Same rule as the payment code: a trimmed integer or no lookup at all.
    const int codice = EditCodiceNsBanca->text().trimmed().toInt(&valido);
    if (!dm_ || !valido) return;
    try {
        TBanca b;
        // If the bank is not found, the description stays empty. A database error is ignored in
        // the same way as for the other decodings.
        if (dm_->DecodificaBanca(codice, b)) LabelDescrizioneNsBanca->setText(b.Descrizione);
    } catch (const db::DbError &) {
    }
}
