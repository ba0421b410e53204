#pragma once

// The contract between the module and the company module's search dialogs
// (libDittaF.so), shared by both sides, and the requests the module sends.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Messaggi;

extern "C" {
// ShowRavoRicercheFormY(utente, zero, richiesta, risultato, dimensione)
//   utente      the user number of the session (UTENTI.CODICE);
//   zero        always 0;
//   richiesta   the request: NUL-terminated XML text, UTF-8;
//   risultato   a buffer of 'dimensione' bytes owned by the caller; it
//               receives the chosen key as NUL-terminated UTF-8 text (the
//               return columns of the chosen row joined by ";"), or an
//               empty text when nothing was chosen.
// Returns the key's length in bytes, 0 when nothing was chosen. A key that
// would not fit with its terminator is never cut: the buffer receives an
// empty text and the result is -1, as for missing arguments. Nothing is
// written past 'dimensione' bytes and nothing is left for the caller to
// free. The function shows its dialog modally and returns when it closes;
// it never lets an exception out.
typedef std::int32_t (*ShowRavoRicercheFormYFn)(std::int32_t utente, std::int32_t zero, const char *richiesta,
                                                  char *risultato, std::int32_t dimensione);
}

namespace ricerche {

constexpr const char *kLibreriaDittaF = "libDittaF.so";
constexpr const char *kFunzioneRicerche = "ShowRavoRicercheFormY";
// Room for the chosen key: far more than any key of the suite's tables.
constexpr std::int32_t kDimensioneRisultato = 4096;

struct CampoRicerca {
    QString nome;
    QString etichetta;
};

// One search of the company module.
struct DescrizioneRicerca {
    QString tabella;
    int situazioneForm = 0;    // the dialog's placement
    int situazioneGriglia = 0; // its grid's layout
    std::vector<CampoRicerca> campi;
    QString focus;
    QStringList ritorno;
};

enum class Ricerca { Fattura, FatturaCar, OrdineCli, OrdineFor, Cliente, Fornitore, Banca, Pagamento, FraseSegnalazScad };

// The table, fields and situation numbers of each search of the module.
DescrizioneRicerca Descrizione(Ricerca ricerca);

// The request text: <RavoForm> with the table, the project and situation
// numbers, the search fields, the initial focus, the return columns and,
// only when an initial key is given, the positioning on the first return
// column. Texts are written as they are, except that "&", "<" and ">" are
// escaped so that any key travels intact.
QString RichiestaRicerca(const DescrizioneRicerca &ricerca, int progetto, const QString &chiaveIniziale);

// Loads the library by name (LibreriaSuite), calls the function and
// releases the library. A missing library or function is told through
// 'messaggi' and gives an empty key.
QString ChiamaRicerca(const char *libreria, const char *funzione, int utente, const QString &richiesta,
                      Messaggi &messaggi);

} // namespace ricerche
