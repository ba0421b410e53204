// quiral: the host of the schedule module and its command line.
//
//   quiral [--installazione DIR] [--utente N] [--finestra NOME]
//   quiral crea-archivio DIR [--demo] [--ditta NOME]
//   quiral calcola-scadenze ...   quiral verifica-iban IBAN...   quiral genera-scadenze ...
//
// "quiral --help" and "quiral COMANDO --help" print the usage.

#include "ApplicazioneHost.h"
#include "Argomenti.h"
#include "ChiusuraSuSegnale.h"
#include "Comandi.h"
#include "FinestraHost.h"
#include "Funzioni.h"
#include "ModuloHost.h"
#include "SessioneComando.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

bool displayDisponibile() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int host(int argc, char **argv, const QStringList &lista) {
    const Argomenti a(lista, {});
    if (a.aiuto()) return mostraUso(UsoQuiral());
    if (const QString p = a.problema({QStringLiteral("finestra")}); !p.isEmpty()) return usoSbagliato(UsoQuiral(), p);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(UsoQuiral(), QStringLiteral("Comando sconosciuto: \"%1\"").arg(a.posizionali().first()));
    const FunzioneModulo *diretta = nullptr;
    if (a.ha(QStringLiteral("finestra"))) {
        diretta = TrovaFunzione(a.valore(QStringLiteral("finestra")));
        if (!diretta)
            return usoSbagliato(UsoQuiral(),
                                QStringLiteral("Finestra sconosciuta: \"%1\"").arg(a.valore(QStringLiteral("finestra"))));
    }
    const QString installazione = QDir(a.valore(QStringLiteral("installazione"), InstallazionePredefinita())).absolutePath();
    const int utente = a.valore(QStringLiteral("utente"), QStringLiteral("1")).toInt();
    // The print engine reads the module's job files, which name no user: it
    // takes the user whose mail settings apply from here.
    qputenv("QUIRAL_UTENTE", QByteArray::number(utente));
    if (!QFileInfo::exists(installazione + QStringLiteral("/user/user.fdb"))) {
        stampaRiga(stderr, QStringLiteral("Installazione non trovata in \"%1\": crearla con quiral crea-archivio %1 --demo")
                               .arg(installazione));
        return 1;
    }
    if (!displayDisponibile()) {
        stampaRiga(stderr, QStringLiteral("Nessun display disponibile: avviare quiral in una sessione grafica "
                                          "(DISPLAY o WAYLAND_DISPLAY) oppure con QT_QPA_PLATFORM=offscreen"));
        return 1;
    }
    // Before anything attaches a database: see ChiusuraSuSegnale.
    ChiusuraSuSegnale::installa();
    ApplicazioneHost app(argc, argv);
    PreparaApplicazioneHost(app);
    ModuloHost modulo(installazione, utente);
    FinestraHost finestra(modulo, installazione, utente);
    ChiusuraSuSegnale chiusura(&finestra);
    finestra.show();
    if (diretta) {
        QString errore;
        if (!modulo.apri(*diretta, &errore)) stampaRiga(stderr, errore);
    }
    const int esito = app.exec();
    // The windows closed last are freed now, with their sessions and connections.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return esito;
}

// The command is the first word that is neither an option nor the value of
// an option the host takes (the common options may come before it).
qsizetype posizioneComando(const QStringList &lista) {
    static const QStringList conValore{QStringLiteral("--installazione"), QStringLiteral("--utente"),
                                       QStringLiteral("--finestra")};
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (conValore.contains(lista[i])) ++i;
        else if (!lista[i].startsWith(QLatin1Char('-'))) return i;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    QStringList lista;
    for (int i = 1; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
    if (const qsizetype i = posizioneComando(lista); i >= 0) {
        for (const ComandoQuiral &c : ComandiQuiral()) {
            if (c.nome != lista[i]) continue;
            QStringList argomenti = lista;
            argomenti.removeAt(i);
            if (c.grafica) {
                // Pages are laid out with the fonts of a graphical
                // application; no window is shown, so no display is needed.
                if (!displayDisponibile()) qputenv("QT_QPA_PLATFORM", "offscreen");
                QGuiApplication app(argc, argv);
                return c.esegui(argomenti);
            }
            // Batch commands run without a display.
            QCoreApplication app(argc, argv);
            return c.esegui(argomenti);
        }
    }
    return host(argc, argv, lista);
}
