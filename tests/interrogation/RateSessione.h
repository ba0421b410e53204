#pragma once

// For the tests of editing sessions and history snapshots: installments
// with every column set, interrogation definitions written straight into
// their table, and the rows of a table read back as text.

#include "Archivio.h"
#include "Avanzamento.h"
#include "SessioneEdita.h"
#include "StampaQt.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace test {

// One installment of SCADCLI (customers) or SCADFOR (suppliers) with every
// column the two tables share set to a value of its own, so that a copy
// that misses or mixes up a column shows.
inline void rataCompleta(ArchivioDitta &a, bool clienti, int codice, const QDate &scadenza, const QString &persona,
                         const QVariantMap &altre = {}) {
    QVariantMap v{
        {QStringLiteral("CODICEINTERNO"), codice},
        {QStringLiteral("DATADOCUMENTO"), QDate(2024, 1, 10)},
        {QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("F%1").arg(codice)},
        {QStringLiteral("LINEADOCUMENTO"), QStringLiteral("FT")},
        {QStringLiteral("NUMERORATA"), 1},
        {QStringLiteral("IDDOCUMENTO"), 900 + codice},
        {QStringLiteral("CODICEPERSONA"), persona},
        {QStringLiteral("TOTALERATE"), 3},
        {QStringLiteral("DATASCADENZA"), scadenza},
        {QStringLiteral("CODICEPAGAMENTO"), 1},
        {QStringLiteral("TIPOPAGAMENTO"), 1},
        {QStringLiteral("IMPORTORATA"), QStringLiteral("%1.25").arg(100 + codice)},
        {QStringLiteral("IMPORTODOCUMENTO"), QStringLiteral("1220.00")},
        {QStringLiteral("CODICEBANCAAPPOGGIO"), 7},
        {QStringLiteral("DESCRIZIONEBANCA"), QStringLiteral("Banca di Forlì")},
        {QStringLiteral("CODICEBANCAABI"), QStringLiteral("05428")},
        {QStringLiteral("CODICESPORTELLOCAB"), QStringLiteral("11101")},
        {QStringLiteral("NCONTOCORRENTE"), QStringLiteral("000012345678")},
        {QStringLiteral("NOTE"), QStringLiteral("nota della rata %1").arg(codice)},
        {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 0},
        {QStringLiteral("PAGATO"), 0},
        {QStringLiteral("CODICENSBANCA"), 5},
        {QStringLiteral("CONTABILIZZATO"), 0},
        {QStringLiteral("RIEMISSIONE"), 1},
        {QStringLiteral("TIPODOC"), 0},
        {QStringLiteral("RAGGRUPPATO"), 0},
        {QStringLiteral("CIN"), QStringLiteral("X")},
        {QStringLiteral("CODICEIBAN"), QStringLiteral("IT60X0542811101000000123456")},
        {QStringLiteral("CONTABILIZZATO_INS"), 0},
        {QStringLiteral("CONTABILIZZATO_PAGINS"), 0},
        {QStringLiteral("ID_CONTABILIZZATO"), 300 + codice},
        {QStringLiteral("ID_CONTABILIZZATO_INS"), 400 + codice},
        {QStringLiteral("ID_CONTABILIZZATO_PAGINS"), 500 + codice},
    };
    if (clienti) {
        v.insert(QStringLiteral("CODICEPERSONAALTERNATIVO"), QStringLiteral("C2"));
        v.insert(QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), 600 + codice);
    }
    for (auto it = altre.cbegin(); it != altre.cend(); ++it) v.insert(it.key(), it.value());
    QStringList colonne, segni;
    QVariantList valori;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        colonne << it.key();
        segni << QStringLiteral("?");
        valori << it.value();
    }
    a.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(clienti ? QStringLiteral("SCADCLI") : QStringLiteral("SCADFOR"), colonne.join(QLatin1Char(',')),
                      segni.join(QLatin1Char(','))),
             valori);
}

// A definition of INTSCAC / INTSCAF with the title and the columns given
// (every other NULL, as "Nuovo" leaves it).
inline void definizione(ArchivioDitta &a, bool clienti, int id, const QString &titolo, const QVariantMap &colonne = {}) {
    QStringList nomi{QStringLiteral("ID"), QStringLiteral("TITOLO")};
    QStringList segni{QStringLiteral("?"), QStringLiteral("?")};
    QVariantList valori{id, titolo};
    for (auto it = colonne.cbegin(); it != colonne.cend(); ++it) {
        nomi << it.key();
        segni << QStringLiteral("?");
        valori << it.value();
    }
    a.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(clienti ? QStringLiteral("INTSCAC") : QStringLiteral("INTSCAF"), nomi.join(QLatin1Char(',')),
                      segni.join(QLatin1Char(','))),
             valori);
}

// Every row a statement returns, each as "COLUMN=value" texts (NULL as
// "<NULL>"), the columns named in 'senza' left out.
inline std::vector<QStringList> righe(ArchivioDitta &a, const QString &sql, const QVariantList &parametri = {},
                                      const QStringList &senza = {}) {
    db::Transaction tr(a.ditta());
    db::Statement q(a.ditta(), tr);
    q.prepare(sql, false);
    for (int i = 0; i < parametri.size(); ++i) q.set(i, parametri[i]);
    q.execute();
    std::vector<QStringList> tutte;
    while (q.fetch()) {
        QStringList r;
        for (int i = 0; i < q.numeroColonne(); ++i)
            if (!senza.contains(q.nomeColonna(i)))
                r << q.nomeColonna(i) + QLatin1Char('=') + (q.isNull(i) ? QStringLiteral("<NULL>") : q.testo(i));
        tutte.push_back(r);
    }
    q.close();
    return tutte;
}

// The values of one column over the rows of a statement, as text.
inline QStringList colonna(ArchivioDitta &a, const QString &sql, const QVariantList &parametri = {}) {
    QStringList valori;
    for (const QStringList &r : righe(a, sql, parametri)) valori << r.value(0).section(QLatin1Char('='), 1);
    return valori;
}

// An editing session of the window 's' opened on interrogation 'id', the
// opening's question answered Yes and the messages of the opening cleared.
// Throws with those messages when it does not open.
inline std::unique_ptr<TSessioneEditaScad> ApriSessione(Sessione &s, Avanzamento &avanzamento, qint64 id = 1,
                                                        int tipo = 0, bool storico = false) {
    auto sessione = std::make_unique<TSessioneEditaScad>(*s.dm, tipo, storico);
    s.messaggi.rispondi(true);
    if (!sessione->Apri(id, avanzamento))
        throw std::runtime_error(s.messaggi.testi().join(QLatin1Char('\n')).toStdString());
    s.messaggi.svuota();
    return sessione;
}

} // namespace test
