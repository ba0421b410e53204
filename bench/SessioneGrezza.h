#pragma once

// What the database is asked to do for an editing session over the
// customer installments, written by hand: the benchmarks set these raw
// statements beside the module's work.

#include "TabelleRate.h"

#include <QString>
#include <QStringList>

namespace bench {

// The columns the session copies, joined for a statement.
inline QString colonneSessione() {
    return rate::ColonneComuni(rate::Tabella::ScadCli, rate::Tabella::EditaSca).join(QStringLiteral(", "));
}

// The session's rows written back into SCADCLI: one MERGE with the session
// code as its only parameter.
inline QString mergeGrezzo() {
    QStringList set, valori;
    const QStringList tutte = rate::ColonneComuni(rate::Tabella::ScadCli, rate::Tabella::EditaSca);
    const QStringList identita{QStringLiteral("CODICEINTERNO"), QStringLiteral("DATADOCUMENTO"), QStringLiteral("NUMERODOCUMENTO"),
                               QStringLiteral("LINEADOCUMENTO"), QStringLiteral("NUMERORATA"), QStringLiteral("IDDOCUMENTO"),
                               QStringLiteral("CODICEPERSONA"), QStringLiteral("RIEMISSIONE")};
    for (const QString &c : tutte) {
        if (!identita.contains(c)) set << QStringLiteral("%1=B.%1").arg(c);
        valori << QStringLiteral("B.") + c;
    }
    return QStringLiteral("MERGE INTO SCADCLI A USING (SELECT * FROM EDITASCA WHERE CODICESESSIONE=?) B "
                          "ON A.CODICEINTERNO=B.CODICEINTERNO WHEN MATCHED THEN UPDATE SET %1 "
                          "WHEN NOT MATCHED THEN INSERT (%2) VALUES (%3)")
        .arg(set.join(QStringLiteral(", ")), tutte.join(QStringLiteral(", ")), valori.join(QStringLiteral(", ")));
}

// The session's rows locked in SCADCLI by a no-op update of each, as the
// session locks them; the session code is the only parameter.
inline QString bloccoGrezzo() {
    return QStringLiteral("UPDATE SCADCLI A SET A.CODICEINTERNO=A.CODICEINTERNO WHERE EXISTS(SELECT * "
                          "FROM EDITASCA B WHERE B.CODICESESSIONE=? AND B.CODICEINTERNO=A.CODICEINTERNO)");
}

} // namespace bench
