// quiral: the host of the schedule module and its command line.
//
//   quiral [--installazione DIR] [--utente N] [--finestra NOME]
//   quiral crea-archivio DIR [--demo] [--ditta NOME]

#include "CreaArchivio.h"
#include "FinestraHost.h"
#include "Formati.h"
#include "Funzioni.h"
#include "Messaggi.h"
#include "ModuloHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <map>

namespace {

void stampa(FILE *f, const QString &testo) {
    std::fprintf(f, "%s\n", testo.toUtf8().constData());
    std::fflush(f);
}

// Command-line arguments: "--name value" options, "--flag" switches and
// positional words.
class Argomenti {
public:
    Argomenti(const QStringList &lista, const QStringList &interruttori) {
        for (int i = 0; i < lista.size(); ++i) {
            const QString &a = lista[i];
            if (a.startsWith(QStringLiteral("--"))) {
                const QString nome = a.mid(2);
                if (interruttori.contains(nome)) opzioni_[nome] = QStringLiteral("1");
                else if (i + 1 < lista.size()) opzioni_[nome] = lista[++i];
                else errore_ = QStringLiteral("Manca il valore dell'opzione \"%1\"").arg(a);
            } else posizionali_ << a;
        }
    }
    bool ha(const QString &nome) const { return opzioni_.count(nome) > 0; }
    QString valore(const QString &nome, const QString &predefinito = {}) const {
        auto it = opzioni_.find(nome);
        return it == opzioni_.end() ? predefinito : it->second;
    }
    const QStringList &posizionali() const { return posizionali_; }
    const QString &errore() const { return errore_; }
    QStringList sconosciute(const QStringList &ammesse) const {
        QStringList l;
        for (const auto &[nome, valore] : opzioni_)
            if (!ammesse.contains(nome)) l << QStringLiteral("--") + nome;
        return l;
    }

private:
    std::map<QString, QString> opzioni_;
    QStringList posizionali_;
    QString errore_;
};

QString installazionePredefinita() {
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QDir::homePath() + QStringLiteral("/.local/share/quiral/demo");
}

bool controllaArgomenti(const Argomenti &a, const QStringList &ammesse) {
    if (!a.errore().isEmpty()) {
        stampa(stderr, a.errore());
        return false;
    }
    const QStringList ignote = a.sconosciute(ammesse);
    if (!ignote.isEmpty()) {
        stampa(stderr, QStringLiteral("Opzione non riconosciuta: %1").arg(ignote.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

int creaArchivio(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("demo")});
    if (!controllaArgomenti(a, {QStringLiteral("demo"), QStringLiteral("ditta")})) return 2;
    if (a.posizionali().size() != 1) {
        stampa(stderr, QStringLiteral("Uso: quiral crea-archivio DIR [--demo] [--ditta NOME]"));
        return 2;
    }
    OpzioniCreaArchivio o;
    o.cartella = a.posizionali().first();
    o.ditta = a.valore(QStringLiteral("ditta"), QStringLiteral("DEMO"));
    o.demo = a.ha(QStringLiteral("demo"));
    o.avanzamento = [](const QString &riga) { stampa(stderr, riga); };
    MessaggiConsole messaggi;
    const QString percorso = CreaArchivio(o, messaggi);
    if (percorso.isEmpty()) return 1;
    stampa(stdout, percorso);
    return 0;
}

bool displayDisponibile() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int host(int argc, char **argv, const QStringList &lista) {
    const Argomenti a(lista, {});
    if (!controllaArgomenti(a, {QStringLiteral("installazione"), QStringLiteral("utente"), QStringLiteral("finestra")}))
        return 2;
    if (!a.posizionali().isEmpty()) {
        stampa(stderr, QStringLiteral("Comando sconosciuto: \"%1\"").arg(a.posizionali().first()));
        return 2;
    }
    const QString installazione = QDir(a.valore(QStringLiteral("installazione"), installazionePredefinita())).absolutePath();
    bool ok = false;
    const int utente = a.valore(QStringLiteral("utente"), QStringLiteral("1")).toInt(&ok);
    if (!ok || utente <= 0) {
        stampa(stderr, QStringLiteral("Numero utente non valido: \"%1\"").arg(a.valore(QStringLiteral("utente"))));
        return 2;
    }
    if (!QFileInfo::exists(installazione + QStringLiteral("/user/user.fdb"))) {
        stampa(stderr, QStringLiteral("Installazione non trovata in \"%1\": crearla con quiral crea-archivio %1 --demo")
                           .arg(installazione));
        return 1;
    }
    const FunzioneModulo *diretta = nullptr;
    if (a.ha(QStringLiteral("finestra"))) {
        diretta = TrovaFunzione(a.valore(QStringLiteral("finestra")));
        if (!diretta) {
            stampa(stderr, QStringLiteral("Finestra sconosciuta: \"%1\"").arg(a.valore(QStringLiteral("finestra"))));
            return 2;
        }
    }
    if (!displayDisponibile()) {
        stampa(stderr, QStringLiteral("Nessun display disponibile: avviare quiral in una sessione grafica "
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
        if (!modulo.apri(*diretta, &errore)) stampa(stderr, errore);
    }
    return app.exec();
}

} // namespace

int main(int argc, char **argv) {
    QStringList lista;
    for (int i = 1; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
    const QString comando = lista.isEmpty() ? QString() : lista.first();
    if (comando == QLatin1String("crea-archivio")) {
        QCoreApplication app(argc, argv);
        return creaArchivio(lista.mid(1));
    }
    return host(argc, argv, lista);
}
