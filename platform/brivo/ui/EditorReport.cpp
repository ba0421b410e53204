/*
 * Edits the columns of a report layout in a four-column table and writes the result to the
 * layout's file. The rows start from ColonneDaModificare, so any job fields the layout lacks
 * appear as hidden rows at the end. The table is the only working copy: colonne reads its rows
 * back into ColonnaLayout values, sposta swaps two of them and rebuilds the table through mostra,
 * and the save button checks widths, drops extra fields left hidden, writes the file, and only
 * then updates layout_ and accepts. The alignment has no column of its own and travels as user
 * data of the Campo cell.
 */
#include "EditorReport.h"

#include "Messaggi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brivo {

namespace {
// Table column indices; they must follow the order of the header labels set in the constructor.
enum Colonna { kCampo, kTitolo, kLarghezza, kVisibile };
}

// The layout's columns are kept unchanged and in order; each job field with no column of that name
// is added with its name as title, 25 mm wide, no alignment and hidden. Layout columns A, B and
// fields B, C give A, B, C with C hidden. A field named twice in the job is added once, since the
// second pass finds the first copy.
std::vector<ColonnaLayout> ColonneDaModificare(const LayoutReport &layout, const Lavoro &lavoro) {
    std::vector<ColonnaLayout> r = layout.colonne;
    for (const Definizione &d : lavoro.campi) {
        bool presente = false;
        for (const ColonnaLayout &c : r) presente = presente || c.campo == d.nome;
        if (!presente) r.push_back({d.nome, d.nome, 25, {}, false});
    }
    return r;
}

TEditorReportBrivoForm::TEditorReportBrivoForm(QString percorso, LayoutReport layout, const Lavoro &lavoro,
                                               Messaggi &messaggi, QWidget *padre)
    : QDialog(padre), percorso_(std::move(percorso)), layout_(std::move(layout)), messaggi_(messaggi) {
    setWindowTitle(QStringLiteral("Modifica report - %1").arg(percorso_));
    setObjectName(QStringLiteral("TEditorReportBrivoForm"));
    GridColonne = new QTableWidget(0, 4, this);
    GridColonne->setObjectName(QStringLiteral("GridColonne"));
    GridColonne->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Titolo"), QStringLiteral("Larghezza (mm)"), QStringLiteral("Visibile")});
    GridColonne->horizontalHeader()->setSectionResizeMode(kTitolo, QHeaderView::Stretch);
    GridColonne->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridColonne->setSelectionMode(QAbstractItemView::SingleSelection);
    ButtonSu = new QPushButton(QStringLiteral("S&u"), this);
    ButtonGiu = new QPushButton(QStringLiteral("&Giù"), this);
    ButtonSalva = new QPushButton(QStringLiteral("&Salva"), this);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonSu);
    pulsanti->addWidget(ButtonGiu);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonSalva);
    pulsanti->addWidget(ButtonAnnulla);
    auto *v = new QVBoxLayout(this);
    // The notice only informs the user; the table stays editable and saving works as usual.
    if (layout_.colonneDalLavoro)
        v->addWidget(new QLabel(QStringLiteral("Le colonne di questo report sono quelle della griglia che lo stampa: "
                                               "modificarle dalla griglia (Personalizza Griglia)."),
                                this));
    v->addWidget(GridColonne);
    v->addLayout(pulsanti);
    connect(ButtonSu, &QPushButton::clicked, this, &TEditorReportBrivoForm::ButtonSuClick);
    connect(ButtonGiu, &QPushButton::clicked, this, &TEditorReportBrivoForm::ButtonGiuClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TEditorReportBrivoForm::ButtonSalvaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    mostra(ColonneDaModificare(layout_, lavoro), 0);
    resize(640, 420);
}

void TEditorReportBrivoForm::mostra(const std::vector<ColonnaLayout> &colonne, int selezionata) {
    // Every row gets new items; setItem replaces any item already in a cell, and the table owns
    // the items it holds.
    GridColonne->setRowCount(static_cast<int>(colonne.size()));
    for (int i = 0; i < static_cast<int>(colonne.size()); ++i) {
        const ColonnaLayout &c = colonne[static_cast<size_t>(i)];
        auto *campo = new QTableWidgetItem(c.campo);
        campo->setFlags(campo->flags() & ~Qt::ItemIsEditable);
        // The field cell is read-only and carries the alignment, which colonne reads back when
        // saving.
        campo->setData(Qt::UserRole, c.allineamento);
        GridColonne->setItem(i, kCampo, campo);
        GridColonne->setItem(i, kTitolo, new QTableWidgetItem(c.titolo));
        auto *larghezza = new QTableWidgetItem;
        larghezza->setData(Qt::EditRole, c.larghezza);
        GridColonne->setItem(i, kLarghezza, larghezza);
        auto *visibile = new QTableWidgetItem;
        // Only the checkbox changes the visibility; the cell has no editable text.
        visibile->setFlags((visibile->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        visibile->setCheckState(c.visibile ? Qt::Checked : Qt::Unchecked);
        GridColonne->setItem(i, kVisibile, visibile);
    }
    // The row is selected only when it is in range, so -1 or an empty table selects nothing.
    if (selezionata >= 0 && selezionata < GridColonne->rowCount()) GridColonne->selectRow(selezionata);
}

// Every cell is assumed to exist, as mostra creates all four in each row; a width that is not a
// number reads as 0.
std::vector<ColonnaLayout> TEditorReportBrivoForm::colonne() const {
    std::vector<ColonnaLayout> r;
    for (int i = 0; i < GridColonne->rowCount(); ++i) {
        ColonnaLayout c;
        c.campo = GridColonne->item(i, kCampo)->text();
        c.allineamento = GridColonne->item(i, kCampo)->data(Qt::UserRole).toString();
        c.titolo = GridColonne->item(i, kTitolo)->text();
        c.larghezza = GridColonne->item(i, kLarghezza)->data(Qt::EditRole).toDouble();
        c.visibile = GridColonne->item(i, kVisibile)->checkState() == Qt::Checked;
        r.push_back(c);
    }
    return r;
}

void TEditorReportBrivoForm::sposta(int verso) {
    // Works from the current row: with row 2 current, Su gives j = 1, swaps rows 2 and 1 and
    // reselects row 1, so repeated clicks keep moving the same column. With no current row, or at
    // the first or last row, nothing changes.
    const int i = GridColonne->currentRow();
    const int j = i + verso;
    std::vector<ColonnaLayout> c = colonne();
    if (i < 0 || j < 0 || j >= static_cast<int>(c.size())) return;
    std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(j)]);
    mostra(c, j);
}

void TEditorReportBrivoForm::ButtonSuClick() { sposta(-1); }
void TEditorReportBrivoForm::ButtonGiuClick() { sposta(1); }

void TEditorReportBrivoForm::ButtonSalvaClick() {
    std::vector<ColonnaLayout> c = colonne();
    for (const ColonnaLayout &x : c) {
        // The first width that is zero, negative or above 400 stops the save with a warning;
        // nothing is written and the dialog stays open.
        if (x.larghezza <= 0 || x.larghezza > 400) {
            messaggi_.avviso(QStringLiteral("Larghezza non valida per la colonna \"%1\": indicare un valore da 1 a 400 mm").arg(x.campo));
            return;
        }
    }
    // The fields the layout did not have stay out unless made visible.
    std::vector<ColonnaLayout> salvate;
    // A row is kept when its field is in the stored layout, even if hidden, or when it is checked.
    // An added field C left unchecked is dropped, and once checked it is saved where the table
    // places it.
    for (const ColonnaLayout &x : c) {
        bool delLayout = false;
        for (const ColonnaLayout &y : layout_.colonne) delLayout = delLayout || y.campo == x.campo;
        if (delLayout || x.visibile) salvate.push_back(x);
    }
    // The copy keeps the layout's other settings; only the columns are replaced.
    LayoutReport nuovo = layout_;
    nuovo.colonne = salvate;
    QString errore;
    if (!ScriviLayout(percorso_, nuovo, errore)) {
        messaggi_.errore(errore);
        return;
    }
    // layout_ changes only after the file is written, so a caller reading layout() after Accepted
    // gets what is on disk.
    layout_ = nuovo;
    accept();
}

} // namespace brivo
