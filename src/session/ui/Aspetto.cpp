#include "Aspetto.h"

#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

void ImpostaIconaModulo(QWidget *finestra, const QString &installazione) {
    if (installazione.isEmpty()) return;
    const QString icona = installazione + QStringLiteral("/Grafica/QUIRAL.ICO");
    if (QFileInfo::exists(icona)) finestra->setWindowIcon(QIcon(icona));
}

void ColoraCampo(QWidget *campo, bool modificabile) {
    QPalette p = campo->palette();
    const QColor sfondo = modificabile ? QColor(Qt::white) : campo->window()->palette().color(QPalette::Window);
    for (const QPalette::ColorGroup gruppo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(gruppo, QPalette::Base, sfondo);
    campo->setPalette(p);
}

QPushButton *PulsanteDidascalia(const QString &testo, QWidget *padre) {
    auto *b = new QPushButton(testo, padre);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}
