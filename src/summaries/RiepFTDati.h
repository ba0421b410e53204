#pragma once

// The invoice summary of a line of type "FT": its filter and checks, the
// document types of the line, the rows of the invoices of the period
// (credit notes negative) in the print tables ST_RIEPFT_T / ST_RIEPFT_R,
// and the mail's subject and body.

#include "Centesimi.h"
#include "Riepiloghi.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class TTabXForm;

namespace db {
class Connection;
}

namespace riepiloghi {

struct TRiepFTFiltro {
    QString Linea;
    int Anno = 0;
    int Mese = 0;
    QString GiornoInizio; // as typed
    QString GiornoFine;
    QStringList TipiDocumento;

    QDate DataInizio() const; // invalid when the day is not one of the month
    QDate DataFine() const;
};

// The checks in their order; throws EAvviso with the first failing one.
void ControllaFiltro(const TRiepFTFiltro &filtro);

// A document type of the line, ticked when it is the line's default for
// batch generation.
struct TTipoDocumentoLinea {
    QString Tipo;
    bool Riepilogativo = false;
};
std::vector<TTipoDocumentoLinea> TipiDocumentoLinea(db::Connection &ditta, const QString &linea);

// What the mail's body reports of the documents of the period.
struct TTotaliDocumenti {
    QString PrimoDocumento, UltimoDocumento;
    qint64 Documenti = 0;
    Centesimi Totale;
};
QString CorpoMail(const QString &intestazione, const TTotaliDocumenti &totali);
QString OggettoMailFT(const QString &intestazione, const TRiepFTFiltro &filtro);
// "FT" or "Corr", the month as two digits, ".pdf", in the folder.
QString FilePdfRiepilogo(const QString &cartella, Tipo tipo, int mese);

// The print tables of the invoice summary.
std::vector<TTabellaStampa> TabelleStampaFT();

// The print object: the rows of a checked filter written into the print
// tables under the print session code, in one committed transaction
// (db::DbError propagates); the totals of the same documents.
class TRiepFTStampa {
public:
    explicit TRiepFTStampa(db::Connection &ditta) : ditta_(ditta) {}
    TTotaliDocumenti Popola(qint64 codiceSessione, const TRiepFTFiltro &filtro, const TSlotRiepilogo &slot);

private:
    db::Connection &ditta_;
};

} // namespace riepiloghi
