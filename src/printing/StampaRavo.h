#pragma once

// The print job handed to the print engine: the report layout to fill, the
// options, the typed constants, the definitions of the header values
// (variables) and of the row values (fields), and the data, grouped in
// headers each holding its rows. The job is written as XML text, one
// element per line, saved in a temporary file and passed to the engine's
// entry ShowBrivo11XMLFormD by name.

#include "Centesimi.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <variant>
#include <vector>

namespace db {
class Statement;
}

// The type codes of the suite's data-access layer that a job knows.
namespace tipidato {
constexpr int kTesto = 1;
constexpr int kInteroCorto = 2;
constexpr int kIntero = 3;
constexpr int kReale = 6;
constexpr int kDecimale = 8;
constexpr int kData = 9;
constexpr int kOra = 10;
constexpr int kDataOra = 11;
constexpr int kBlob = 15;
constexpr int kMemo = 16;
} // namespace tipidato

// The XML name of a type code: "ftInteger", "ftFloat", "ftDate", "ftTime",
// "ftDateTime", "ftBlob", otherwise "ftString".
QString NomeTipoXML(int tipo);
// The type code of an XML name (1 for any unknown name).
int TipoDaNomeXML(const QString &nome);

// The type code of a result column by its SQL type, scale and subtype.
int TipoDatoSql(int tipoSql, int scala, int sottotipo);

// A text as the job carries it: the acute accent back to the apostrophe,
// line breaks as blanks, the plain characters copied, a set of others as
// "&#" and their Windows-1252 byte value, anything else as "?".
QString CodificaTestoStampa(const QString &testo);
// The reverse, as the engine reads a job: every "&#N;" back to the
// character of byte N.
QString DecodificaTestoStampa(const QString &testo);

// A definition: name, type code and size (the characters of a text, 0 for
// the other types).
struct TStRavoTipoDato {
    QString Nome;
    int Tipo = tipidato::kTesto;
    int Dimensione = 0;
    friend bool operator==(const TStRavoTipoDato &, const TStRavoTipoDato &) = default;
};

// One definition with its value, empty (null) when created.
class TStRavoDato {
public:
    using Valore = std::variant<std::monostate, QString, qint64, double, Centesimi, QDate, QTime, QDateTime>;

    TStRavoDato() = default;
    explicit TStRavoDato(TStRavoTipoDato definizione) : definizione_(std::move(definizione)) {}

    const TStRavoTipoDato &definizione() const { return definizione_; }
    const QString &nome() const { return definizione_.Nome; }
    bool nullo() const { return valore_.index() == 0; }
    const Valore &valore() const { return valore_; }

    void setNullo() { valore_ = std::monostate{}; }
    // A text keeps its first "size" characters, except for the blob types
    // (a size of 0 keeps it whole).
    void setTesto(const QString &testo);
    void setIntero(qint64 valore) { valore_ = valore; }
    void setReale(double valore) { valore_ = valore; }
    void setImporto(Centesimi valore) { valore_ = valore; }
    void setData(const QDate &data);     // an invalid date is null
    void setOra(const QTime &ora);
    void setDataOra(const QDateTime &dataOra);

    // The value as the job writes it for its type: integers in decimal,
    // numbers with "," and no thousands separator (up to 15 significant
    // digits), dates "dd/mm/yyyy", times "hh:nn:ss", texts encoded; empty
    // when null.
    QString testoXML() const;
    // The value as plain text (texts unencoded), for a reader.
    QString testo() const;
    // The amount a number holds, exactly when it is one (0 when null).
    Centesimi importo() const;

private:
    TStRavoTipoDato definizione_;
    Valore valore_;
};

struct TStRavoMail {
    QString Indirizzo;
    QString Oggetto;
    QString Corpo;
    bool UsaApplicativoMailDefault = false;
    QStringList Allegati;
};

struct TStRavoFile {
    int Tipo = 0; // 2 XLS, 3 CSV, 4 RTF, anything else PDF
    QString Nome;
    bool GeneraImplicitamente = false;
    bool MostraSubito = false;
    bool Sostituisci = false; // an existing file may be replaced without asking
};

struct TStRavoParametri {
    QString Report;
    int Modalita = 0; // 2 labels, anything else list
    QString DirectoryTemp;
    bool MostraPrintDialog = false;
    bool MostraProgressBar = false;
    QString TitoloStampa;
    TStRavoMail Mail;
    TStRavoFile File;
};

// What the engine is asked to do.
enum TStRavoAzione : int {
    kAzioneFinestra = 1,
    kAzioneStampa = 2,
    kAzioneAnteprima = 3,
    kAzioneEditaReport = 4,
    kAzioneStampaMultiOpz = 5,
    kAzioneInvioMail = 6,
    kAzioneExport = 7,
};

class TStRavoCostanti {
public:
    void AggiungiTesto(const QString &nome, int dimensione, const QString &testo);
    void AggiungiIntero(const QString &nome, qint64 valore);
    void AggiungiReale(const QString &nome, double valore);
    void AggiungiImporto(const QString &nome, Centesimi valore); // type 6, exact
    void AggiungiData(const QString &nome, const QDate &data);
    const std::vector<TStRavoDato> &elenco() const { return costanti_; }
    const TStRavoDato *valore(const QString &nome) const;
    bool vuota() const { return costanti_.empty(); }

private:
    std::vector<TStRavoDato> costanti_;
};

class TStRavoListaTipiDati {
public:
    void Aggiungi(const QString &nome, int tipo, int dimensione = 0);
    // One definition per column of an open query: name, type, size.
    void CaricaDaQuery(const db::Statement &query);
    const std::vector<TStRavoTipoDato> &elenco() const { return tipi_; }
    int indice(const QString &nome) const; // -1 when absent
    bool vuota() const { return tipi_.empty(); }
    void svuota() { tipi_.clear(); }

private:
    std::vector<TStRavoTipoDato> tipi_;
};

// A row: one value per field, by position.
struct TStRavoRiga {
    std::vector<TStRavoDato> Valori;
};

// A header: one value per variable, by position, and its rows.
struct TStRavoTestata {
    std::vector<TStRavoDato> Variabili;
    std::vector<TStRavoRiga> Righe;
};

class TStRavoStampa {
public:
    TStRavoParametri Parametri;
    int Azione = 0;
    TStRavoCostanti Costanti;
    TStRavoListaTipiDati Variabili;
    TStRavoListaTipiDati Campi;
    std::vector<TStRavoTestata> Testate;

    // A header with empty values for all variables and no rows; it becomes
    // the current header.
    TStRavoTestata &AggiungiTestata();
    // A row with empty values for all fields at the end of the current
    // header; it becomes the current row. Throws Errore without a header.
    TStRavoRiga &AggiungiRiga();
    // The value of the current header or row whose definition has that
    // name (the first), nullptr when there is none.
    TStRavoDato *ValoreTestata(const QString &nome);
    TStRavoDato *ValoreRiga(const QString &nome);
    // The number of the current row over all headers, from 1; 0 without one.
    int NumeroRigaCorrente() const;
    // The current header's rows replaced by one row per record of the open
    // query (from the record it stands on), each value set from the column
    // of the same name when that is not null. Throws Errore without a header.
    void CaricaRigheDaQuery(db::Statement &query);

    // The job as XML lines, each indented three blanks per level.
    void ScriviXML(QStringList &righe) const;
    QStringList ScriviXML() const;
    // The lines written to the file with Windows line ends, whole or not at
    // all (ScritturaAtomica). Throws Errore when the file cannot be written.
    void SalvaXML(const QString &percorso) const;

    // The engine's library and entry as this platform names them.
    static constexpr const char *kLibreriaMotore = "libBrivo.so";
    static constexpr const char *kFunzioneXML = "ShowBrivo11XMLFormD";
    static constexpr const char *kFunzioneUni = "ShowBrivo11UniFormD";

    // Loads the engine, calls its entry with the job file and lets the
    // library go. Throws Errore when the library or the entry is missing;
    // false when the engine reports that it failed (it has told the user why).
    bool LanciaStampa(const QString &percorso) const;
    // Writes the job to a file named by the date and time in the temporary
    // directory (else in the report's), calls the engine and deletes the
    // file, whatever the end: it holds names and bank coordinates. An
    // exception propagates, a failure is the result false.
    bool Esegui() const;
    // The file Esegui would write now (a free name in the directory).
    QString FileLavoro() const;

    // Another library in place of the engine's (the tests' own).
    void setLibreriaMotore(const QString &nome) { libreria_ = nome; }
    const QString &libreriaMotore() const { return libreria_; }

private:
    int testataCorrente_ = -1;
    int rigaCorrente_ = -1;
    QString libreria_ = QString::fromLatin1(kLibreriaMotore);
};

// The engine's entries as the module calls them. Both return 0 when the job
// was done (or cancelled by the user), non-zero when it failed.
extern "C" {
using ShowBrivo11XMLFormDFn = std::int32_t (*)(const char *percorso);
using ShowBrivo11UniFormDFn = std::int32_t (*)(std::int32_t utente, std::int32_t riservato, const char *xml);
}
