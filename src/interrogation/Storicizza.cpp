#include "Storicizza.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TabelleRate.h"
#include "TestiArchivio.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

using namespace interrogazioni;

namespace storici {

namespace {

const QString kNessunaSelezionata = QStringLiteral("Nessuna interrogazione selezionata");
const QString kSenzaRighe = QStringLiteral(
    "Storicizzazione non effettuata: l'interrogazione corrente non restituisce più nessuna scadenza (le scadenze sono "
    "state modificate nel frattempo)");

// The next value of a generator, drawn inside the snapshot's transaction
// (a generator ignores the transaction: a value drawn by a snapshot that
// fails is lost, never given twice).
qint64 prossimoId(db::Connection &connessione, db::Transaction &tr, const QString &generatore) {
    auto q = db::Istruzione(QStringLiteral("SELECT GEN_ID(%1,1) FROM RDB$DATABASE").arg(generatore)).apri(connessione, tr);
    const qint64 id = q->fetch() ? q->intero64(0) : 0;
    q->close();
    return id;
}

} // namespace

std::optional<QString> ControllaTitolo(TDataModuleQuiralF &dm, int tipo, const QString &titolo) {
    const QString t = titolo.trimmed();
    if (t.isEmpty()) return QStringLiteral("Attenzione: è necessario inserire un titolo");
    if (t.size() > kLunghezzaTitolo) return QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)");
    if (const QString p = ProblemaTestoArchivio(QStringLiteral("il titolo inserito"), t); !p.isEmpty()) return p;
    if (IDPerTitolo(dm, Descrizione(tipo, true), t) != 0)
        return QStringLiteral("Attenzione: il titolo inserito è già stato usato");
    return std::nullopt;
}

qint64 ScriviStoricizzazione(db::Connection &connessione, int tipo, qint64 idDefinizione, const QString &titolo) {
    const DescrizioneInterrogazioni &definizioni = Descrizione(tipo, false);
    const DescrizioneInterrogazioni &storico = Descrizione(tipo, true);

    // Concurrency: the header and the rows come from one view of the
    // definition and of the installments, whatever others commit meanwhile.
    db::Transaction tr(connessione, db::kMascheraConcurrencyNoWait);
    tr.start();
    const auto def = LeggiDefinizione(connessione, tr, definizioni, idDefinizione);
    if (!def)
        throw db::DbError(QStringLiteral("l'interrogazione con ID %1 non esiste più").arg(idDefinizione));
    const qint64 id = prossimoId(connessione, tr, storico.generatore);

    // The header: the new ID and the title, the filter copied from the
    // definition's row.
    const QStringList colonne = ColonneDefinizione();
    QStringList valori = colonne;
    valori[0] = QStringLiteral("CAST(? AS INTEGER)");
    valori[1] = QStringLiteral("CAST(? AS VARCHAR(80))");
    db::Istruzione(QStringList{QStringLiteral("INSERT INTO ") + storico.tabellaElenco,
                               QStringLiteral("  (") + colonne.join(QStringLiteral(", ")) + QLatin1Char(')'),
                               QStringLiteral("SELECT"), QStringLiteral("  ") + valori.join(QStringLiteral(", ")),
                               QStringLiteral("FROM"), QStringLiteral("  ") + definizioni.tabellaElenco,
                               QStringLiteral("WHERE"), QStringLiteral("  ID=?")},
                   {id, formati::apiciInAccenti(titolo.trimmed()), idDefinizione})
        .esegui(connessione, tr);

    // The rows: every installment of the interrogation with its position in
    // the interrogation's order, the columns the installment table shares
    // with the side's snapshot rows.
    const rate::Tabella righe = rate::Storico(tipo == 0);
    const QStringList comuni = rate::ColonneComuni(rate::DelTipo(tipo), righe);
    QStringList destinazione{QStringLiteral("CODICETESTATA"), QStringLiteral("NRIGA")};
    QStringList espressioni{QStringLiteral("CAST(? AS INTEGER)"), kColonnaPosizione};
    destinazione << comuni;
    espressioni << comuni;
    const int scritte = ComponiSQLInterrogazioneNumerata(definizioni, *def)
                            .inserimentoIn(rate::Nome(righe), destinazione, espressioni, {id})
                            .esegui(connessione, tr);
    // The installments may have changed since the caller counted them: a
    // header without rows is no snapshot, and nothing of it is kept.
    if (scritte <= 0) {
        tr.rollback();
        return 0;
    }

    tr.commit();
    return id;
}

std::optional<qint64> Storicizza(TDataModuleQuiralF &dm, int tipo, std::optional<qint64> idDefinizione,
                                 const RichiestaTitolo &chiediTitolo, Avanzamento &avanzamento) {
    Messaggi &m = dm.messaggi();
    db::Connection &connessione = dm.TabX().IBDatabase1;
    const DescrizioneInterrogazioni &definizioni = Descrizione(tipo, false);
    if (!idDefinizione) {
        m.avviso(kNessunaSelezionata);
        return std::nullopt;
    }
    try {
        const auto def = LeggiDefinizione(connessione, definizioni, *idDefinizione);
        if (!def) {
            m.avviso(kNessunaSelezionata);
            return std::nullopt;
        }
        if (EditaSca_ConteggioInterrogazione(connessione, definizioni, *def, false) == 0) {
            m.avviso(QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"));
            return std::nullopt;
        }

        // The definition's own title is proposed at every repetition.
        const QString proposta = formati::accentiInApici(def->TITOLO);
        QString titolo;
        for (;;) {
            const auto risposta = chiediTitolo(proposta);
            if (!risposta) return std::nullopt;
            const auto rifiuto = ControllaTitolo(dm, tipo, *risposta);
            if (!rifiuto) {
                titolo = *risposta;
                break;
            }
            m.avviso(*rifiuto);
        }

        qint64 id = 0;
        {
            FaseAvanzamento fase(avanzamento, QStringLiteral("Storicizzazione in corso"));
            id = ScriviStoricizzazione(connessione, tipo, *idDefinizione, titolo);
        }
        if (id == 0) {
            m.avviso(kSenzaRighe);
            return std::nullopt;
        }
        m.informazione(QStringLiteral("Storicizzazione effettuata"));
        return id;
    } catch (const db::DbError &e) {
        m.errore(QStringLiteral("Errore interno durante la storicizzazione:\r\n") + e.messaggio());
        return std::nullopt;
    }
}

} // namespace storici
