// quiral: the host of the schedule module and its command line.
//
//   quiral [--installazione DIR] [--utente N] [--finestra NOME]
//   quiral crea-archivio DIR [--demo] [--ditta NOME]
//   quiral calcola-scadenze ...   quiral verifica-iban IBAN...   quiral genera-scadenze ...
//   quiral interrogazioni ...   quiral interroga ...

#include "CreaArchivio.h"
#include "FinestraHost.h"
#include "Formati.h"
#include "Funzioni.h"
#include "Messaggi.h"
#include "ModuloHost.h"
#include "Argomenti.h"
#include "Comandi.h"
#include "SessioneComando.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <map>

namespace {

int creaArchivio(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("demo")});
    if (!a.controlla({QStringLiteral("demo"), QStringLiteral("ditta")})) return 2;
    if (a.posizionali().size() != 1) {
        stampaRiga(stderr, QStringLiteral("Uso: quiral crea-archivio DIR [--demo] [--ditta NOME]"));
        return 2;
    }
    OpzioniCreaArchivio o;
    o.cartella = a.posizionali().first();
    o.ditta = a.valore(QStringLiteral("ditta"), QStringLiteral("DEMO"));
    o.demo = a.ha(QStringLiteral("demo"));
    o.avanzamento = [](const QString &riga) { stampaRiga(stderr, riga); };
    MessaggiConsole messaggi;
    const QString percorso = CreaArchivio(o, messaggi);
    if (percorso.isEmpty()) return 1;
    stampaRiga(stdout, percorso);
    return 0;
}

bool displayDisponibile() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int host(int argc, char **argv, const QStringList &lista) {
    const Argomenti a(lista, {});
    if (!a.controlla({QStringLiteral("installazione"), QStringLiteral("utente"), QStringLiteral("finestra")})) return 2;
    if (!a.posizionali().isEmpty()) {
        stampaRiga(stderr, QStringLiteral("Comando sconosciuto: \"%1\"").arg(a.posizionali().first()));
        return 2;
    }
    const QString installazione = QDir(a.valore(QStringLiteral("installazione"), InstallazionePredefinita())).absolutePath();
    bool ok = false;
    const int utente = a.valore(QStringLiteral("utente"), QStringLiteral("1")).toInt(&ok);
    if (!ok || utente <= 0) {
        stampaRiga(stderr, QStringLiteral("Numero utente non valido: \"%1\"").arg(a.valore(QStringLiteral("utente"))));
        return 2;
    }
    if (!QFileInfo::exists(installazione + QStringLiteral("/user/user.fdb"))) {
        stampaRiga(stderr, QStringLiteral("Installazione non trovata in \"%1\": crearla con quiral crea-archivio %1 --demo")
                           .arg(installazione));
        return 1;
    }
    const FunzioneModulo *diretta = nullptr;
    if (a.ha(QStringLiteral("finestra"))) {
        diretta = TrovaFunzione(a.valore(QStringLiteral("finestra")));
        if (!diretta) {
            stampaRiga(stderr, QStringLiteral("Finestra sconosciuta: \"%1\"").arg(a.valore(QStringLiteral("finestra"))));
            return 2;
        }
    }
    if (!displayDisponibile()) {
        stampaRiga(stderr, QStringLiteral("Nessun display disponibile: avviare quiral in una sessione grafica "
                                      "(DISPLAY o WAYLAND_DISPLAY) oppure con QT_QPA_PLATFORM=offscreen"));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quiral"));
    formati::impostaFormatiModulo();
    ModuloHost modulo(installazione, utente);
    FinestraHost finestra(modulo, installazione, utente);
    finestra.show();
    if (diretta) {
        QString errore;
        if (!modulo.apri(*diretta, &errore)) stampaRiga(stderr, errore);
    }
    return app.exec();
}

} // namespace

int main(int argc, char **argv) {
    QStringList lista;
    for (int i = 1; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
    const QString comando = lista.isEmpty() ? QString() : lista.first();
    // Batch commands run without a display.
    const std::map<QString, int (*)(const QStringList &)> comandi{
        {QStringLiteral("crea-archivio"), &creaArchivio},
        {QStringLiteral("calcola-scadenze"), &ComandoCalcolaScadenze},
        {QStringLiteral("verifica-iban"), &ComandoVerificaIban},
        {QStringLiteral("genera-scadenze"), &ComandoGeneraScadenze},
        {QStringLiteral("interrogazioni"), &ComandoInterrogazioni},
        {QStringLiteral("interroga"), &ComandoInterroga},
    };
    if (auto it = comandi.find(comando); it != comandi.end()) {
        QCoreApplication app(argc, argv);
        return it->second(lista.mid(1));
    }
    return host(argc, argv, lista);
}
