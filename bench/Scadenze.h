#pragma once

// Data and measures the list benchmarks share: a company database kept
// between runs or made for one, a table of installments filled with
// believable values, its row count, and the process's memory.

#include "Comune.h"

#include <Connection.h>
#include <Schema.h>
#include <Statement.h>
#include <Transaction.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace bench {

// Resident memory of the process, in MiB.
inline double rss() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Attaches to the company database named by QUIRAL_BENCH_ARCHIVIO, made
// from the schema when missing, so that it is kept between runs; without
// the variable, to one made in 'temporanea' and removed with it. Gives its
// path.
inline QString apriArchivioDitta(db::Connection &c, const QTemporaryDir &temporanea, const QString &password) {
    QString percorso = qEnvironmentVariable("QUIRAL_BENCH_ARCHIVIO");
    if (percorso.isEmpty()) percorso = temporanea.path() + QStringLiteral("/archivio.fdb");
    if (QFileInfo::exists(percorso)) {
        c.attach(percorso, QStringLiteral("SYSDBA"), password);
    } else {
        c.create(percorso, QStringLiteral("SYSDBA"), password);
        db::applicaScript(c, db::schemaDitta());
    }
    return percorso;
}

// The rows of a table (the name is one of the benchmark's own constants).
inline qint64 contaRighe(db::Connection &c, const QString &tabella) {
    return conta(c, QStringLiteral("SELECT COUNT(*) FROM ") + tabella, {}, kTransazionePredefinita);
}

// Fills an installment table up to 'righe' rows with believable values
// (three installments per document, 5,000 customers, ten years of dates),
// in steps of a hundred thousand. Rows already there are kept, so a kept
// database is filled once.
inline void riempiScadenze(db::Connection &c, const QString &tabella, qint64 righe) {
    const QString sql = QStringLiteral(
        "EXECUTE BLOCK (DA INTEGER = ?, A INTEGER = ?) AS DECLARE I INTEGER; BEGIN I = DA; WHILE (I < A) DO BEGIN "
        "INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, "
        "TOTALERATE, DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, IMPORTORATA, IMPORTODOCUMENTO, DESCRIZIONEBANCA, "
        "CODICEBANCAABI, CODICESPORTELLOCAB, PAGATO, TIPODOC) VALUES (:I + 1, DATEADD(MOD(:I / 3, 3650) DAY TO DATE "
        "'2015-01-01'), 'FT' || (:I / 3), 'NO LINEA', MOD(:I, 3) + 1, 'C' || LPAD(MOD(:I, 5000), 5, '0'), 3, "
        "DATEADD(MOD(:I / 3, 3650) + 30 * (MOD(:I, 3) + 1) DAY TO DATE '2015-01-01'), 1, 2, 100 + MOD(:I, 1000) / 7.0, "
        "300 + MOD(:I, 3000), 'BANCA POPOLARE DI ESEMPIO AG. ' || MOD(:I, 40), '05034', '11701', MOD(:I, 4), 0); "
        "I = I + 1; END END").arg(tabella);
    for (qint64 da = contaRighe(c, tabella); da < righe; da += 100000) {
        db::Transaction tr(c);
        db::Statement q(c, tr);
        q.prepare(sql, false);
        q.set(0, da).set(1, std::min<qint64>(righe, da + 100000)).execute();
        tr.commit();
        std::fprintf(stderr, "\r%s: %lld righe", tabella.toUtf8().constData(),
                     static_cast<long long>(std::min<qint64>(righe, da + 100000)));
    }
    std::fprintf(stderr, "\n");
}

} // namespace bench
