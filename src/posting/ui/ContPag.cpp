/*
 * A dialog over TContPagDati that previews a payment posting's installments in a grid, lets the
 * user pick a causale and change each row's posting date, and then runs the posting. The dialog
 * keeps no rows of its own: MostraAnteprima rebuilds the grid from dati_.TabAnteprima each time,
 * and edits in the date column are written back into those same rows. The caricamento_ flag stops
 * the grid's own fills from being taken as user edits. Typing a causale restarts a 200 ms
 * single-shot timer, so the causale is decoded once the typing pauses. The free functions at the
 * end open the dialog modally for a session page's commands and reload the page afterwards.
 */
#include "ContPag.h"

#include "Aspetto.h"
#include "Comunicazione.h"
#include "ContPagDati.h"
#include "ContPagSessione.h"
#include "DMQuiralF.h"
#include "EditaScadEdit1.h"
#include "Formati.h"
#include "InsData.h"
#include "Messaggi.h"
#include "PaginaSessione.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The posting-date cells, the only ones the user may change.
const QColor kColoreDataContab(255, 255, 217);

// Every cell is enabled, selectable and black. Only editable cells get ItemIsEditable and the pale
// background, so the grid's edit triggers act on the posting-date column alone.
QTableWidgetItem *cella(const QString &testo, bool modificabile = false) {
    auto *c = new QTableWidgetItem(testo);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (modificabile) {
        f |= Qt::ItemIsEditable;
        c->setBackground(kColoreDataContab);
    }
    c->setFlags(f);
    c->setForeground(Qt::black);
    return c;
}

} // namespace

TContPagForm::TContPagForm(TContPagDati &dati, QWidget *padre) : QDialog(padre), dati_(dati) {
    setObjectName(QStringLiteral("ContPagForm"));
    setWindowTitle(dati.Didascalia());
    ImpostaIconaModulo(this, dati.DataModule().TabX().Installazione());
    // Tipo 0 gives the customer header labels (Cliente, Cod. Cli.), and any other value gives the
    // supplier ones.
    const bool clienti = dati.Tipo() == 0;

    ButtonCausalePag = PulsanteDidascalia(QStringLiteral("C&ausale contabilizzazione"), this);
    ButtonCausalePag->setObjectName(QStringLiteral("ButtonCausalePag"));
    EditCausalePag = new QLineEdit(this);
    EditCausalePag->setObjectName(QStringLiteral("EditCausalePag"));
    StaticCausalePagTitolo = new QLabel(this);
    StaticCausalePagTitolo->setObjectName(QStringLiteral("StaticCausalePagTitolo"));
    StaticCausalePagDescrizione = new QLabel(this);
    StaticCausalePagDescrizione->setObjectName(QStringLiteral("StaticCausalePagDescrizione"));
    for (QLabel *l : {StaticCausalePagTitolo, StaticCausalePagDescrizione}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(160);
    }
    TimerCausalePag = new QTimer(this);
    TimerCausalePag->setSingleShot(true);
    TimerCausalePag->setInterval(200);

    GridAnteprima = new QTableWidget(0, NumeroColonne, this);
    GridAnteprima->setObjectName(QStringLiteral("GridAnteprima"));
    // The labels must follow the order of the Col constants, and NumeroColonne fixes their count.
    GridAnteprima->setHorizontalHeaderLabels(
        {QStringLiteral("Data Doc."), QStringLiteral("N. Doc."), QStringLiteral("Linea"),
         clienti ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"), QStringLiteral("Importo Rata"),
         QStringLiteral("Data Scad."), QStringLiteral("Data Contab."), QStringLiteral("Tipo Pag."),
         QStringLiteral("Cod. Pag."), QStringLiteral("N° Rata"),
         clienti ? QStringLiteral("Cod. Cli.") : QStringLiteral("Cod. For."), QStringLiteral("Note"),
         QStringLiteral("Cod. Int.")});
    GridAnteprima->setColumnWidth(ColNumeroDoc, 50);
    GridAnteprima->setColumnWidth(ColImportoRata, 100);
    GridAnteprima->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridAnteprima->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts an edit as soon as the user types, but only in cells that carry
    // ItemIsEditable.
    GridAnteprima->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    GridAnteprima->verticalHeader()->setVisible(false);

    CheckUnicaRegistrazione = new QCheckBox(QStringLiteral("Genera unica reg. nella stessa data"), this);
    CheckUnicaRegistrazione->setObjectName(QStringLiteral("CheckUnicaRegistrazione"));
    ButtonContabilizza = new QPushButton(QStringLiteral("&Contabilizza tutto"), this);
    ButtonContabilizza->setObjectName(QStringLiteral("ButtonContabilizza"));
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    // With autoDefault off, pressing Enter in the causale field or the grid presses neither
    // Contabilizza nor Chiudi.
    for (QPushButton *b : {ButtonContabilizza, ButtonChiudi}) b->setAutoDefault(false);
    auto *aiuto = new QLabel(QStringLiteral("F3: riassegna data contabilizzazione su tutte le scadenze"), this);

    auto *causale = new QGridLayout;
    causale->addWidget(ButtonCausalePag, 0, 0);
    causale->addWidget(EditCausalePag, 0, 1);
    causale->addWidget(StaticCausalePagTitolo, 0, 2);
    causale->addWidget(StaticCausalePagDescrizione, 0, 3);
    causale->setColumnStretch(3, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(CheckUnicaRegistrazione);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonContabilizza);
    pulsanti->addWidget(ButtonChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(causale);
    layout->addWidget(GridAnteprima, 1);
    layout->addWidget(aiuto);
    layout->addLayout(pulsanti);
    resize(900, 480);

    connect(EditCausalePag, &QLineEdit::textChanged, this, &TContPagForm::EditCausalePagChange);
    connect(TimerCausalePag, &QTimer::timeout, this, &TContPagForm::TimerCausalePagTimer);
    connect(ButtonCausalePag, &QPushButton::clicked, this, &TContPagForm::ButtonCausalePagClick);
    connect(ButtonContabilizza, &QPushButton::clicked, this, &TContPagForm::ButtonContabilizzaClick);
    // Chiudi accepts the dialog, and the openers below ignore the result of exec.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    // The check box writes to dati_ at once, and ButtonContabilizzaClick reads its state again
    // before posting.
    connect(CheckUnicaRegistrazione, &QCheckBox::toggled, this, [this](bool b) { dati_.UnicaRegistrazione = b; });
    // cellChanged also fires for setItem and setText made by code, which is why the handler checks
    // caricamento_.
    connect(GridAnteprima, &QTableWidget::cellChanged, this, &TContPagForm::cellaCambiata);
    // The first fill runs after the connections, so it goes through the caricamento_ guard like
    // every later one.
    MostraAnteprima();
}

TContPagForm::~TContPagForm() = default;

// The current cell and scroll position are saved, the grid is rebuilt, and both are restored. The
// row is clamped to the new count, so row 7 with 5 rows becomes row 4, and a column of -1 becomes
// 0.
void TContPagForm::MostraAnteprima() {
    caricamento_ = true;
    const int riga = GridAnteprima->currentRow(), colonna = GridAnteprima->currentColumn();
    const int scorrimento = GridAnteprima->verticalScrollBar() ? GridAnteprima->verticalScrollBar()->value() : 0;
    GridAnteprima->setRowCount(static_cast<int>(dati_.TabAnteprima.size()));
    int r = 0;
    for (const RigaAnteprima &a : dati_.TabAnteprima) {
        auto *importo = cella(formati::importo(a.ImportoRata));
        importo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridAnteprima->setItem(r, ColDataDoc, cella(formati::data(a.DataDoc)));
        GridAnteprima->setItem(r, ColNumeroDoc, cella(a.NumeroDoc));
        GridAnteprima->setItem(r, ColLineaDoc, cella(a.LineaDoc));
        GridAnteprima->setItem(r, ColSoggetto, cella(a.Soggetto));
        GridAnteprima->setItem(r, ColImportoRata, importo);
        GridAnteprima->setItem(r, ColDataScad, cella(formati::data(a.DataScad)));
        GridAnteprima->setItem(r, ColDataContabilizzazione, cella(formati::data(a.DataContabilizzazione), true));
        GridAnteprima->setItem(r, ColTipoPag, cella(a.TipoPag));
        GridAnteprima->setItem(r, ColCodicePagamento, cella(QString::number(a.CodicePagamento)));
        GridAnteprima->setItem(r, ColNumeroRata, cella(QString::number(a.NumeroRata)));
        GridAnteprima->setItem(r, ColCodiceSoggetto, cella(a.CodiceSoggetto));
        GridAnteprima->setItem(r, ColNote, cella(a.Note));
        GridAnteprima->setItem(r, ColCodiceInterno, cella(QString::number(a.CodiceInterno)));
        ++r;
    }
    if (GridAnteprima->rowCount() > 0)
        GridAnteprima->setCurrentCell(qBound(0, riga, GridAnteprima->rowCount() - 1), qMax(0, colonna));
    if (GridAnteprima->verticalScrollBar()) GridAnteprima->verticalScrollBar()->setValue(scorrimento);
    // The check box is set inside the guard from dati_, and its toggled handler writes back the
    // same value.
    CheckUnicaRegistrazione->setChecked(dati_.UnicaRegistrazione);
    caricamento_ = false;
}

void TContPagForm::cellaCambiata(int riga, int colonna) {
    // Only the posting-date column of a row in range is taken. An unreadable or invalid date warns
    // and keeps the old date, while a valid one replaces it.
    if (caricamento_ || colonna != ColDataContabilizzazione) return;
    if (riga < 0 || static_cast<size_t>(riga) >= dati_.TabAnteprima.size()) return;
    RigaAnteprima &a = dati_.TabAnteprima[static_cast<size_t>(riga)];
    const std::optional<QDate> letta = formati::leggiData(GridAnteprima->item(riga, colonna)->text());
    if (letta && letta->isValid())
        a.DataContabilizzazione = *letta;
    else
        dati_.DataModule().messaggi().avviso(QStringLiteral("Specificare una data valida"));
    // The cell is rewritten in the standard format, or back to the old date, under the guard so
    // the rewrite does not call this handler again.
    caricamento_ = true;
    GridAnteprima->item(riga, colonna)->setText(formati::data(a.DataContabilizzazione));
    caricamento_ = false;
}

void TContPagForm::keyPressEvent(QKeyEvent *evento) {
    // F3 is handled here, and every other key, Esc included, goes to QDialog.
    if (evento->key() == Qt::Key_F3) {
        RiassegnaDataContabilizzazione();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TContPagForm::RiassegnaDataContabilizzazione() {
    // When PuoRiassegnareData refuses, nothing happens.
    if (!dati_.PuoRiassegnareData()) return;
    const int riga = qMax(0, GridAnteprima->currentRow());
    // The proposed date is the current row's, or the first row's when no row is current.
    QDate scelta =
        dati_.TabAnteprima.at(static_cast<size_t>(qMin<int>(riga, static_cast<int>(dati_.TabAnteprima.size()) - 1)))
            .DataContabilizzazione;
    // Cancelling the date dialog leaves every date unchanged.
    if (!InserisciData(QStringLiteral("Riass. data contab."), QStringLiteral("Inserire la data:"), scelta, this,
                       &dati_.DataModule().messaggi()))
        return;
    dati_.RiassegnaData(scelta);
    MostraAnteprima();
}

void TContPagForm::EditCausalePagChange() {
    // The old causale's name is cleared at once so it is not shown next to text that is not
    // decoded yet, and start() restarts a timer that is already running.
    StaticCausalePagTitolo->clear();
    StaticCausalePagDescrizione->clear();
    TimerCausalePag->start();
}

void TContPagForm::TimerCausalePagTimer() {
    try {
        // An unknown or non-numeric code leaves both labels empty, as EditCausalePagChange cleared
        // them.
        if (const auto trovata = dati_.DecodificaCausalePag(EditCausalePag->text())) {
            StaticCausalePagTitolo->setText(trovata->first);
            StaticCausalePagDescrizione->setText(trovata->second);
        }
    } catch (const db::DbError &) {
        // The decoding only shows a name: a failed read shows none.
    }
}

void TContPagForm::ButtonCausalePagClick() {
    const QString scelta = dati_.RicercaCausalePag(EditCausalePag->text().trimmed());
    // An empty choice from the search keeps the typed text. A chosen one goes through textChanged
    // and so is decoded by the timer.
    if (!scelta.isEmpty()) EditCausalePag->setText(scelta);
}

void TContPagForm::ButtonContabilizzaClick() {
    dati_.UnicaRegistrazione = CheckUnicaRegistrazione->isChecked();
    {
        // The progress object lives only for the posting and is gone before the grid is rebuilt.
        AvanzamentoComunicazione avanzamento(this, dati_.DataModule().TabX().Installazione());
        dati_.Contabilizza(EditCausalePag->text(), avanzamento);
    }
    MostraAnteprima();
    // After the posting the cursor goes back to the first row and keeps its column.
    if (GridAnteprima->rowCount() > 0) GridAnteprima->setCurrentCell(0, GridAnteprima->currentColumn());
}

// Shows the dialog modally on the data that ContabTuttoIlPag prepared, and returns that function's
// result.
bool ContabTuttoIlPagFinestra(TSessioneEditaScad &sessione, QWidget *padre) {
    return ContabTuttoIlPag(sessione, [padre](TContPagDati &dati) {
        TContPagForm finestra(dati, padre);
        finestra.exec();
    });
}

// Does the same for ContabilizzaDistinta.
bool ContabilizzaDistintaFinestra(TSessioneEditaScad &sessione, QWidget *padre) {
    return ContabilizzaDistinta(sessione, [padre](TContPagDati &dati) {
        TContPagForm finestra(dati, padre);
        finestra.exec();
    });
}

// The lambdas capture the page by pointer, and each one reloads the page whatever the posting
// returned.
void CollegaContabilizzaPagamenti(TPaginaSessione &pagina) {
    TPaginaSessione *p = &pagina;
    pagina.EditaScadEdit1Frame->Collega(ComandoSessione::ContabTutto, [p] {
        ContabTuttoIlPagFinestra(p->Sessione(), p->window());
        // The session's rows or the live ones changed: the page reads them again.
        p->Ricarica();
    });
    pagina.EditaScadEdit1Frame->Collega(ComandoSessione::ContabilizzaDistinta, [p] {
        ContabilizzaDistintaFinestra(p->Sessione(), p->window());
        p->Ricarica();
    });
}
