/*
 * Modal dialog for editing the stored layout of one grid, with one table row per field: title,
 * colour, visibility and a hidden position. carica reads the rows from griglia_.archivio() for
 * griglia_.chiave(). Each title or visibility edit, and each colour change made through the
 * buttons, is written back at once with aggiornaRiga. The two reset buttons act on the grid itself
 * and then reload the table. caricamento_ silences itemChanged while the code itself fills or
 * changes items.
 */
#include "PRavoGrid.h"

#include "AcqAspettoDaRavoGrid.h"
#include "AvRavoGr.h"
#include "Colori.h"
#include "Messaggi.h"
#include "RavoGrid.h"

#include <DbError.h>

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TPRavoGridForm::TPRavoGridForm(TRavoGrid &griglia) : QDialog(&griglia), griglia_(griglia) {
    setWindowTitle(QStringLiteral("Personalizzazione Griglia"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Modello = new QStandardItemModel(0, 5, this);
    Modello->setHorizontalHeaderLabels({QStringLiteral("NomeCampo"), QStringLiteral("NomeColonna"),
                                        QStringLiteral("ColoreColonna"), QStringLiteral("Visibile"),
                                        QStringLiteral("Posizione")});
    GridAspetto = new QTableView(this);
    GridAspetto->setModel(Modello);
    // Posizione is only carried so it can be written back with the row, so it is hidden.
    GridAspetto->setColumnHidden(Posizione, true);
    GridAspetto->verticalHeader()->hide();
    GridAspetto->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAspetto->setSelectionMode(QAbstractItemView::SingleSelection);
    GridAspetto->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(GridAspetto);

    auto *pulsanti = new QHBoxLayout;
    ButtonCambiaColore = new QPushButton(QStringLiteral("Cambia Colore"), this);
    ButtonColoreDefault = new QPushButton(QStringLiteral("Colore Default"), this);
    ButtonAspettoBase = new QPushButton(QStringLiteral("Aspetto Base"), this);
    ButtonAcqAspettoDa = new QPushButton(QStringLiteral("Acq. aspetto da"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Ch&iudi"), this);
    for (QPushButton *b : {ButtonCambiaColore, ButtonColoreDefault, ButtonAspettoBase, ButtonAcqAspettoDa, ButtonChiudi}) {
        // With autoDefault off, pressing Enter while editing a title does not click one of these
        // buttons.
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    layout->addLayout(pulsanti);
    resize(560, 420);

    // Opens the colour dialog at the current colour, and gives nothing when that dialog is
    // cancelled.
    sceltaColore = [this](int corrente) -> std::optional<int> {
        const QColor c = QColorDialog::getColor(griglia::daValoreColore(corrente), this);
        if (!c.isValid()) return std::nullopt;
        return griglia::aValoreColore(c);
    };
    connect(ButtonCambiaColore, &QPushButton::clicked, this, &TPRavoGridForm::ButtonCambiaColoreClick);
    connect(ButtonColoreDefault, &QPushButton::clicked, this, &TPRavoGridForm::ButtonColoreDefaultClick);
    connect(ButtonAspettoBase, &QPushButton::clicked, this, &TPRavoGridForm::ButtonAspettoBaseClick);
    connect(ButtonAcqAspettoDa, &QPushButton::clicked, this, &TPRavoGridForm::ButtonAcqAspettoDaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    // This is connected before carica runs, which is why carica and mostraColore set caricamento_
    // while they fill items.
    connect(Modello, &QStandardItemModel::itemChanged, this, &TPRavoGridForm::rigaModificata);
    carica();
}

void TPRavoGridForm::carica() {
    caricamento_ = true;
    Modello->setRowCount(0);
    std::vector<griglia::RigaAspetto> righe;
    try {
        // If reading fails, the error is shown and the table stays empty.
        righe = griglia_.archivio()->leggi(griglia_.chiave());
    } catch (const db::DbError &e) {
        griglia_.messaggi().errore(e.messaggio());
    }
    for (const auto &r : righe) {
        auto *campo = new QStandardItem(r.nomeCampo);
        campo->setEditable(false);
        auto *titolo = new QStandardItem(r.nomeColonna);
        auto *colore = new QStandardItem();
        colore->setEditable(false);
        auto *visibile = new QStandardItem();
        visibile->setEditable(false);
        visibile->setCheckable(true);
        visibile->setCheckState(r.visibile ? Qt::Checked : Qt::Unchecked);
        auto *posizione = new QStandardItem(QString::number(r.posizione));
        // The position is kept as data, so riga reads it back as a number rather than parsing the
        // text.
        posizione->setData(r.posizione, Qt::UserRole);
        Modello->appendRow({campo, titolo, colore, visibile, posizione});
        mostraColore(Modello->rowCount() - 1, r.colore);
    }
    caricamento_ = false;
    // Selecting the first row gives the colour buttons a current row to act on.
    if (Modello->rowCount() > 0) setRigaCorrente(0);
}

void TPRavoGridForm::mostraColore(int r, std::optional<int> colore) {
    // The previous flag is restored rather than cleared, because carica calls this while already
    // loading. setData, setText and setBackground each raise itemChanged.
    const bool prima = caricamento_;
    caricamento_ = true;
    QStandardItem *item = Modello->item(r, ColoreColonna);
    item->setData(colore ? QVariant(*colore) : QVariant(), Qt::UserRole);
    item->setText(colore ? QString::number(*colore) : QString());
    // Colour 0 shows the default background, like no colour, though 0 is still stored and shown as
    // text.
    if (colore && *colore != 0) item->setBackground(griglia::daValoreColore(*colore));
    else item->setBackground(QBrush());
    caricamento_ = prima;
}

int TPRavoGridForm::rigaCorrente() const {
    const QModelIndex i = GridAspetto->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TPRavoGridForm::setRigaCorrente(int riga) { GridAspetto->setCurrentIndex(Modello->index(riga, NomeColonna)); }

griglia::RigaAspetto TPRavoGridForm::riga(int r) const {
    griglia::RigaAspetto a;
    a.nomeCampo = Modello->item(r, NomeCampo)->text();
    a.nomeColonna = Modello->item(r, NomeColonna)->text();
    const QVariant colore = Modello->item(r, ColoreColonna)->data(Qt::UserRole);
    // An invalid data value means the row has no colour of its own.
    if (colore.isValid()) a.colore = colore.toInt();
    a.visibile = Modello->item(r, Visibile)->checkState() == Qt::Checked;
    a.posizione = Modello->item(r, Posizione)->data(Qt::UserRole).toInt();
    return a;
}

void TPRavoGridForm::scrivi(int r) {
    try {
        griglia_.archivio()->aggiornaRiga(griglia_.chiave(), riga(r));
    } catch (const db::DbError &e) {
        griglia_.messaggi().errore(e.messaggio());
    }
}

void TPRavoGridForm::rigaModificata(QStandardItem *item) {
    if (caricamento_ || !item) return;
    // Only title edits and checkbox toggles are stored here. Colours are stored by their buttons.
    if (item->column() == NomeColonna || item->column() == Visibile) scrivi(item->row());
}

void TPRavoGridForm::ButtonCambiaColoreClick() {
    const int r = rigaCorrente();
    if (r < 0 || !sceltaColore) return;
    // A row with no colour starts the choice from 0.
    const auto scelto = sceltaColore(riga(r).colore.value_or(0));
    if (!scelto) return;
    mostraColore(r, *scelto);
    scrivi(r);
}

void TPRavoGridForm::ButtonColoreDefaultClick() {
    const int r = rigaCorrente();
    if (r < 0) return;
    mostraColore(r, std::nullopt);
    scrivi(r);
}

void TPRavoGridForm::ButtonAspettoBaseClick() {
    TAvRavoGrForm avviso(this);
    // Nothing changes unless the warning is accepted.
    if (avviso.exec() != QDialog::Accepted) return;
    griglia_.aspettoBase();
    carica();
}

void TPRavoGridForm::ButtonAcqAspettoDaClick() {
    QList<int> utenti;
    try {
        utenti = griglia_.archivio()->altriUtenti(griglia_.chiave());
    } catch (const db::DbError &e) {
        // A failure to read the other users is reported, and no dialog opens.
        griglia_.messaggi().errore(e.messaggio());
        return;
    }
    TAcqAspettoDaRavoGridForm richiesta(utenti, this);
    if (richiesta.exec() != QDialog::Accepted) return;
    const std::optional<int> utente = richiesta.utenteScelto();
    if (!utente) return;
    griglia_.acquisisciAspetto(*utente);
    carica();
}
