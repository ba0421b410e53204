#pragma once

// The records of the general ledger as the accounting data module hands them
// around, and the small enumerations of the module with their texts.
//
// Fields carrying a database column are named after it. Amounts are exact
// cents; rates and percentages are kept as the database keeps them
// (NUMERIC(9,4)), in ten-thousandths of a point. A null QDate stands for
// "no date" and an empty text for "no value": the writer stores both as
// NULL.

#include "Centesimi.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// A rate or a percentage in ten-thousandths of a point: 22% is 220000.
using Percentuale = qint64;
constexpr Percentuale kUnPercento = 10000;

// Whose entry or causale it is: a customer's, a supplier's or neither.
enum class TTipoSoggetto : quint8 { Cliente = 0, Fornitore = 1, Nessuno = 2 };

// One of the seven predefined rows of a causale: account, side ("D" debit,
// "A" credit) and amount code (see the causale expansions).
struct TRigaCausale {
    QString CONTO;
    QString DA;
    qint16 TIPOIMPORTO = 0;
};

// One row of CAUSALI, the accounting causale. Flags are true exactly when
// the column holds 1.
struct TCausale {
    QString CODICE;
    QString DESCRIZIONE;
    qint16 TIPOMOVIMENTO = 0;
    QString TIPOREGISTROIVA;
    qint16 NREGISTROIVA = 0;
    bool NUMEROPROTOCOLLO = false;
    bool DIVISA = false;
    bool CODICEPAGAMENTO = false;
    bool DATADOCUMENTO = false;
    bool NUMERODOCUMENTO = false;
    bool NUMEROFATTURA = false;
    // Customer when CLIENTE is 1, else supplier when FORNITORE is 1.
    TTipoSoggetto TipoSoggetto = TTipoSoggetto::Nessuno;
    QString IVAAUTOMAZIONI; // the VAT code of the causale's VAT lines
    QString DACLIFOR;       // side of the customer's or supplier's own line
    bool DESCRIZIONEAGGIUNTIVA = false;
    bool CONTROLLOIMPORTI = false;
    bool IMPONIBILE = false;
    // Row n (1 to 7) is Righe[n - 1]: columns CONTOn, DAn, TIPOIMPORTOn.
    std::array<TRigaCausale, 7> Righe{};
    // 0 none; 1 or 2: the subject's habitual counterpart is moved with the
    // second amount or with the total.
    qint16 MOVIMENTACPARTITA = 0;
    QString DESCRIZIONESINTETICA;
    bool CLIFORMOVPRINCIPALE = false; // the subject's own account is the first line
    QString PULSANTESCADENZARIO;
    bool AUTOCOMPDESCRSINT = false;
    bool AUTOCOMPNUMDOC = false;
    QString AUTOCOMPSEPNUMDATA;
    bool AUTOCOMPDATADOC = false;
};

// The head of one journal entry (a row of PNOTA).
struct TPNota {
    QDate DATAREGISTRAZIONE;
    int NREGISTRAZIONE = 0; // 0: the writer takes the day's next number
    QString ESERCIZIO;
    QString CAUSALE;
    // Feeds DESCRIZIONESUPPLEMENTARE (its first 30 characters) and NOTE (whole).
    QString Descrizione;
    QString NDOCUMENTO;
    QDate DATADOCUMENTO;
    QString LINEADOCUMENTO;
    int IDDOCUMENTO = 0;
    QString TIPOREGISTROIVA;
    qint16 NREGISTROIVA = 0;
    int NPROTOCOLLO = 0;
    QString CODICECLIENTE;
    QString CODICEFORNITORE;
    Centesimi IMPORTO;
    Centesimi IMPONIBILE;
    qint16 DIVISA = 0;
    double CAMBIO = 0; // an exchange rate, not an amount
    int PAGAMENTO = 0;
    int NRIGABOLLATO = 0;
    int CODICEINTERNO = 0; // 0: the writer draws it from PNOTACODICEINTERNO
    TTipoSoggetto FLAGCLIFOR = TTipoSoggetto::Nessuno;
    QString NUMEROPARTITA;
    int ANNOCOMPLIQIVA = 0; // VAT settlement year, written as four digits
    int MESECOMPLIQIVA = 0; // VAT settlement month, written as two digits
};

// One journal line (a row of PNOTAMOV). A line with a VAT code is a VAT
// line: it moves IMPOSTA; any other line moves IMPORTOTOTALE.
struct TPNotaMov {
    QString CONTO;
    QString DescrizioneConto; // for display, not written
    QString DAREAVERE;        // "D" debit, "A" credit
    Centesimi IMPONIBILE;
    QString CODICEIVA;
    QString DescrizioneIva;   // for display, not written
    Percentuale AliquotaIva = 0; // for computation, not written
    Centesimi IMPOSTA;
    Centesimi IMPORTOTOTALE;
    QString DESCRIZIONESUPPLEMENTARE;
};

using TMovimenti = std::vector<TPNotaMov>;

// One complete entry: its head and its lines, in order.
struct TRegistrazione {
    TPNota PNota;
    TMovimenti Movimenti;
};

// Running totals of one account.
struct TProgrPConti {
    QString CONTO;
    Centesimi TotaleDare;
    Centesimi TotaleAvere;
    Centesimi SaldoDare;  // debit minus credit when positive, else 0
    Centesimi SaldoAvere; // credit minus debit when positive, else 0
};

// An account's ledger, for the suite's accounting programs: declared with
// its reset, never filled by this module.
struct TPartitario_Riga {
    QDate DATAREGISTRAZIONE;
    int NREGISTRAZIONE = 0;
    QString Descrizione;
    Centesimi Dare;
    Centesimi Avere;
};

struct TPartitario {
    QString CONTO;
    TTipoSoggetto TipoSoggetto = TTipoSoggetto::Nessuno;
    Centesimi SaldoInizialeDare;
    Centesimi SaldoInizialeAvere;
    Centesimi TotaleDare;
    Centesimi TotaleAvere;
    Centesimi Saldo;
    std::vector<TPartitario_Riga> Righe;
};

// The squaring of an entry's lines (debit counts positive, credit negative).
struct TQuadratura {
    Centesimi ImportoMovimenti; // plain lines
    Centesimi ImportoIva;       // VAT of the VAT lines that carry an account
    Centesimi Differenza;       // the sum of the two: zero when the entry balances
    QString Segno;              // the side that closes the difference: "A" above zero, "D" below, empty at zero
    Centesimi TotaleIva;        // taxable plus VAT of every VAT line
};

// An account's balance over a period, as CalcolaSaldo reports it.
struct TSaldoConto {
    TProgrPConti Progressivi;
    QDate Dal, Al; // the period the totals cover, both included
    Centesimi Importo;
    QString Segno; // "D", "A", or empty for a zero balance
};

// ---- Enumerations and their texts

// Level of an account in the chart: mastro (stored TIPO 1), conto (2),
// sottoconto (3), or any.
enum class TTipoConto { Mastro = 0, Conto = 1, Sottoconto = 2, Qualsiasi = 3 };
int TipoContoToInt(TTipoConto tipo); // 1, 2, 3; -1 for any
TTipoConto IntToTipoConto(int tipo); // anything but 1, 2, 3 is any

// Nature of an account: "CO", "EC", "ER", "PA", "PP" and their labels
// ("PA - Patrimoniale Attivo"); an unknown value gives an empty text.
QString DecodificaNatConto(const QString &codice);
QString CodificaNatConto(const QString &etichetta);

// VAT settlement period: monthly "M", quarterly "T", none "".
enum class TTipoLiqIva { Nessuna = 0, Mensile = 1, Trimestrale = 2 };
QString TipoLiqIvaToStr(TTipoLiqIva tipo);
TTipoLiqIva StrToTipoLiqIva(const QString &testo);

// Kinds of printout with a heading of their own.
enum class TTipoIntestazioneStampa {
    Nessuna = 0,
    RegistriIva = 1,
    Bilanci = 2,
    LibroGiornale = 3,
    LiquidazioneIva = 4,
    Partitari = 5,
    IvaAnnuale = 6
};
QString TipoIntestazioneStampaToStr(TTipoIntestazioneStampa tipo); // "REGISTRI IVA" ...; "" for none
TTipoIntestazioneStampa StrToTipoIntestazioneStampa(const QString &testo);
