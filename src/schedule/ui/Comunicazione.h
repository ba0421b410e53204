#pragma once

#include "Avanzamento.h"

#include <QPointer>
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

// The progress of a long operation shown in the notice window, with its
// bar: each step opens a notice over the owner, the progress moves the bar
// and lets pending events run so that it paints (only when the bar moves,
// so that the work is not slowed by painting every row), the end of the
// step closes it.
class AvanzamentoComunicazione : public Avanzamento {
public:
    AvanzamentoComunicazione(QWidget *proprietario, QString installazione = QString());
    ~AvanzamentoComunicazione() override;
    AvanzamentoComunicazione(const AvanzamentoComunicazione &) = delete;
    AvanzamentoComunicazione &operator=(const AvanzamentoComunicazione &) = delete;

    void inizio(const QString &testo) override;
    void messaggio(const QString &testo) override;
    void posizione(int percentuale) override;
    void fine() override;

    // The notice of the step under way, nullptr between steps.
    TComunicazioneForm *notifica() const { return notifica_; }

private:
    QPointer<QWidget> proprietario_;
    QString installazione_;
    QPointer<TComunicazioneForm> notifica_;
    int ultima_ = -1;
};
