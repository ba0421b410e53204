/*
 * Builds the window that analyses documents for installment generation and the table model that
 * previews the analysis. The window collects filters (dates, numbers, line, bank-charges flag),
 * and its two command buttons each run one operation of dati_ under a progress notice, then refill
 * the preview from dati_.Analisi() through mostraAnalisi. The model rebuilds both its rows and its
 * column list on each Mostra, so column positions must always be mapped through CampoDiColonna
 * rather than assumed. The inCorso_ flag, set by inizioLavoro and cleared by fineLavoro, blocks a
 * second operation and the closing of the window while one runs.
 */
#include "GenScad.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {


} // namespace

// ---------------------------------------------------------------- preview model

TModelloAnteprimaGenScad::TModelloAnteprimaGenScad(TipoGenScad tipo, QObject *padre)
    : QAbstractTableModel(padre), tipo_(tipo) {
    // Starting with no rows still fills campi_, so a view attached right away already sees the
    // full header.
    Mostra({}, false);
}

void TModelloAnteprimaGenScad::Mostra(const std::vector<RigaGenScad> &righe, bool conCodiceAlternativo) {
    // The reset brackets the change of both rows and columns, so attached views drop every cached
    // index and header section.
    beginResetModel();
    righe_ = righe;
    campi_.clear();
    // Walks the enum in declaration order, so column order follows the enum; with the alternate
    // code excluded the 25 fields give 24 columns.
    for (int c = Linea; c <= ID; ++c) {
        // The alternate person column survives only for Fatture when the analysis asked for it;
        // for FattureCarico it is always dropped.
        if (c == CodicePersonaAlternativo && (tipo_ != TipoGenScad::Fatture || !conCodiceAlternativo)) continue;
        campi_.push_back(static_cast<Campo>(c));
    }
    endResetModel();
}

// Linear search over the visible fields; gives -1 for a field left out, such as
// CodicePersonaAlternativo when excluded.
int TModelloAnteprimaGenScad::ColonnaDi(Campo campo) const {
    for (size_t i = 0; i < campi_.size(); ++i)
        if (campi_[i] == campo) return static_cast<int>(i);
    return -1;
}

int TModelloAnteprimaGenScad::rowCount(const QModelIndex &padre) const {
    // A flat table: a valid parent means a request for children, and there are none.
    return padre.isValid() ? 0 : static_cast<int>(righe_.size());
}

int TModelloAnteprimaGenScad::columnCount(const QModelIndex &padre) const {
    // Same flat-table rule as rowCount, applied to the visible fields.
    return padre.isValid() ? 0 : static_cast<int>(campi_.size());
}

QVariant TModelloAnteprimaGenScad::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid()) return {};
    // Riga and CampoDiColonna use at(), so an index outside the rows or columns throws
    // std::out_of_range instead of reading past the vectors.
    const RigaGenScad &r = Riga(indice.row());
    const Campo campo = CampoDiColonna(indice.column());
    // Status colours the whole row: every column of a row with warnings is yellow, with anomalies
    // red, otherwise the view default.
    if (ruolo == Qt::BackgroundRole) {
        if (r.Status == kGenScadConAvvisi) return QColor(Qt::yellow);
        if (r.Status == kGenScadConAnomalie) return QColor(Qt::red);
        return {};
    }
    // Amounts and codes are right aligned; every other column keeps the default alignment.
    if (ruolo == Qt::TextAlignmentRole) {
        switch (campo) {
        case TotaleDaPagare:
        case TotaleIva:
        case SpeseBancarie:
        case CodicePagamento:
        case CodiceBanca:
        case CodiceNsBanca: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }
    // Any role other than background, alignment or display returns no data.
    if (ruolo != Qt::DisplayRole) return {};
    switch (campo) {
    case Linea: return r.Linea;
    case DataDocumento: return formati::data(r.DataDocumento);
    case NDocumento: return r.NDocumento;
    case CodicePersona: return r.CodicePersona;
    case CodicePersonaAlternativo: return r.CodicePersonaAlternativo;
    case CodicePagamento: return r.CodicePagamento;
    case DescrizionePagamento: return r.DescrizionePagamento;
    case TipoDocumento: return r.TipoDocumento;
    case DecorrenzaPagamento: return formati::data(r.DecorrenzaPagamento);
    case TotaleDaPagare: return formati::importo(r.TotaleDaPagare);
    case TotaleIva: return formati::importo(r.TotaleIva);
    case CodiceBanca: return r.CodiceBanca;
    case Banca: return r.Banca;
    case CodiceBancaABI: return r.CodiceBancaABI;
    case CodiceSportelloCAB: return r.CodiceSportelloCAB;
    case CIN: return r.CIN;
    case CodiceIBAN: return r.CodiceIBAN;
    case CodiceNsBanca: return r.CodiceNsBanca;
    case NContoCorrente: return r.NContoCorrente;
    // Only the value 1 shows "SI"; 0 or any other value shows "NO".
    case PrevisteSpeseBancarie: return r.PrevisteSpeseBancarie == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
    case SpeseBancarie: return formati::importo(r.SpeseBancarie);
    case Avvisi: return r.Avvisi;
    case Errori: return r.Errori;
    case Status: return r.Status;
    case ID: return r.ID;
    }
    // Reached only for a value outside the listed enum cases.
    return {};
}

QVariant TModelloAnteprimaGenScad::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole) return {};
    // This bound check keeps CampoDiColonna's at() from throwing when the view asks for a section
    // outside the current columns.
    if (sezione < 0 || sezione >= columnCount()) return {};
    switch (CampoDiColonna(sezione)) {
    case Linea: return QStringLiteral("Linea");
    case DataDocumento: return QStringLiteral("Data doc.");
    case NDocumento: return QStringLiteral("N° doc.");
    // The person column is titled for customers on Fatture and for suppliers on the other kind.
    case CodicePersona: return tipo_ == TipoGenScad::Fatture ? QStringLiteral("Cod. Cli.") : QStringLiteral("Cod. For.");
    case CodicePersonaAlternativo: return QStringLiteral("Cod. Pers. Altern.");
    case CodicePagamento: return QStringLiteral("Cod. Pag.");
    case DescrizionePagamento: return QStringLiteral("Descrizione pagamento");
    case TipoDocumento: return QStringLiteral("Tipo doc.");
    case DecorrenzaPagamento: return QStringLiteral("Decorrenza pag.");
    case TotaleDaPagare: return QStringLiteral("Tot. da pag.");
    case TotaleIva: return QStringLiteral("Tot. IVA");
    case CodiceBanca: return QStringLiteral("Cod. Banca");
    case Banca: return QStringLiteral("Banca");
    case CodiceBancaABI: return QStringLiteral("ABI");
    case CodiceSportelloCAB: return QStringLiteral("CAB");
    case CIN: return QStringLiteral("CIN");
    case CodiceIBAN: return QStringLiteral("Codice IBAN");
    case CodiceNsBanca: return QStringLiteral("Ns. Banca");
    case NContoCorrente: return QStringLiteral("c/c");
    case PrevisteSpeseBancarie: return QStringLiteral("Previste spese bancarie");
    case SpeseBancarie: return QStringLiteral("Spese bancarie già ass.");
    case Avvisi: return QStringLiteral("Avvisi");
    case Errori: return QStringLiteral("Errori");
    case Status: return QStringLiteral("Status");
    case ID: return QStringLiteral("ID");
    }
    return {};
}

// ---------------------------------------------------------------- window

TGenScadForm::TGenScadForm(TDataModuleQuiralF &dm, TipoGenScad tipo, QWidget *padre)
    : TFinestraQuiral(dm.TabX(), dm.messaggi(),
                      tipo == TipoGenScad::Fatture ? QStringLiteral("Generazione scadenze fatture")
                                                   : QStringLiteral("Generazione scadenze fatture di carico"),
                      dm.Situazione(tipo == TipoGenScad::Fatture ? 39 : 40), padre),
      dati_(dm, tipo) {
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);

    auto *filtri = new QGridLayout();
    // Each label is tied to its field with setBuddy and parented to the window.
    auto etichetta = [this](const QString &testo, QWidget *campo) {
        auto *l = new QLabel(testo, this);
        l->setBuddy(campo);
        return l;
    };
    EditDataIniziale = new TEditData(this);
    EditDataIniziale->setObjectName(QStringLiteral("EditDataIniziale"));
    EditDataFinale = new TEditData(this);
    EditDataFinale->setObjectName(QStringLiteral("EditDataFinale"));
    EditNumeroIniziale = new QLineEdit(this);
    EditNumeroIniziale->setObjectName(QStringLiteral("EditNumeroIniziale"));
    // Both number fields accept at most 20 characters.
    EditNumeroIniziale->setMaxLength(20);
    EditNumeroFinale = new QLineEdit(this);
    EditNumeroFinale->setObjectName(QStringLiteral("EditNumeroFinale"));
    EditNumeroFinale->setMaxLength(20);
    ComboLinea = new QComboBox(this);
    ComboLinea->setObjectName(QStringLiteral("ComboLinea"));
    CheckAssegnaSpeseBancarie = new QCheckBox(QStringLiteral("Assegna spese bancarie"), this);
    CheckAssegnaSpeseBancarie->setObjectName(QStringLiteral("CheckAssegnaSpeseBancarie"));
    // Bank charges are assigned by default.
    CheckAssegnaSpeseBancarie->setChecked(true);
    filtri->addWidget(etichetta(QStringLiteral("Data iniziale"), EditDataIniziale), 0, 0);
    filtri->addWidget(EditDataIniziale, 0, 1);
    filtri->addWidget(etichetta(QStringLiteral("Data finale"), EditDataFinale), 0, 2);
    filtri->addWidget(EditDataFinale, 0, 3);
    filtri->addWidget(etichetta(QStringLiteral("Linea"), ComboLinea), 0, 4);
    filtri->addWidget(ComboLinea, 0, 5);
    filtri->addWidget(etichetta(QStringLiteral("Numero iniziale"), EditNumeroIniziale), 1, 0);
    filtri->addWidget(EditNumeroIniziale, 1, 1);
    filtri->addWidget(etichetta(QStringLiteral("Numero finale"), EditNumeroFinale), 1, 2);
    filtri->addWidget(EditNumeroFinale, 1, 3);
    filtri->addWidget(CheckAssegnaSpeseBancarie, 1, 4, 1, 2);
    // The empty stretching column 6 keeps the filter fields packed to the left.
    filtri->setColumnStretch(6, 1);
    layout->addLayout(filtri);

    auto *comandi = new QHBoxLayout();
    comandi->addWidget(new QLabel(QStringLiteral("Tot. doc. per i quali è possibile la generazione:"), this));
    LabelTotaleDocumenti = new QLabel(QStringLiteral("0"), this);
    LabelTotaleDocumenti->setObjectName(QStringLiteral("LabelTotaleDocumenti"));
    comandi->addWidget(LabelTotaleDocumenti);
    comandi->addStretch();
    ButtonAnalizza = new QPushButton(QStringLiteral("&Analizza fatture"), this);
    ButtonAnalizza->setObjectName(QStringLiteral("ButtonAnalizza"));
    ButtonGenera = new QPushButton(QStringLiteral("&Genera scad."), this);
    ButtonGenera->setObjectName(QStringLiteral("ButtonGenera"));
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    comandi->addWidget(ButtonAnalizza);
    comandi->addWidget(ButtonGenera);
    comandi->addWidget(ButtonChiudi);
    layout->addLayout(comandi);

    // The model is parented to the window and lives as long as it.
    ModelloAnteprima = new TModelloAnteprimaGenScad(tipo, this);
    GridAnteprima = new QTableView(this);
    GridAnteprima->setObjectName(QStringLiteral("GridAnteprima"));
    GridAnteprima->setModel(ModelloAnteprima);
    GridAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAnteprima->setSelectionMode(QAbstractItemView::SingleSelection);
    // The preview is read-only with whole-row single selection.
    GridAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAnteprima->verticalHeader()->setDefaultSectionSize(20);
    // Stretch factors 3 and 1 give the grid three times the spare height of the outcome memo.
    layout->addWidget(GridAnteprima, 3);

    layout->addWidget(new QLabel(QStringLiteral("Esito:"), this));
    MemoEsito = new QPlainTextEdit(this);
    MemoEsito->setObjectName(QStringLiteral("MemoEsito"));
    MemoEsito->setReadOnly(true);
    layout->addWidget(MemoEsito, 1);

    connect(ButtonAnalizza, &QPushButton::clicked, this, &TGenScadForm::ButtonAnalizzaClick);
    connect(ButtonGenera, &QPushButton::clicked, this, &TGenScadForm::ButtonGeneraClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TGenScadForm::ButtonChiudiClick);

    // The leading empty entry stays current unless the last used line is found among the loaded
    // ones.
    ComboLinea->addItem(QString());
    // A database error while loading lines is reported and the window still opens, with only the
    // empty entry.
    try {
        ComboLinea->addItems(dati_.Linee());
        const int ultima = ComboLinea->findText(dati_.UltimaLinea());
        if (ultima >= 0) ComboLinea->setCurrentIndex(ultima);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    mostraAnalisi();
    // Called last, once every child widget and the first preview exist.
    completaCostruzione();
}

// Copies the raw field texts without checking them; AnalizzaFatture does the validation and
// reports a bad field through CampoErrato.
FiltroGenScad TGenScadForm::filtro() const {
    FiltroGenScad f;
    f.DataIniziale = EditDataIniziale->text();
    f.DataFinale = EditDataFinale->text();
    f.NumeroIniziale = EditNumeroIniziale->text();
    f.NumeroFinale = EditNumeroFinale->text();
    f.Linea = ComboLinea->currentText();
    return f;
}

void TGenScadForm::mostraAnalisi() {
    const TAnalisiFatture &a = dati_.Analisi();
    ModelloAnteprima->Mostra(a.Righe(), a.ConCodiceAlternativo());
    // Widths from the titles and the first rows (the header samples them).
    GridAnteprima->resizeColumnsToContents();
    // Reapplied after every refill, since the column list is rebuilt on each Mostra; Status and ID
    // stay in the model but are not shown.
    for (int c = 0; c < ModelloAnteprima->columnCount(); ++c) {
        const auto campo = ModelloAnteprima->CampoDiColonna(c);
        GridAnteprima->setColumnHidden(c, campo == TModelloAnteprimaGenScad::Status ||
                                              campo == TModelloAnteprimaGenScad::ID);
        // SpeseBancarie gets a fixed 150 pixels, overriding the width from contents.
        if (campo == TModelloAnteprimaGenScad::SpeseBancarie) GridAnteprima->setColumnWidth(c, 150);
    }
    LabelTotaleDocumenti->setText(TGenScadDati::FormattaNumero(a.TotaleDaGenerare));
    // Each outcome line of the analysis becomes one line of the memo.
    MemoEsito->setPlainText(a.Esito().join(QLatin1Char('\n')));
    // Selects the first cell only when there are rows.
    if (ModelloAnteprima->rowCount() > 0) GridAnteprima->setCurrentIndex(ModelloAnteprima->index(0, 0));
}

// While an operation works, pending events run to paint its notice: the
// commands stay off so that no second operation starts inside the first.
// (The notice is a child window: disabling the whole window would grey it.)
void TGenScadForm::comandiAttivi(bool attivi) {
    // Every filter field and all three buttons, including Chiudi, are switched together.
    for (QWidget *w : std::initializer_list<QWidget *>{EditDataIniziale, EditDataFinale, EditNumeroIniziale,
                                                       EditNumeroFinale, ComboLinea, CheckAssegnaSpeseBancarie,
                                                       ButtonAnalizza, ButtonGenera, ButtonChiudi})
        w->setEnabled(attivi);
}

void TGenScadForm::inizioLavoro() {
    inCorso_ = true;
    // The flag is raised before the commands go off, so any click already queued is refused.
    comandiAttivi(false);
}

void TGenScadForm::fineLavoro() {
    // Reverse order of inizioLavoro: commands back on first, then the flag cleared.
    comandiAttivi(true);
    inCorso_ = false;
}

void TGenScadForm::ButtonAnalizzaClick() {
    // Guards against a click delivered by the events that run while the notice paints.
    if (inCorso_) return;
    inizioLavoro();
    bool caricata = false;
    {
        // The inner scope destroys the notice before fineLavoro, so it is gone before the commands
        // come back.
        AvanzamentoComunicazione avanzamento(this, sessione_.Installazione());
        caricata = dati_.AnalizzaFatture(filtro(), avanzamento);
    }
    fineLavoro();
    // On a rejected filter the previous preview stays; DataIniziale focuses the initial date and
    // any other flagged field the final date. With no flagged field the preview is refreshed even
    // after a failure.
    if (!caricata && dati_.CampoErrato != CampoFiltroGenScad::Nessuno) {
        (dati_.CampoErrato == CampoFiltroGenScad::DataIniziale ? EditDataIniziale : EditDataFinale)->setFocus();
        return;
    }
    mostraAnalisi();
}

void TGenScadForm::ButtonGeneraClick() {
    if (inCorso_) return;
    inizioLavoro();
    {
        AvanzamentoComunicazione avanzamento(this, sessione_.Installazione());
        // The result of the generation is not checked; the preview is always refreshed from the
        // current analysis afterwards.
        dati_.GeneraScad(CheckAssegnaSpeseBancarie->isChecked(), avanzamento);
    }
    fineLavoro();
    mostraAnalisi();
}

// Closing passes through closeEvent, so it is refused while an operation runs.
void TGenScadForm::ButtonChiudiClick() { close(); }

void TGenScadForm::closeEvent(QCloseEvent *evento) {
    // A run cannot be left halfway: the window stays until it ends.
    if (inCorso_) {
        evento->ignore();
        return;
    }
    TFinestraQuiral::closeEvent(evento);
}
