#pragma once

// For the editor's tests: a new installment as the schedule window creates
// it, on the session's main transaction, committed retaining. The
// references are those of one document of 15/03/2024, line "FT", number
// "12345678901234567/AB" (as long as the column allows), installment 2,
// document ID 41; 'persona' may be empty (NULL); 'altre' names more columns
// set in the same statement, with their 'valori'.

#include "DMQuiralF.h"
#include "TabX.h"
#include "TipiScadenza.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDate>
#include <QString>
#include <QVariantList>

namespace test {

inline const QString kNumeroDocumentoLungo = QStringLiteral("12345678901234567/AB");

inline QString nuovaRigaDiSessione(TDataModuleQuiralF &dm, int tipo, const QString &persona,
                                   const QString &altre = {}, const QVariantList &valori = {}) {
    const scadenze::DescrizioneTipo &d = scadenze::Descrizione(tipo);
    db::Connection &c = dm.TabX().IBDatabase1;
    db::Transaction &tr = dm.TabX().IBTransaction1;
    if (!tr.active()) tr.start();
    qint64 codice = 0;
    {
        db::Statement g(c, tr);
        g.prepare(QStringLiteral("SELECT GEN_ID(%1,1) FROM RDB$DATABASE").arg(d.generatore), false);
        g.execute();
        g.fetch();
        codice = g.intero64(0);
    }
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                             "NUMERORATA, IDDOCUMENTO, CODICEPERSONA%2) VALUES (?, ?, ?, 'FT', 2, 41, ?%3)")
                  .arg(d.tabella, altre.isEmpty() ? QString() : QStringLiteral(", ") + altre,
                       QStringLiteral(", ?").repeated(static_cast<int>(valori.size()))),
              false);
    q.set(0, codice).set(1, QDate(2024, 3, 15)).set(2, kNumeroDocumentoLungo);
    if (persona.isEmpty())
        q.setNull(3);
    else
        q.set(3, persona);
    for (int i = 0; i < valori.size(); ++i) q.set(i + 4, valori[i]);
    q.execute();
    tr.commitRetaining();
    return QString::number(codice);
}

} // namespace test
