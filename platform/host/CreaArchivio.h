#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Messaggi;

struct OpzioniCreaArchivio {
    QString cartella;
    // The company name; when not given, the demo company's name for a demo
    // installation and "Nuova ditta" otherwise.
    std::optional<QString> ditta;
    bool demo = false;
    QDate oggi = QDate::currentDate();
    std::function<void(const QString &)> avanzamento; // progress lines
};

// Builds an installation in a folder: the users database with users 1 and
// 2 of the company, their parameters, the company database (filled with a
// demo company on request, its invoices older than two months and its
// orders with their installments) and the icon. An existing installation,
// an empty folder name, a folder path or a company name the databases
// cannot hold are refused before anything is created; on any later failure
// nothing of what was created remains. Returns the company database's full
// path, or an empty text after telling why through 'messaggi'.
QString CreaArchivio(const OpzioniCreaArchivio &opzioni, Messaggi &messaggi);

// The company database of an installation.
QString PercorsoArchivioDitta(const QString &cartella);
