#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// A search request of the company module, as the modules send it.
struct RichiestaRavo {
    struct Campo {
        QString nome;
        QString etichetta;
    };
    QString tabella;
    int progettoForm = 0;
    int situazioneForm = 0;
    int progetto = 0;
    int situazioneGriglia = 0;
    std::vector<Campo> campi;      // search fields
    QString focus;                 // the search field that starts with the focus
    QStringList ritorno;           // return columns
    QStringList posizionaCampi;    // columns of the row to start on...
    QStringList posizionaValori;   // ...and their values
    QStringList filtroCampi;       // only the rows whose columns...
    QStringList filtroValori;      // ...equal these values
};

// Reads a request. Nothing when the text is not a well-formed request: no
// <RavoForm>, a number that is not a number, no table or no return column;
// 'errore' then says what is wrong.
std::optional<RichiestaRavo> LeggiRichiesta(const QByteArray &testo, QString &errore);

// Puts every name of the request in the form the catalogue has it, after
// checking the table against the database's tables and every column
// against the table's columns. False with the reason when one is unknown.
bool VerificaRichiesta(db::Connection &ditta, RichiestaRavo &richiesta, QString &errore);
