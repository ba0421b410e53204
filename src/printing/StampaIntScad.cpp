/*
 * Prints an interrogation of installments. StampaInterrogazione checks and reads the
 * interrogation, fills a new editing session with its installments, builds a print job from that
 * session's rows, runs or exports it, and always clears the session afterwards. ComponiLavoro
 * picks either the totals-by-due-date job or the detail job; the detail job pages the rows itself,
 * RighePerPagina rows under each header, summing each page into IMPORTOPAGINA and all pages into
 * IMPORTOTOTALE. AndaACapo wraps text at breakable characters outside quotes, and
 * RagioneSocialeSuDueRighe uses it to split a name into two lines. Rows merged into another
 * installment are left out of every query.
 */
#include "StampaIntScad.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Messaggi.h"
#include "Segnalazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <array>

using interrogazioni::DefinizioneInterrogazione;

namespace stampaintscad {

namespace {

const QString kNessunaSelezionata = QStringLiteral("Nessuna interrogazione selezionata");
const QString kInterrogazioneInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata eliminata");
const QString kNessunaScadenza =
    QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente");
const QString kNessunDettaglio = QStringLiteral("Non sono state trovati dettagli per questa storicizzazione");
const QString kErrorePreparazione = QStringLiteral("Errore interno durante la preparazione della stampa:\r");
const QString kErroreAzzeramento =
    QStringLiteral("Errore interno durante l'azzeramento della sessione di editazione scadenze:\r");
const QString kErroreStampa = QStringLiteral("Errore durante la stampa:\r");
const QString kTitoloStampa = QStringLiteral("Stampa interrogazione scadenze");

// The width of each of the two name lines, equal to the size of RAGSOC1 and RAGSOC2 in
// kCampiDettaglio.
constexpr int kLarghezzaRagioneSociale = 32;

// A line may break after any of these. The break character stays at the end of the first part
// unless it is a blank, which is trimmed: "ROSSI-BIANCHI" splits as "ROSSI-" and "BIANCHI".
bool aCapo(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.'); }
bool bianco(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char(' '); }
bool virgoletta(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// For each character of a line, whether it lies inside a quoted part. A
// quote that is never closed opens nothing: a lone apostrophe ("DELL'ORTO")
// does not stop the line from breaking.
std::vector<bool> traVirgolette(const QString &riga) {
    // With "X 'A B' Y" the positions from the opening to the closing apostrophe are marked, so the
    // blank between A and B cannot break the line.
    std::vector<bool> dentro(static_cast<size_t>(riga.size()), false);
    for (qsizetype i = 0; i < riga.size(); ++i) {
        if (!virgoletta(riga.at(i))) continue;
        // Only the same quote character closes: a double quote does not end an apostrophe's part.
        const qsizetype fine = riga.indexOf(riga.at(i), i + 1);
        if (fine < 0) continue;
        for (qsizetype k = i; k <= fine; ++k) dentro[static_cast<size_t>(k)] = true;
        // The scan resumes after the closing quote, so quoted parts never nest or overlap.
        i = fine;
    }
    return dentro;
}

// Appends the pieces of one line to 'righe' without clearing it; a line of only blanks appends
// nothing.
void spezzaRiga(const QString &riga, int larghezza, QStringList &righe) {
    const std::vector<bool> dentro = traVirgolette(riga);
    const qsizetype n = riga.size();
    qsizetype inizio = 0;
    auto spezzabile = [&](qsizetype i) { return aCapo(riga.at(i)) && !dentro[static_cast<size_t>(i)]; };
    while (inizio < n) {
        while (inizio < n && bianco(riga.at(inizio))) ++inizio;
        if (inizio >= n) break;
        QString resto = riga.mid(inizio);
        while (!resto.isEmpty() && bianco(resto.back())) resto.chop(1);
        // The trimmed rest fits, so it is the last piece of this line.
        if (resto.size() <= larghezza) {
            righe << resto;
            break;
        }
        // The last break that keeps the line within the width (a blank just
        // past it is dropped, so it counts too), else the first one after.
        qsizetype taglio = -1;
        // With width 10 and "ALFA BETA GAMMA", the blanks at 4 and 9 both qualify and the last, 9,
        // wins: "ALFA BETA" is emitted and "GAMMA" follows. At position start+width only a blank
        // counts, since it is dropped; a dash there would make the piece one character too wide.
        for (qsizetype i = inizio; i < n && i <= inizio + larghezza; ++i)
            if (spezzabile(i) && (i < inizio + larghezza || bianco(riga.at(i)))) taglio = i;
        // With no break within the width, the first break further on is taken, so the piece runs
        // over the width rather than cutting a word.
        if (taglio < 0)
            for (qsizetype i = inizio + larghezza; i < n && taglio < 0; ++i)
                if (spezzabile(i)) taglio = i;
        // No break at all: the whole rest becomes one line, longer than the width.
        if (taglio < 0) {
            righe << resto;
            break;
        }
        QString parte = riga.mid(inizio, taglio - inizio + 1);
        while (!parte.isEmpty() && bianco(parte.back())) parte.chop(1);
        if (!parte.isEmpty()) righe << parte;
        // The next piece starts just past the break; its leading blanks are skipped at the top of
        // the loop.
        inizio = taglio + 1;
    }
}

QString conSeparatore(const QString &cartella) {
    // An empty folder stays empty, so FileReport then gives a path starting at "Report/".
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) || cartella.endsWith(QLatin1Char('\\'))) return cartella;
    return cartella + QLatin1Char('/');
}

// The parameters every printout of an interrogation shares.
TStRavoStampa lavoroBase(const ContestoLavoro &c, const QString &report) {
    TStRavoStampa s;
    s.Parametri.Report = report;
    s.Parametri.Modalita = 0;
    s.Parametri.DirectoryTemp = c.cartellaTemporanea;
    s.Parametri.MostraPrintDialog = false;
    s.Parametri.MostraProgressBar = true;
    s.Parametri.TitoloStampa = kTitoloStampa;
    s.Azione = kAzioneFinestra;
    return s;
}

QDate dataStampa(const ContestoLavoro &c) {
    return DataStampa(c.definizione.DATASTAMPA, c.impostazioni.DataOdierna, c.oggi);
}

// A null NOTECREDITODETR counts as 0, that is, credit notes not deducted.
bool noteCreditoDetratte(const DefinizioneInterrogazione &d) { return d.NOTECREDITODETR.value_or(0) != 0; }

// The amount of a session row, credit notes negative when the
// interrogation deducts them.
QString espressioneImporto(const DefinizioneInterrogazione &d) {
    // Rows with TIPODOC=1 are negated, so a page or due-date sum nets the credit notes against the
    // invoices.
    return noteCreditoDetratte(d) ? QStringLiteral("IIF(A.TIPODOC=1,-A.IMPORTORATA,A.IMPORTORATA)")
                                  : QStringLiteral("A.IMPORTORATA");
}

// Line breaks become spaces so a note prints on one line; "\r\n" is replaced first so it gives one
// space, not two.
QString testoNota(QString nota) {
    nota.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    nota.replace(QLatin1Char('\r'), QLatin1Char(' '));
    nota.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return nota;
}

// The fields of the detail list, in their order.
struct Campo {
    const char *nome;
    int tipo;
    int dimensione;
};
// RAGSOC1 and RAGSOC2 have no column of their own: LavoroDettaglio fills them from RAGSOC through
// RagioneSocialeSuDueRighe.
constexpr std::array<Campo, 26> kCampiDettaglio{{
    {"DATASCADENZA", tipidato::kData, 0},   {"NRIGA", tipidato::kIntero, 0},
    {"RAGSOC", tipidato::kTesto, 64},       {"RAGSOC1", tipidato::kTesto, 32},
    {"RAGSOC2", tipidato::kTesto, 32},      {"PI", tipidato::kTesto, 11},
    {"PIESTERA", tipidato::kTesto, 30},     {"CF", tipidato::kTesto, 16},
    {"INDIRIZZO", tipidato::kTesto, 64},    {"CITTA", tipidato::kTesto, 32},
    {"CAP", tipidato::kTesto, 10},          {"PROVINCIA", tipidato::kTesto, 2},
    {"CODICEPAESE", tipidato::kTesto, 4},   {"NAZIONE", tipidato::kTesto, 32},
    {"DESCRIZIONEBANCA", tipidato::kTesto, 55}, {"CODICEBANCAABI", tipidato::kTesto, 5},
    {"CODICESPORTELLOCAB", tipidato::kTesto, 5}, {"CIN", tipidato::kTesto, 1},
    {"NCONTOCORRENTE", tipidato::kTesto, 12}, {"CODICEIBAN", tipidato::kTesto, 27},
    {"DATADOCUMENTO", tipidato::kData, 0},  {"NUMERODOCUMENTO", tipidato::kTesto, 15},
    {"IMPORTORATA", tipidato::kReale, 0},   {"TIPOPAGAMENTO", tipidato::kTesto, 10},
    {"TIPODOC", tipidato::kTesto, 2},       {"NOTE", tipidato::kTesto, 64},
}};

// The person's data a row prints: the alternate customer's or the person's.
const std::array<const char *, 7> kAnagrafica{"RAGSOC", "INDIRIZZO", "CAP", "CITTA", "PROVINCIA", "NAZIONE", "CODICEPAESE"};
// The texts taken as they are from the column of the same name.
const std::array<const char *, 13> kTesti{"PI",         "PIESTERA",       "CF",            "DESCRIZIONEBANCA",
                                          "CODICEBANCAABI", "CODICESPORTELLOCAB", "CIN",       "NCONTOCORRENTE",
                                          "CODICEIBAN", "NUMERODOCUMENTO", "TIPOPAGAMENTO", "TIPODOC",
                                          "NOTE"};

db::Istruzione istruzioneDettaglio(qint64 codiceSessione, const ContestoLavoro &c) {
    // The comma after A.NOTE is written only for customers, the only case in which the alternate
    // person's columns follow it.
    const bool clienti = c.tipo == 0;
    QStringList righe{
        QStringLiteral("SELECT"),
        QStringLiteral("  A.DATASCADENZA, A.NRIGA, B.RAGSOC, B.CF, B.PI, B.PIESTERA, B.INDIRIZZO, B.CITTA, B.CAP,"),
        QStringLiteral("  B.PROVINCIA, B.CODICEPAESE, B.NAZIONE, A.DESCRIZIONEBANCA, A.CODICEBANCAABI,"),
        QStringLiteral("  A.CODICESPORTELLOCAB, A.CIN, A.CODICEIBAN, A.NCONTOCORRENTE, A.DATADOCUMENTO, A.NUMERODOCUMENTO,"),
        QStringLiteral("  ") + espressioneImporto(c.definizione) + QStringLiteral(" AS IMPORTORATA,"),
        QStringLiteral("  D.DESCRIZIONE AS TIPOPAGAMENTO,"),
        QStringLiteral("  (IIF(A.TIPODOC=1,'NC','FT')) AS TIPODOC,"),
        clienti ? QStringLiteral("  A.NOTE,") : QStringLiteral("  A.NOTE"),
    };
    if (clienti)
        righe << QStringLiteral("  A.CODICEPERSONAALTERNATIVO, C.RAGSOC AS ALTERNATIVO_RAGSOC,")
              << QStringLiteral("  C.INDIRIZZO AS ALTERNATIVO_INDIRIZZO, C.CAP AS ALTERNATIVO_CAP,")
              << QStringLiteral("  C.CITTA AS ALTERNATIVO_CITTA, C.PROVINCIA AS ALTERNATIVO_PROVINCIA,")
              << QStringLiteral("  C.NAZIONE AS ALTERNATIVO_NAZIONE, C.CODICEPAESE AS ALTERNATIVO_CODICEPAESE");
    righe << QStringLiteral("FROM EDITASCA A");
    // A left join: an installment whose person is no longer in the master
    // data still prints (with no name), so that the list and its totals
    // hold every installment of the interrogation.
    righe << (clienti ? QStringLiteral("LEFT JOIN CLIENTI B ON A.CODICEPERSONA=B.CODICE")
                      : QStringLiteral("LEFT JOIN FORNITO B ON A.CODICEPERSONA=B.CODICE"));
    // The alternate person is a customer too, joined separately as C; suppliers have no such join.
    if (clienti) righe << QStringLiteral("LEFT JOIN CLIENTI C ON A.CODICEPERSONAALTERNATIVO=C.CODICE");
    righe << QStringLiteral("LEFT JOIN TIPIPAG D ON A.TIPOPAGAMENTO=D.CODICE")
          << QStringLiteral("WHERE A.CODICESESSIONE=?") << QStringLiteral("  AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0")
          << QStringLiteral("ORDER BY A.NRIGA");
    return db::Istruzione(righe, {codiceSessione});
}

// The column of each name, looked up once.
struct Colonne {
    int datascadenza, datadocumento, importo, alternativo;
    std::array<int, kAnagrafica.size()> persona{}, alternativa{};
    std::array<int, kTesti.size()> testi{};

    // Names are resolved once per query instead of once per row.
    explicit Colonne(const db::Statement &q) {
        datascadenza = q.indiceColonna(QStringLiteral("DATASCADENZA"));
        datadocumento = q.indiceColonna(QStringLiteral("DATADOCUMENTO"));
        importo = q.indiceColonna(QStringLiteral("IMPORTORATA"));
        alternativo = q.indiceColonna(QStringLiteral("CODICEPERSONAALTERNATIVO"));
        for (size_t i = 0; i < kAnagrafica.size(); ++i) {
            persona[i] = q.indiceColonna(QLatin1String(kAnagrafica[i]));
            alternativa[i] = q.indiceColonna(QStringLiteral("ALTERNATIVO_") + QLatin1String(kAnagrafica[i]));
        }
        for (size_t i = 0; i < kTesti.size(); ++i) testi[i] = q.indiceColonna(QLatin1String(kTesti[i]));
    }
};

void impostaTesto(TStRavoDato *d, const db::Statement &q, int colonna, bool nota = false) {
    // A null value or a negative column index leaves the field unset; 'nota' flattens the line
    // breaks.
    if (!d || colonna < 0 || q.isNull(colonna)) return;
    d->setTesto(nota ? testoNota(q.testo(colonna)) : q.testo(colonna));
}

} // namespace

// Normalises "\r\n" and lone "\r" to "\n", then wraps each line of the text on its own.
// AndaACapo("A\n\nB", 10) gives "A", "", "B", while AndaACapo("", 10) gives an empty list, since
// an empty line is kept only when the text has more than one.
QStringList AndaACapo(const QString &testo, int larghezza) {
    QStringList righe;
    // A width below 1 is raised to 1.
    if (larghezza < 1) larghezza = 1;
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList proprie = t.split(QLatin1Char('\n'));
    for (const QString &riga : proprie) {
        const qsizetype prima = righe.size();
        spezzaRiga(riga, larghezza, righe);
        // A line of its own that is empty stays an (empty) line.
        if (righe.size() == prima && proprie.size() > 1) righe << QString();
    }
    return righe;
}

std::pair<QString, QString> RagioneSocialeSuDueRighe(const QString &nome) {
    const QStringList righe = AndaACapo(nome, kLarghezzaRagioneSociale);
    // Only the first two lines are kept and any third is dropped; an empty name gives two empty
    // strings.
    if (righe.size() < 2) return {righe.value(0), QString()};
    return {righe.at(0), righe.at(1)};
}

// With the defaults of 15 rows and an offset of 4, the reports with notes and the bank transfer
// report get 11 rows a page and the others 15. A result of zero or less becomes 1, so the paging
// loop of LavoroDettaglio always moves on.
int RighePerPagina(int tipoReport, const TImpostazioniPersonali &impostazioni) {
    int righe = impostazioni.RighePerPag;
    if (tipoReport == interrogazioni::kReportConNote || tipoReport == interrogazioni::kReportBonifici)
        righe -= impostazioni.OffsetRighePerPag;
    return righe <= 0 ? 1 : righe;
}

QDate DataStampa(const std::optional<QDate> &memorizzata, bool dataOdierna, const QDate &oggi) {
    // The stored date is used only when present, valid, and the settings do not ask for today's
    // date.
    if (memorizzata && memorizzata->isValid() && !dataOdierna) return *memorizzata;
    return oggi;
}

QString FileReport(const QString &cartellaBin, int tipoReport) {
    QString nome;
    switch (tipoReport) {
    case interrogazioni::kReportStandard: nome = QStringLiteral("Scadenze.LST"); break;
    case interrogazioni::kReportConNote: nome = QStringLiteral("ScadenzeNote.LST"); break;
    case interrogazioni::kReportTotali: nome = QStringLiteral("ScadenzeTotali.LST"); break;
    case interrogazioni::kReportBonifici: nome = QStringLiteral("ScadenzeBonifici.LST"); break;
    // An unknown report type gives an empty file name.
    default: return {};
    }
    return conSeparatore(cartellaBin) + QStringLiteral("Report/") + nome;
}

// One row per due date with the summed amount; the job's fields are taken from the query's own
// columns.
TStRavoStampa LavoroTotali(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &c) {
    TStRavoStampa s = lavoroBase(c, FileReport(c.cartellaBin, interrogazioni::kReportTotali));
    const db::Istruzione totali(
        QStringList{QStringLiteral("SELECT"), QStringLiteral("  A.DATASCADENZA,"),
                    QStringLiteral("  SUM(") + espressioneImporto(c.definizione) + QStringLiteral(") AS IMPORTO"),
                    QStringLiteral("FROM EDITASCA A"), QStringLiteral("WHERE A.CODICESESSIONE=?"),
                    QStringLiteral("  AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0"), QStringLiteral("GROUP BY A.DATASCADENZA"),
                    QStringLiteral("ORDER BY A.DATASCADENZA")},
        {codiceSessione});
    // The read transaction is committed once the rows are copied into the job; the constants that
    // follow need no database.
    db::Transaction tr(connessione, db::kMascheraLettura);
    tr.start();
    auto q = totali.apri(connessione, tr);
    s.Campi.CaricaDaQuery(*q);
    s.AggiungiTestata();
    s.CaricaRigheDaQuery(*q);
    q->close();
    tr.commit();

    s.Costanti.AggiungiTesto(QStringLiteral("TITOLO"), interrogazioni::kLunghezzaTitolo, c.definizione.TITOLO);
    s.Costanti.AggiungiData(QStringLiteral("DATASTAMPA"), dataStampa(c));
    s.Costanti.AggiungiIntero(QStringLiteral("RIPORTADATA"), c.impostazioni.RiportaData ? 1 : 0);
    return s;
}

TStRavoStampa LavoroDettaglio(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &c) {
    // A null TIPOREPORT counts as 0.
    const int tipoReport = c.definizione.TIPOREPORT.value_or(0);
    TStRavoStampa s = lavoroBase(c, FileReport(c.cartellaBin, tipoReport));
    const int perPagina = RighePerPagina(tipoReport, c.impostazioni);
    s.Variabili.Aggiungi(QStringLiteral("IMPORTOPAGINA"), tipidato::kReale);
    for (const Campo &campo : kCampiDettaglio) s.Campi.Aggiungi(QLatin1String(campo.nome), campo.tipo, campo.dimensione);
    // The alternate person is used only for customers, and only when the setting enables it.
    const bool alternativo = c.tipo == 0 && c.impostazioni.AbilitaCodPersAlternativo;

    Centesimi totale;
    db::Transaction tr(connessione, db::kMascheraLettura);
    tr.start();
    auto q = istruzioneDettaglio(codiceSessione, c).apri(connessione, tr);
    const Colonne col(*q);
    // 'altri' tells whether a fetched row is waiting, so a header opens only while one is; 23 rows
    // at 10 a page give pages of 10, 10 and 3, with no empty page after them.
    bool altri = q->fetch();
    while (altri) {
        s.AggiungiTestata();
        Centesimi pagina;
        for (int n = 0; n < perPagina && altri; ++n, altri = q->fetch()) {
            s.AggiungiRiga();
            if (!q->isNull(col.datascadenza)) s.ValoreRiga(QStringLiteral("DATASCADENZA"))->setData(q->data(col.datascadenza));
            // NRIGA is the job's running row number, not the session's NRIGA column.
            s.ValoreRiga(QStringLiteral("NRIGA"))->setIntero(s.NumeroRigaCorrente());
            if (!q->isNull(col.datadocumento))
                s.ValoreRiga(QStringLiteral("DATADOCUMENTO"))->setData(q->data(col.datadocumento));
            // A null amount leaves the field unset and adds nothing to the page.
            if (!q->isNull(col.importo)) {
                const Centesimi importo = q->centesimi(col.importo);
                s.ValoreRiga(QStringLiteral("IMPORTORATA"))->setImporto(importo);
                pagina += importo;
            }
            for (size_t i = 0; i < kTesti.size(); ++i)
                impostaTesto(s.ValoreRiga(QLatin1String(kTesti[i])), *q, col.testi[i],
                             qstrcmp(kTesti[i], "NOTE") == 0);
            // When the row's alternate code is not blank, all seven person fields come from the
            // alternate person, otherwise all from the row's own person, so name and address are
            // never mixed.
            const bool daAlternativo =
                alternativo && col.alternativo >= 0 && !q->testo(col.alternativo).trimmed().isEmpty();
            const auto &fonte = daAlternativo ? col.alternativa : col.persona;
            for (size_t i = 0; i < kAnagrafica.size(); ++i)
                impostaTesto(s.ValoreRiga(QLatin1String(kAnagrafica[i])), *q, fonte[i]);
            // fonte[0] is RAGSOC's column, whichever person was chosen.
            const int colonnaNome = fonte[0];
            const QString nome = colonnaNome >= 0 ? q->testo(colonnaNome) : QString();
            const auto [riga1, riga2] = RagioneSocialeSuDueRighe(nome);
            if (!riga1.isEmpty()) s.ValoreRiga(QStringLiteral("RAGSOC1"))->setTesto(riga1);
            if (!riga2.isEmpty()) s.ValoreRiga(QStringLiteral("RAGSOC2"))->setTesto(riga2);
        }
        // The page total goes on the header opened for this page.
        s.ValoreTestata(QStringLiteral("IMPORTOPAGINA"))->setImporto(pagina);
        totale += pagina;
    }
    q->close();
    tr.commit();

    s.Costanti.AggiungiTesto(QStringLiteral("TITOLO"), interrogazioni::kLunghezzaTitolo, c.definizione.TITOLO);
    s.Costanti.AggiungiData(QStringLiteral("DATASTAMPA"), dataStampa(c));
    s.Costanti.AggiungiImporto(QStringLiteral("IMPORTOTOTALE"), totale);
    s.Costanti.AggiungiIntero(QStringLiteral("RIPORTADATA"), c.impostazioni.RiportaData ? 1 : 0);
    s.Costanti.AggiungiIntero(QStringLiteral("RIPORTATOTALEPARZ"), c.impostazioni.RiportaTotaleParz ? 1 : 0);
    s.Costanti.AggiungiIntero(QStringLiteral("RIPORTATOTALE"), c.impostazioni.RiportaTotale ? 1 : 0);
    return s;
}

TStRavoStampa ComponiLavoro(db::Connection &connessione, qint64 codiceSessione, const ContestoLavoro &c) {
    // TIPOREPORT null counts as 0, as in LavoroDettaglio.
    if (c.definizione.TIPOREPORT.value_or(0) == interrogazioni::kReportTotali)
        return LavoroTotali(connessione, codiceSessione, c);
    return LavoroDettaglio(connessione, codiceSessione, c);
}

namespace {

// The bank data of the session's customer installments that are not merged
// into another, compared with the customers' master data, one line each.
QStringList discrepanzeDatiBancari(TDataModuleQuiralF &dm, qint64 codiceSessione) {
    db::Connection &c = dm.TabX().IBDatabase1;
    std::vector<qint64> codici;
    {
        db::Transaction tr(c, db::kMascheraLettura);
        tr.start();
        auto q = db::Istruzione(QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=?\n"
                                               "  AND COALESCE(CODICEINTRAGGRUPP,0)<=0\nORDER BY NRIGA"),
                                {codiceSessione})
                     .apri(c, tr);
        while (q->fetch()) codici.push_back(q->intero64(0));
        q->close();
        tr.commit();
    }
    QStringList righe;
    for (const TSegnalazioniScad &s : dm.CheckDiscrepanzeDatiBancari(codiceSessione, codici))
        righe << TestoSegnalazione(s);
    return righe;
}

// Clears the session's rows, telling the user when it fails.
void azzera(TSessioneEditaScad &sessione, Messaggi &m) {
    try {
        sessione.EditaScad_AzzeraSessione();
    } catch (const db::DbError &e) {
        m.errore(kErroreAzzeramento + e.messaggio());
    }
}

} // namespace

// Returns true only when the job itself reported success; every refusal or error is shown to the
// user and returns false.
bool StampaInterrogazione(TDataModuleQuiralF &dm, int tipo, bool storico, std::optional<qint64> id,
                          Avanzamento &avanzamento, const OpzioniStampa &opzioni) {
    Messaggi &m = dm.messaggi();
    TTabXForm &s = dm.TabX();
    if (!id) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    const interrogazioni::DescrizioneInterrogazioni &d = interrogazioni::Descrizione(tipo, storico);
    // Only live interrogations are probed; a historical one is read without a lock.
    if (!storico) {
        // The interrogation's lock is only probed: taken and let go at once.
        const QString chiave = QString::number(*id);
        // Tipo 0 goes through the customers' lock, any other tipo through the suppliers'.
        const bool libera = tipo == 0 ? dm.CheckLockIntScaC(chiave, true) : dm.CheckLockIntScaF(chiave, true);
        if (!libera) {
            m.avviso(kInterrogazioneInUso);
            return false;
        }
        if (tipo == 0) dm.CheckLockIntScaC(chiave, false);
        else dm.CheckLockIntScaF(chiave, false);
    }

    ContestoLavoro contesto;
    contesto.tipo = tipo;
    try {
        const auto def = interrogazioni::LeggiDefinizione(s.IBDatabase1, d, *id);
        if (!def) {
            // A missing definition means, for a live interrogation, that it is in use or was
            // deleted.
            m.avviso(storico ? kNessunaSelezionata : kInterrogazioneInUso);
            return false;
        }
        // Nothing to print: the check comes before a session is created, so there is nothing to
        // clear.
        if (interrogazioni::EditaSca_ConteggioInterrogazione(s.IBDatabase1, d, *def, false) == 0) {
            m.avviso(storico ? kNessunDettaglio : kNessunaScadenza);
            return false;
        }
        contesto.definizione = *def;
    } catch (const db::DbError &e) {
        m.errore(kErrorePreparazione + e.messaggio());
        return false;
    }
    contesto.impostazioni = CaricaImpostazioniPersonali(s);
    contesto.cartellaBin = s.GetV(QStringLiteral("BinDir"));
    contesto.cartellaTemporanea = s.GetV(QStringLiteral("TabTempDir"));
    contesto.oggi = QDate::currentDate();

    // The session is only built once the interrogation has been read and counted.
    TSessioneEditaScad sessione(dm, tipo, storico);
    {
        FaseAvanzamento fase(avanzamento, QStringLiteral("Caricamento scadenze"));
        try {
            // A new session code first, then the clearing and the filling, with progress marked at
            // 10 and 100.
            sessione.NuovoCodiceSessione();
            sessione.EditaScad_AzzeraSessione();
            avanzamento.posizione(10);
            sessione.EditaScad_InizializzaSessione(contesto.definizione);
            avanzamento.posizione(100);
        } catch (const db::DbError &e) {
            m.errore(kErrorePreparazione + e.messaggio());
            // The rows are cleared only when a session code was assigned, that is, nonzero.
            if (sessione.CodiceSessione() != 0) azzera(sessione, m);
            return false;
        }
    }

    bool fatto = false;
    try {
        if (tipo == 0) {
            const QStringList discrepanze = discrepanzeDatiBancari(dm, sessione.CodiceSessione());
            // Only customer sessions are checked, and the result is shown only when there is a
            // discrepancy and a callback to show it.
            if (!discrepanze.isEmpty() && opzioni.mostraDiscrepanze) opzioni.mostraDiscrepanze(discrepanze);
        }
        TStRavoStampa lavoro = ComponiLavoro(s.IBDatabase1, sessione.CodiceSessione(), contesto);
        // Setting a PDF file turns the window job into an export that replaces the file only when
        // 'sostituisciPdf' asks for it.
        if (!opzioni.filePdf.isEmpty()) {
            lavoro.Parametri.File.Tipo = 1;
            lavoro.Parametri.File.Nome = opzioni.filePdf;
            lavoro.Parametri.File.GeneraImplicitamente = true;
            lavoro.Parametri.File.MostraSubito = false;
            lavoro.Parametri.File.Sostituisci = opzioni.sostituisciPdf;
            lavoro.Azione = kAzioneExport;
        }
        // When 'esegui' is set it runs the job in place of lavoro.Esegui().
        fatto = opzioni.esegui ? opzioni.esegui(lavoro) : lavoro.Esegui();
    } catch (const Errore &e) {
        m.errore(kErroreStampa + e.testo());
    } catch (const db::DbError &e) {
        m.errore(kErroreStampa + e.messaggio());
    }
    // Whatever the outcome, the session's rows are cleared once the job is done.
    azzera(sessione, m);
    return fatto;
}

} // namespace stampaintscad
