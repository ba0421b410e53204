/*
 * Builds the list frame over the read-only form, adds the page's command buttons in a column on
 * its right, and enables them by mode. Inizializza records the history flag before the shared
 * set-up, and AbilitaControlli uses it to keep the editing commands off in history mode.
 */
#include "IntScadEdit1.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TIntScadEdit1Frame::TIntScadEdit1Frame(QWidget *padre) : TIntScadCampiFrame(false, padre) {
    auto *pulsanti = new QVBoxLayout();
    pulsanti->setSpacing(3);
    // The stretch pushes the command column to the right edge of the frame.
    layoutPrincipale_->addStretch();
    layoutPrincipale_->addLayout(pulsanti);
    auto pulsante = [this, pulsanti](const QString &testo, const QString &nome) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(nome);
        // Auto-default off, so none of these becomes the button Enter presses when the frame sits
        // in a dialog.
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
        return b;
    };
    ButtonNuovo = pulsante(QStringLiteral("&Nuovo"), QStringLiteral("ButtonNuovo"));
    ButtonElimina = pulsante(QStringLiteral("&Elimina"), QStringLiteral("ButtonElimina"));
    ButtonEdit = pulsante(QStringLiteral("Edit &X"), QStringLiteral("ButtonEdit"));
    ButtonEditaScadenze = pulsante(QStringLiteral("E&dita scadenze"), QStringLiteral("ButtonEditaScadenze"));
    ButtonEsporta = pulsante(QStringLiteral("Espor&ta"), QStringLiteral("ButtonEsporta"));
    ButtonStampa = pulsante(QStringLiteral("&Stampa"), QStringLiteral("ButtonStampa"));
    ButtonStoricizza = pulsante(QStringLiteral("Storici&zza"), QStringLiteral("ButtonStoricizza"));
    ButtonSegnalazMail = pulsante(QStringLiteral("Segnalaz. &mail"), QStringLiteral("ButtonSegnalazMail"));
    ButtonAggiorna = pulsante(QString(), QStringLiteral("ButtonAggiorna"));
    ButtonAggiorna->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ButtonAggiorna->setToolTip(QStringLiteral("Aggiorna"));
    // The stretch sends Chiudi to the bottom, apart from the other commands.
    pulsanti->addStretch();
    ButtonChiudi = pulsante(QStringLiteral("&Chiudi"), QStringLiteral("ButtonChiudi"));

    // Here the code buttons only name their field: the definition is changed
    // in the editor, where they search.
    const struct {
        QPushButton *pulsante;
        QWidget *campo;
    } didascalie[] = {{ButtonCodiceCliFor, EditCodiceCliFor},
                      {ButtonBanca, EditBanca},
                      {ButtonPagamento, EditPagamento},
                      {ButtonNsBanca, EditNsBanca}};
    for (const auto &d : didascalie) connect(d.pulsante, &QPushButton::clicked, d.campo, [c = d.campo] { c->setFocus(); });
}

void TIntScadEdit1Frame::Inizializza(TDataModuleQuiralF &dm, int tipo, bool storico) {
    // Stored before the shared set-up; AbilitaControlli reads it on every call.
    storico_ = storico;
    ButtonEditaScadenze->setText(storico ? QStringLiteral("&Dettagli scad.") : QStringLiteral("E&dita scadenze"));
    TIntScadCampiFrame::Inizializza(dm, tipo);
}

void TIntScadEdit1Frame::AbilitaControlli(bool abilita) {
    // For example, AbilitaControlli(true) in history mode enables Esporta and Stampa but leaves
    // Nuovo, Elimina, Edit X and Storicizza off.
    for (QPushButton *b : {ButtonNuovo, ButtonElimina, ButtonEdit, ButtonStoricizza}) b->setEnabled(abilita && !storico_);
    for (QPushButton *b : {ButtonEditaScadenze, ButtonEsporta, ButtonStampa, ButtonSegnalazMail, ButtonAggiorna, ButtonChiudi})
        b->setEnabled(abilita);
}
