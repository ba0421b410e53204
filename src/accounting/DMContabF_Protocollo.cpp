// VAT protocol numbers of the accounting data module.
//
// Protocols restart every year for each VAT register. An entry gets its
// protocol after it is written, by an optimistic check on the counter
// GENSUPPNPROTOCOLLOPNOTA: every assignment advances it once before
// computing its number, computes the number on committed data, commits, and
// then reads the counter again. When somebody else advanced it meanwhile the
// two may have computed the same number, so the assignment is repeated.
// Whichever of two assignments advanced the counter later computes after the
// other has committed, so it sees the other's number: the two never end with
// one number.
//
// Repetitions alone would leave gaps (two users leapfrogging each other's
// numbers), which a VAT register must not have. So an assignment also holds
// its register's row while it numbers: the assignments of one register then
// follow one another and the optimistic check only has to catch what the
// hold cannot (a register missing from REGIVA, or held for longer by whoever
// edits it).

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

namespace {

constexpr std::uint32_t kScrittura = db::bitTpb(db::OpzioneTpb::Write) | db::bitTpb(db::OpzioneTpb::ReadCommitted) |
                                     db::bitTpb(db::OpzioneTpb::RecVersion) | db::bitTpb(db::OpzioneTpb::NoWait);

struct Voce {
    QDate data;
    QString tipo;
    int registro = 0;
};

// The entry's register and date, as the transaction sees them; refused
// when the entry is missing or has no register.
Voce leggiVoce(db::Connection &ditta, db::Transaction &tr, int codiceInterno) {
    Voce v;
    bool trovata = false;
    try {
        db::Statement q(ditta, tr);
        q.prepare(QStringLiteral("SELECT DATAREGISTRAZIONE, TIPOREGISTROIVA, NREGISTROIVA FROM PNOTA\n"
                                 "WHERE CODICEINTERNO=?"));
        q.set(0, codiceInterno).execute();
        if (q.fetch()) {
            trovata = !q.testo(1).isEmpty() && q.intero(2) != 0;
            v = {q.data(0), q.testo(1), q.intero(2)};
        }
    } catch (const db::DbError &e) {
        throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
    }
    if (!trovata) throw Errore(QStringLiteral("Registrazione non trovata"));
    return v;
}

// Holds the register's row in the transaction, so that the assignments of
// one register follow one another: the next one computes after this one
// has committed its number. An assignment still in progress is waited for
// a little; a register held for longer (its settings being edited) or
// missing from REGIVA leaves the numbering to the optimistic check alone.
bool bloccaRegistro(db::Connection &ditta, db::Transaction &registroTr, const Voce &v) {
    for (int tentativo = 1; tentativo <= 40; ++tentativo) {
        try {
            registroTr.start();
            db::Istruzione blocco(QStringLiteral("UPDATE REGIVA SET\nCODICE=CODICE,\nNUMERO=NUMERO\nWHERE\n  CODICE=%1\n"
                                                 "  AND\n  NUMERO=?")
                                      .arg(db::kParametroTesto),
                                  {v.tipo, v.registro});
            return blocco.esegui(ditta, registroTr) > 0;
        } catch (const db::DbError &e) {
            registroTr.rollback();
            if (!e.conflittoDiLock()) throw;
            QThread::msleep(50);
        }
    }
    return false;
}

} // namespace

int TDataModuleContabF::AssegnaNProtocolloPNota(int codiceInterno, bool aggiornaRegistro, db::Transaction &tr) {
    db::Connection &ditta = tr.connessione();
    Voce v = leggiVoce(ditta, tr, codiceInterno);
    db::Transaction registroTr(ditta, kScrittura);
    try {
        bloccaRegistro(ditta, registroTr, v);
    } catch (const db::DbError &e) {
        throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
    }

    int numero = 0;
    for (int tentativo = 1;; ++tentativo) {
        // 1. The entry's register and date (read again on a repetition).
        if (tentativo > 1) v = leggiVoce(ditta, tr, codiceInterno);
        try {
            // 2. The counter advanced once by this assignment.
            const qint64 visto = contatore(ditta, tr, 1);
            // 3. The next protocol on committed data, written and committed.
            const int anno = (v.data.isValid() ? v.data : QDate::currentDate()).year();
            numero = massimoProtocollo(ditta, v.tipo, v.registro, anno, codiceInterno) + 1;
            db::Statement q(ditta, tr);
            q.prepare(QStringLiteral("UPDATE PNOTA SET NPROTOCOLLO=?\nWHERE CODICEINTERNO=?"));
            q.set(0, numero).set(1, codiceInterno).execute();
            tr.commitRetaining();
            // 4. Nobody else numbered meanwhile: the number is this entry's alone.
            if (contatore(ditta, tr, 0) == visto) break;
        } catch (const db::DbError &e) {
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r") + e.messaggio());
        }
        if (tentativo >= kMassimoTentativi)
            throw Errore(QStringLiteral("Errore interno durante l'assegnazione del numero protocollo:\r"
                                        "troppe numerazioni contemporanee, riprovare"));
    }

    // 5. The register's last protocol, raised and never lowered. Without
    // the register's row held, another user's update still in progress is
    // waited for a little.
    if (aggiornaRegistro) {
        for (int tentativo = 1;; ++tentativo) {
            try {
                db::Istruzione(QStringLiteral("UPDATE REGIVA SET\n"
                                              "  NUMEROULTIMOPROTOCOLLO=MAXVALUE(COALESCE(NUMEROULTIMOPROTOCOLLO,0),?)\n"
                                              "WHERE CODICE=%1\n"
                                              "  AND NUMERO=?")
                                   .arg(db::kParametroTesto),
                               {numero, v.tipo, v.registro})
                    .esegui(ditta, registroTr);
                break;
            } catch (const db::DbError &e) {
                registroTr.rollback();
                if (!e.conflittoDiLock() || tentativo >= 20)
                    throw Errore(QStringLiteral("Errore interno durante l'aggiornamento del numero protocollo:\r") +
                                 e.messaggio());
                QThread::msleep(static_cast<unsigned long>(10 * tentativo));
            }
        }
    }
    try {
        // Releases the register for the next assignment.
        if (registroTr.active()) registroTr.commit();
    } catch (const db::DbError &e) {
        throw Errore(QStringLiteral("Errore interno durante l'aggiornamento del numero protocollo:\r") + e.messaggio());
    }
    return numero;
}
