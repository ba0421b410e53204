#pragma once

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
