#pragma once

// Installments of the summary tests, written straight into SCADCLI or
// SCADFOR: the document, the amount as text with "." (exact), the due date,
// the party and the payment terms.

#include "Archivio.h"

#include <QDate>
#include <QString>

namespace test {

struct Rata {
    bool fornitori = false;
    QDate data{2024, 3, 5};
    QString numero = QStringLiteral("1");
    QString importo = QStringLiteral("100.00");
    QDate scadenza{2024, 4, 30};
    QString persona = QStringLiteral("C1");
    int pagamento = 1;
    QString linea = QStringLiteral("FT");
};

inline void rata(ArchivioDitta &a, const Rata &r) {
    const QString tabella = r.fornitori ? QStringLiteral("SCADFOR") : QStringLiteral("SCADCLI");
    const QString generatore =
        r.fornitori ? QStringLiteral("CODICEINTERNOSCADFORCOUNTER") : QStringLiteral("CODICEINTERNOSCADCLICOUNTER");
    a.esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                            "CODICEPERSONA, IMPORTORATA, DATASCADENZA, CODICEPAGAMENTO) "
                            "VALUES (GEN_ID(%2,1), ?, ?, ?, 1, ?, CAST(? AS NUMERIC(15,2)), ?, ?)")
                 .arg(tabella, generatore),
             {r.data, r.numero, r.linea, r.persona, r.importo, r.scadenza, r.pagamento});
}

// An invoice of the register for the installment's document.
inline int fatturaDi(ArchivioDitta &a, const Rata &r, const QString &totale, const QString &ritenuta = {}) {
    Fattura f;
    f.carico = r.fornitori;
    f.linea = r.linea;
    f.data = r.data;
    f.numero = r.numero;
    f.persona = r.persona;
    f.totaleDocumento = totale;
    f.ritAcc = ritenuta;
    return a.fattura(f);
}

} // namespace test
