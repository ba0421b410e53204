// quiral crea-archivio DIR [--demo] [--ditta NOME]

#include "Comandi.h"

#include "Argomenti.h"
#include "CreaArchivio.h"
#include "Messaggi.h"

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral crea-archivio DIR [--demo] [--ditta NOME]\n"
    "  crea un'installazione nella cartella DIR (anche --installazione DIR) e ne stampa l'archivio della ditta;\n"
    "  --demo: una ditta dimostrativa con anagrafiche, fatture, ordini e le loro scadenze;\n"
    "  --ditta: il nome della ditta (predefinito: quello della ditta dimostrativa, oppure \"Nuova ditta\").\n"
    "  L'installazione ha gli utenti 1 e 2: --utente è accettata come da ogni comando.");

} // namespace

int ComandoCreaArchivio(const QStringList &lista) {
    // Only "demo" is given as a switch, so it takes no value, while "ditta" and "installazione"
    // are read with one.
    const Argomenti a(lista, {QStringLiteral("demo")});
    if (a.aiuto()) return mostraUso(kUso);
    // A non-empty text from problema means an option outside "demo" and "ditta" was given; it is
    // shown with the usage.
    if (const QString p = a.problema({QStringLiteral("demo"), QStringLiteral("ditta")}); !p.isEmpty())
        return usoSbagliato(kUso, p);
    // The positional folder and --installazione are gathered into one list, so giving both is
    // refused by the size check below: "crea-archivio A --installazione B" lists "A", "B".
    QStringList cartelle = a.posizionali();
    if (a.ha(QStringLiteral("installazione"))) cartelle << a.valore(QStringLiteral("installazione"));
    if (cartelle.isEmpty()) return usoSbagliato(kUso, QStringLiteral("Manca la cartella dell'installazione"));
    if (cartelle.size() > 1)
        return usoSbagliato(kUso, QStringLiteral("Indicare una sola cartella: \"%1\"").arg(cartelle.join(QStringLiteral("\", \""))));
    // A folder name of blanks only is refused before anything is created.
    if (cartelle.first().trimmed().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Il nome della cartella dell'installazione è vuoto"));

    OpzioniCreaArchivio o;
    o.cartella = cartelle.first();
    if (a.ha(QStringLiteral("ditta"))) o.ditta = a.valore(QStringLiteral("ditta"));
    o.demo = a.ha(QStringLiteral("demo"));
    // Progress lines go to the error stream, so standard output holds only the archive path.
    o.avanzamento = [](const QString &riga) { stampaRiga(stderr, riga); };
    MessaggiConsole messaggi;
    const QString percorso = CreaArchivio(o, messaggi);
    // An empty path is taken as failure: exit 1 with nothing on standard output.
    if (percorso.isEmpty()) return 1;
    stampaRiga(stdout, percorso);
    return 0;
}
