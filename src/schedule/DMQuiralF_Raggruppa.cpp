// Grouping of installments in an editing session: the candidates of a
// start installment and the making of a group (its head inserted into the
// session, the members linked to it).

#include "DMQuiralF.h"
#include "Raggruppamento.h"

#include "Errore.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>

#include <algorithm>
#include <set>

namespace raggruppamento {

// Derives the head's document number from the start's. A '*' at the end keeps the number, a '+' at
// the end becomes '*', and anything else gets '+' appended. The mark counts only if its first
// occurrence is the last character: "12" gives "12+", "12+" gives "12*", "12*" stays, "1+2+" gives
// "1+2++", and "" gives "+".
QString NumeroCapogruppo(const QString &numero) {
    const qsizetype ultimo = numero.size() - 1;
    if (ultimo >= 0 && numero.indexOf(QLatin1Char('*')) == ultimo) return numero;
    if (ultimo >= 0 && numero.indexOf(QLatin1Char('+')) == ultimo) {
        QString n = numero;
        n[ultimo] = QLatin1Char('*');
        return n;
    }
    return numero + QLatin1Char('+');
}

Centesimi Totale(const std::vector<Membro> &membri) {
    Centesimi totale;
    for (const Membro &m : membri) totale += m.notaCredito ? -m.importo : m.importo;
    return totale;
}

// Lists every member but the start, in the given order, e.g. "Altri doc: +FT 15 -NC 7". With the
// start alone it is just the prefix.
QString NoteCapogruppo(const std::vector<Membro> &membri, qint64 codiceInizio) {
    QString note = QStringLiteral("Altri doc:");
    for (const Membro &m : membri)
        if (m.codice != codiceInizio)
            note += (m.notaCredito ? QStringLiteral(" -NC ") : QStringLiteral(" +FT ")) + m.numeroDocumento;
    return note;
}

} // namespace raggruppamento

namespace {

// The generator that supplies the head's internal code is chosen by tipo: 0 for customers,
// otherwise suppliers.
const QString kGeneratoreClienti = QStringLiteral("CODICEINTERNOSCADCLICOUNTER");
const QString kGeneratoreFornitori = QStringLiteral("CODICEINTERNOSCADFORCOUNTER");
// The server takes at most 1500 values in one IN list: longer lists of
// members go in slices of this size.
constexpr size_t kFetta = 500;

// Builds the IN list placeholders: 3 gives "?,?,?". 0 would give an empty string, which the
// slicing below never asks for.
QString segnaposti(size_t n) {
    QStringList s;
    for (size_t i = 0; i < n; ++i) s << QStringLiteral("?");
    return s.join(QLatin1Char(','));
}

// Undoes the shared transaction's pending work when it is active. A server error here is swallowed
// so that the caller still reports the original failure.
void annullaRetaining(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing left to undo.
    }
}

// Undoes the group of a series being made: back to its savepoint. When
// even that fails, the whole series is undone: false.
bool annullaGruppo(db::Connection &c, db::Transaction &tr) {
    // The rollback undoes the group's statements, and the release then drops the savepoint itself.
    try {
        db::Istruzione(QStringLiteral("ROLLBACK TO SAVEPOINT RAGGRUPPAMENTO")).esegui(c, tr);
        db::Istruzione(QStringLiteral("RELEASE SAVEPOINT RAGGRUPPAMENTO")).esegui(c, tr);
        return true;
    } catch (const db::DbError &) {
        annullaRetaining(tr);
        return false;
    }
}

} // namespace

// Returns the session's other installments that can join the start. They must have the same person
// and due date (NULL matching NULL) and the same supporting bank and our bank (NULL counted as 0).
// None of the request, paid, accounted or grouped flags may be set. Rows with a negative
// CODICEINTRAGGRUPP, as heads made below carry, are left out. A start not in the session gives an
// empty list.
std::vector<qint64> TDataModuleQuiralF::TrovaScadenzeRaggruppabili(qint64 codiceSessione, qint64 codiceInizio) {
    db::Connection &c = sessione_.IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    auto q = db::Istruzione(
                 QStringList{
                     QStringLiteral("SELECT"),
                     QStringLiteral("  B.CODICEINTERNO"),
                     QStringLiteral("FROM"),
                     QStringLiteral("  EDITASCA A"),
                     QStringLiteral("  JOIN EDITASCA B ON B.CODICESESSIONE=A.CODICESESSIONE"),
                     QStringLiteral("    AND B.CODICEINTERNO<>A.CODICEINTERNO"),
                     QStringLiteral("    AND B.CODICEPERSONA IS NOT DISTINCT FROM A.CODICEPERSONA"),
                     QStringLiteral("    AND B.DATASCADENZA IS NOT DISTINCT FROM A.DATASCADENZA"),
                     QStringLiteral("    AND COALESCE(B.CODICEBANCAAPPOGGIO,0)=COALESCE(A.CODICEBANCAAPPOGGIO,0)"),
                     QStringLiteral("    AND COALESCE(B.CODICENSBANCA,0)=COALESCE(A.CODICENSBANCA,0)"),
                     QStringLiteral("WHERE"),
                     QStringLiteral("  A.CODICESESSIONE=?"),
                     QStringLiteral("  AND A.CODICEINTERNO=?"),
                     QStringLiteral("  AND COALESCE(B.EMESSARICHIESTAPAGAMENTO,0)=0"),
                     QStringLiteral("  AND COALESCE(B.PAGATO,0)=0"),
                     QStringLiteral("  AND COALESCE(B.CONTABILIZZATO,0)=0"),
                     QStringLiteral("  AND COALESCE(B.RAGGRUPPATO,0)=0"),
                     QStringLiteral("  AND COALESCE(B.CODICEINTRAGGRUPP,0)>=0"),
                     QStringLiteral("ORDER BY"),
                     QStringLiteral("  B.CODICEINTERNO"),
                 },
                 {codiceSessione, codiceInizio})
                 .apri(c, tr);
    std::vector<qint64> codici;
    while (q->fetch()) codici.push_back(q->intero64(0));
    q->close();
    tr.commit();
    return codici;
}

// Makes one group and returns the head's internal code. tipo 0 means customers and 1 suppliers;
// any other value throws before any read. With Conferma::InSerie each group sits in a savepoint
// and waits for ConfermaRaggruppamenti; otherwise each group is committed on its own.
qint64 TDataModuleQuiralF::RaggruppaScadenze(int tipo, qint64 codiceSessione, const std::vector<qint64> &membri,
                                             qint64 codiceInizio, Conferma conferma) {
    using raggruppamento::Membro;
    db::Connection &c = sessione_.IBDatabase1;
    if (tipo != 0 && tipo != 1) throw Errore(QStringLiteral("Errore interno: tipo di scadenze %1 non previsto").arg(tipo));

    // The start is a member whether chosen or not; each member once.
    std::set<qint64> codici(membri.begin(), membri.end());
    // The set sorts the codes and drops duplicates, so a start already listed among the members,
    // or a code given twice, is read and linked once.
    codici.insert(codiceInizio);
    const std::vector<qint64> elenco(codici.begin(), codici.end());
    // Runs 'fai' once per slice of up to kFetta codes, binding the session code first and then the
    // slice's codes. For example, 1200 codes give slices of 500, 500 and 200. elenco always holds
    // the start, so there is at least one slice.
    auto fette = [&](auto &&fai) {
        for (size_t i = 0; i < elenco.size(); i += kFetta) {
            const size_t n = std::min(kFetta, elenco.size() - i);
            db::Valori v;
            v.reserve(n + 1);
            v.emplace_back(codiceSessione);
            for (size_t j = 0; j < n; ++j) v.emplace_back(elenco[i + j]);
            fai(QStringLiteral("(CODICEINTERNO IN (%1))").arg(segnaposti(n)), v);
        }
    };

    db::Transaction &tr = sessione_.IBTransaction1;
    bool serieAnnullata = false;
    try {
        // The members as the session holds them, in document order.
        struct Letto {
            Membro membro;
            QDate data;
        };
        std::vector<Letto> letti;
        bool nonRaggruppabile = false;
        {
            // Codes not in the session are simply not returned. Any member whose three status
            // values do not add up to zero makes the whole group refused.
            db::Transaction lettura(c, db::kMascheraLettura);
            fette([&](const QString &condizione, const db::Valori &v) {
                auto q = db::Istruzione(QStringLiteral("SELECT\n  CODICEINTERNO, NUMERODOCUMENTO, COALESCE(TIPODOC,0), "
                                                       "COALESCE(IMPORTORATA,0), DATADOCUMENTO,\n"
                                                       "  COALESCE(EMESSARICHIESTAPAGAMENTO,0)+COALESCE(PAGATO,0)+"
                                                       "COALESCE(CONTABILIZZATO,0)\nFROM\n  EDITASCA\nWHERE\n"
                                                       "  CODICESESSIONE=?\n  AND ") +
                                            condizione,
                                        v)
                             .apri(c, lettura);
                while (q->fetch()) {
                    letti.push_back({Membro{q->intero64(0), q->testo(1), q->intero(2) == 1, q->centesimi(3)}, q->data(4)});
                    if (q->intero(5) != 0) nonRaggruppabile = true;
                }
                q->close();
            });
            lettura.commit();
        }
        // Orders by document date, then number, then code; the head's notes list the documents in
        // this order.
        std::stable_sort(letti.begin(), letti.end(), [](const Letto &a, const Letto &b) {
            if (a.data != b.data) return a.data < b.data;
            if (a.membro.numeroDocumento != b.membro.numeroDocumento)
                return a.membro.numeroDocumento < b.membro.numeroDocumento;
            return a.membro.codice < b.membro.codice;
        });
        std::vector<Membro> gruppo;
        QString numeroInizio;
        bool inizioTrovato = false;
        for (const Letto &l : letti) {
            gruppo.push_back(l.membro);
            if (l.membro.codice == codiceInizio) {
                numeroInizio = l.membro.numeroDocumento;
                inizioTrovato = true;
            }
        }
        // This is checked before the status rule, so a start missing from the session is reported
        // even when other members are not groupable.
        if (!inizioTrovato)
            throw Errore(QStringLiteral("Errore interno: la scadenza con CodiceInterno %1 non è nella sessione")
                             .arg(codiceInizio));
        if (nonRaggruppabile) throw Errore(raggruppamento::kRegolaStato);
        const Centesimi totale = raggruppamento::Totale(gruppo);
        const QString numero = raggruppamento::NumeroCapogruppo(numeroInizio);
        const QString note = raggruppamento::NoteCapogruppo(gruppo, codiceInizio);

        // The head's code is drawn before any write; a non-positive value stops here with nothing
        // changed.
        const qint64 capo = sessione_.ValoreGeneratore(tipo == 0 ? kGeneratoreClienti : kGeneratoreFornitori).toLongLong();
        if (capo <= 0) throw Errore(QStringLiteral("Errore interno: nuovo codice della scadenza non disponibile"));

        if (!tr.active()) tr.start();
        const bool inSerie = conferma == Conferma::InSerie;
        // The savepoint lets a failing group be undone without losing the earlier groups of the
        // series.
        if (inSerie) db::Istruzione(QStringLiteral("SAVEPOINT RAGGRUPPAMENTO")).esegui(c, tr);
        try {
            // The head's installment number: one more than the heads the
            // session already has for the same document number and rate
            // (of the same supplier, as supplier numbers repeat).
            QString conteggio = QStringLiteral(
                "SELECT\n  COUNT(*)\nFROM\n  EDITASCA A\n  JOIN EDITASCA S ON S.CODICESESSIONE=A.CODICESESSIONE\n"
                "    AND S.CODICEINTERNO=?\nWHERE\n  A.CODICESESSIONE=?\n  AND A.NUMERODOCUMENTO=?\n"
                "  AND A.LINEADOCUMENTO=?\n  AND A.DATADOCUMENTO IS NOT DISTINCT FROM S.DATADOCUMENTO\n"
                "  AND A.NUMERORATA IS NOT DISTINCT FROM S.NUMERORATA");
            if (tipo == 1) conteggio += QStringLiteral("\n  AND A.CODICEPERSONA IS NOT DISTINCT FROM S.CODICEPERSONA");
            db::Valori chiave;
            chiave.emplace_back(codiceInizio);
            chiave.emplace_back(codiceSessione);
            chiave.emplace_back(numero);
            chiave.emplace_back(kNoLinea);
            auto q = db::Istruzione(conteggio, chiave).apri(c, tr);
            // Example: a start of document "12" gives the head number "12+". If the session
            // already holds two "12+" rows with kNoLinea, the start's document date and the
            // start's rate, the head gets rate 3.
            const qint64 numeroRata = (q->fetch() ? q->intero64(0) : 0) + 1;
            q->close();

            // The amount is stored without sign, and TIPODOC 1 marks a negative total: -30.00 is
            // stored as 30.00, marked as a credit note.
            const Centesimi importo = totale < Centesimi() ? -totale : totale;
            db::Valori testa;
            testa.emplace_back(capo);
            testa.emplace_back(numero);
            testa.emplace_back(kNoLinea);
            testa.emplace_back(numeroRata);
            testa.emplace_back(importo);
            testa.emplace_back(note);
            testa.emplace_back(totale < Centesimi() ? 1 : 0);
            testa.emplace_back(codiceSessione);
            testa.emplace_back(codiceInizio);
            // Copies the start row into the new head. IMPORTODOCUMENTO and the status flags are 0,
            // and CODICEINTRAGGRUPP is the start's code negated. 'testa' follows the placeholder
            // order: code, number, line, rate, amount, notes, type, then the session and start
            // that select the source row.
            db::Istruzione(
                QStringList{
                    QStringLiteral("INSERT INTO EDITASCA"),
                    QStringLiteral("  (CODICESESSIONE, CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO,"),
                    QStringLiteral("   NUMERORATA, CODICEPERSONA, TOTALERATE, DATASCADENZA, CODICEPAGAMENTO,"),
                    QStringLiteral("   TIPOPAGAMENTO, IMPORTORATA, IMPORTODOCUMENTO, CODICEBANCAAPPOGGIO,"),
                    QStringLiteral("   DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB, CODICENSBANCA,"),
                    QStringLiteral("   RIEMISSIONE, NOTE, EMESSARICHIESTAPAGAMENTO, PAGATO, CONTABILIZZATO,"),
                    QStringLiteral("   RAGGRUPPATO, TIPODOC, CODICEINTRAGGRUPP)"),
                    QStringLiteral("SELECT"),
                    QStringLiteral("  CODICESESSIONE, CAST(? AS INTEGER), DATADOCUMENTO, CAST(? AS VARCHAR(21)),"),
                    QStringLiteral("  CAST(? AS VARCHAR(8)), CAST(? AS SMALLINT), CODICEPERSONA, TOTALERATE,"),
                    QStringLiteral("  DATASCADENZA, CODICEPAGAMENTO, TIPOPAGAMENTO, CAST(? AS NUMERIC(15,2)), 0,"),
                    QStringLiteral("  CODICEBANCAAPPOGGIO, DESCRIZIONEBANCA, CODICEBANCAABI, CODICESPORTELLOCAB,"),
                    QStringLiteral("  CODICENSBANCA, RIEMISSIONE, CAST(? AS BLOB SUB_TYPE TEXT), 0, 0, 0, 0,"),
                    QStringLiteral("  CAST(? AS SMALLINT), -CODICEINTERNO"),
                    QStringLiteral("FROM"),
                    QStringLiteral("  EDITASCA"),
                    QStringLiteral("WHERE"),
                    QStringLiteral("  CODICESESSIONE=?"),
                    QStringLiteral("  AND CODICEINTERNO=?"),
                },
                testa)
                .esegui(c, tr);
            // Links every member, the start included, by setting RAGGRUPPATO=1 and
            // CODICEINTRAGGRUPP to the head's code. That code is bound ahead of the slice's
            // session code and codes.
            fette([&](const QString &condizione, const db::Valori &chiavi) {
                db::Valori v;
                v.reserve(chiavi.size() + 1);
                v.emplace_back(capo);
                for (const db::Valore &x : chiavi) v.push_back(x);
                db::Istruzione(QStringLiteral("UPDATE EDITASCA SET\n  RAGGRUPPATO=1,\n  CODICEINTRAGGRUPP=?\nWHERE\n"
                                              "  CODICESESSIONE=?\n  AND ") +
                                   condizione,
                               v)
                    .esegui(c, tr);
            });
            // In a series only the savepoint is dropped and the group waits for the series'
            // commit; otherwise commitRetaining makes it durable now.
            if (inSerie) db::Istruzione(QStringLiteral("RELEASE SAVEPOINT RAGGRUPPAMENTO")).esegui(c, tr);
            else tr.commitRetaining();
        } catch (...) {
            // Neither the head nor any link survives a failure; in a series
            // the groups before it stay, for the series' commit.
            if (inSerie) serieAnnullata = !annullaGruppo(c, tr);
            else annullaRetaining(tr);
            throw;
        }
        return capo;
    } catch (const db::DbError &e) {
        if (serieAnnullata) throw raggruppamento::ErroreSerieAnnullata(QStringLiteral("Errore interno: ") + e.messaggio());
        throw Errore(QStringLiteral("Errore interno: ") + e.messaggio());
    }
}

// Commits the groups pending from a series and does nothing without an active transaction. If the
// commit fails, the pending groups are undone before the error is raised.
void TDataModuleQuiralF::ConfermaRaggruppamenti() {
    db::Transaction &tr = sessione_.IBTransaction1;
    try {
        if (tr.active()) tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        throw Errore(QStringLiteral("Errore interno: ") + e.messaggio());
    }
}
