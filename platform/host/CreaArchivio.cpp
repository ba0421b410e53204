/*
 * Builds a new installation in a folder, in a fixed order. First the folder and company name are
 * checked and an existing installation is refused. Then the folder tree is created and tested for
 * writing, and the users and company databases are created. Each user's parameters are written
 * next, then the demo data when asked. Last come the icon and the report layouts. A Pulizia object
 * records each folder and database file as it is made. Its destructor deletes them on every early
 * return or caught exception, unless conferma runs after the final step.
 */
#include "CreaArchivio.h"

#include "ContabilitaDemo.h"
#include "DMQuiralF.h"
#include "Demo.h"
#include "GenScadDati.h"
#include "InsolutiDemo.h"
#include "InterrogazioniDemo.h"
#include "Layout.h"
#include "Errore.h"
#include "Messaggi.h"
#include "PagamentiDemo.h"
#include "RibaDemo.h"
#include "ScadenzeOrdiniDemo.h"
#include "RiepiloghiDemo.h"
#include "StoricoDemo.h"
#include "TabX.h"
#include "TestiArchivio.h"

#include <Connection.h>
#include <DbError.h>
#include <Schema.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

// The icon lives in the resources of this static library: make sure the
// linker keeps them.
static void inizializzaRisorse() { Q_INIT_RESOURCE(risorse); }

namespace {

// Removes, on failure, what this run created and nothing else.
class Pulizia {
public:
    // Prepended, so the destructor removes the newest first: the databases before the folders that
    // hold them, and subfolders before their parent.
    void creata(const QString &percorso) { creati_.prepend(percorso); }
    // Empties the list so that the destructor removes nothing; CreaArchivio calls it only once
    // every step has succeeded.
    void conferma() { creati_.clear(); }
    // Runs on every return from CreaArchivio, including the ones after a caught exception. A
    // folder is deleted with its contents, and anything else as a single file.
    ~Pulizia() {
        for (const QString &p : creati_) {
            QFileInfo info(p);
            if (info.isDir()) QDir(p).removeRecursively();
            else QFile::remove(p);
        }
    }

private:
    QStringList creati_;
};

// A folder that already exists is not recorded, so a failure never deletes a folder the user had,
// such as the installation folder itself.
bool creaCartella(const QString &percorso, Pulizia &pulizia) {
    if (QFileInfo(percorso).isDir()) return true;
    if (!QDir().mkpath(percorso)) return false;
    pulizia.creata(percorso);
    return true;
}

// Creates the users database, applies its schema, and inserts users 1 and 2 with the same company
// name in one transaction. An exception before commit leaves no rows, and the caller's Pulizia
// removes the file.
void creaUtenti(const QString &percorso, const QString &password, const QString &ditta) {
    db::Connection utenti;
    utenti.create(percorso, QStringLiteral("SYSDBA"), password);
    db::applicaScript(utenti, db::schemaUtenti());
    db::Transaction tr(utenti);
    db::Statement q(utenti, tr, QStringLiteral("INSERT INTO UTENTI (CODICE, NOMEUTENTE, DITTA) VALUES (?, ?, ?)"));
    q.set(0, 1).set(1, QStringLiteral("Amministratore")).set(2, ditta).execute();
    q.set(0, 2).set(1, QStringLiteral("Contabilità")).set(2, ditta).execute();
    tr.commit();
}

// What the users database holds: the company name (UTENTI.DITTA) and the
// paths of the users' parameters (TABMERIVO.VALORE), the longest of which
// is the company database's.
constexpr qsizetype kLunghezzaDitta = 64;
// Only the company database path is checked against this limit, because it is the longest value
// written to TABMERIVO.VALORE.
constexpr qsizetype kLunghezzaParametro = 1024;

// Why the folder or the company name cannot make an installation; empty
// when they can.
QString problemaOpzioni(const QString &cartella, const QString &ditta) {
    if (const QString p = ProblemaTestoArchivio(QStringLiteral("il percorso dell'installazione"), cartella); !p.isEmpty())
        return p;
    // The full company path is the folder plus "/ditta/archivio.fdb", which is 19 characters. A
    // 1010-character folder gives 1029, an excess of 5, and the message allows at most 1005.
    const qsizetype eccedenza = PercorsoArchivioDitta(cartella).size() - kLunghezzaParametro;
    if (eccedenza > 0)
        return QStringLiteral("Attenzione: il percorso dell'installazione è troppo lungo (al massimo %1 caratteri)")
            .arg(cartella.size() - eccedenza);
    // A name of spaces only is refused before the text check, and the length limit is checked
    // last.
    if (ditta.trimmed().isEmpty()) return QStringLiteral("Attenzione: il nome della ditta è vuoto");
    if (const QString p = ProblemaTestoArchivio(QStringLiteral("il nome della ditta"), ditta); !p.isEmpty()) return p;
    if (ditta.size() > kLunghezzaDitta)
        return QStringLiteral("Attenzione: il nome della ditta supera i %1 caratteri").arg(kLunghezzaDitta);
    return {};
}

} // namespace

QString PercorsoArchivioDitta(const QString &cartella) {
    return QDir(cartella).absoluteFilePath(QStringLiteral("ditta/archivio.fdb"));
}

QString CreaArchivio(const OpzioniCreaArchivio &o, Messaggi &messaggi) {
    // An empty name would be the current folder.
    if (o.cartella.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("Attenzione: indicare la cartella dell'installazione"));
        return {};
    }
    // Made absolute so the checks, the databases and the stored parameters all use a full path,
    // whatever the current folder is.
    const QString cartella = QDir(o.cartella).absolutePath();
    const QString nomeDitta = o.ditta.value_or(o.demo ? NomeDittaDemo() : QStringLiteral("Nuova ditta"));
    if (const QString p = problemaOpzioni(cartella, nomeDitta); !p.isEmpty()) {
        messaggi.avviso(p);
        return {};
    }
    const QString fileUtenti = cartella + QStringLiteral("/user/user.fdb");
    const QString fileDitta = PercorsoArchivioDitta(cartella);
    // Either database alone counts as an installation. The refusal comes before Pulizia exists, so
    // nothing is touched.
    if (QFileInfo::exists(fileUtenti) || QFileInfo::exists(fileDitta)) {
        messaggi.avviso(QStringLiteral("Attenzione: la cartella \"%1\" contiene già un'installazione: nessuna modifica effettuata")
                            .arg(cartella));
        return {};
    }
    auto avanza = [&](const QString &testo) {
        if (o.avanzamento) o.avanzamento(testo);
    };

    // Declared only after the refusals above. From here, every failing return undoes what this run
    // created.
    Pulizia pulizia;
    // The installation folder comes first. When it is new, it is recorded and removed whole on
    // failure; when it already existed, only the new subfolders go.
    const QStringList cartelle{cartella, cartella + QStringLiteral("/user"), cartella + QStringLiteral("/ditta"),
                               cartella + QStringLiteral("/tmp"), cartella + QStringLiteral("/Grafica"),
                               cartella + QStringLiteral("/Report")};
    for (const QString &c : cartelle) {
        if (!creaCartella(c, pulizia)) {
            messaggi.avviso(QStringLiteral("Attenzione: impossibile creare la cartella \"%1\"").arg(c));
            return {};
        }
    }
    {
        // Opening a temporary file proves the folder accepts writes. The file disappears when the
        // block ends.
        QTemporaryFile prova(cartella + QStringLiteral("/.scrittura-XXXXXX"));
        if (!prova.open()) {
            messaggi.avviso(QStringLiteral("Attenzione: la cartella \"%1\" non è scrivibile").arg(cartella));
            return {};
        }
    }

    const QString password = passwordAmministratore(cartella);
    try {
        avanza(QStringLiteral("Creazione database utenti"));
        // Recorded before creation, so a file left half made by a failing create is also removed.
        pulizia.creata(fileUtenti);
        creaUtenti(fileUtenti, password, nomeDitta);

        avanza(QStringLiteral("Creazione archivio ditta"));
        pulizia.creata(fileDitta);
        {
            // Scoped so the company database connection's lifetime ends before the session below
            // opens the installation.
            db::Connection ditta;
            ditta.create(fileDitta, QStringLiteral("SYSDBA"), password);
            db::applicaScript(ditta, db::schemaDitta());
            if (o.demo) {
                avanza(QStringLiteral("Caricamento dati dimostrativi"));
                // Each progress report becomes a line such as "40% fase".
                RiempiDittaDemo(ditta, o.oggi, [&](int percentuale, const QString &fase) {
                    avanza(QStringLiteral("%1% %2").arg(percentuale).arg(fase));
                });
            }
        }

        avanza(QStringLiteral("Parametri utenti"));
        {
            TTabXForm sessione(cartella, messaggi);
            if (!sessione.IBDatabaseUser.connected()) return {};
            // These are the two users creaUtenti inserted. SetUserPerNum selects whose parameters
            // the writes below go to.
            for (int utente : {1, 2}) {
                sessione.SetUserPerNum(utente);
                sessione.ScriviParametroMerivo(sessione.Ditta, QStringLiteral("Archivio"), fileDitta);
                // Both directory parameters end with a slash.
                sessione.ScriviParametroMerivo(sessione.Ditta, QStringLiteral("Directory bin"), cartella + QLatin1Char('/'));
                sessione.ScriviParametroMerivo(sessione.Ditta, QStringLiteral("Directory tabelle temporanee"),
                                               cartella + QStringLiteral("/tmp/"));
                // A failed write has already been shown: stop instead of
                // leaving an installation that cannot find its archive.
                if (sessione.CaricaParametro(QStringLiteral("Archivio")) != fileDitta) return {};
            }
        }
        // A second session opens the company archive as user 1 to fill it with the demo data.
        if (o.demo) {
            // The invoices older than two months already have their
            // installments; the newer ones are left for the window.
            avanza(QStringLiteral("Generazione scadenze"));
            TTabXForm sessione(cartella, messaggi);
            sessione.SetUserPerNum(1);
            if (!sessione.ApriArchivio()) return {};
            TDataModuleQuiralF dm(sessione, messaggi);
            // Only invoices dated up to two months and one day before oggi get their installments
            // here.
            if (!GeneraScadenzeFinoA(dm, o.oggi.addMonths(-2).addDays(-1))) return {};
            avanza(QStringLiteral("Scadenze degli ordini"));
            GeneraScadenzeOrdiniDemo(dm);
            avanza(QStringLiteral("Storicizzazione dimostrativa"));
            StoricizzazioneDemo(dm, o.oggi);
            ScriviInterrogazioniDemo(sessione.IBDatabase1, o.oggi);
            ScriviInterrogazioneRibaDemo(sessione.IBDatabase1, o.oggi);
            ScriviPagamentiDemo(sessione.IBDatabase1, o.oggi);
            ScriviPrimaNotaDemo(sessione, messaggi, o.oggi);
            ScriviRiepiloghiDemo(sessione.IBDatabase1, o.oggi, cartella + QStringLiteral("/Riepiloghi"));
            // Returned RiBa bills, ready for the unpaid postings.
            ScriviInsolutiDemo(sessione.IBDatabase1, o.oggi);
        }
    } catch (const db::DbError &e) {
        // Both exception kinds end the same way: an error message and an empty result, which lets
        // Pulizia remove what was created.
        messaggi.errore(QStringLiteral("Errore durante la creazione dell'installazione:\r") + e.messaggio());
        return {};
    } catch (const Errore &e) {
        messaggi.errore(QStringLiteral("Errore durante la creazione dell'installazione:\r") + e.testo());
        return {};
    }

    // The resources are registered just before the icon is read from them.
    inizializzaRisorse();
    const QString icona = cartella + QStringLiteral("/Grafica/QUIRAL.ICO");
    if (!QFile::copy(QStringLiteral(":/quiral/QUIRAL.ICO"), icona)) {
        messaggi.avviso(QStringLiteral("Attenzione: impossibile scrivere \"%1\"").arg(icona));
        return {};
    }
    // Sets the icon's permissions explicitly: read and write for the owner, read for group and
    // others.
    QFile::setPermissions(icona, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The print engine's report layouts, which the printouts name.
    QString errore;
    if (!brivo::InstallaReport(cartella + QStringLiteral("/Report"), errore)) {
        messaggi.avviso(QStringLiteral("Attenzione: ") + errore);
        return {};
    }
    // The last step has succeeded, so from here on nothing created is removed.
    pulizia.conferma();
    return fileDitta;
}
