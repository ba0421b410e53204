/*
 * Shows installment findings in a modal dialog, one read-only table row each in the order given.
 * The caller fills the parts through the public setters and the public widget pointers, then runs
 * the dialog. The dialog starts with the "Chiudi" button alone and the message panel hidden.
 * SettaMessaggio later shows a yellow or red panel under the table, and MostraPulsanti swaps in
 * "Ok"/"Cancel". Ok closes the dialog with Accepted; Cancel and Chiudi close it with Rejected.
 */
#include "SegnalazioniScad.h"

#include "Aspetto.h"
#include "Formati.h"
#include "TabX.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column indexes in the order of the header labels set in the constructor; kColonne is their count
// (5) and sizes the table, so a new column goes before it and needs a label too.
enum Colonna { kData, kNumero, kCliente, kRata, kAvviso, kColonne };
}

// All widgets are children of the dialog, so Qt frees them with it; the session reference is kept
// only for the caption.
TSegnalazioniScadForm::TSegnalazioniScadForm(TTabXForm &sessione, QWidget *padre)
    : QDialog(padre), LabelTitoloGriglia(new QLabel(QStringLiteral("Elenco discrepanze dati banche anagrafica cliente/scadenze"), this)),
      GridSegnalazioni(new QTableWidget(0, kColonne, this)), PanelMessaggio(new QFrame(this)),
      LabelMessaggio(new QLabel(PanelMessaggio)), ButtonOk(new QPushButton(QStringLiteral("Ok"), this)),
      ButtonCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      ButtonChiudi(new QPushButton(QStringLiteral("Chiudi"), this)), sessione_(sessione) {
    setObjectName(QStringLiteral("TSegnalazioniScadForm"));
    // Takes the icon from the session's installation, before the caption is built from the same
    // session.
    ImpostaIconaModulo(this, sessione.Installazione());
    SettaTitoloFinestra(QStringLiteral("Segnalazioni"));

    GridSegnalazioni->setObjectName(QStringLiteral("GridSegnalazioni"));
    GridSegnalazioni->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Numero"), QStringLiteral("Cod. Cli."), QStringLiteral("Rata"), QStringLiteral("Avviso")});
    GridSegnalazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSegnalazioni->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Keeps the rows in the order given: with sorting on, each setItem in CaricaSegnalazioni could
    // move a row while it is still being filled.
    GridSegnalazioni->setSortingEnabled(false);
    GridSegnalazioni->verticalHeader()->hide();
    GridSegnalazioni->setColumnWidth(kData, 100);
    GridSegnalazioni->setColumnWidth(kNumero, 100);
    GridSegnalazioni->setColumnWidth(kCliente, 100);
    // The first three columns stay 100 pixels wide; "Avviso", the last, takes the remaining width
    // because its text is the longest.
    GridSegnalazioni->horizontalHeader()->setStretchLastSection(true);

    PanelMessaggio->setObjectName(QStringLiteral("PanelMessaggio"));
    PanelMessaggio->setFrameShape(QFrame::StyledPanel);
    PanelMessaggio->setAutoFillBackground(true);
    LabelMessaggio->setWordWrap(true);
    auto *layoutMessaggio = new QHBoxLayout(PanelMessaggio);
    layoutMessaggio->addWidget(LabelMessaggio);
    // Stays hidden until SettaMessaggio shows it, so a dialog without a message gives all the
    // height to the table.
    PanelMessaggio->hide();

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    pulsanti->addWidget(ButtonChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitoloGriglia);
    layout->addWidget(GridSegnalazioni, 1);
    layout->addWidget(PanelMessaggio);
    layout->addLayout(pulsanti);
    // Starts in mode 1, "Chiudi" alone; a caller wanting a choice calls MostraPulsanti(0) after
    // construction.
    MostraPulsanti(1);

    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // "Cancel" and "Chiudi" both reject, so the caller tells only Accepted (Ok) from everything
    // else, including closing the window.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 450);
}

void TSegnalazioniScadForm::SettaTitoloFinestra(const QString &testo) {
    // Example: "Segnalazioni" for user MARIO and company 01 gives "Segnalazioni - Utente: MARIO -
    // Ditta: 01".
    setWindowTitle(testo + QStringLiteral(" - Utente: ") + sessione_.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   sessione_.GetDitta());
}

void TSegnalazioniScadForm::SettaTitoloGriglia(const QString &testo) { LabelTitoloGriglia->setText(testo); }

// Resizes the table to the list's size first: extra rows from an earlier call are dropped, and the
// kept rows get new items that replace the old ones.
void TSegnalazioniScadForm::CaricaSegnalazioni(const ArrayOfSegnalazioniScad &segnalazioni) {
    GridSegnalazioni->setRowCount(static_cast<int>(segnalazioni.size()));
    int riga = 0;
    for (const TSegnalazioniScad &s : segnalazioni) {
        // Captures riga by reference, so each call writes to the current row; the row counter
        // advances only after all five cells are set.
        auto cella = [&](int colonna, const QString &testo, Qt::Alignment allineamento = Qt::AlignLeft) {
            auto *c = new QTableWidgetItem(testo);
            c->setTextAlignment(allineamento | Qt::AlignVCenter);
            GridSegnalazioni->setItem(riga, colonna, c);
        };
        // The document date goes through the shared date format, so it reads like dates elsewhere
        // in the suite.
        cella(kData, formati::data(s.DataDocumento));
        cella(kNumero, s.NumeroDocumento);
        cella(kCliente, s.CodicePersona);
        // The installment number is the only right-aligned column, as a number.
        cella(kRata, QString::number(s.NumeroRata), Qt::AlignRight);
        cella(kAvviso, s.Messaggio);
        ++riga;
    }
}

// Any value other than 0 acts as 1. The visible button also becomes the default, so Enter presses
// "Ok" in mode 0 and "Chiudi" otherwise.
void TSegnalazioniScadForm::MostraPulsanti(int tipo) {
    ButtonOk->setVisible(tipo == 0);
    ButtonCancel->setVisible(tipo == 0);
    ButtonChiudi->setVisible(tipo != 0);
    (tipo == 0 ? ButtonOk : ButtonChiudi)->setDefault(true);
}

void TSegnalazioniScadForm::SettaMessaggio(const QString &testo, int tipo) {
    // Carriage returns become newlines, so text that breaks lines with '\r' wraps onto separate
    // lines in the label.
    LabelMessaggio->setText(QString(testo).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QPalette p = PanelMessaggio->palette();
    // Tipo 0 gives black on yellow; any other value gives white on red.
    p.setColor(QPalette::Window, tipo == 0 ? QColor(Qt::yellow) : QColor(Qt::red));
    p.setColor(QPalette::WindowText, tipo == 0 ? QColor(Qt::black) : QColor(Qt::white));
    PanelMessaggio->setPalette(p);
    // The label gets the same palette as the panel, so its text takes the chosen colour on the
    // filled background.
    LabelMessaggio->setPalette(p);
    PanelMessaggio->show();
}
