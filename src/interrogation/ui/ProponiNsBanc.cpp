/*
 * Builds the "Proponi Ns. Banca" dialog around its data object: the constructor fills a read-only
 * memo with the summary lines and then picks the buttons, and Ok runs the assignment. The dialog
 * is accepted only when Assegna reports success; Cancel and Chiudi both reject, so the caller's
 * exec result tells whether the assignment went through.
 */
#include "ProponiNsBanc.h"

#include "DMQuiralF.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TProponiNsBancForm::TProponiNsBancForm(TSessioneEditaScad &sessione, QWidget *padre)
    : QDialog(padre), dati_(sessione) {
    const TTabXForm &s = sessione.DataModule().TabX();
    setWindowTitle(QStringLiteral("Proponi Ns. Banca - Utente: ") + s.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   s.GetDitta());
    MemoRiepilogo = new QPlainTextEdit(this);
    MemoRiepilogo->setObjectName(QStringLiteral("MemoRiepilogo"));
    MemoRiepilogo->setReadOnly(true);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    connect(ButtonOk, &QPushButton::clicked, this, &TProponiNsBancForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    pulsanti->addWidget(ButtonChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(pulsanti);
    resize(560, 420);

    // A database error while reading the summary is shown as an error message instead of leaving
    // the constructor; the memo stays empty and the dialog still opens.
    try {
        MemoRiepilogo->setPlainText(dati_.Riepilogo().join(QLatin1Char('\n')));
    } catch (const db::DbError &e) {
        sessione.DataModule().messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") +
                                                e.messaggio());
    }
    // Asked after the summary: with a proposal possible only Ok and Cancel show, otherwise only
    // Chiudi.
    const bool proposta = dati_.PropostaPossibile();
    ButtonOk->setVisible(proposta);
    ButtonCancel->setVisible(proposta);
    ButtonChiudi->setVisible(!proposta);
}

// When Assegna returns false the dialog stays open.
void TProponiNsBancForm::ButtonOkClick() {
    if (dati_.Assegna()) accept();
}
