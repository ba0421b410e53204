/*
 * Shows a small notice window with a message and an optional progress bar while a long operation
 * runs, and drives it through the Avanzamento interface. AvanzamentoComunicazione opens one
 * TComunicazioneForm per step in inizio, passes messages and progress to it, and frees it in fine.
 * The destructor also calls fine, so an open notice goes with the progress object. Each update
 * lets pending events run, so the notice paints even though the caller's work keeps the event loop
 * busy.
 */
#include "Comunicazione.h"

#include "Aspetto.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TComunicazioneForm::TComunicazioneForm(QWidget *proprietario, bool conBarra, const QString &messaggio,
                                       const QString &installazione)
    // A title without any title-bar button: the user cannot close the notice.
    : QWidget(proprietario, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LabelMessaggio(new QLabel(messaggio, this)), ProgressBar(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Comunicazione"));
    ImpostaIconaModulo(this, installazione);
    LabelMessaggio->setAlignment(Qt::AlignCenter);
    LabelMessaggio->setWordWrap(true);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    // Without the bar it is only hidden: Posizione still works on it and changes nothing visible.
    ProgressBar->setVisible(conBarra);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelMessaggio, 1);
    layout->addWidget(ProgressBar);
    // The height leaves room for the bar only when it is shown: 120 with it, 90 without.
    setFixedSize(420, conBarra ? 120 : 90);

    // Centred on the available area of the primary screen; with no screen the window keeps the
    // place it was given.
    if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(schermo->availableGeometry().center());
        move(r.topLeft());
    }
}

void TComunicazioneForm::Mostra() {
    show();
    raise();
    // Runs pending events once, so the notice is drawn before the caller starts work that blocks
    // the loop.
    QCoreApplication::processEvents();
}

void TComunicazioneForm::Messaggio(const QString &testo) {
    LabelMessaggio->setText(testo);
    // repaint draws at once instead of scheduling a paint that a busy caller would not let run.
    LabelMessaggio->repaint();
}

void TComunicazioneForm::Posizione(int percentuale) { ProgressBar->setValue(std::clamp(percentuale, 0, 100)); }

AvanzamentoComunicazione::AvanzamentoComunicazione(QWidget *proprietario, QString installazione)
    : proprietario_(proprietario), installazione_(std::move(installazione)) {}

AvanzamentoComunicazione::~AvanzamentoComunicazione() { fine(); }

void AvanzamentoComunicazione::inizio(const QString &testo) {
    // Closes any notice still open, so a step started without fine never leaves two notices on
    // screen.
    fine();
    notifica_ = new TComunicazioneForm(proprietario_, true, testo, installazione_);
    // Matches the bar's starting value of 0, so a first posizione(0) is skipped as no change.
    ultima_ = 0;
    notifica_->Mostra();
}

void AvanzamentoComunicazione::messaggio(const QString &testo) {
    // Between steps there is no notice, and messages are dropped.
    if (!notifica_) return;
    notifica_->Messaggio(testo);
    QCoreApplication::processEvents();
}

void AvanzamentoComunicazione::posizione(int percentuale) {
    percentuale = std::clamp(percentuale, 0, 100);
    // Clamped before the comparison, so 150 and then 120 both become 100 and the second call does
    // no work.
    if (!notifica_ || percentuale == ultima_) return;
    ultima_ = percentuale;
    notifica_->Posizione(percentuale);
    QCoreApplication::processEvents();
}

void AvanzamentoComunicazione::fine() {
    // The QPointer is null if the owner has already destroyed the notice, and deleting null does
    // nothing.
    delete notifica_.data();
    notifica_ = nullptr;
}
