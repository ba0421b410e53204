#pragma once

#include "ApriDatabase.h"

#include <Connection.h>
#include <Transaction.h>

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class Messaggi;

// The session of one window: who the user is, the users database of the
// installation, the company database, the session values and the
// parameter store.
class TTabXForm {
public:
    // 'installazione' is the folder that plays the host executable's
    // directory: "user/user.fdb" lives under it.
    TTabXForm(const QString &installazione, Messaggi &messaggi, ApertoreDatabase::RichiestaServer chiediServer = {});
    ~TTabXForm();
    TTabXForm(const TTabXForm &) = delete;
    TTabXForm &operator=(const TTabXForm &) = delete;

    // User.
    void SetUserPerNum(int numero);
    int GetNumUser() const { return NumUtente; }
    QString GetNomeUser() const { return NomeUtente; }
    QString GetDitta() const { return Ditta; }
    const QString &Installazione() const { return installazione_; }
    const QString &PasswordAmministratore() const { return password_; }
    Messaggi &messaggi() const { return messaggi_; }

    // Session values.
    QString GetV(const QString &nome) const;
    void Inserisci(const QString &tipo, const QString &nome, const QString &utente, const QString &livello2,
                   const QString &livello1, const QString &memo, const QString &data, const QString &testo,
                   const QString &numero);
    bool ConnettiDatabase1(const QString &nomeValore);
    // What a window needs before its data module: the session values
    // "Archivio", "BinDir" and "TabTempDir" loaded from the user's
    // parameters (those not set yet), and the company database named by
    // "Archivio" connected, opened and never created. True when connected;
    // otherwise the user has been told why (no such user, no archive, the
    // opener's reason).
    bool ApriArchivio();

    // Window log of the host.
    bool ScritturaHandleDiApertura(qint64 idFinestra, qint64 handle);

    // Company parameters (TABX).
    QString ValoreTabX(const QString &nome, bool perUtente = false);
    QString ValoreMTabX(const QString &nome, bool perUtente = false);
    bool SettaValoreTabX(const QString &nome, const QString &valore, bool perUtente = false);
    // Several values (name, value) saved together in the main transaction,
    // all or none: false, with the server's text in 'errore', when one of
    // them fails (a row another user is changing, a lost connection); then
    // none is kept.
    bool SettaValoriTabX(const std::vector<std::pair<QString, QString>> &valori, bool perUtente = false,
                         QString *errore = nullptr);
    QString ValoreTabXUserCheckGen(const QString &nome);
    // User parameters (TABMERIVO).
    QString CaricaParametro(const QString &nome);
    void ScriviParametroMerivo(const QString &sezione, const QString &nome, const std::optional<QString> &valore);
    // Counters.
    QString ValoreGeneratore(const QString &generatore);

    ApertoreDatabase &apertore() { return apertore_; }

    // Connections and transactions, public as in every data module.
    int NumUtente = 0;
    QString NomeUtente;
    QString Ditta;
    db::Connection IBDatabaseUser;
    db::Transaction TransazioneUser{IBDatabaseUser};
    db::Connection IBDatabase1;
    db::Transaction IBTransaction1{IBDatabase1, db::kMascheraConcurrencyNoWait};
    db::Connection IBDatabase2, IBDatabase3, IBDatabase4, IBDatabase5;

private:
    // One value of TABX written in the main transaction, not committed.
    void scriviTabX(const QString &nome, const QString &valore, bool perUtente);
    struct ValoreSessione {
        int codice = 0;
        QString tipo, nome, testo, memo;
        std::optional<qint64> numero;
        std::optional<QDate> data;
        std::optional<int> livello1, livello2, utente;
    };
    QString leggiTabX(const QString &colonna, const QString &nome, bool perUtente);
    void ScriviMerivo();

    QString installazione_;
    Messaggi &messaggi_;
    QString password_;
    ApertoreDatabase apertore_;
    std::vector<ValoreSessione> memTabX_;
    int prossimoCodice_ = 1;
    bool utenteTrovato_ = false;
};

// The administrator password of the database server: QUIRAL_SYSDBA_PASSWORD
// when set, otherwise "PasswordAmministratore" in section [Firebird] of
// "quiral.ini" in the installation folder, otherwise the suite's default.
QString passwordAmministratore(const QString &installazione);
