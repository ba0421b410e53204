#pragma once

// An installation as the installation builder makes it (the code behind
// "quiral crea-archivio", without demo data) for company "ROSSI SRL": the
// users database with users 1 "Amministratore" and 2 "Contabilità", their
// parameters and an empty company database, in a temporary folder removed
// with the object. For the tests of the session and of the windows, which
// open it as the suite's host does; a window's session with its data module
// on it is test::Sessione (Archivio.h).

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
    ~Installazione();
    Installazione(const Installazione &) = delete;
    Installazione &operator=(const Installazione &) = delete;

    const QString &cartella() const { return cartella_; }
    // The company database's full path, as the builder gave it.
    const QString &archivio() const { return archivio_; }

    // Makes it the installation that the module's exports and the company
    // module's searches open (QUIRAL_INSTALLAZIONE), as the host does.
    void rendiCorrente() const;

    // A user's session on it, as a window opens one, without the data
    // module; what it has to say goes to 'messaggi'.
    std::unique_ptr<TTabXForm> sessione(Messaggi &messaggi, int utente = 1) const;

private:
    QTemporaryDir dir_;
    QString cartella_;
    QString archivio_;
};

} // namespace test
