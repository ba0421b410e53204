#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The notice shown while a long operation works: a message and, on
// request, a progress bar from 0 to 100. The caller shows it, lets pending
// events run so that it paints (Mostra does both), works, and frees it.
class TComunicazioneForm : public QWidget {
    Q_OBJECT
public:
    // 'proprietario' owns the notice (it goes with it); 'installazione' is
    // the folder with the module's icon (Grafica/QUIRAL.ICO), empty for none.
    TComunicazioneForm(QWidget *proprietario, bool conBarra, const QString &messaggio,
                       const QString &installazione = QString());

    QLabel *LabelMessaggio;
    QProgressBar *ProgressBar; // hidden without the bar

    // Shows the notice and lets it paint before the caller starts working.
    void Mostra();
    // Replaces the message and repaints it at once.
    void Messaggio(const QString &testo);
    // Moves the bar (0 to 100; values outside are clamped).
    void Posizione(int percentuale);
};
