/*
 * Generates reminder contacts for customer installments. TestoSegnaposto and CompilaTesto fill a
 * template's <COLUMN> tags with one row's values. ControllaApertura refuses supplier queries and
 * queries that match no rows. ApriModuloContatti opens a contact list through a suite library.
 * GeneraSegnalazioni checks its inputs, reads the template and counts the rows, then in a single
 * transaction creates one contact list plus, for each installment of rate_, a contact whose notes
 * come from the filled template and a row linking it to the list. Nothing is kept unless every row
 * succeeds.
 */
#include "MailScadCliDati.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "Interrogazione.h"
#include "LibreriaSuite.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace segnalazioni {

// A missing or null value gives empty text. Dates use formati::data, date-times use dd/MM/yyyy
// hh:mm:ss, integers have no separators, booleans become "1" or "0", and any other type uses
// QVariant's own text.
QString TestoSegnaposto(const QVariant &valore, int decimali) {
    if (!valore.isValid() || valore.isNull()) return {};
    switch (valore.typeId()) {
    case QMetaType::QDate: return formati::data(valore.toDate());
    case QMetaType::QDateTime: return valore.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::Double: {
        const double d = valore.toDouble();
        if (decimali < 0) {
            // 15 significant digits, as many as a double holds for sure.
            const int intere = d == 0.0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(d)))) + 1;
            decimali = std::clamp(15 - intere, 0, 15);
        }
        return formati::numero(d, decimali);
    }
    case QMetaType::LongLong:
    case QMetaType::Int: return QString::number(valore.toLongLong());
    case QMetaType::Bool: return valore.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return valore.toString();
    }
}

namespace {

// The columns' tags, made once for a run.
QStringList etichette(const QStringList &colonne) {
    QStringList tag;
    tag.reserve(colonne.size());
    // "DATADOCUMENTO" becomes "<DATADOCUMENTO>". Tags are matched case-sensitively.
    for (const QString &c : colonne) tag << QLatin1Char('<') + c + QLatin1Char('>');
    return tag;
}

// The filling itself: a value is formatted only when its tag is there.
template <typename Valore>
QString compila(const QString &modello, const QStringList &tag, const Valore &valore, const std::vector<int> &decimali) {
    QString testo = modello;
    // Tag i takes value i and decimals i. Tags beyond the decimals vector use -1, so doubles fall
    // back to the derived digit count.
    for (qsizetype i = 0; i < tag.size(); ++i)
        if (testo.contains(tag[i]))
            testo.replace(tag[i], TestoSegnaposto(valore(static_cast<int>(i)),
                                                  static_cast<size_t>(i) < decimali.size() ? decimali[static_cast<size_t>(i)] : -1));
    return testo;
}

} // namespace

QString CompilaTesto(const QString &modello, const QStringList &colonne, const std::vector<QVariant> &valori,
                     const std::vector<int> &decimali) {
    // A column with no value fills its tag with empty text. With template "Rata <NUMERORATA>",
    // columns {"NUMERORATA"} and values {3}, the result is "Rata 3".
    return compila(
        modello, etichette(colonne),
        [&](int i) { return static_cast<size_t>(i) < valori.size() ? valori[static_cast<size_t>(i)] : QVariant(); }, decimali);
}

std::optional<db::Istruzione> ControllaApertura(TDataModuleQuiralF &dm, const interrogazioni::DescrizioneInterrogazioni &d,
                                                const std::optional<interrogazioni::DefinizioneInterrogazione> &def) {
    Messaggi &m = dm.messaggi();
    // No query selected and a supplier kind (any tipo other than 0) are both refused with a
    // warning before any SQL is built.
    if (!def) {
        m.avviso(QStringLiteral("Nessuna interrogazione selezionata"));
        return std::nullopt;
    }
    if (d.tipo != 0) {
        m.avviso(QStringLiteral("Funzione non disponibile per le scadenze fornitori"));
        return std::nullopt;
    }
    db::Istruzione rate = interrogazioni::ComponiSQLInterrogazione(d, *def);
    db::Connection &c = dm.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    // The count runs in a fresh read transaction that is committed at once. When it is zero, the
    // message depends on whether the query is for a historical record.
    const qint64 n = rate.conta(c, tr);
    tr.commit();
    if (n == 0) {
        m.avviso(d.storico ? QStringLiteral("Non sono stati trovati dettagli per questa storicizzazione")
                           : QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"));
        return std::nullopt;
    }
    return rate;
}

// When the library or function is missing, LibreriaSuite shows the warning built here and nothing
// is opened. Otherwise the preview is called with the user and list as 32-bit integers.
void ApriModuloContatti(int utente, qint64 idLista, Messaggi &messaggi) {
    const QString nome = QString::fromLatin1(kLibreriaContatti);
    LibreriaSuite modulo(nome);
    const LibreriaSuite::Avvisi avvisi{
        QStringLiteral("Attenzione: file \"%1\" mancante").arg(nome),
        QStringLiteral("Attenzione: funzione \"%1\" non trovata nel file \"%2\"").arg(QString::fromLatin1(kFunzioneContatti), nome)};
    auto *anteprima = modulo.funzione<AnteprimaListaSelFn>(kFunzioneContatti, messaggi, avvisi);
    if (!anteprima) return;
    anteprima(static_cast<std::int32_t>(utente), static_cast<std::int32_t>(idLista));
}

} // namespace segnalazioni

namespace {

// Rolls back only an active transaction, and swallows errors from the rollback.
void annulla(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollback();
    } catch (const db::DbError &) {
        // The statement's own failure is the one reported.
    }
}

// The contact of one installment. The contact code is drawn by the insert
// itself and given back, so that each installment costs two statements.
const QStringList kInserimentoContatto{
    QStringLiteral("INSERT INTO CONTATT("),
    QStringLiteral("  CODICE, LINEA, DATACONTATTO, ORACONTATTO, OPERATORE, DESTINATARIO, CLIFOR, CODICECLIFOR, RAGSOC,"),
    QStringLiteral("  TITOLO, NOTE, PRATICA, OP1, OP2, CODICEDESTPERRAGG, COLORE, INIZIOCONTATTO, FINECONTATTO"),
    QStringLiteral(")"),
    QStringLiteral("VALUES("),
    QStringLiteral("  GEN_ID(CODICECONTATTCOUNTER,1),"),
    QStringLiteral("  :LINEA,"),
    QStringLiteral("  CURRENT_DATE,"),
    QStringLiteral("  :ORA,"),
    QStringLiteral("  :OPERATORE,"),
    QStringLiteral("  :OPERATORE,"),
    QStringLiteral("  'C',"),
    QStringLiteral("  :CLIENTE,"),
    QStringLiteral("  (SELECT RAGSOC FROM CLIENTI WHERE CODICE=:CLIENTE),"),
    QStringLiteral("  :TITOLO,"),
    QStringLiteral("  :NOTE,"),
    QStringLiteral("  'PRAUTO'||LPAD(GEN_ID(PRAUTOCOUNTER,1),8,'0'),"),
    QStringLiteral("  :UTENTE,"),
    QStringLiteral("  :UTENTE,"),
    QStringLiteral("  :CODICEUTENTE,"),
    QStringLiteral("  :COLORE,"),
    QStringLiteral("  CURRENT_TIMESTAMP(0),"),
    QStringLiteral("  DATEADD(1 MINUTE TO CURRENT_TIMESTAMP(0))"),
    QStringLiteral(")"),
    QStringLiteral("RETURNING CODICE"),
};

// Each membership gets a generated ID. Parameter 0, the list, is set once per run, and parameter
// 1, the contact code, is set for every installment.
const QStringList kInserimentoAppartenenza{
    QStringLiteral("INSERT INTO CONTATT_LISTE_DETT("), QStringLiteral("  ID, IDLISTA, CODICECONTATTO"), QStringLiteral(")"),
    QStringLiteral("VALUES("), QStringLiteral("  GEN_ID(IDCONTATT_LISTE_DETTCOUNTER,1), ?, ?"), QStringLiteral(")"),
};

} // namespace

TMailScadCliDati::TMailScadCliDati(TDataModuleQuiralF &dm, db::Istruzione rate) : dm_(dm), rate_(std::move(rate)) {}

// Text that is not a number gives nothing without querying. A number is read through the main
// transaction.
std::optional<FraseSegnalazScad> TMailScadCliDati::LeggiProfilo(const QString &testoId) {
    bool numero = false;
    const qint64 id = testoId.trimmed().toLongLong(&numero);
    if (!numero) return std::nullopt;
    TTabXForm &s = dm_.TabX();
    return frasi::Leggi(s.IBDatabase1, s.IBTransaction1, id);
}

std::optional<qint64> TMailScadCliDati::GeneraSegnalazioni(const QString &titoloOperazione, const QString &profilo,
                                                           Avanzamento &avanzamento) {
    Messaggi &m = dm_.messaggi();
    TTabXForm &s = dm_.TabX();
    db::Connection &c = s.IBDatabase1;

    // 1. Checks.
    const QString titolo = titoloOperazione.trimmed();
    // CampoErrato is set before each group of checks, so a refusal leaves it on that field. It
    // returns to Nessuno only after the template is found.
    CampoErrato = Campo::TitoloOperazione;
    if (titolo.isEmpty()) {
        m.avviso(QStringLiteral("E' necessario inserire un titolo operazione"));
        return std::nullopt;
    }
    if (titolo.size() > segnalazioni::kLunghezzaTitoloOperazione) {
        m.avviso(QStringLiteral("Attenzione: il titolo operazione è troppo lungo (max %1 car.)").arg(segnalazioni::kLunghezzaTitoloOperazione));
        return std::nullopt;
    }
    CampoErrato = Campo::Profilo;
    if (profilo.trimmed().isEmpty()) {
        m.avviso(QStringLiteral("E' necessario inserire un profilo segnalazione"));
        return std::nullopt;
    }
    bool numero = false;
    // This only checks that the profile is an integer. Whether a template with that ID exists is
    // checked below.
    profilo.trimmed().toLongLong(&numero);
    if (!numero) {
        m.avviso(QStringLiteral("E' necessario inserire un profilo segnalazione valido"));
        return std::nullopt;
    }
    // 2. The template, as committed now.
    std::optional<FraseSegnalazScad> frase;
    qint64 quante = 0;
    try {
        // The template and the count come from one read transaction. The count is taken only when
        // the template exists, so quante stays 0 otherwise.
        db::Transaction lettura(c, db::kMascheraLettura);
        frase = frasi::Leggi(c, lettura, profilo.trimmed().toLongLong());
        // 3. The count.
        if (frase) quante = rate_.conta(c, lettura);
        lettura.commit();
    } catch (const db::DbError &e) {
        m.errore(e.messaggio());
        return std::nullopt;
    }
    if (!frase) {
        m.avviso(QStringLiteral("Attenzione: il profilo segnalazione indicato non è codificato"));
        return std::nullopt;
    }
    CampoErrato = Campo::Nessuno;
    // The question shows the count with thousands separators, and declining ends the run with
    // nothing written.
    if (!m.domanda(QStringLiteral("Generare i contatti di segnalazione per le ") + formati::interoMigliaia(quante) +
                   QStringLiteral(" scadenze visualizzate in anteprima?")))
        return std::nullopt;

    // 4. One transaction for every row of the run.
    FaseAvanzamento fase(avanzamento, QStringLiteral("Generazione segnalazioni"));
    // The run uses a transaction of its own, apart from the main one, started explicitly. Every
    // insert below depends on its single final commit.
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    qint64 idLista = 0;
    try {
        tr.start();
        // 5. What every contact of the run shares.
        const QString utente = QString::number(s.NumUtente);
        QVariant linea, colore, operatore;
        {
            // The first contact line whose description is the reminder line, taking the lowest
            // CODICE, supplies both the line and the colour. When there is none, both stay null.
            auto q = db::Istruzione(QStringLiteral("SELECT FIRST 1\n  CODICE, COLORE\nFROM\n  LINCON\nWHERE\n  DESCRIZIONE=?\nORDER BY\n  CODICE"),
                                    {segnalazioni::kLineaSegnalazioni})
                         .apri(c, tr);
            if (q->fetch()) {
                linea = q->valore(0);
                colore = q->valore(1);
            }
        }
        {
            // The operator's description is looked up by the user number as text, and stays null
            // when no operator matches.
            auto q = db::Istruzione(QStringLiteral("SELECT\n  DESCRIZIONE\nFROM\n  OPERATOR\nWHERE\n  CODICE=?"), {utente}).apri(c, tr);
            if (q->fetch()) operatore = q->valore(0);
        }
        // The time is taken once, so every contact of the run has the same HH:MM: 9:05 becomes
        // "09:05".
        const QTime ora = QTime::currentTime();
        db::Statement contatto(c, tr);
        // Prepared once and reused for every installment. Only CLIENTE and NOTE change per row.
        contatto.prepare(kInserimentoContatto.join(QLatin1Char('\n')));
        contatto.set(QStringLiteral("LINEA"), linea)
            .set(QStringLiteral("ORA"), QStringLiteral("%1:%2").arg(ora.hour(), 2, 10, QLatin1Char('0')).arg(ora.minute(), 2, 10, QLatin1Char('0')))
            .set(QStringLiteral("OPERATORE"), operatore)
            .set(QStringLiteral("UTENTE"), s.NumUtente)
            .set(QStringLiteral("CODICEUTENTE"), utente)
            .set(QStringLiteral("COLORE"), colore);
        // An empty template description stores a null title, not an empty string.
        if (frase->DESCRIZIONE.isEmpty()) contatto.setNull(QStringLiteral("TITOLO"));
        else contatto.set(QStringLiteral("TITOLO"), frase->DESCRIZIONE);
        db::Statement appartenenza(c, tr);
        appartenenza.prepare(kInserimentoAppartenenza.join(QLatin1Char('\n')));

        // 6. The list.
        try {
            // The list ID is drawn before its insert, so it can be bound into every membership and
            // returned to the caller.
            idLista = s.ValoreGeneratore(QStringLiteral("IDCONTATT_LISTECOUNTER")).toLongLong();
            db::Istruzione(QStringList{QStringLiteral("INSERT INTO CONTATT_LISTE("), QStringLiteral("  ID, DATAORA, OPERATORE, TITOLO"),
                                       QStringLiteral(")"), QStringLiteral("VALUES("), QStringLiteral("  ?, CURRENT_TIMESTAMP, ?, ?"),
                                       QStringLiteral(")")},
                           {idLista, s.NumUtente, formati::apiciInAccenti(titolo)})
                .esegui(c, tr);
        } catch (const db::DbError &e) {
            annulla(tr);
            m.errore(QStringLiteral("Errore interno durante la creazione della lista contatti segnalazioni:\r") + e.messaggio());
            return std::nullopt;
        }
        appartenenza.set(0, idLista);

        // 7. A contact and its membership for each installment.
        auto righe = rate_.apri(c, tr);
        QStringList colonne;
        for (int i = 0; i < righe->numeroColonne(); ++i) colonne << righe->nomeColonna(i);
        const QStringList tag = segnalazioni::etichette(colonne);
        std::vector<int> decimali;
        // A negative column scale is read as that many fixed decimals, so a scale of -2 gives 2
        // decimals. Every other column gets -1 and falls back to the digit count derived for
        // doubles.
        for (int i = 0; i < righe->numeroColonne(); ++i) decimali.push_back(righe->scalaColonna(i) < 0 ? -righe->scalaColonna(i) : -1);
        // A missing CODICEPERSONA column makes every contact's customer null. A missing
        // CODICEINTERNO leaves the code empty in error messages.
        const int colonnaPersona = righe->indiceColonna(QStringLiteral("CODICEPERSONA"));
        const int colonnaCodice = righe->indiceColonna(QStringLiteral("CODICEINTERNO"));
        qint64 k = 0;
        int ultima = -1;
        while (righe->fetch()) {
            ++k;
            // k is capped at the earlier count, since the rows may have changed since then: row 3
            // of 8 gives lround(37.5), which is 38. With a count of 0 the bar shows 100, and it
            // moves only when the percentage changes.
            const int percentuale = quante > 0 ? static_cast<int>(std::lround(static_cast<double>(std::min(k, quante)) * 100.0 / static_cast<double>(quante))) : 100;
            if (percentuale != ultima) avanzamento.posizione(ultima = percentuale);
            const QString codiceInterno = colonnaCodice >= 0 ? righe->testo(colonnaCodice) : QString();
            if (colonnaPersona < 0 || righe->isNull(colonnaPersona)) contatto.setNull(QStringLiteral("CLIENTE"));
            else contatto.set(QStringLiteral("CLIENTE"), righe->testo(colonnaPersona));
            if (frase->TESTO.isEmpty()) contatto.setNull(QStringLiteral("NOTE"));
            else contatto.set(QStringLiteral("NOTE"), segnalazioni::compila(frase->TESTO, tag, [&](int i) { return righe->valore(i); }, decimali));
            qint64 codiceContatto = 0;
            try {
                // Executes the insert, then fetches its RETURNING row to get the contact code the
                // generator drew.
                contatto.execute();
                contatto.fetch();
                codiceContatto = contatto.intero64(0);
            } catch (const db::DbError &e) {
                // A failure on any installment rolls back the whole run, including the list and
                // earlier contacts, and names that installment's internal code.
                annulla(tr);
                m.errore(QStringLiteral("Errore interno durante la creazione della segnalazione per la scadenza cod. int. ") +
                         codiceInterno + QStringLiteral(":\r") + e.messaggio());
                return std::nullopt;
            }
            try {
                appartenenza.set(1, codiceContatto).execute();
            } catch (const db::DbError &e) {
                annulla(tr);
                m.errore(QStringLiteral("Errore interno durante la compilazione della lista contatti per la scadenza cod. int. ") +
                         codiceInterno + QStringLiteral(":\r") + e.messaggio());
                return std::nullopt;
            }
        }
        righe->close();
        // 8. All together.
        tr.commit();
    } catch (const db::DbError &e) {
        annulla(tr);
        m.errore(QStringLiteral("Errore interno durante la generazione delle segnalazioni:\r") + e.messaggio());
        return std::nullopt;
    }
    // The new list's ID is returned only after a successful commit.
    return idLista;
}
