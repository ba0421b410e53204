#include "ApplicazioneHost.h"

#include "Formati.h"
#include "GuardiaEventi.h"
#include "TraduzioniQt.h"

#include <QVariant>

void PreparaApplicazioneHost(QApplication &) {
    // The name, not the display name: Qt appends a display name to every
    // window title.
    QCoreApplication::setApplicationName(QStringLiteral("Quiral"));
    InstallaTraduzioneQt();
    formati::impostaFormatiModulo();
}

ApplicazioneHost::ApplicazioneHost(int &argc, char **argv) : QApplication(argc, argv) {
    // The module, once loaded, finds the dispatch guarded already.
    setProperty(guardia::kProprieta, true);
}

bool ApplicazioneHost::notify(QObject *destinatario, QEvent *evento) {
    return guardia::ConsegnaProtetta([&] { return QApplication::notify(destinatario, evento); });
}
