#include "DMDocF.h"

#include "Errore.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace {

// Percentages (discounts, VAT rates) are NUMERIC(9,4): kept exact as
// ten-thousandths of a percent. The column's value read as a double is
// its scaled integer divided by 10^4, which rounding to the nearest
// integer gives back exactly.
constexpr qint64 kScalaPercentuale = 10'000;
qint64 percentuale(const db::Statement &q, int i) { return std::llround(q.reale(i) * kScalaPercentuale); }

// The overall discount of an invoice has up to ten decimals (the second
// percentage applies to what the first leaves): it is kept exact in units
// of 10^-10 percent, in which 100 percent is kScalaSconto.
constexpr qint64 kScalaSconto = 1'000'000'000'000;

struct GruppoIva {
    int codice = 0;
    bool conAliquota = false;
    qint64 aliquota = 0; // ten-thousandths of a percent
    QString descrizioneRidotta;
    Centesimi imponibile; // sum of the lines' amounts
};

} // namespace

// One parameter of the totals update: kept apart from the statement so that
// a failing update can be written out with its values.
struct TDataModuleDocF::Valore {
    enum class Tipo { Nullo, Intero, Importo, Testo } tipo = Tipo::Nullo;
    qint64 numero = 0; // the integer, or the decimal in hundredths
    QString testo;

    static Valore nullo() { return {}; }
    static Valore intero(qint64 n) { return {Tipo::Intero, n, {}}; }
    static Valore importo(Centesimi v) { return {Tipo::Importo, v.valore(), {}}; }
    // A decimal of two places that is not money (a rate), in hundredths.
    static Valore centesimi(qint64 v) { return {Tipo::Importo, v, {}}; }
    static Valore diTesto(const QString &t) { return {Tipo::Testo, 0, t}; }

    void lega(db::Statement &q, int i) const {
        switch (tipo) {
        case Tipo::Nullo: q.setNull(i); break;
        case Tipo::Intero: q.set(i, numero); break;
        case Tipo::Importo: q.set(i, Centesimi(numero)); break;
        case Tipo::Testo: q.set(i, testo); break;
        }
    }

    // As written in the diagnostic file: amounts with "." and two decimals.
    QString comeTesto() const {
        switch (tipo) {
        case Tipo::Nullo: return QStringLiteral("NULL");
        case Tipo::Intero: return QString::number(numero);
        case Tipo::Importo: {
            const qint64 assoluto = numero < 0 ? -numero : numero;
            return QStringLiteral("%1%2.%3")
                .arg(numero < 0 ? QStringLiteral("-") : QString())
                .arg(assoluto / 100)
                .arg(assoluto % 100, 2, 10, QLatin1Char('0'));
        }
        case Tipo::Testo: return QLatin1Char('\'') + testo + QLatin1Char('\'');
        }
        return {};
    }
};

TDataModuleDocF::TDataModuleDocF(TTabXForm &sessione, Messaggi &messaggi, db::Transaction *transazione)
    : sessione_(sessione), messaggi_(messaggi), transazione_(transazione ? *transazione : sessione.IBTransaction1) {}

TDataModuleDocF::~TDataModuleDocF() = default;

db::Statement &TDataModuleDocF::preparata(std::unique_ptr<db::Statement> &statement, const QString &sql) {
    if (!statement) {
        auto nuovo = std::make_unique<db::Statement>(sessione_.IBDatabase1, transazione_);
        nuovo->prepare(sql, false);
        statement = std::move(nuovo);
    }
    return *statement;
}

Centesimi TDataModuleDocF::CalcolaSpeseBancarie(int codicePagamento) {
    db::Statement &q = preparata(spese_, QStringLiteral("SELECT COALESCE(NUMERORATE,0)*COALESCE(SPESEBANCARIE,0) AS TOT_SPESE\n"
                                                        "FROM PAGAMENT\n"
                                                        "WHERE CODICE=?"));
    q.set(0, codicePagamento).execute();
    const Centesimi spese = q.fetch() ? q.centesimi(0) : Centesimi();
    q.close();
    return spese;
}

QString TDataModuleDocF::PercorsoErroreSql() const {
    QString cartella = sessione_.GetV(QStringLiteral("TabTempDir"));
    if (cartella.isEmpty()) cartella = QDir::tempPath();
    return QDir(cartella).filePath(QStringLiteral("errore.sql"));
}

void TDataModuleDocF::salvaErroreSql(const QString &sql, const std::vector<Valore> &valori) const {
    QString testo = sql + QStringLiteral("\n\n-- Valori dei parametri, nell'ordine:\n");
    for (size_t i = 0; i < valori.size(); ++i)
        testo += QStringLiteral("-- %1: %2\n").arg(i + 1).arg(valori[i].comeTesto());
    QSaveFile f(PercorsoErroreSql());
    // The diagnosis is a help, not part of the outcome: a folder that cannot
    // be written leaves the message alone.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(testo.toUtf8());
    f.commit();
}

bool TDataModuleDocF::CalcolaImportiTotaliFattura(int idFattura, bool commit) {
    return ricalcola(idFattura, commit, std::nullopt, nullptr);
}

bool TDataModuleDocF::CalcolaImportiTotaliFattura(int idFattura, bool commit, Centesimi speseBancarie,
                                                  TotaliFattura &totali) {
    return ricalcola(idFattura, commit, speseBancarie, &totali);
}

bool TDataModuleDocF::ricalcola(int idFattura, bool commit, const std::optional<Centesimi> &nuoveSpese,
                                TotaliFattura *totali) {
    const QString kMessaggio = QStringLiteral("Errore interno durante il calcolo degli imponibili e delle imposte");

    auto fallita = [&](const QString &testo) {
        if (commit) {
            try {
                transazione_.rollbackRetaining();
            } catch (const db::DbError &) {
            }
        }
        messaggi_.errore(testo);
        return false;
    };

    qint64 percSconto = 0, sconto2 = 0;
    Centesimi speseBancarie, speseTrasporto, speseImballo, ritAcc, enasarco, articolo15A, articolo15B, arrotondamento;
    std::vector<GruppoIva> gruppi;
    try {
        db::Statement &f = preparata(fattura_, QStringLiteral("SELECT PERCSCONTO, SCONTO2, SPESEBANCARIE, SPESETRASPORTO, "
                                                             "SPESEIMBALLO,\n"
                                                             "  RITACC, ENASARCO, ARTICOLO15A, ARTICOLO15B, ARROTONDAMENTO\n"
                                                             "FROM FATTURE\n"
                                                             "WHERE ID=?"));
        f.set(0, idFattura).execute();
        if (!f.fetch()) {
            f.close();
            return fallita(kMessaggio + QStringLiteral("\r\nDocumento con ID %1 non trovato").arg(idFattura));
        }
        percSconto = percentuale(f, 0);
        sconto2 = percentuale(f, 1);
        speseBancarie = nuoveSpese ? *nuoveSpese : f.centesimi(2);
        speseTrasporto = f.centesimi(3);
        speseImballo = f.centesimi(4);
        ritAcc = f.centesimi(5);
        enasarco = f.centesimi(6);
        articolo15A = f.centesimi(7);
        articolo15B = f.centesimi(8);
        arrotondamento = f.centesimi(9);
        f.close();

        // One group per VAT code of the lines, the largest taxable amount
        // first (the code breaks ties, so the order is repeatable).
        db::Statement &r = preparata(righe_,
                        QStringLiteral("SELECT R.CODIVA, C.ALIQUOTA, C.DESCRIZIONERIDOTTA, SUM(R.IMPORTO) AS IMPONIBILE\n"
                                       "FROM RIGHE R\n"
                                       "LEFT JOIN CODIVA C ON C.CODICE=R.CODIVA\n"
                                       "WHERE R.CODICEFATTURA=?\n"
                                       "AND R.CODIVA IS NOT NULL\n"
                                       "GROUP BY R.CODIVA, C.ALIQUOTA, C.DESCRIZIONERIDOTTA\n"
                                       "ORDER BY 4 DESC, 1"));
        r.set(0, idFattura).execute();
        while (r.fetch()) {
            GruppoIva g;
            g.codice = r.intero(0);
            g.conAliquota = !r.isNull(1);
            g.aliquota = percentuale(r, 1);
            g.descrizioneRidotta = r.testo(2);
            g.imponibile = r.centesimi(3);
            gruppi.push_back(g);
        }
        r.close();
    } catch (const db::DbError &e) {
        return fallita(kMessaggio + QStringLiteral("\r\n") + e.messaggio());
    }

    if (static_cast<int>(gruppi.size()) > kMassimoCodiciIva)
        return fallita(QStringLiteral("Superato il numero massimo di codici IVA gestibili"));

    // The code that carries the invoice's charges: the largest taxable
    // amount, or on request the highest rate (the earlier group on a tie).
    int codiceSpese = gruppi.empty() ? 0 : gruppi.front().codice;
    try {
        if (!criterio_) criterio_ = sessione_.ValoreTabX(QStringLiteral("CriterioCodIVASpese"));
    } catch (const db::DbError &e) {
        return fallita(kMessaggio + QStringLiteral("\r\n") + e.messaggio());
    }
    if (*criterio_ == QLatin1String("1")) {
        qint64 migliore = -kScalaPercentuale; // -1 percent
        for (const GruppoIva &g : gruppi) {
            if (g.aliquota > migliore) {
                migliore = g.aliquota;
                codiceSpese = g.codice;
            }
        }
    }

    // Overall discount: percSconto + sconto2 × (100 − percSconto) / 100, in
    // units of 10^-10 percent; 'netto' is the share of an amount it leaves,
    // over kScalaSconto. Each amount is computed exactly and rounded once.
    const qint64 sconto = percSconto * 1'000'000 + sconto2 * (1'000'000 - percSconto);
    const qint64 netto = kScalaSconto - sconto;
    Centesimi totaleMerce, totaleImponibile, totaleIva;

    QString sql = QStringLiteral("UPDATE FATTURE SET\n  ID=ID");
    if (nuoveSpese) sql += QStringLiteral(",\n  SPESEBANCARIE=?");
    std::vector<Valore> valori;
    if (nuoveSpese) valori.push_back(Valore::importo(*nuoveSpese));
    TotaliFattura calcolati;
    calcolati.RitAcc = ritAcc;
    try {
        auto colonna = [&](const QString &nome, int n, const Valore &valore) {
            sql += QStringLiteral(",\n  %1%2=?").arg(nome).arg(n);
            valori.push_back(valore);
        };
        for (int n = 1; n <= kMassimoCodiciIva; ++n) {
            if (n > static_cast<int>(gruppi.size())) {
                for (const char *nome : {"IMPONIBILE", "CODIVA", "PERCIVA", "IMPOSTA", "ESENZIONE"})
                    colonna(QLatin1String(nome), n, Valore::nullo());
                continue;
            }
            const GruppoIva &g = gruppi[static_cast<size_t>(n - 1)];
            totaleMerce += g.imponibile;
            Centesimi imponibile = g.imponibile.proporzione(netto, kScalaSconto);
            if (g.codice == codiceSpese) imponibile += speseBancarie + speseTrasporto + speseImballo;
            totaleImponibile += imponibile;
            colonna(QStringLiteral("IMPONIBILE"), n, Valore::importo(imponibile));
            colonna(QStringLiteral("CODIVA"), n, Valore::intero(g.codice));
            if (g.conAliquota && g.aliquota > 0) {
                // rate % of the taxable amount: × aliquota / (100 × 10^4)
                const Centesimi imposta = imponibile.proporzione(g.aliquota, 100 * kScalaPercentuale);
                totaleIva += imposta;
                // The rate is written rounded to two decimals.
                colonna(QStringLiteral("PERCIVA"), n, Valore::centesimi(quozienteArrotondato(g.aliquota, 100)));
                colonna(QStringLiteral("IMPOSTA"), n, Valore::importo(imposta));
                colonna(QStringLiteral("ESENZIONE"), n, Valore::nullo());
            } else {
                colonna(QStringLiteral("PERCIVA"), n, Valore::nullo());
                colonna(QStringLiteral("IMPOSTA"), n, Valore::nullo());
                const QString esenzione = QString(g.descrizioneRidotta).replace(QLatin1Char(','), QLatin1Char('.'));
                colonna(QStringLiteral("ESENZIONE"), n, esenzione.isEmpty() ? Valore::nullo() : Valore::diTesto(esenzione));
            }
        }
        const Centesimi altri = arrotondamento + articolo15A - articolo15B;
        auto totale = [&](const char *nome, Centesimi valore) {
            sql += QStringLiteral(",\n  %1=?").arg(QLatin1String(nome));
            valori.push_back(Valore::importo(valore));
        };
        totale("TOTALEMERCE", totaleMerce);
        totale("NETTOMERCE", totaleMerce.proporzione(netto, kScalaSconto));
        totale("TOTALEIMPONIBILE", totaleImponibile);
        calcolati.TotaleIva = totaleIva;
        calcolati.TotaleDocumento = totaleImponibile + totaleIva + altri;
        calcolati.TotNettoDaPagare = calcolati.TotaleDocumento - ritAcc - enasarco;
        totale("TOTALEIVA", calcolati.TotaleIva);
        totale("TOTALEDOCUMENTO", calcolati.TotaleDocumento);
        totale("TOTNETTODAPAGARE", calcolati.TotNettoDaPagare);
    } catch (const Errore &e) {
        // Amounts of data beyond any sense (a discount of thousands of
        // percent on a huge amount) overflow the arithmetic.
        return fallita(kMessaggio + QStringLiteral("\r\n") + e.testo());
    }
    sql += QStringLiteral("\nWHERE\n  ID=?");
    valori.push_back(Valore::intero(idFattura));

    try {
        // Every invoice names the same columns: one statement serves them all.
        db::Statement &u = preparata(nuoveSpese ? aggiornamentoConSpese_ : aggiornamento_, sql);
        for (size_t i = 0; i < valori.size(); ++i) valori[i].lega(u, static_cast<int>(i));
        u.execute();
        if (commit) transazione_.commitRetaining();
    } catch (const db::DbError &e) {
        // With new charges the update is also the run's hold on the invoice:
        // an invoice held by another user is skipped, not a failing statement.
        if (!nuoveSpese || !e.conflittoDiLock()) salvaErroreSql(sql, valori);
        if (nuoveSpese) throw;
        return fallita(kMessaggio + QStringLiteral("\r\n") + e.messaggio());
    }
    if (totali) *totali = calcolati;
    return true;
}
