#pragma once

#include "Centesimi.h"

#include <QDate>
#include <QString>
#include <vector>

// Master data decoded from the company database, and installments in memory.
// Dates are QDate: an invalid (null) date stands for "no date".

struct TCliente {
    QString Codice, RagSoc, PI, CF, Indirizzo, Citta;
    int CodiceBanca = 0;
    QString DescrizioneBanca, CodiceBancaABI, CodiceSportelloCAB, CodiceIBAN;
    int CodicePagamento = 0;
    QString CIN;
    QString Info10; // the alternate customer the bills are addressed to
    QString NContoCorrente;
    int NsBanca = 0;
};

struct TFornitore {
    QString Codice, RagSoc, PI, CF, Indirizzo, Citta;
    int CodiceBanca = 0;
    QString DescrizioneBanca, CodiceBancaABI, CodiceSportelloCAB, CodiceIBAN;
    int CodicePagamento = 0;
    QString CIN;
    QString NContoCorrente;
    int NsBanca = 0;
};

struct TBanca {
    int Codice = 0;
    QString Descrizione, CodiceBancaABI, CodiceSportelloCAB, Agenzia, CodiceCIN, NsNumContoCorrente;
};

struct TPagamento {
    int Codice = 0;
    QString Descrizione;
    qint16 TipoPagamento = 0;
    qint16 Decorrenza = -1; // 0 document date, 1 end of month, 2 given day
    qint16 GiornoDecorrenza = 0;
    bool RichiedeNContoCorrente = false;
    Centesimi ValoreMinimoRata;
    int NumeroRate = 0;
    int MeseEscluso1 = 0, MeseEscluso2 = 0, MeseEscluso3 = 0;
    int TipoEsclusione1 = 0, TipoEsclusione2 = 0, TipoEsclusione3 = 0;
    int GiornoPosticipo1 = 0, GiornoPosticipo2 = 0, GiornoPosticipo3 = 0;
    int DiffGGRata1DaDecorr = 0;
    int IntervalloMesiTraRate = 0;
    bool IvaSuPrimaRata = false;
    bool PrimaRataSoloIva = false;
    QString CondizioniPagamento, ModalitaPagamento;
};

struct TScadenza {
    qint16 NRata = 0;
    QDate DataScadenza;
    Centesimi Importo;
    int CodiceInterno = 0;
    int CodiceNsBanca = 0;
    bool EmessaRichPagamento = false;
    qint16 Pagato = 0;
    bool Contabilizzato = false;
    int ID_Contabilizzato = 0;
    bool Contabilizzato_Ins = false;
    int ID_Contabilizzato_Ins = 0;
    bool Contabilizzato_PagIns = false;
    int ID_Contabilizzato_PagIns = 0;
    QString Note;
    int ID_Giro_Effetto_A_Banca = 0;
};

using ArrayOfScadenze = std::vector<TScadenza>;

// The line of installments tied to no numbering line: grouping heads, and
// installments of documents without a line or entered without one.
inline const QString kNoLinea = QStringLiteral("NO LINEA");
