#pragma once

// A company ready for a RiBa file, on the shared test archive: its identity
// and RiBa parameters, bank 7 of ours (ABI 05034, CAB 20400, CIN K), the
// customers' fiscal data and bank coordinates, and helpers that put
// installments into SCADCLI or straight into an editing session.

#include "Archivio.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace test {

inline void preparaDittaRiba(ArchivioDitta &a) {
    const std::pair<const char *, const char *> parametri[] = {
        {"FTE_RagSocCedente", "ACME SRL"},      {"FTE_IndirizzoCedente", "Via Roma 1"},
        {"FTE_CapCedente", "20900"},            {"FTE_CittaCedente", "Monza"},
        {"FTE_ProvinciaCedente", "MB"},         {"FTE_PICedente", "01234567890"},
        {"RIBA_CodiceSIACliente", "A1B2C"},     {"RIBA_NomeSupporto", "SUPPORTO01"},
        {"RIBA_PosCinRecord14", "3"},           {"RIBA_SeparatoreDecimali", "2"},
    };
    int codice = 1000;
    for (const auto &[nome, valore] : parametri)
        a.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (?, ?, ?)"),
                 {++codice, QLatin1String(nome), QString::fromUtf8(valore)});
    a.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, CODICEBANCAABI, CODICESPORTELLOCAB, CODICECIN, "
                            "NSNUMCONTOCORRENTE, NSBANCA, EMISSIONERIBA) VALUES (7, 'Banca Nostra', '05034', '20400', 'K', "
                            "'000012345678', 1, 1)"));
    a.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, NSBANCA) VALUES (8, 'Banca senza ABI', 1)"));
    a.esegui(QStringLiteral("UPDATE CLIENTI SET PI='0987654321' || SUBSTRING(CODICE FROM 2 FOR 1), INDIRIZZO='Corso Italia 12', "
                            "CAP='23900', CITTA='Lecco', PROVINCIA='LC', DESCRIZIONEBANCA='Banca del Cliente', "
                            "CODICEBANCAABI='03069', CODICESPORTELLOCAB='01600'"));
}

// An installment of SCADCLI, a bill of our bank 7 unless told otherwise,
// paid by RiBa (payment type 1).
inline void scadenzaRiba(ArchivioDitta &a, int codice, const QString &persona, const QDate &scadenza,
                         const QString &importo, const QString &abi = QStringLiteral("03069"),
                         const QVariant &nsBanca = 7, const QVariant &intRaggr = {}) {
    a.esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                            "CODICEPERSONA, TOTALERATE, DATASCADENZA, IMPORTORATA, CODICEBANCAABI, CODICESPORTELLOCAB, "
                            "NCONTOCORRENTE, DESCRIZIONEBANCA, CODICENSBANCA, TIPODOC, EMESSARICHIESTAPAGAMENTO, PAGATO, "
                            "CODICEINTRAGGRUPP, RAGGRUPPATO, TIPOPAGAMENTO) VALUES (?, ?, ?, 'FT', 1, ?, 1, ?, ?, ?, '01600', "
                            "'CC1', 'Banca del Cliente', ?, 0, 0, 0, ?, ?, 1)"),
             {codice, QDate(2024, 1, 15), QString::number(codice), persona, scadenza, importo, abi, nsBanca, intRaggr,
              intRaggr.isNull() ? 0 : 1});
}

// A row of an editing session, as a session fill would copy it.
inline void rigaSessione(ArchivioDitta &a, qint64 sessione, int codice, int nriga, const QString &persona,
                         const QString &importo, const QString &abi = QStringLiteral("03069"),
                         const QVariant &intRaggr = {}) {
    a.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, NRIGA, DATADOCUMENTO, NUMERODOCUMENTO, "
                            "LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, IMPORTORATA, CODICEBANCAABI, "
                            "CODICESPORTELLOCAB, NCONTOCORRENTE, DESCRIZIONEBANCA, CODICENSBANCA, CODICEINTRAGGRUPP, "
                            "EMESSARICHIESTAPAGAMENTO, TIPOPAGAMENTO) VALUES (?, ?, ?, ?, ?, 'FT', 1, ?, ?, ?, ?, '01600', "
                            "'CC1', 'Banca del Cliente', 7, ?, 0, 1)"),
             {sessione, codice, nriga, QDate(2024, 1, 15), QString::number(codice), persona, QDate(2024, 2, 29), importo,
              abi, intRaggr});
}

} // namespace test
