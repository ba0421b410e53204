#include "ApplicazioneHost.h"

#include "Formati.h"
#include "TraduzioniQt.h"

#include <QApplication>

void PreparaApplicazioneHost(QApplication &) {
    // The name, not the display name: Qt appends a display name to every
    // window title.
    QCoreApplication::setApplicationName(QStringLiteral("Quiral"));
    InstallaTraduzioneQt();
    formati::impostaFormatiModulo();
}
