/*
 * Collects the references of a new installment: document date, number, line, installment number
 * and, for supplier kinds, the supplier code. The user either types them or attaches an existing
 * document through the company module's search for the window's kind. Attaching reads the document
 * and its next installment number first, then fills and locks the document fields until "X"
 * detaches it. The supplier's name appears 200 ms after typing stops, or at once after a choice.
 * "Ok" hands the fields as text to the data object's check, which either names a field to refocus
 * or lets the dialog accept; callers then read the results through the getters.
 */
#include "ScadIns.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "EditData.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TipiScadenza.h"

#include <DbError.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Read-only state and colour are set together, so a field's look always matches whether it can be
// typed in.
void modificabile(QLineEdit *campo, bool si) {
    campo->setReadOnly(!si);
    ColoraCampo(campo, si);
}

} // namespace

TScadInsForm::TScadInsForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre)
    : QDialog(padre), dm_(dm), tipo_(tipo), dati_(dm, tipo) {
    setWindowTitle(QStringLiteral("Inserimento nuova scadenza"));
    setModal(true);
    ImpostaIconaModulo(this, dm_.TabX().Installazione());

    ButtonAgganciaDocumento = new QPushButton(QStringLiteral("Aggancia &documento"), this);
    ButtonAgganciaDocumento->setObjectName(QStringLiteral("ButtonAgganciaDocumento"));
    // Only "Ok" is the default button, so Enter in a field goes to "Ok" and not to whichever
    // button had the focus last.
    ButtonAgganciaDocumento->setAutoDefault(false);
    ButtonRimuoviDocumento = new QPushButton(QStringLiteral("X"), this);
    ButtonRimuoviDocumento->setObjectName(QStringLiteral("ButtonRimuoviDocumento"));
    ButtonRimuoviDocumento->setAutoDefault(false);
    // A square button, as wide as its own height.
    ButtonRimuoviDocumento->setFixedWidth(ButtonRimuoviDocumento->sizeHint().height());

    ButtonDataDocumento = PulsanteDidascalia(QStringLiteral("Data doc."), this);
    ButtonDataDocumento->setObjectName(QStringLiteral("ButtonDataDocumento"));
    EditDataDocumento = new TEditData(this);
    EditDataDocumento->setObjectName(QStringLiteral("EditDataDocumento"));
    EditDataDocumento->setMaxLength(10);

    ButtonNumeroDocumento = PulsanteDidascalia(QStringLiteral("Numero doc."), this);
    ButtonNumeroDocumento->setObjectName(QStringLiteral("ButtonNumeroDocumento"));
    EditNumeroDocumento = new QLineEdit(this);
    EditNumeroDocumento->setObjectName(QStringLiteral("EditNumeroDocumento"));
    EditNumeroDocumento->setMaxLength(20); // NDOCUMENTO of the documents

    ButtonLineaDocumento = PulsanteDidascalia(QStringLiteral("Linea doc."), this);
    ButtonLineaDocumento->setObjectName(QStringLiteral("ButtonLineaDocumento"));
    ComboLineaDocumento = new QComboBox(this);
    ComboLineaDocumento->setObjectName(QStringLiteral("ComboLineaDocumento"));

    LabelIdDocumento = new QLabel(QStringLiteral("ID doc."), this);
    EditIdDocumento = new QLineEdit(this);
    EditIdDocumento->setObjectName(QStringLiteral("EditIdDocumento"));
    // The identifier is filled only from an attached document, so the field never takes the focus.
    EditIdDocumento->setFocusPolicy(Qt::NoFocus);
    LabelIdDocumento->setBuddy(EditIdDocumento);

    ButtonNumeroRata = PulsanteDidascalia(QStringLiteral("N° rata"), this);
    ButtonNumeroRata->setObjectName(QStringLiteral("ButtonNumeroRata"));
    EditNumeroRata = new QLineEdit(this);
    EditNumeroRata->setObjectName(QStringLiteral("EditNumeroRata"));
    EditNumeroRata->setMaxLength(10);

    PanelFornitore = new QWidget(this);
    PanelFornitore->setObjectName(QStringLiteral("PanelFornitore"));
    ButtonFornitore = new QPushButton(QStringLiteral("Cod. &Fornitore"), PanelFornitore);
    ButtonFornitore->setObjectName(QStringLiteral("ButtonFornitore"));
    ButtonFornitore->setAutoDefault(false);
    EditCodiceFornitore = new QLineEdit(PanelFornitore);
    EditCodiceFornitore->setObjectName(QStringLiteral("EditCodiceFornitore"));
    EditCodiceFornitore->setMaxLength(10); // CODICE of FORNITO
    MemoRagSocFornitore = new QPlainTextEdit(PanelFornitore);
    MemoRagSocFornitore->setObjectName(QStringLiteral("MemoRagSocFornitore"));
    MemoRagSocFornitore->setReadOnly(true);
    MemoRagSocFornitore->setFocusPolicy(Qt::NoFocus);
    // Three text lines high, whatever the font.
    MemoRagSocFornitore->setFixedHeight(MemoRagSocFornitore->fontMetrics().lineSpacing() * 3);
    TimerFornitore = new QTimer(this);
    TimerFornitore->setObjectName(QStringLiteral("TimerFornitore"));
    // Single shot: each change restarts it, so the name is read only once the code has stayed
    // unchanged for 200 ms.
    TimerFornitore->setSingleShot(true);
    TimerFornitore->setInterval(200);

    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);

    auto *documento = new QHBoxLayout;
    documento->addWidget(ButtonAgganciaDocumento);
    documento->addWidget(ButtonRimuoviDocumento);
    documento->addStretch();

    auto *campi = new QGridLayout;
    campi->addWidget(ButtonDataDocumento, 0, 0);
    campi->addWidget(EditDataDocumento, 0, 1);
    campi->addWidget(ButtonNumeroDocumento, 1, 0);
    campi->addWidget(EditNumeroDocumento, 1, 1);
    campi->addWidget(ButtonLineaDocumento, 2, 0);
    campi->addWidget(ComboLineaDocumento, 2, 1);
    campi->addWidget(LabelIdDocumento, 3, 0, Qt::AlignCenter);
    campi->addWidget(EditIdDocumento, 3, 1);
    campi->addWidget(ButtonNumeroRata, 4, 0);
    campi->addWidget(EditNumeroRata, 4, 1);
    campi->setColumnStretch(1, 1);

    auto *fornitore = new QGridLayout(PanelFornitore);
    fornitore->setContentsMargins(0, 0, 0, 0);
    fornitore->addWidget(ButtonFornitore, 0, 0);
    fornitore->addWidget(EditCodiceFornitore, 0, 1);
    fornitore->addWidget(MemoRagSocFornitore, 1, 0, 1, 2);
    fornitore->setColumnStretch(1, 1);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(documento);
    layout->addLayout(campi);
    layout->addWidget(PanelFornitore);
    layout->addLayout(pulsanti);
    // The dialog keeps the size its layout asks for, so a hidden supplier panel takes no room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);

    // The identifier and the supplier's name are never typed.
    modificabile(EditIdDocumento, false);
    ColoraCampo(MemoRagSocFornitore, false);
    campiDocumentoModificabili(true);
    ColoraCampo(EditNumeroRata, true);
    ButtonRimuoviDocumento->setVisible(false);
    // The supplier is asked for only when dati_.Fornitori() holds; otherwise CodiceFornitore()
    // returns an empty string.
    PanelFornitore->setVisible(dati_.Fornitori());

    try {
        // The lines are read from the database.
        ComboLineaDocumento->addItems(dati_.Linee());
    } catch (const db::DbError &e) {
        // The list keeps "NO LINEA" alone: installments tied to no line can
        // still be entered.
        ComboLineaDocumento->clear();
        ComboLineaDocumento->addItem(kNoLinea);
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura delle linee:\r\n") + e.messaggio());
    }
    // Index 0 is the first line of the list, which after a failed read is kNoLinea.
    ComboLineaDocumento->setCurrentIndex(0);

    connect(ButtonAgganciaDocumento, &QPushButton::clicked, this, &TScadInsForm::ButtonAgganciaDocumentoClick);
    connect(ButtonRimuoviDocumento, &QPushButton::clicked, this, &TScadInsForm::ButtonRimuoviDocumentoClick);
    connect(ButtonFornitore, &QPushButton::clicked, this, &TScadInsForm::ButtonFornitoreClick);
    connect(EditCodiceFornitore, &QLineEdit::textChanged, this, &TScadInsForm::EditCodiceFornitoreChange);
    connect(TimerFornitore, &QTimer::timeout, this, &TScadInsForm::TimerFornitoreTimer);
    connect(ButtonOk, &QPushButton::clicked, this, &TScadInsForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TScadInsForm::ButtonCancelClick);
    connect(ButtonDataDocumento, &QPushButton::clicked, this, &TScadInsForm::ButtonDataDocumentoClick);
    connect(ButtonNumeroDocumento, &QPushButton::clicked, this, &TScadInsForm::ButtonNumeroDocumentoClick);
    connect(ButtonLineaDocumento, &QPushButton::clicked, this, &TScadInsForm::ButtonLineaDocumentoClick);
    connect(ButtonNumeroRata, &QPushButton::clicked, this, &TScadInsForm::ButtonNumeroRataClick);

    EditDataDocumento->setFocus();
}

// The centring runs only on the first show, after adjustSize() has given the dialog its final
// size; later shows keep wherever the user moved it.
void TScadInsForm::showEvent(QShowEvent *evento) {
    // Centred on the desktop when it first appears, with its final size.
    if (!centrata_) {
        centrata_ = true;
        adjustSize();
        // screen() can be null before the window is placed, so the primary screen is used instead;
        // with neither, the dialog is not moved.
        if (const QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen()) {
            // The frame geometry includes the title bar, so the whole window is centred and not
            // just its contents.
            QRect r = frameGeometry();
            r.moveCenter(schermo->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QDialog::showEvent(evento);
}

TScadInsForm::~TScadInsForm() = default;

QString TScadInsForm::IdDocumento() const { return EditIdDocumento->text(); }

// An empty or unreadable date gives a null QDate.
QDate TScadInsForm::DataDocumento() const { return EditDataDocumento->Data().value_or(QDate()); }

QString TScadInsForm::NumeroDocumento() const { return EditNumeroDocumento->text(); }

QString TScadInsForm::LineaDocumento() const {
    // The index is -1 only when an attached document's line was not found by findText in
    // mostraDocumento.
    if (ComboLineaDocumento->currentIndex() >= 0) return ComboLineaDocumento->currentText();
    // An attached document whose line is not among the lines any more: its
    // installments still belong to that line.
    if (documento_) return TScadInsDati::LineaScadenze(*documento_);
    // No selection and no document: an empty line.
    return {};
}

// An installment number that cannot be read gives 0.
int TScadInsForm::NumeroRata() const { return TScadInsDati::LeggiNumeroRata(EditNumeroRata->text()).value_or(0); }

QString TScadInsForm::CodiceFornitore() const { return dati_.Fornitori() ? EditCodiceFornitore->text() : QString(); }

// ---------------------------------------------------------------- document

QString TScadInsForm::cercaDocumento() {
    // Each search belongs to the window's kind and returns the chosen document's identifier as
    // text, or an empty string when the user chooses nothing.
    switch (scadenze::Descrizione(tipo_).tipo) {
    case scadenze::TipoScadenza::Clienti: return dm_.RicercaFattura();
    case scadenze::TipoScadenza::Fornitori: return dm_.RicercaFatturaCar();
    case scadenze::TipoScadenza::ClientiOrdini: return dm_.RicercaOrdineCli();
    case scadenze::TipoScadenza::FornitoriOrdini: return dm_.RicercaOrdineFor();
    }
    return {};
}

void TScadInsForm::ButtonAgganciaDocumentoClick() {
    const QString scelto = cercaDocumento().trimmed();
    if (scelto.isEmpty()) return;
    bool numero = false;
    // Text that is not a number leaves documento empty, so the choice is treated as a document
    // that no longer exists.
    const qint64 id = scelto.toLongLong(&numero);
    // Everything is read before any field changes: a failure leaves the
    // dialog as it was.
    std::optional<DocumentoScadIns> documento;
    int rata = 1;
    try {
        if (numero) documento = dati_.LeggiDocumento(id);
        if (!documento) {
            dm_.messaggi().avviso(QStringLiteral("Attenzione: il documento scelto non esiste più"));
            return;
        }
        // The next installment number comes from the data object for the document's date, number,
        // scheduling line and supplier. The default of 1 is never shown, because every failure
        // returns before this point.
        rata = dati_.ProssimaRata(documento->DataDocumento, documento->NumeroDocumento,
                                  TScadInsDati::LineaScadenze(*documento), documento->CodiceFornitore);
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura del documento:\r\n") + e.messaggio());
        return;
    }
    mostraDocumento(*documento, rata);
}

void TScadInsForm::mostraDocumento(const DocumentoScadIns &documento, int rata) {
    // Stored first, so LineaDocumento() can fall back on it when the line is not in the list.
    documento_ = documento;
    EditDataDocumento->ImpostaData(documento.DataDocumento);
    EditNumeroDocumento->setText(documento.NumeroDocumento);
    const QString linea = TScadInsDati::LineaScadenze(documento);
    // A line that is not in the list selects nothing; the list still shows
    // which line the document has.
    ComboLineaDocumento->setPlaceholderText(linea);
    // For example, if the document's line is missing from the list, findText gives -1 and the
    // combo shows the placeholder.
    ComboLineaDocumento->setCurrentIndex(ComboLineaDocumento->findText(linea, Qt::MatchExactly | Qt::MatchCaseSensitive));
    EditIdDocumento->setText(QString::number(documento.Id));
    // The supplier code is copied only where the panel is shown; mostraFornitore decodes it at
    // once instead of waiting for the timer.
    if (dati_.Fornitori()) {
        EditCodiceFornitore->setText(documento.CodiceFornitore);
        mostraFornitore();
    }
    // The attached document now fixes date, number, line and supplier.
    campiDocumentoModificabili(false);
    ButtonRimuoviDocumento->setVisible(true);
    // The proposed installment number is shown selected, so typing replaces it.
    EditNumeroRata->setText(QString::number(rata));
    EditNumeroRata->setFocus();
    EditNumeroRata->selectAll();
}

void TScadInsForm::ButtonRimuoviDocumentoClick() {
    // Detaching restores the state the constructor leaves, with the fields typeable again.
    documento_.reset();
    EditDataDocumento->clear();
    EditNumeroDocumento->clear();
    EditIdDocumento->clear();
    EditCodiceFornitore->clear();
    // Clearing the code restarted the timer through textChanged; stopping it drops that pending
    // decode.
    TimerFornitore->stop();
    MemoRagSocFornitore->clear();
    // The placeholder is cleared so the detached document's line no longer shows in the list.
    ComboLineaDocumento->setPlaceholderText(QString());
    ComboLineaDocumento->setCurrentIndex(0);
    campiDocumentoModificabili(true);
    ButtonRimuoviDocumento->setVisible(false);
    EditDataDocumento->setFocus();
}

// Date, number, line and supplier can be typed only while no document is
// attached.
void TScadInsForm::campiDocumentoModificabili(bool modificabili) {
    modificabile(EditDataDocumento, modificabili);
    modificabile(EditNumeroDocumento, modificabili);
    modificabile(EditCodiceFornitore, modificabili);
    ComboLineaDocumento->setEnabled(modificabili);
    ButtonFornitore->setEnabled(modificabili);
}

// ---------------------------------------------------------------- supplier

void TScadInsForm::ButtonFornitoreClick() {
    // The button is disabled while a document is attached; this check also blocks the search then.
    if (documento_) return;
    // The search starts from the code already typed.
    const QString codice = dm_.RicercaFornitore(EditCodiceFornitore->text());
    if (codice.isEmpty()) return;
    // setText restarts the timer through textChanged; mostraFornitore stops it again and decodes
    // at once.
    EditCodiceFornitore->setText(codice);
    mostraFornitore();
    EditCodiceFornitore->setFocus();
}

void TScadInsForm::EditCodiceFornitoreChange() {
    // The old name goes at once, so it never stands beside a new code while the timer runs.
    MemoRagSocFornitore->clear();
    TimerFornitore->start();
}

void TScadInsForm::TimerFornitoreTimer() { mostraFornitore(); }

// Shows the name of the supplier whose code is in the field, at once.
void TScadInsForm::mostraFornitore() {
    // Stopped first, so a decode already done here is not repeated when the timer fires.
    TimerFornitore->stop();
    MemoRagSocFornitore->clear();
    const QString codice = EditCodiceFornitore->text();
    if (codice.isEmpty()) return;
    TFornitore r;
    try {
        // The code goes through formati::apiciInAccenti before the lookup; a code that is not
        // found leaves the name empty.
        if (dm_.DecodificaFornitore(formati::apiciInAccenti(codice), r)) MemoRagSocFornitore->setPlainText(r.RagSoc);
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura del fornitore:\r\n") + e.messaggio());
    }
}

// ---------------------------------------------------------------- closing

void TScadInsForm::ButtonOkClick() {
    // The check gets the texts as typed, not the parsed values the getters return.
    RiferimentiScadIns r;
    r.DataDocumento = EditDataDocumento->text();
    r.NumeroDocumento = EditNumeroDocumento->text();
    // Through LineaDocumento(), so an attached document's line counts even when it is not in the
    // list.
    r.LineaDocumento = LineaDocumento();
    r.NumeroRata = EditNumeroRata->text();
    r.CodiceFornitore = CodiceFornitore();
    // When the check names a field, that field gets the focus and the dialog stays open; only
    // Nessuno closes it with accept.
    switch (dati_.ControllaOk(r)) {
    case CampoScadIns::Nessuno: accept(); return;
    case CampoScadIns::DataDocumento: EditDataDocumento->setFocus(); return;
    case CampoScadIns::NumeroDocumento: EditNumeroDocumento->setFocus(); return;
    case CampoScadIns::NumeroRata: EditNumeroRata->setFocus(); return;
    }
}

// Rejecting leaves the fields as they are; callers tell the outcome by the dialog's result.
void TScadInsForm::ButtonCancelClick() { reject(); }

// ---------------------------------------------------------------- captions

void TScadInsForm::ButtonDataDocumentoClick() { EditDataDocumento->setFocus(); }
// Each caption button only moves the focus to its field.
void TScadInsForm::ButtonNumeroDocumentoClick() { EditNumeroDocumento->setFocus(); }
void TScadInsForm::ButtonLineaDocumentoClick() { ComboLineaDocumento->setFocus(); }
void TScadInsForm::ButtonNumeroRataClick() { EditNumeroRata->setFocus(); }
