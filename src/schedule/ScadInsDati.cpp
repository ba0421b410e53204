/*
 * Supports the form that creates a new installment: it lists lines, reads a source document by ID,
 * proposes the next installment number and refuses references already in use. Each database read
 * runs in its own short read transaction on the main connection and is committed at the end.
 * Lookups of a document's installments rely on condizioniDocumento and impostaDocumento agreeing
 * on the parameter order: date, number, line, then the supplier code. ControllaOk checks the typed
 * references in a fixed order, shows the first warning and returns the field to focus.
 */
#include "ScadInsDati.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TipiScadenza.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <limits>

namespace {

// The highest number a NUMERORATA column (small integer) holds.
constexpr int kMassimaRata = std::numeric_limits<qint16>::max();

// The conditions that pick a document's installments of one line: date,
// number, line and, for the supplier kinds, the supplier. An empty supplier
// code stands for a row without one (written as NULL). The parameters are,
// in order, date, number, line and, when given, the supplier code.
QString condizioniDocumento(bool fornitori, const QString &fornitore) {
    // Each %1 is replaced by db::kParametroTesto, the placeholder used for the text comparisons.
    QString sql = QStringLiteral("  DATADOCUMENTO=?\n"
                                 "  AND NUMERODOCUMENTO=%1\n"
                                 "  AND LINEADOCUMENTO=%1\n")
                      .arg(db::kParametroTesto);
    if (fornitori) {
        // An empty supplier code binds no parameter and matches rows whose CODICEPERSONA is NULL
        // or empty.
        if (fornitore.isEmpty()) sql += QStringLiteral("  AND (CODICEPERSONA IS NULL OR CODICEPERSONA='')\n");
        else sql += QStringLiteral("  AND CODICEPERSONA=%1\n").arg(db::kParametroTesto);
    }
    return sql;
}

// Returns the next free parameter index, which is 3, or 4 with a supplier code;
// primoValoreDocumento binds its extra condition there.
int impostaDocumento(db::Statement &q, bool fornitori, const QDate &data, const QString &numero, const QString &linea,
                     const QString &fornitore) {
    int i = 0;
    q.set(i++, data);
    // Texts are bound with apostrophes replaced, the same form the editor's testo stores.
    q.set(i++, formati::apiciInAccenti(numero));
    q.set(i++, formati::apiciInAccenti(linea));
    if (fornitori && !fornitore.isEmpty()) q.set(i++, formati::apiciInAccenti(fornitore));
    return i;
}

// A typed text that no stored column can hold (too long, or with characters
// the company database's character set lacks) is refused by the server
// while the parameters are converted: no row can match it.
bool valoreImpossibile(const db::DbError &e) {
    return e.testoTroncato() || e.testoNonConvertibile();
}

} // namespace

TScadInsDati::TScadInsDati(TDataModuleQuiralF &dm, int tipo) : dm_(dm), tipo_(tipo) {
    scadenze::Descrizione(tipo); // refuses a kind outside 0..3
}

const scadenze::DescrizioneTipo &TScadInsDati::descrizione() const { return scadenze::Descrizione(tipo_); }

// Every kind that is not a customer kind counts as a supplier kind.
bool TScadInsDati::Fornitori() const { return !descrizione().clienti; }

QStringList TScadInsDati::Linee() {
    // kNoLinea comes first; the names from LINEE follow in name order, and a name already in the
    // list, kNoLinea included, is not added again.
    QStringList linee{kNoLinea};
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT\n  NOME\nFROM\n  LINEE\nORDER BY\n  NOME"), false);
    q.execute();
    while (q.fetch()) {
        const QString nome = q.testo(0);
        if (!linee.contains(nome)) linee << nome;
    }
    q.close();
    tr.commit();
    return linee;
}

std::optional<DocumentoScadIns> TScadInsDati::LeggiDocumento(qint64 id) {
    // Document IDs are integers: a larger number names no row.
    if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max()) return std::nullopt;
    const bool fornitori = Fornitori();
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    db::Statement q(c, tr);
    // Supplier kinds also read CODICEFORNITORE as the fourth column, and only they fill
    // CodiceFornitore.
    q.prepare(QStringLiteral("SELECT\n  LINEA,\n  DATADOCUMENTO,\n  NDOCUMENTO%1\nFROM\n  %2\nWHERE\n  ID=?")
                  .arg(fornitori ? QStringLiteral(",\n  CODICEFORNITORE") : QString(), descrizione().tabellaDocumenti),
              false);
    q.set(0, id).execute();
    std::optional<DocumentoScadIns> documento;
    // Nothing is returned when no document has that ID.
    if (q.fetch()) {
        DocumentoScadIns d;
        d.Id = id;
        d.Linea = q.testo(0);
        d.DataDocumento = q.data(1);
        d.NumeroDocumento = q.testo(2);
        if (fornitori) d.CodiceFornitore = q.testo(3);
        documento = d;
    }
    q.close();
    tr.commit();
    return documento;
}

QString TScadInsDati::LineaScadenze(const DocumentoScadIns &documento) {
    // An empty document line maps to kNoLinea, the first entry of Linee.
    return documento.Linea.isEmpty() ? kNoLinea : documento.Linea;
}

// Selects selezione from the kind's table under the document conditions plus an optional extra
// condition, whose one parameter follows the document ones. Returns the first column of the first
// row, or nothing when there is no row or the server refuses a typed value.
std::optional<int> TScadInsDati::primoValoreDocumento(const QString &selezione, const QDate &data,
                                                      const QString &numero, const QString &linea,
                                                      const QString &fornitore, const QString &altraCondizione,
                                                      const QVariant &altroValore) {
    const bool fornitori = Fornitori();
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT\n  %1\nFROM\n  %2\nWHERE\n%3%4")
                  .arg(selezione, descrizione().tabella, condizioniDocumento(fornitori, fornitore), altraCondizione),
              false);
    const int i = impostaDocumento(q, fornitori, data, numero, linea, fornitore);
    if (!altraCondizione.isEmpty()) q.set(i, altroValore);
    try {
        q.execute();
    } catch (const db::DbError &e) {
        if (!valoreImpossibile(e)) throw;
        return std::nullopt;
    }
    std::optional<int> valore;
    if (q.fetch()) valore = q.intero(0);
    q.close();
    tr.commit();
    return valore;
}

int TScadInsDati::ProssimaRata(const QDate &data, const QString &numero, const QString &linea,
                               const QString &fornitore) {
    // MAX over no rows is NULL, so COALESCE gives 0+1 = 1 for a document without installments;
    // with installments 1..3 it gives 4. A refused value also yields 1 through value_or.
    return primoValoreDocumento(QStringLiteral("COALESCE(MAX(NUMERORATA),0)+1 AS NRATA"), data, numero, linea,
                                fornitore)
        .value_or(1);
}

bool TScadInsDati::EsisteScadenza(const QDate &data, const QString &numero, const QString &linea, int rata,
                                  const QString &fornitore) {
    // A number outside the small-integer range cannot be stored, so it counts as absent without a
    // query.
    if (rata < std::numeric_limits<qint16>::min() || rata > kMassimaRata) return false;
    // FIRST 1 limits the result to one row holding the constant 1, so a match gives a value and no
    // match gives nothing.
    return primoValoreDocumento(QStringLiteral("FIRST 1 1"), data, numero, linea, fornitore,
                                QStringLiteral("  AND NUMERORATA=?"), rata)
        .has_value();
}

// Only 1..32767 is accepted: "0", "-2", "40000" and "3a" are refused.
std::optional<int> TScadInsDati::LeggiNumeroRata(const QString &testo) {
    bool intero = false;
    const int rata = testo.trimmed().toInt(&intero, 10);
    if (!intero || rata < 1 || rata > kMassimaRata) return std::nullopt;
    return rata;
}

// The checks run in order: date given, date valid, number given, installment number given,
// installment number valid, then no existing installment with the same references. An empty line
// is allowed.
CampoScadIns TScadInsDati::ControllaOk(const RiferimentiScadIns &r) {
    Messaggi &messaggi = dm_.messaggi();
    if (r.DataDocumento.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("E' necessario impostare una data documento"));
        return CampoScadIns::DataDocumento;
    }
    const std::optional<QDate> data = formati::leggiData(r.DataDocumento);
    if (!data) {
        messaggi.avviso(QStringLiteral("E' necessario impostare una data documento valida"));
        return CampoScadIns::DataDocumento;
    }
    if (r.NumeroDocumento.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("E' necessario impostare un numero documento"));
        return CampoScadIns::NumeroDocumento;
    }
    if (r.NumeroRata.trimmed().isEmpty()) {
        messaggi.avviso(QStringLiteral("E' necessario impostare un numero rata"));
        return CampoScadIns::NumeroRata;
    }
    const std::optional<int> rata = LeggiNumeroRata(r.NumeroRata);
    if (!rata) {
        messaggi.avviso(QStringLiteral("E' necessario impostare una numero rata valido"));
        return CampoScadIns::NumeroRata;
    }
    try {
        if (EsisteScadenza(*data, r.NumeroDocumento, r.LineaDocumento, *rata,
                           Fornitori() ? r.CodiceFornitore : QString())) {
            messaggi.avviso(QStringLiteral("Attenzione: esiste già una scadenza con questi riferimenti"));
            return CampoScadIns::NumeroRata;
        }
    } catch (const db::DbError &e) {
        messaggi.errore(QStringLiteral("Errore interno durante il controllo dei riferimenti della scadenza:\r\n") +
                        e.messaggio());
        return CampoScadIns::NumeroRata;
    }
    // Nessuno means every check passed.
    return CampoScadIns::Nessuno;
}
