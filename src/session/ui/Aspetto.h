#pragma once

#include <QLabel>
#include <QString>

class QPushButton;
class QWidget;

// The look every window of the module shares.

// The module's icon, "Grafica/QUIRAL.ICO" under the installation folder,
// when the file is there.
void ImpostaIconaModulo(QWidget *finestra, const QString &installazione);

// Fields the user may type in are white; the others take the colour of the
// window's face, whatever their state.
void ColoraCampo(QWidget *campo, bool modificabile);

// A caption button beside a field: it never takes the focus itself, so
// pressing it does not count as leaving the field being typed in, and it
// never becomes a dialog's default button.
QPushButton *PulsanteDidascalia(const QString &testo, QWidget *padre);

// A label that shows a text read from the database (a name, an address): it
// takes the room of its minimum width whatever it shows, so that a long name
// never moves the controls around it. A text that does not fit is cut at the
// label's edge and shown whole as its tooltip.
class TEtichettaDescrizione : public QLabel {
public:
    // 'larghezza' is the label's minimum width in pixels.
    TEtichettaDescrizione(int larghezza, QWidget *padre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evento) override;
};

// The size a window opens with: the one it asked for (or its natural size),
// with the height its wrapping texts need at that width, within the screen
// it opens on; never below what its controls need. A window whose texts
// wrap cannot then be made narrower or shorter than that, since its
// layout alone would let it squash them.
void AdattaAlloSchermo(QWidget *finestra);
