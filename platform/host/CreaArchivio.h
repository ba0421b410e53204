#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Messaggi;

struct OpzioniCreaArchivio {
    QString cartella;
    QString ditta = QStringLiteral("DEMO");
    bool demo = false;
    QDate oggi = QDate::currentDate();
    std::function<void(const QString &)> avanzamento; // progress lines
};

// Builds an installation in a folder: the users database with users 1 and
// 2 of the company, their parameters, the company database (filled with a
// demo company on request) and the icon. An existing installation is
// refused and left untouched; on any failure nothing of what was created
// remains. Returns the company database's full path, or an empty text
// after telling why through 'messaggi'.
QString CreaArchivio(const OpzioniCreaArchivio &opzioni, Messaggi &messaggi);

// The company database of an installation.
QString PercorsoArchivioDitta(const QString &cartella);
