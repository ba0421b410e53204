/*
 * Dialog that groups every installment group of a session at once. CaricaAnteprima has the data
 * object plan the groups under a progress notice and lists each group's start row in the preview
 * grid; Ok passes the positions of the selected preview rows to the data object under a second
 * notice and accepts only when it returns true. Those positions match dati_.Gruppi() only because
 * the preview is filled in that order, so the grid must not be reloaded or reordered between the
 * two steps.
 */
#include "RaggTutto.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "Raggrupp.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRaggTuttoForm::TRaggTuttoForm(TSessioneEditaScad &sessione, QWidget *padre)
    : QDialog(padre), sessione_(sessione), dati_(sessione) {
    const TTabXForm &s = sessione.DataModule().TabX();
    setWindowTitle(QStringLiteral("Raggruppa tutte scadenze - Utente: ") + s.GetNomeUser() +
                   QStringLiteral(" - Ditta: ") + s.GetDitta());
    auto *aiuto = new QLabel(QStringLiteral("F3/Doppio click per selezionare/deselezionare"), this);
    GridAnteprima = new TAnteprimaRaggruppamento(this);
    ButtonSelezTutto = new QPushButton(QStringLiteral("Selez. Tutto"), this);
    ButtonDeselezTutto = new QPushButton(QStringLiteral("Deselez. Tutto"), this);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // No button becomes the default, so Enter pressed in the preview does not fire Ok or Cancel.
    for (QPushButton *b : {ButtonSelezTutto, ButtonDeselezTutto, ButtonOk, ButtonCancel}) b->setAutoDefault(false);
    connect(ButtonSelezTutto, &QPushButton::clicked, this, [this] { GridAnteprima->SelezionaTutto(true); });
    connect(ButtonDeselezTutto, &QPushButton::clicked, this, [this] { GridAnteprima->SelezionaTutto(false); });
    connect(ButtonOk, &QPushButton::clicked, this, &TRaggTuttoForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ButtonSelezTutto);
    pulsanti->addWidget(ButtonDeselezTutto);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(aiuto);
    layout->addWidget(GridAnteprima, 1);
    layout->addLayout(pulsanti);
    resize(820, 420);
}

bool TRaggTuttoForm::CaricaAnteprima(qint64 codiceSessione, int tipo) {
    (void)codiceSessione; // the session's own
    (void)tipo;
    bool trovati = false;
    {
        // The braces end the notice's life before the grid is filled. It hangs off the parent's
        // window when there is a parent, else off this dialog.
        AvanzamentoComunicazione avanzamento(parentWidget() ? parentWidget()->window() : this,
                                             sessione_.DataModule().TabX().Installazione());
        trovati = dati_.CaricaAnteprima(avanzamento);
    }
    std::vector<RigaRaggruppamento> righe;
    // Only each group's start goes in, so preview row i stands for group i.
    for (const auto &g : dati_.Gruppi()) righe.push_back(g.inizio);
    GridAnteprima->Carica(righe);
    return trovati;
}

void TRaggTuttoForm::ButtonOkClick() {
    bool chiudi = false;
    {
        // The notice lives only while the data object's Ok runs; accept follows after it is gone.
        AvanzamentoComunicazione avanzamento(this, sessione_.DataModule().TabX().Installazione());
        chiudi = dati_.Ok(GridAnteprima->RigheSelezionate(), avanzamento);
    }
    // On false the dialog stays open for another choice.
    if (chiudi) accept();
}
