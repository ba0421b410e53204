// VAT protocol numbers of the accounting data module.
//
// Protocols restart every year for each VAT register. An entry gets its
// protocol after it is written, without a lock, by an optimistic check on
// the counter GENSUPPNPROTOCOLLOPNOTA: every assignment advances it once
// before computing its number, computes the number on committed data,
// commits, and then reads the counter again. When somebody else advanced it
// meanwhile the two may have computed the same number, so the assignment is
// repeated. Whichever of two assignments advanced the counter later computes
// after the other has committed, so it sees the other's number: the two
// never end with one number.

#include "DMContabF.h"

#include "Errore.h"
#include "Lettura.h"
#include "TabX.h"

#include <DbError.h>
#include <Utilita.h>
#include <Statement.h>

#include <QThread>

namespace {

constexpr int kMassimoTentativi = 1000;

// The highest protocol of a register in a year, leaving out one entry (0
// leaves out none): an entry being numbered again does not count itself.
int massimoProtocollo(db::Connection &ditta, const QString &tipo, int numero, int anno, int esclusa) {
    int massimo = 0;
    contabilita::leggiPrima(
        ditta,
        db::Istruzione(QStringLiteral("SELECT COALESCE(MAX(NPROTOCOLLO),0) AS MASSIMO FROM PNOTA\n"
                                      "WHERE TIPOREGISTROIVA=%1\n"
                                      "  AND NREGISTROIVA=?\n"
                                      "  AND EXTRACT(YEAR FROM DATAREGISTRAZIONE)=?\n"
                                      "  AND CODICEINTERNO<>?")
                           .arg(db::kParametroTesto),
                       {tipo, numero, anno, esclusa}),
        [&](const db::Statement &q) { massimo = q.intero(0); });
    return massimo;
}

qint64 contatore(db::Connection &ditta, db::Transaction &tr, int passo) {
    db::Statement q(ditta, tr);
    q.prepare(QStringLiteral("SELECT GEN_ID(GENSUPPNPROTOCOLLOPNOTA,%1) AS VALORE FROM RDB$DATABASE").arg(passo));
    q.execute();
    q.fetch();
    return q.intero64(0);
}

} // namespace

int TDataModuleContabF::CalcolaNProtocolloDaPNota(const QString &tipoRegistro, int numeroRegistro, const QDate &data) {
    const int anno = (data.isValid() ? data : QDate::currentDate()).year();
    return massimoProtocollo(sessione_.IBDatabase1, tipoRegistro, numeroRegistro, anno, 0) + 1;
}

int TDataModuleContabF::CalcolaNumProtocolloDaRegistro(const QString &tipoRegistro, int numeroRegistro) {
    int prossimo = 1;
    contabilita::leggiPrima(sessione_.IBDatabase1,
                            db::Istruzione(QStringLiteral("SELECT COALESCE(NUMEROULTIMOPROTOCOLLO,0)+1 FROM REGIVA\n"
                                                          "WHERE CODICE=%1\n"
                                                          "  AND NUMERO=?")
                                               .arg(db::kParametroTesto),
                                           {tipoRegistro, numeroRegistro}),
                            [&](const db::Statement &q) { prossimo = q.intero(0); });
    return prossimo;
}

int TDataModuleContabF::AssegnaNProtocolloPNota(int codiceInterno, bool aggiornaRegistro, db::Transaction &tr) {
    db::Connection &ditta = tr.connessione();
    int numero = 0;
    QDate data;
    QString tipo;
    int registro = 0;
    for (int tentativo = 1;; ++tentativo) {
        qint64 visto = 0;
        try {
            // 1. The entry's register and date, as the transaction sees it.
            bool trovata = false;
            {
                db::Statement q(ditta, tr);
                q.prepare(QStringLiteral("SELECT DATAREGISTRAZIONE, TIPOREGISTROIVA, NREGISTROIVA FROM PNOTA\n"
                                         "WHERE CODICEINTERNO=?"));
                q.set(0, codiceInterno).execute();
                if (q.fetch()) {
                    trovata = !q.isNull(1) && !q.testo(1).isEmpty() && !q.isNull(2) && q.intero(2) != 0;
                    data = q.data(0);
                    tipo = q.testo(1);
                    registro = q.intero(2);
                }
            }
            if (!trovata) throw Errore(QStringLiteral("Registrazione non trovata"));
            // 2. The counter advanced once by this assignment.
            visto = contatore(ditta, tr, 1);
        } catch (const db::DbError &e) {
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
        }
        // 3. The next protocol on committed data, written and committed.
        const int anno = (data.isValid() ? data : QDate::currentDate()).year();
        try {
            numero = massimoProtocollo(ditta, tipo, registro, anno, codiceInterno) + 1;
            db::Statement q(ditta, tr);
            q.prepare(QStringLiteral("UPDATE PNOTA SET NPROTOCOLLO=?\nWHERE CODICEINTERNO=?"));
            q.set(0, numero).set(1, codiceInterno).execute();
            tr.commitRetaining();
        } catch (const db::DbError &e) {
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
        }
        // 4. Nobody else numbered meanwhile: the number is this entry's alone.
        qint64 ora = 0;
        try {
            ora = contatore(ditta, tr, 0);
        } catch (const db::DbError &e) {
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
        }
        if (ora == visto) break;
        if (tentativo >= kMassimoTentativi)
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r"
                                        "troppe numerazioni contemporanee, riprovare"));
    }

    // 5. The register's last protocol. It is raised, never lowered, in a
    // short transaction that reads the committed row: another user's update
    // of the register is then never a conflict once it is committed. One
    // still in progress is waited for a little.
    if (aggiornaRegistro) {
        constexpr std::uint32_t kScrittura = db::bitTpb(db::OpzioneTpb::Write) | db::bitTpb(db::OpzioneTpb::ReadCommitted) |
                                             db::bitTpb(db::OpzioneTpb::RecVersion) | db::bitTpb(db::OpzioneTpb::NoWait);
        for (int tentativo = 1;; ++tentativo) {
            try {
                db::Transaction registroTr(ditta, kScrittura);
                db::Istruzione(QStringLiteral("UPDATE REGIVA SET\n"
                                              "  NUMEROULTIMOPROTOCOLLO=MAXVALUE(COALESCE(NUMEROULTIMOPROTOCOLLO,0),?)\n"
                                              "WHERE CODICE=%1\n"
                                              "  AND NUMERO=?")
                                   .arg(db::kParametroTesto),
                               {numero, tipo, registro})
                    .esegui(ditta, registroTr);
                registroTr.commit();
                break;
            } catch (const db::DbError &e) {
                if (!e.conflittoDiLock() || tentativo >= 20)
                    throw Errore(QStringLiteral("Errore interno durante l'aggiornamento del numero protocollo:\r") +
                                 e.messaggio());
                QThread::msleep(static_cast<unsigned long>(10 * tentativo));
            }
        }
    }
    return numero;
}
