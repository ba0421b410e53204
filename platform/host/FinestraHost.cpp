/*
 * Shows a window naming the installation and user, with a list of the module's functions and an
 * Apri button. Each list item keeps its function's export name. Pressing Apri or activating an
 * item looks the function up by that name and has ModuloHost open it. A failure is reported in a
 * message box.
 */
#include "FinestraHost.h"

#include "Funzioni.h"
#include "ModuloHost.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

FinestraHost::FinestraHost(ModuloHost &modulo, const QString &installazione, int utente, QWidget *padre)
    : QWidget(padre), modulo_(modulo) {
    setWindowTitle(QStringLiteral("Quiral - Scadenzario"));
    setWindowIcon(QIcon(QStringLiteral(":/quiral/QUIRAL.ICO")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Installazione: %1\nUtente: %2").arg(installazione).arg(utente), this));
    ListaFunzioni = new QListWidget(this);
    ListaFunzioni->setObjectName(QStringLiteral("ListaFunzioni"));
    for (const FunzioneModulo &f : FunzioniModulo()) {
        auto *voce = new QListWidgetItem(f.titolo, ListaFunzioni);
        // The export name, not the title, is what apriSelezionata later uses to find the function.
        voce->setData(Qt::UserRole, QString::fromLatin1(f.esportazione));
    }
    // The first function starts selected, so Apri works without a click in the list.
    ListaFunzioni->setCurrentRow(0);
    layout->addWidget(ListaFunzioni);
    ButtonApri = new QPushButton(QStringLiteral("Apri"), this);
    ButtonApri->setObjectName(QStringLiteral("ButtonApri"));
    layout->addWidget(ButtonApri);
    connect(ButtonApri, &QPushButton::clicked, this, &FinestraHost::apriSelezionata);
    connect(ListaFunzioni, &QListWidget::itemActivated, this, &FinestraHost::apriSelezionata);
    resize(420, 480);
}

void FinestraHost::apriSelezionata() {
    const QListWidgetItem *voce = ListaFunzioni->currentItem();
    if (!voce) return;
    const FunzioneModulo *f = TrovaFunzione(voce->data(Qt::UserRole).toString());
    QString errore;
    // A name that matches no function does nothing; a failed opening shows ModuloHost's reason.
    if (f && !modulo_.apri(*f, &errore)) QMessageBox::critical(this, windowTitle(), errore);
}
