#pragma once

// For window tests: answering the modal windows the module opens, since it
// talks to the user through real message boxes and dialogs. Header-only, so
// the support library itself needs no widgets.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Answers every modal message box at once and keeps its text.
class ChiudiModali {
public:
    ChiudiModali() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                testi << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    QStringList testi;

private:
    QTimer timer_;
};

// Runs 'azione' once on the first modal window that 'cerca' finds (it
// returns the window, or nullptr while it is not up), as soon as it is up.
template <typename Cerca, typename Azione> void quandoApertoSe(Cerca cerca, Azione azione) {
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, cerca, azione] {
        if (auto *finestra = cerca()) {
            timer->stop();
            timer->deleteLater();
            azione(finestra);
        }
    });
    timer->start();
}

// The same for the first modal window of class D.
template <typename D, typename Azione> void quandoAperto(Azione azione) {
    quandoApertoSe([] { return qobject_cast<D *>(QApplication::activeModalWidget()); }, azione);
}
