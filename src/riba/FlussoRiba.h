#pragma once

// The RiBa bank file in the fixed-length CBI layout ("formato SETIF"): the
// bills of one batch handed to our bank for collection. Pure: records in,
// lines and bytes out, no database and no clock (today is given).
//
// A file is one header record, the seven records 14, 20, 30, 40, 50, 51
// and 70 of every bill in batch order, and one trailer record. Every record
// is a line of exactly 120 characters; the file holds them in Windows-1252,
// each followed by carriage return and line feed.

#include "Centesimi.h"
#include "ParScadDati.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace riba {

// The length of every record.
constexpr int kLunghezzaRecord = 120;
// Records of one bill, and of the header and trailer together.
constexpr int kRecordPerRicevuta = 7;
constexpr int kRecordTestaCoda = 2;

// The company presenting the bills: the "FTE_..." parameters.
struct DittaRiba {
    QString RagSoc;    // "FTE_RagSocCedente"
    QString Indirizzo; // "FTE_IndirizzoCedente"
    QString Cap;       // "FTE_CapCedente"
    QString Citta;     // "FTE_CittaCedente"
    QString Provincia; // "FTE_ProvinciaCedente"
    QString PI;        // "FTE_PICedente"
    QString CF;        // "FTE_CFCedente"
    friend bool operator==(const DittaRiba &, const DittaRiba &) = default;
};

// Our bank, at which the bills are presented (a BANCHE row).
struct BancaRiba {
    int Codice = 0;
    QString Descrizione;
    QString ABI;   // CODICEBANCAABI
    QString CAB;   // CODICESPORTELLOCAB
    QString CIN;   // CODICECIN
    QString Conto; // NSNUMCONTOCORRENTE, our account number
    friend bool operator==(const BancaRiba &, const BancaRiba &) = default;
};

// One bill: an installment of the batch and its debtor.
struct RicevutaRiba {
    qint64 CodiceInterno = 0;
    QDate DataDocumento;
    QString NumeroDocumento;
    int NumeroRata = 0;
    QDate DataScadenza;
    Centesimi Importo; // IMPORTORATA, NULL as 0
    // The debtor's bank as the installment has it.
    QString ABI;              // CODICEBANCAABI
    QString CAB;              // CODICESPORTELLOCAB
    QString ContoCorrente;    // NCONTOCORRENTE
    QString DescrizioneBanca; // DESCRIZIONEBANCA
    QString Note;             // NOTE
    // Its state: what decides whether the bank can collect it.
    bool Pagato = false;      // PAGATO
    bool NotaCredito = false; // TIPODOC 1
    bool Emessa = false;      // EMESSARICHIESTAPAGAMENTO
    bool Riemissione = false; // RIEMISSIONE: issued again on purpose
    QString TipoPagamento;    // TIPOPAGAMENTO, empty when none
    bool TipoRiba = true;     // the payment type's rules say RiBa
    // The debtor: the installment's customer, or the alternate customer
    // when the company works with them; its CLIENTI row when there is one.
    QString CodiceDebitore;
    bool DebitoreTrovato = false;
    QString RagSoc, PI, PIEstera, CF, Indirizzo, Cap, Citta, Provincia;
    friend bool operator==(const RicevutaRiba &, const RicevutaRiba &) = default;
};

// The whole content of a file, for the preview and the writer.
struct FlussoRiba {
    QStringList righe;      // every record, in file order; empty with no bills
    int ricevute = 0;       // bills in the file
    Centesimi totale;       // their amounts summed, as the trailer holds it
};

// Every record of the batch. An empty batch gives no record at all (the
// preview is then empty and nothing can be written). Throws Errore, naming
// the document, for a bill the layout cannot hold: no due date, a negative
// amount, or one wider than its field; and for a text the file's code page
// cannot write.
FlussoRiba ComponiFlussoRiba(const TParametriRiba &parametri, const DittaRiba &ditta, const BancaRiba &banca,
                             const std::vector<RicevutaRiba> &ricevute, const QDate &oggi);

// The file's bytes: each line in Windows-1252 followed by CR LF. Throws
// Errore when a line is not exactly 120 characters long or holds a
// character the code page lacks: such a file is never written.
QByteArray ContenutoFileRiba(const QStringList &righe);

// A code as a zero-filled field of the file holds it: the blanks around it
// dropped, cut to 'larghezza', zeros on the left, and any blank inside it
// a zero ("3069" is "03069" in a field of 5).
QString CodiceRiempito(const QString &codice, int larghezza);

// An amount as the file holds it, 'larghezza' characters (13 in record 14,
// 15 in the trailer): two decimals after a comma, zeros on the left; then,
// by "RIBA_SeparatoreDecimali", 0 and 1 keep the comma, 2 leaves out the
// separator (the amount in cents, one more zero in front), 3 puts the
// chosen separator in its place. Nothing when the amount is negative or
// does not fit.
std::optional<QString> FormatoImportoRiba(Centesimi importo, int larghezza, const TParametriRiba &parametri);

} // namespace riba
