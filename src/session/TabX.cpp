/*
 * Implements a window's session. It opens or creates the installation's users database and makes
 * sure TABSCRIPT exists in it. It identifies the user by number and keeps an in-memory list of
 * session values. ApriArchivio fills missing session values from the user's TABMERIVO parameters,
 * then opens the company database they name. The TABX functions read and write company parameters
 * in IBTransaction1, and each TABMERIVO write ends by rebuilding the user's MERIVO text.
 * SetUserPerNum must run before the user-level calls, since NumUtente and Ditta key their queries.
 */
#include "TabX.h"

#include "FileIni.h"
#include "Formati.h"
#include "Messaggi.h"

#include <DbError.h>
#include <Schema.h>
#include <Statement.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <map>

// Order is the environment variable, then the ini file, then a built-in default. An empty value in
// the ini counts as absent, while a variable that is set but empty is returned empty.
QString passwordAmministratore(const QString &installazione) {
    if (qEnvironmentVariableIsSet("QUIRAL_SYSDBA_PASSWORD")) return qEnvironmentVariable("QUIRAL_SYSDBA_PASSWORD");
    const QString daFile = FileIni(QDir(installazione).filePath(QStringLiteral("quiral.ini")))
                               .valore(QStringLiteral("Firebird"), QStringLiteral("PasswordAmministratore"));
    return daFile.isEmpty() ? QStringLiteral("pendolino") : daFile;
}

namespace {
// A failure's own words after the message the user expects to see.
QString conMotivo(const QString &messaggio, const QString &motivo) {
    // For example, ("Errore apertura archivio", "file not found") gives the message, a colon, CRLF
    // and the reason; an empty reason gives the message alone.
    return motivo.isEmpty() ? messaggio : messaggio + QStringLiteral(":\r\n") + motivo;
}
} // namespace

// password_ is declared before apertore_ in TabX.h, so it is already set when the opener is built
// with it; that member order must be kept.
TTabXForm::TTabXForm(const QString &installazione, Messaggi &messaggi, ApertoreDatabase::RichiestaServer chiediServer)
    : installazione_(QDir(installazione).absolutePath()), messaggi_(messaggi),
      password_(passwordAmministratore(installazione)), apertore_(messaggi, password_, std::move(chiediServer)) {
    const QString dirUtenti = installazione_ + QStringLiteral("/user/");
    // Creates the user folder when missing, so the users database can be created inside it on a
    // fresh installation.
    QDir().mkpath(dirUtenti);
    // On failure the constructor returns with IBDatabaseUser unconnected; SetUserPerNum then
    // throws, and ApriArchivio skips its user check.
    if (!apertore_.ApriOCreaDatabase(dirUtenti, QStringLiteral("user.fdb"), IBDatabaseUser, db::schemaUtenti())) {
        messaggi_.errore(conMotivo(QStringLiteral("Errore inizializzazione database utenti"), apertore_.motivoErrore()));
        return;
    }
    // Looks up TABSCRIPT in the system catalog and creates it only when absent. The reading
    // transaction is committed before the CREATE runs with executeImmediate.
    try {
        db::Transaction tr(IBDatabaseUser);
        db::Statement q(IBDatabaseUser, tr,
                        QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\nWHERE RDB$RELATION_NAME='TABSCRIPT'"));
        q.execute();
        const bool esiste = q.fetch();
        q.close();
        tr.commit();
        if (!esiste) {
            IBDatabaseUser.executeImmediate(QStringLiteral(
                "CREATE TABLE TABSCRIPT(\n"
                "  PROGETTO VARCHAR(15) NOT NULL,\n"
                "  SCRIPTFORM VARCHAR(15) NOT NULL,\n"
                "  CONTESTO SMALLINT NOT NULL,\n"
                "  UTENTE VARCHAR(15) NOT NULL,\n"
                "  DESCRIZIONESITUAZIONE BLOB SUB_TYPE TEXT,\n"
                "  SCRIPT BLOB SUB_TYPE TEXT,\n"
                "  MODIFICATODAUTENTE SMALLINT,\n"
                "  DATAULTIMAMODIFICA DATE,\n"
                "  STATUS SMALLINT,\n"
                "  PRIMARY KEY (PROGETTO, SCRIPTFORM, CONTESTO, UTENTE))"));
        }
    } catch (const db::DbError &) {
        // A failure of the check or of the CREATE is reported but does not stop construction.
        messaggi_.errore(QStringLiteral("Errore interno di CREATE: impossibile creare la tabella TABSCRIPT"));
    }
}

// Each rollback has its own try, so a failure of the first does not skip the second and no
// exception leaves the destructor.
TTabXForm::~TTabXForm() {
    // Transactions first, then the attachments they belong to.
    try {
        IBTransaction1.rollback();
    } catch (const db::DbError &) {
    }
    try {
        TransazioneUser.rollback();
    } catch (const db::DbError &) {
    }
}

// Resets the user fields before querying. A number with no row therefore leaves an empty name and
// company and utenteTrovato_ false, which ApriArchivio reports.
void TTabXForm::SetUserPerNum(int numero) {
    NumUtente = numero;
    NomeUtente.clear();
    Ditta.clear();
    utenteTrovato_ = false;
    // Throws before any query when the users database did not open.
    if (!IBDatabaseUser.connected()) throw db::DbError(QStringLiteral("Database utenti non connesso"));
    {
        db::Statement q(IBDatabaseUser, TransazioneUser, QStringLiteral("SELECT NOMEUTENTE FROM UTENTI\nWHERE (CODICE=?)"));
        q.set(0, numero).execute();
        if (q.fetch()) {
            utenteTrovato_ = true;
            NomeUtente = q.testo(0);
        }
    }
    TransazioneUser.riavvia();
    // The company is looked up by name, not by number. With no user found, NomeUtente is empty and
    // the search runs for an empty name.
    db::Statement q(IBDatabaseUser, TransazioneUser, QStringLiteral("SELECT DITTA FROM UTENTI\nWHERE (NOMEUTENTE=?)"));
    q.set(0, NomeUtente).execute();
    if (q.fetch()) Ditta = q.testo(0);
}

// Linear search by name only: the first match wins whatever its type or user, and an unknown name
// gives an empty string.
QString TTabXForm::GetV(const QString &nome) const {
    for (const ValoreSessione &v : memTabX_)
        if (v.nome == nome) return v.testo;
    return {};
}

// Inserts or updates a session value keyed by type, name and user number. Text that is not an
// integer becomes an empty optional, so "" and "abc" as user both match a value stored with no
// user.
void TTabXForm::Inserisci(const QString &tipo, const QString &nome, const QString &utente, const QString &livello2,
                          const QString &livello1, const QString &memo, const QString &data, const QString &testo,
                          const QString &numero) {
    auto intero = [](const QString &t) -> std::optional<int> {
        bool ok = false;
        const int v = t.toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    const std::optional<int> ut = intero(utente);
    auto it = std::find_if(memTabX_.begin(), memTabX_.end(), [&](const ValoreSessione &v) {
        return v.tipo == tipo && v.nome == nome && v.utente == ut;
    });
    // A new entry gets the next code, with type and name cut to 10 and 64 characters.
    if (it == memTabX_.end()) {
        ValoreSessione nuovo;
        nuovo.codice = prossimoCodice_++;
        nuovo.tipo = tipo.left(10);
        nuovo.nome = nome.left(64);
        nuovo.utente = ut;
        memTabX_.push_back(nuovo);
        // push_back may reallocate, so the iterator is taken again from the end.
        it = memTabX_.end() - 1;
    }
    // The remaining fields are overwritten on every call, new entry or not. testo is cut to 128
    // characters, and numero stays empty unless the whole text parses as a 64-bit integer.
    it->livello2 = intero(livello2);
    it->livello1 = intero(livello1);
    it->memo = memo;
    it->data = data.isEmpty() ? std::nullopt : formati::leggiData(data);
    it->testo = testo.left(128);
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    it->numero = ok ? std::optional<qint64>(n) : std::nullopt;
}

// The session value holds a file path. It is split into the absolute folder with a trailing slash
// and the file name, the form the opener takes. For example, "/dati/ditta.fdb" gives "/dati/" and
// "ditta.fdb".
bool TTabXForm::ConnettiDatabase1(const QString &nomeValore) {
    const QFileInfo file(GetV(nomeValore));
    QString dir = file.absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // The company database is only ever opened here: "quiral crea-archivio"
    // is what creates one.
    if (!apertore_.ApriDatabase(dir, file.fileName(), IBDatabase1)) {
        messaggi_.errore(conMotivo(QStringLiteral("Errore apertura archivio"), apertore_.motivoErrore()));
        return false;
    }
    return true;
}

bool TTabXForm::ApriArchivio() {
    // Each pair is a session value name and the TABMERIVO parameter it is loaded from.
    const std::array<std::pair<QString, QString>, 3> valori{{
        {QStringLiteral("Archivio"), QStringLiteral("Archivio")},
        {QStringLiteral("BinDir"), QStringLiteral("Directory bin")},
        {QStringLiteral("TabTempDir"), QStringLiteral("Directory tabelle temporanee")},
    }};
    for (const auto &[nome, parametro] : valori) {
        // Values already in the session are kept; only missing ones are loaded.
        if (!GetV(nome).isEmpty()) continue;
        QString valore;
        try {
            valore = CaricaParametro(parametro);
        } catch (const db::DbError &) {
            // An unreadable users database leaves the value empty: the
            // archive check below then stops the opening.
        }
        // Stored even when empty, under type SFT and the current user. An empty value reads as
        // missing, so a later call loads it again.
        Inserisci(QStringLiteral("SFT"), nome, QString::number(NumUtente), {}, {}, {}, {}, valore, {});
    }
    // Already connected: the values are loaded but nothing is reopened.
    if (IBDatabase1.connected()) return true;
    // A missing user can be told apart from a missing archive only when the users database is
    // open.
    if (IBDatabaseUser.connected() && !utenteTrovato_) {
        // Otherwise the user would only learn that no archive was found.
        messaggi_.avviso(QStringLiteral("Attenzione: l'utente \"%1\" non esiste.\r\nImpossibile procedere").arg(NumUtente));
        return false;
    }
    const QString archivio = GetV(QStringLiteral("Archivio"));
    // The archive must name an existing regular file. The database is never created here.
    if (archivio.isEmpty() || !QFileInfo(archivio).isFile()) {
        messaggi_.avviso(QStringLiteral("Attenzione: l'archivio non è stato trovato.\r\nImpossibile procedere"));
        return false;
    }
    return ConnettiDatabase1(QStringLiteral("Archivio"));
}

// The handle is bound as text and the window id as a number. commitRetaining keeps the transaction
// open for its next use, and any database error only turns into false.
bool TTabXForm::ScritturaHandleDiApertura(qint64 idFinestra, qint64 handle) {
    try {
        TransazioneUser.riavvia();
        db::Statement q(IBDatabaseUser, TransazioneUser,
                        QStringLiteral("UPDATE VESKOLOGFUNZ SET HANDLEFINESTRA=?\nWHERE IDFINESTRA=?"));
        q.set(0, QString::number(handle)).set(1, idFinestra).execute();
        TransazioneUser.commitRetaining();
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

// NOME is bound first, and the user number second only when perUtente adds its condition. No row
// gives an empty string, so a missing row and an empty value look the same.
QString TTabXForm::leggiTabX(const QString &colonna, const QString &nome, bool perUtente) {
    // The column comes from this class, never from a caller's text.
    QString sql = QStringLiteral("SELECT %1 FROM TABX\nWHERE (NOME=?)").arg(colonna);
    if (perUtente) sql += QStringLiteral("\nAND(UTENTE=?)");
    db::Statement q(IBDatabase1, IBTransaction1, sql);
    q.set(0, nome);
    if (perUtente) q.set(1, NumUtente);
    q.execute();
    return q.fetch() ? q.testo(0) : QString();
}

// Only the fixed names TESTO and MEMO reach leggiTabX's column argument.
QString TTabXForm::ValoreTabX(const QString &nome, bool perUtente) { return leggiTabX(QStringLiteral("TESTO"), nome, perUtente); }
QString TTabXForm::ValoreMTabX(const QString &nome, bool perUtente) { return leggiTabX(QStringLiteral("MEMO"), nome, perUtente); }

// Writes one value without committing, which is left to SettaValoriTabX. It looks for a row with
// the same condition the update will use, then inserts or updates.
void TTabXForm::scriviTabX(const QString &nome, const QString &valore, bool perUtente) {
    const QString condizione = perUtente ? QStringLiteral("WHERE (NOME=?)\nAND(UTENTE=?)") : QStringLiteral("WHERE (NOME=?)");
    bool esiste = false;
    {
        db::Statement q(IBDatabase1, IBTransaction1, QStringLiteral("SELECT * FROM TABX\n") + condizione);
        q.set(0, nome);
        if (perUtente) q.set(1, NumUtente);
        q.execute();
        esiste = q.fetch();
    }
    // What is stored is formati::apiciInAccenti of the value. The insert stores NULL for empty
    // text, while the update binds the text as it is.
    const QString memorizzato = formati::apiciInAccenti(valore);
    if (!esiste) {
        db::Statement q(IBDatabase1, IBTransaction1,
                        QStringLiteral("INSERT INTO TABX (CODICE,NOME,TESTO,UTENTE) VALUES(GEN_ID(CODICETABXCOUNTER,1),?,?,?)"));
        q.set(0, nome);
        if (memorizzato.isEmpty()) q.setNull(1);
        else q.set(1, memorizzato);
        if (perUtente) q.set(2, NumUtente);
        else q.setNull(2);
        q.execute();
    } else {
        db::Statement q(IBDatabase1, IBTransaction1, QStringLiteral("UPDATE TABX SET TESTO=?\n") + condizione);
        q.set(0, memorizzato).set(1, nome);
        if (perUtente) q.set(2, NumUtente);
        q.execute();
    }
}

bool TTabXForm::SettaValoreTabX(const QString &nome, const QString &valore, bool perUtente) {
    // A group of one value, with no error text asked for.
    return SettaValoriTabX({{nome, valore}}, perUtente);
}

bool TTabXForm::SettaValoriTabX(const std::vector<std::pair<QString, QString>> &valori, bool perUtente, QString *errore) {
    try {
        for (const auto &[nome, valore] : valori) scriviTabX(nome, valore, perUtente);
        // One commit for the whole group, reached only after every write succeeded.
        IBTransaction1.commitRetaining();
        return true;
    } catch (const db::DbError &e) {
        // Nothing of the group stays: the values written before the
        // failure are undone with it.
        try {
            IBTransaction1.rollbackRetaining();
        } catch (const db::DbError &) {
            // The connection is gone: so is the transaction's work.
        }
        if (errore) *errore = e.messaggio();
        return false;
    }
}

// Per-user value with a fallback. A row for this user is returned as it is. Otherwise the shared
// row (UTENTE NULL) is read, copied as this user's row and returned. For example, with only a
// shared "X", the first call inserts "X" for the user and later calls find that row. With no
// shared row, a user row with NULL text is inserted and an empty string returned.
QString TTabXForm::ValoreTabXUserCheckGen(const QString &nome) {
    {
        db::Statement q(IBDatabase1, IBTransaction1,
                        QStringLiteral("SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=?\n  AND\n  UTENTE=?"));
        q.set(0, nome).set(1, NumUtente).execute();
        if (q.fetch()) return q.testo(0);
    }
    QString risultato;
    {
        db::Statement q(IBDatabase1, IBTransaction1,
                        QStringLiteral("SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=?\n  AND\n  UTENTE IS NULL"));
        q.set(0, nome).execute();
        if (q.fetch()) risultato = q.testo(0);
    }
    // A failed insert or commit is ignored: the value read is returned anyway.
    try {
        db::Statement q(IBDatabase1, IBTransaction1,
                        QStringLiteral("INSERT INTO TABX\n  (CODICE,NOME,TESTO,UTENTE)\nVALUES\n"
                                       "  (GEN_ID(CODICETABXCOUNTER,1),?,?,?)"));
        q.set(0, nome);
        const QString memorizzato = formati::apiciInAccenti(risultato);
        if (memorizzato.isEmpty()) q.setNull(1);
        else q.set(1, memorizzato);
        q.set(2, NumUtente).execute();
        IBTransaction1.commitRetaining();
    } catch (const db::DbError &) {
    }
    return risultato;
}

// Keyed by the user number as text, the company set by SetUserPerNum and the parameter name. No
// row gives an empty string; database errors reach the caller, and ApriArchivio catches them.
QString TTabXForm::CaricaParametro(const QString &nome) {
    db::Statement q(IBDatabaseUser, TransazioneUser,
                    QStringLiteral("SELECT VALORE FROM TABMERIVO WHERE\n(UTENTE=?)AND\n(INTESTAZIONE=?)AND\n(PARAMETRO=?)"));
    q.set(0, QString::number(NumUtente)).set(1, Ditta).set(2, nome).execute();
    return q.fetch() ? q.testo(0) : QString();
}

// Inserts or updates one user parameter, then rebuilds the MERIVO text. Each failure is reported
// through messaggi_ and returns before ScriviMerivo.
void TTabXForm::ScriviParametroMerivo(const QString &sezione, const QString &nome, const std::optional<QString> &valore) {
    const QString utente = QString::number(NumUtente);
    try {
        TransazioneUser.riavvia();
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        return;
    }
    bool esiste = false;
    try {
        db::Statement q(IBDatabaseUser, TransazioneUser,
                        QStringLiteral("SELECT * FROM TABMERIVO WHERE\n(UTENTE=?)AND\n(INTESTAZIONE=?)AND\n(PARAMETRO=?)"));
        q.set(0, utente).set(1, sezione).set(2, nome).execute();
        esiste = q.fetch();
    } catch (const db::DbError &) {
        esiste = false;
    }
    if (!esiste) {
        try {
            // A new row goes after the user's highest PROGRESSIVO, starting at 1 when there is
            // none; for example, a maximum of 7 gives 8. ScriviMerivo lists keys within a section
            // in this order.
            qint64 progressivo = 1;
            {
                db::Statement q(IBDatabaseUser, TransazioneUser,
                                QStringLiteral("SELECT MAX(PROGRESSIVO) FROM TABMERIVO\nWHERE (UTENTE=?)"));
                q.set(0, utente).execute();
                if (q.fetch() && !q.isNull(0)) progressivo = q.intero64(0) + 1;
            }
            db::Statement q(IBDatabaseUser, TransazioneUser,
                            QStringLiteral("INSERT INTO TABMERIVO (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,\nPROGRESSIVO) "
                                           "VALUES(?,?,?,?,?)"));
            q.set(0, utente).set(1, sezione).set(2, nome).set(3, valore).set(4, progressivo).execute();
            TransazioneUser.commit();
        } catch (const db::DbError &) {
            messaggi_.errore(QStringLiteral("Errore interno di INSERT: impossibile aggiornare la tabella dei parametri"));
            return;
        }
    } else {
        try {
            db::Statement q(IBDatabaseUser, TransazioneUser,
                            QStringLiteral("UPDATE TABMERIVO SET\nVALORE=?\nWHERE\n(UTENTE=?)AND\n(INTESTAZIONE=?)AND\n(PARAMETRO=?)"));
            q.set(0, valore).set(1, utente).set(2, sezione).set(3, nome).execute();
            TransazioneUser.commit();
        } catch (const db::DbError &) {
            messaggi_.errore(QStringLiteral("Errore interno di UPDATE: impossibile aggiornare la tabella dei parametri"));
            return;
        }
    }
    ScriviMerivo();
}

// Builds INI text from the user's rows sorted by section and PROGRESSIVO, and stores it in
// UTENTI.MERIVO, or NULL when it is empty. For example, rows (A,x,1), (A,y,2), (B,z,3) give the
// lines [A], x=1, y=2, [B], z=3.
void TTabXForm::ScriviMerivo() {
    const QString utente = QString::number(NumUtente);
    try {
        QString testo;
        {
            db::Statement q(IBDatabaseUser, TransazioneUser,
                            QStringLiteral("SELECT INTESTAZIONE, PARAMETRO, VALORE FROM TABMERIVO\nWHERE (UTENTE=?) AND "
                                           "(INTESTAZIONE IS NOT NULL)\nORDER BY INTESTAZIONE, PROGRESSIVO, UTENTE"));
            q.set(0, utente).execute();
            QString precedente;
            bool prima = true;
            while (q.fetch()) {
                const QString sezione = q.testo(0);
                // prima forces a header on the first row even though precedente starts empty. An
                // empty section name never gets a header, and a row with no name adds no line.
                if ((prima || sezione != precedente) && !sezione.isEmpty())
                    testo += QLatin1Char('[') + sezione + QStringLiteral("]\n");
                prima = false;
                precedente = sezione;
                const QString nome = q.testo(1);
                if (!nome.isEmpty()) testo += nome + QLatin1Char('=') + q.testo(2) + QLatin1Char('\n');
            }
        }
        db::Statement q(IBDatabaseUser, TransazioneUser, QStringLiteral("UPDATE UTENTI SET MERIVO=? WHERE\nCODICE=?"));
        if (testo.isEmpty()) q.setNull(0);
        else q.set(0, testo);
        q.set(1, NumUtente).execute();
        TransazioneUser.commit();
    } catch (const db::DbError &) {
        messaggi_.errore(QStringLiteral("Errore interno di UPDATE: impossibile aggiornare i parametri merivo dell'utente"));
    }
}

// Each call advances the generator by one and returns the new value as text. The name is pasted
// into the statement, since an identifier cannot be bound as a parameter, so it is checked against
// the pattern first.
QString TTabXForm::ValoreGeneratore(const QString &generatore) {
    // Generator names come from the module's own lists; refuse anything that
    // is not a plain identifier rather than letting it into the statement.
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identificatore.match(generatore).hasMatch())
        throw db::DbError(QStringLiteral("Nome generatore non valido: \"%1\"").arg(generatore));
    db::Statement q(IBDatabase1, IBTransaction1,
                    QStringLiteral("SELECT\n  GEN_ID(%1,1) AS VALORE\nFROM\n  RDB$DATABASE").arg(generatore));
    q.execute();
    q.fetch();
    return QString::number(q.intero64(0));
}
