#pragma once

// An installation as the installation builder makes it (the code behind
// "quiral crea-archivio"), in a temporary folder removed with the object:
// the users database with users 1 "Amministratore" and 2 "Contabilità" of
// the company, their parameters and the company database, empty for company
// "ROSSI SRL" or filled with the demo company. For the tests of the session,
// of the windows and commands that open it as the suite's host does, and of
// what reads the demo data; a window's session with its data module on it is
// test::Sessione.

#include "Connection.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Messaggi;
class TTabXForm;

namespace test {

class Installazione {
public:
    // Builds it; throws std::runtime_error with the builder's messages when
    // it cannot.
    Installazione();
    // The demo installation as built on the day 'oggi': the demo company,
    // its older invoices with their installments, its saved interrogations.
    explicit Installazione(const QDate &oggi);
    ~Installazione();
    Installazione(const Installazione &) = delete;
    Installazione &operator=(const Installazione &) = delete;

    const QString &cartella() const { return cartella_; }
    // The company database's full path, as the builder gave it.
    const QString &archivio() const { return archivio_; }

    // An attachment of the test to the company database, as another user's,
    // and its closing (another process opens the files).
    db::Connection &ditta();
    void chiudi();

    // Makes it the installation that the module's exports and the company
    // module's searches open (QUIRAL_INSTALLAZIONE), as the host does.
    void rendiCorrente() const;

    // A user's session on it, as a window opens one, without the data
    // module and before it opens the company database; what it has to say
    // goes to 'messaggi'.
    std::unique_ptr<TTabXForm> sessione(Messaggi &messaggi, int utente = 1) const;

private:
    Installazione(bool demo, const QDate &oggi);

    QTemporaryDir dir_;
    QString cartella_;
    QString archivio_;
    db::Connection ditta_;
};

} // namespace test
