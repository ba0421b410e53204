#pragma once

// The database work of the insertion dialog of a new installment, without
// widgets: the list of numbering lines, the document attached by its ID,
// the installment number proposed for it and the checks of "Ok". Every
// read runs in a short read-only, read-committed transaction of its own, so
// it sees whatever other users committed up to that moment.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TDataModuleQuiralF;

namespace scadenze {
struct DescrizioneTipo;
}

// The row of the kind's document table (FATTURE, FATTURECAR, ORDC, ORDF)
// that an installment is attached to.
struct DocumentoScadIns {
    qint64 Id = 0;
    QString Linea;           // LINEA; empty when the document has none
    QDate DataDocumento;     // invalid when not set
    QString NumeroDocumento; // NDOCUMENTO
    QString CodiceFornitore; // CODICEFORNITORE, supplier kinds only
};

// The references of the new installment as typed in the dialog.
struct RiferimentiScadIns {
    QString DataDocumento; // "dd/mm/yyyy"
    QString NumeroDocumento;
    QString LineaDocumento; // the selected line ("NO LINEA" included)
    QString NumeroRata;
    QString CodiceFornitore; // supplier kinds; ignored for the customer kinds
};

// The field a refusal of "Ok" points the user at.
enum class CampoScadIns { Nessuno, DataDocumento, NumeroDocumento, NumeroRata };

class TScadInsDati {
public:
    // 'tipo' is the installment kind 0..3; throws Errore for any other.
    TScadInsDati(TDataModuleQuiralF &dm, int tipo);

    int Tipo() const { return tipo_; }
    // Kinds 1 and 3: the installments belong to a supplier.
    bool Fornitori() const;

    // "NO LINEA" first, then every NOME of LINEE in order.
    QStringList Linee();

    // The document with that ID in the kind's document table; nothing when
    // there is no such row.
    std::optional<DocumentoScadIns> LeggiDocumento(qint64 id);

    // The line the installments of a document are stored under: its own
    // line, or "NO LINEA" when it has none.
    static QString LineaScadenze(const DocumentoScadIns &documento);

    // The installment number proposed for a document: the highest
    // NUMERORATA plus 1 among the rows of the kind's table with that date,
    // number and exactly that line (and, for the supplier kinds, that
    // supplier); 1 when there is none.
    int ProssimaRata(const QDate &data, const QString &numero, const QString &linea, const QString &fornitore);

    // True when the kind's table already holds an installment with these
    // references. A text longer than its column matches nothing.
    bool EsisteScadenza(const QDate &data, const QString &numero, const QString &linea, int rata,
                        const QString &fornitore);

    // The installment number as typed, when it is a whole number that an
    // installment can carry (1 to 32767).
    static std::optional<int> LeggiNumeroRata(const QString &testo);

    // The checks of "Ok", in order. A refusal is told to the user (warning,
    // or error for a database failure) and names the field to go back to;
    // Nessuno when the references are accepted.
    CampoScadIns ControllaOk(const RiferimentiScadIns &riferimenti);

private:
    const scadenze::DescrizioneTipo &descrizione() const;
    // The first column of the first row that 'selezione' (what stands
    // before FROM) gives over the document's installments, narrowed further
    // by 'altraCondizione' with 'altroValore'; nothing when there is no row
    // or a typed text no stored column can hold.
    std::optional<int> primoValoreDocumento(const QString &selezione, const QDate &data, const QString &numero,
                                            const QString &linea, const QString &fornitore,
                                            const QString &altraCondizione = {}, const QVariant &altroValore = {});

    TDataModuleQuiralF &dm_;
    int tipo_;
};
