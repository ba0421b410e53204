/*
 * Provides the preview grid shared by both grouping dialogs, and the dialog that merges
 * installments around one start. The grid keeps its own marks in selezionate_, one flag per row,
 * apart from Qt's single-row selection, which only follows the cursor; marking a row paints it
 * with the palette's highlight colours. TRaggruppForm loads the data object's preview through
 * Prepara or CaricaAnteprima; its Ok turns the marked positions back into codes through
 * Anteprima(), passes them to the data object's Ok, keeps the head it returns and accepts only
 * when there is one.
 */
#include "Raggrupp.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ten titles whose order must match the columns written in Carica; the last, holding the row's
// code, is hidden by the constructor.
const QStringList kTitoli{QStringLiteral("Data Doc."),    QStringLiteral("N. Doc."),      QStringLiteral("Linea"),
                          QStringLiteral("Tipo"),         QStringLiteral("Data Scad."),   QStringLiteral("Importo Rata"),
                          QStringLiteral("Importo Doc."), QStringLiteral("N° Rata"),      QStringLiteral("Tot. Rate"),
                          QStringLiteral("CODICEINTERNO")};

// Cells can be selected but never edited; numeric ones are right-aligned.
QTableWidgetItem *cella(const QString &testo, bool numero = false) {
    auto *c = new QTableWidgetItem(testo);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (numero) c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

} // namespace

TAnteprimaRaggruppamento::TAnteprimaRaggruppamento(QWidget *padre) : QTableWidget(padre) {
    setObjectName(QStringLiteral("GridAnteprima"));
    // The column count follows the title list, so the hidden column is index 9 (size 10 minus 1).
    setColumnCount(static_cast<int>(kTitoli.size()));
    setHorizontalHeaderLabels(kTitoli);
    setColumnHidden(static_cast<int>(kTitoli.size()) - 1, true);
    // Qt's selection only tracks the cursor row; the user's marks live in selezionate_.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    // A double click anywhere on a row toggles that row's mark; the column is ignored.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) { Inverti(riga); });
}

void TAnteprimaRaggruppamento::Carica(const std::vector<RigaRaggruppamento> &righe) {
    // Clearing first drops every item of an earlier load, so no cell or colour survives; the flags
    // restart at zero, with nothing marked.
    setRowCount(0);
    setRowCount(static_cast<int>(righe.size()));
    selezionate_.assign(righe.size(), 0);
    // Absent optional numbers show as empty cells; a numeroRata of 2 shows "2".
    auto intero = [](const std::optional<int> &v) { return v ? QString::number(*v) : QString(); };
    for (int i = 0; i < static_cast<int>(righe.size()); ++i) {
        const RigaRaggruppamento &r = righe[static_cast<size_t>(i)];
        setItem(i, 0, cella(formati::data(r.dataDocumento)));
        setItem(i, 1, cella(r.numeroDocumento));
        setItem(i, 2, cella(r.linea));
        setItem(i, 3, cella(r.Tipo()));
        setItem(i, 4, cella(formati::data(r.dataScadenza)));
        setItem(i, 5, cella(formati::importo(r.importoRata), true));
        setItem(i, 6, cella(r.importoDocumento ? formati::importo(*r.importoDocumento) : QString(), true));
        setItem(i, 7, cella(intero(r.numeroRata), true));
        setItem(i, 8, cella(intero(r.totaleRate), true));
        setItem(i, 9, cella(QString::number(r.codice)));
    }
    // The cursor starts on the first row so F3 works without a click; an empty list has no current
    // cell.
    if (!righe.empty()) setCurrentCell(0, 0);
    resizeColumnsToContents();
}

void TAnteprimaRaggruppamento::Seleziona(int riga, bool selezionata) {
    // Out-of-range rows are ignored, so F3 with no current row (currentRow() -1) does nothing.
    if (riga < 0 || riga >= rowCount()) return;
    selezionate_[static_cast<size_t>(riga)] = selezionata ? 1 : 0;
    // Marked rows take the palette's Highlight and HighlightedText; unmarked ones get an empty
    // brush, which falls back to the view's own colours.
    const QPalette p = QApplication::palette();
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *it = item(riga, c)) {
            it->setBackground(selezionata ? p.color(QPalette::Highlight) : QBrush());
            it->setForeground(selezionata ? p.color(QPalette::HighlightedText) : QBrush());
        }
}

void TAnteprimaRaggruppamento::Inverti(int riga) {
    if (riga >= 0 && riga < rowCount()) Seleziona(riga, !Selezionata(riga));
}

void TAnteprimaRaggruppamento::SelezionaTutto(bool selezionate) {
    for (int i = 0; i < rowCount(); ++i) Seleziona(i, selezionate);
}

bool TAnteprimaRaggruppamento::Selezionata(int riga) const {
    // Bounds are checked against the flags, so any position outside the last load reads as
    // unmarked.
    return riga >= 0 && static_cast<size_t>(riga) < selezionate_.size() && selezionate_[static_cast<size_t>(riga)];
}

std::vector<size_t> TAnteprimaRaggruppamento::RigheSelezionate() const {
    // Positions come out ascending: flags {0,1,1} give {1,2}.
    std::vector<size_t> r;
    for (size_t i = 0; i < selezionate_.size(); ++i)
        if (selezionate_[i]) r.push_back(i);
    return r;
}

void TAnteprimaRaggruppamento::keyPressEvent(QKeyEvent *evento) {
    // F3 toggles the current row and is consumed; any other key goes to the table's own handling.
    if (evento->key() == Qt::Key_F3) {
        Inverti(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(evento);
}

// ---- TRaggruppForm ----

TRaggruppForm::TRaggruppForm(TSessioneEditaScad &sessione, QWidget *padre) : QDialog(padre), dati_(sessione) {
    const TTabXForm &s = sessione.DataModule().TabX();
    setWindowTitle(QStringLiteral("Raggruppa scadenze - Utente: ") + s.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   s.GetDitta());
    // The rules shown to the user are checked by the data object, not by this dialog.
    auto *spiegazione = new QLabel(
        QStringLiteral("E' possibile raggrupare più scadenze di uno stesso cliente. Devono coincidere: Data scadenza - "
                       "Banca cliente - Ns. banca. Nella scadenza somma, vengono adottati pagamento e tipo pag. della 1° "
                       "scad. Le note credito vengono sommate in negativo. Se il risultato è positivo il tipo documento "
                       "sarà una fattura. Se il risultato è negativo il tipo documento sarà una nota credito. Il "
                       "risultato viene riportato in importo rata sempre con segno positivo. Le scadenze sommate devono "
                       "essere non emesse, non pagate, non contabilizzate."),
        this);
    spiegazione->setWordWrap(true);
    auto *aiuto = new QLabel(QStringLiteral("F3/Doppio click per selezionare/deselezionare"), this);
    GridAnteprima = new TAnteprimaRaggruppamento(this);
    ButtonSelezTutto = new QPushButton(QStringLiteral("Selez. tutto"), this);
    ButtonDeselezTutto = new QPushButton(QStringLiteral("Deselez. tutto"), this);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // No button is the default, so Enter in the preview runs neither Ok nor Cancel.
    for (QPushButton *b : {ButtonSelezTutto, ButtonDeselezTutto, ButtonOk, ButtonCancel}) b->setAutoDefault(false);
    connect(ButtonSelezTutto, &QPushButton::clicked, this, [this] { GridAnteprima->SelezionaTutto(true); });
    connect(ButtonDeselezTutto, &QPushButton::clicked, this, [this] { GridAnteprima->SelezionaTutto(false); });
    connect(ButtonOk, &QPushButton::clicked, this, &TRaggruppForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonSelezTutto);
    pulsanti->addWidget(ButtonDeselezTutto);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spiegazione);
    layout->addWidget(aiuto);
    layout->addWidget(GridAnteprima, 1);
    layout->addLayout(pulsanti);
    resize(820, 420);
}

bool TRaggruppForm::Prepara(std::optional<qint64> codiceCorrente) {
    // When the data object refuses the start the grid is left as it was and the caller should not
    // show the dialog.
    if (!dati_.Prepara(codiceCorrente)) return false;
    GridAnteprima->Carica(dati_.Anteprima());
    return true;
}

void TRaggruppForm::CaricaAnteprima(qint64 codiceSessione, qint64 codiceInizio, int tipo,
                                   const std::vector<qint64> &candidati) {
    (void)codiceSessione; // the session's own
    (void)tipo;
    dati_.CaricaAnteprima(codiceInizio, candidati);
    GridAnteprima->Carica(dati_.Anteprima());
}

void TRaggruppForm::ButtonOkClick() {
    std::set<qint64> selezionati;
    // Positions map to codes through Anteprima(), which must still be the list the grid was loaded
    // from; the set drops order and duplicates.
    for (size_t i : GridAnteprima->RigheSelezionate()) selezionati.insert(dati_.Anteprima()[i].codice);
    // capo_ is replaced on every click; when it is empty the dialog stays open and Capogruppo
    // reports no head.
    capo_ = dati_.Ok(selezionati);
    if (capo_) accept();
}
