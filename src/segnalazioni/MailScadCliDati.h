#pragma once

// The mail reminders of a customer interrogation, without widgets: the
// checks before the window opens, the template preview, the generation of
// one contact per installment gathered in a new contact list (all or
// nothing), the filling of the template's placeholders, and the opening of
// the contact module on the list.

#include "FrasiSegnalazScadDati.h"

#include <Istruzione.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class Avanzamento;
class Messaggi;
class TDataModuleQuiralF;

namespace interrogazioni {
struct DescrizioneInterrogazioni;
struct DefinizioneInterrogazione;
} // namespace interrogazioni

namespace segnalazioni {

// The contact module, loaded by name, and its entry: (user, list ID).
constexpr const char *kLibreriaContatti = "libClFoCont.so";
constexpr const char *kFunzioneContatti = "AnteprimaListaSel";
using AnteprimaListaSelFn = std::int32_t (*)(std::int32_t utente, std::int32_t idLista);

// The contact line of the reminders (LINCON.DESCRIZIONE).
inline const QString kLineaSegnalazioni = QStringLiteral("SEGNALAZIONI");

// Operation titles are stored in CONTATT_LISTE.TITOLO.
constexpr int kLunghezzaTitoloOperazione = 100;

// A column's value as the placeholders take it: dates "dd/MM/yyyy",
// timestamps "dd/MM/yyyy hh:mm:ss", numbers with a decimal comma and only
// the decimals they need, NULL as the empty text, texts as stored. A
// number of a column with a scale is taken to that many decimals (a
// NUMERIC(15,2) 99.9 is "99,9"); without one, to 15 significant digits.
QString TestoSegnaposto(const QVariant &valore, int decimali = -1);

// The template's text with every "<COLUMN>" (exact case) replaced by that
// column's value, column by column in their order; a tag that names no
// column stays as written. 'decimali' gives the scale of each column (none:
// not a scaled number).
QString CompilaTesto(const QString &modello, const QStringList &colonne, const std::vector<QVariant> &valori,
                     const std::vector<int> &decimali = {});

// The opening checks of the mail button: no interrogation selected, a
// supplier interrogation, an interrogation (or snapshot) without
// installments give their warning and nothing; otherwise the statement of
// the interrogation's installments. Throws db::DbError when the count
// cannot be read.
std::optional<db::Istruzione> ControllaApertura(TDataModuleQuiralF &dm, const interrogazioni::DescrizioneInterrogazioni &d,
                                                const std::optional<interrogazioni::DefinizioneInterrogazione> &def);

// Opens the contact module on the list; its warnings when the library or
// its entry is missing.
void ApriModuloContatti(int utente, qint64 idLista, Messaggi &messaggi);

} // namespace segnalazioni

class TMailScadCliDati {
public:
    // 'rate' is the statement of the interrogation's installments.
    TMailScadCliDati(TDataModuleQuiralF &dm, db::Istruzione rate);

    const db::Istruzione &Rate() const { return rate_; }

    // The template the typed ID names, read in the session's main
    // transaction; nothing when the text is not a whole number or no
    // template has it.
    std::optional<FraseSegnalazScad> LeggiProfilo(const QString &testoId);

    // The field a refusal of GeneraSegnalazioni points at.
    enum class Campo { Nessuno, TitoloOperazione, Profilo };

    // "&Genera segnalaz.": the checks (the refusal shown, its field in
    // CampoErrato), the count question, then the list, one contact per
    // installment and their memberships in one transaction, committed
    // together or not at all. The new list's ID, or nothing when refused,
    // answered No or failed (the failure shown, nothing written).
    std::optional<qint64> GeneraSegnalazioni(const QString &titoloOperazione, const QString &profilo,
                                             Avanzamento &avanzamento);

    Campo CampoErrato = Campo::Nessuno;

private:
    TDataModuleQuiralF &dm_;
    db::Istruzione rate_;
};
