/*
 * Fills a demo company database with a receipts line, a set of daily receipts and the summaries'
 * settings rows. All of them go into one transaction. The receipt generator is seeded from the
 * Julian day of 'oggi', so the same date always yields the same counts and amounts. The commit
 * comes last, so an exception before it leaves nothing written.
 */
#include "RiepiloghiDemo.h"

#include <Centesimi.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDir>

int ScriviRiepiloghiDemo(db::Connection &ditta, const QDate &oggi, const QString &cartellaPdf) {
    // mkpath also creates missing parent folders; its result is not checked, and the folder is
    // stored in the settings below either way.
    QDir().mkpath(cartellaPdf);
    db::Transaction tr(ditta, db::kMascheraConcurrencyNoWait);
    tr.start();
    db::Statement(ditta, tr,
                  QStringLiteral("INSERT INTO LINEE (NOME, DESCRIZIONE, TIPO) VALUES ('CORR', 'Corrispettivi negozio di Monza', "
                                 "'CORR')"))
        .execute();

    // Receipts of a shop open Monday to Saturday: from 12 to 40 a day, of
    // 3,50 to 250,00 euro each, numbered from 1 each day. The content
    // depends on the date alone.
    db::Statement corrispettivo(ditta, tr,
                                QStringLiteral("INSERT INTO CORRISP (ID, LINEA, DATADOCUMENTO, NDOCUMENTO, TOTALEIVATO)\n"
                                               "VALUES (GEN_ID(IDCORRISPCOUNTER,1), 'CORR', ?, ?, ?)"));
    // Seeding from the Julian day ties the whole sequence to the date: two runs for the same
    // 'oggi' write identical rows.
    quint32 seme = static_cast<quint32>(oggi.toJulianDay());
    auto casuale = [&seme](int minimo, int massimo) {
        // One linear congruential step; the quint32 arithmetic wraps modulo 2^32.
        seme = seme * 1664525u + 1013904223u;
        // The low 8 bits are dropped before the modulo, and the range is inclusive: casuale(12,
        // 40) reduces modulo 29 and adds 12, giving 12 to 40.
        return minimo + static_cast<int>((seme >> 8) % static_cast<quint32>(massimo - minimo + 1));
    };
    int scritti = 0;
    // Starts on the first of the previous month: for oggi = 15 March the loop runs from 1 February
    // to 15 March, both included.
    for (QDate giorno = QDate(oggi.year(), oggi.month(), 1).addMonths(-1); giorno <= oggi; giorno = giorno.addDays(1)) {
        if (giorno.dayOfWeek() == Qt::Sunday) continue;
        // The count is drawn before that day's amounts, so the draws always come in the same order
        // for a given seed.
        const int scontrini = casuale(12, 40);
        for (int n = 1; n <= scontrini; ++n) {
            // The amount is drawn in cents (350 to 25000), and the receipt number restarts at 1 on
            // each day.
            corrispettivo.set(0, giorno).set(1, QString::number(n)).set(2, Centesimi(casuale(350, 25000)));
            corrispettivo.execute();
            ++scritti;
        }
    }

    // Settings slots: a line, its heading (at most 25 characters) and the
    // PDF folder; the recipient of the summaries' mail.
    db::Statement parametro(ditta, tr,
                            QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER,1), ?, ?)"));
    // Each setting becomes one TABX row whose code comes from the generator; the returned count
    // leaves these rows out.
    const std::pair<const char *, QString> valori[] = {
        {"RiepFTLinea1", QStringLiteral("FT")},
        {"RiepFTIntestazione1", QStringLiteral("VENDITA MERCI")},
        {"RiepFTDirPDF1", cartellaPdf},
        {"RiepFTLinea2", QStringLiteral("FTS")},
        {"RiepFTIntestazione2", QStringLiteral("VENDITA SERVIZI")},
        {"RiepFTDirPDF2", cartellaPdf},
        {"RiepCorrLinea1", QStringLiteral("CORR")},
        {"RiepCorrIntestazione1", QStringLiteral("NEGOZIO DI MONZA")},
        {"RiepCorrDirPDF1", cartellaPdf},
        {"RiepMailDest", QStringLiteral("titolare@tecnoforniture-brianza.example")},
    };
    for (const auto &[nome, valore] : valori) {
        parametro.set(0, QString::fromLatin1(nome)).set(1, valore);
        parametro.execute();
    }
    tr.commit();
    return scritti;
}
