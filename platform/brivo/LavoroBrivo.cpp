/*
 * Builds a Lavoro, the job that Impaginazione prints, from one of three sources. It can read the
 * StampaRavo XML, where parameters, action, constants, field definitions and data are each read by
 * their own helper. It can read a RavoForm request, which holds the print settings and names two
 * session tables. Or it can read those two tables from the database, turning their columns into
 * definitions and their records into headers and rows. Data values are placed by definition name,
 * so the definitions must be known before the values are read.
 */
#include "LavoroBrivo.h"

#include "Errore.h"
#include "StampaRavo.h"

#include <Connection.h>
#include <Statement.h>
#include <Transaction.h>

#include <QDomDocument>
#include <QHash>
#include <QXmlStreamReader>

namespace brivo {

namespace {

// Any unknown name, including an empty one, gives Finestra.
Azione azioneDaNome(const QString &n) {
    if (n == QLatin1String("Stampa")) return Azione::Stampa;
    if (n == QLatin1String("Anteprima")) return Azione::Anteprima;
    if (n == QLatin1String("EditaReport")) return Azione::EditaReport;
    if (n == QLatin1String("StampaMultiOpz")) return Azione::StampaMultiOpz;
    if (n == QLatin1String("InvioMail")) return Azione::InvioMail;
    if (n == QLatin1String("Export")) return Azione::Export;
    return Azione::Finestra;
}

// Counts only the text "1", ignoring surrounding spaces, as true; "true", "2" or empty are false.
bool uno(const QString &t) { return t.trimmed() == QLatin1String("1"); }

// The text of a leaf element, decoded.
QString testoFoglia(QXmlStreamReader &x) {
    // Child elements are included, so a leaf that holds nested markup still yields its whole text.
    return DecodificaTestoStampa(x.readElementText(QXmlStreamReader::IncludeChildElements));
}

// The leaf children of the current element, by name.
QHash<QString, QString> figli(QXmlStreamReader &x) {
    QHash<QString, QString> r;
    while (x.readNextStartElement()) r.insert(x.name().toString(), testoFoglia(x));
    return r;
}

Definizione definizione(const QHash<QString, QString> &f) {
    // Missing children give an empty name and a size of 0, since toInt of empty text returns 0.
    return {f.value(QStringLiteral("Nome")), TipoDaNomeXML(f.value(QStringLiteral("Tipo"))),
            f.value(QStringLiteral("Dimensione")).toInt()};
}

void leggiParametri(QXmlStreamReader &x, Lavoro &l) {
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"Mail") {
            while (x.readNextStartElement()) {
                const QStringView m = x.name();
                if (m == u"Allegati") {
                    while (x.readNextStartElement()) l.mail.allegati << testoFoglia(x);
                } else {
                    const QString v = testoFoglia(x);
                    if (m == u"Indirizzo") l.mail.indirizzo = v;
                    else if (m == u"Oggetto") l.mail.oggetto = v;
                    else if (m == u"Corpo") l.mail.corpo = v;
                    else if (m == u"UsaApplicativoMailDefault") l.mail.applicativoDefault = uno(v) ? 1 : 0;
                }
            }
        } else if (n == u"File") {
            const auto f = figli(x);
            // With no Tipo the file kind is PDF. The value is trimmed and upper-cased, so "pdf "
            // matches the names used by EsportaFile.
            l.file.tipo = f.value(QStringLiteral("Tipo"), QStringLiteral("PDF")).trimmed().toUpper();
            l.file.nome = f.value(QStringLiteral("Nome"));
            l.file.generaImplicitamente = uno(f.value(QStringLiteral("GeneraImplicitamente")));
            l.file.mostraSubito = uno(f.value(QStringLiteral("MostraSubito")));
            l.file.sostituisci = uno(f.value(QStringLiteral("Sostituisci")));
        } else {
            const QString v = testoFoglia(x);
            if (n == u"Report") l.report = v;
            else if (n == u"Modalita") l.etichette = v == QLatin1String("Etichetta");
            else if (n == u"DirectoryTemp") l.directoryTemp = v;
            else if (n == u"MostraPrintDialog") l.mostraPrintDialog = uno(v);
            else if (n == u"TitoloStampa") l.titolo = v;
        }
    }
}

void leggiDefinizioni(QXmlStreamReader &x, Lavoro &l) {
    while (x.readNextStartElement()) {
        // Only a group named Variabili holds header variables; every other group name adds to the
        // row fields.
        std::vector<Definizione> &lista = x.name() == u"Variabili" ? l.variabili : l.campi;
        while (x.readNextStartElement()) lista.push_back(definizione(figli(x)));
    }
}

// The values of a record element, placed by the definitions' names.
QStringList valori(QXmlStreamReader &x, const QHash<QString, int> &indici, qsizetype n) {
    // The list is sized to the definitions, so a value that is not given stays empty. Elements
    // whose names are not defined are read and dropped, and a repeated element overwrites the
    // earlier one.
    QStringList r(n);
    while (x.readNextStartElement()) {
        const int i = indici.value(x.name().toString(), -1);
        const QString v = testoFoglia(x);
        if (i >= 0) r[i] = v;
    }
    return r;
}

QHash<QString, int> indici(const std::vector<Definizione> &d) {
    QHash<QString, int> r;
    for (size_t i = 0; i < d.size(); ++i)
        if (!r.contains(d[i].nome)) r.insert(d[i].nome, static_cast<int>(i));
    return r;
}

void leggiDati(QXmlStreamReader &x, Lavoro &l) {
    // The indices are taken when Dati is reached. If the XML puts Dati before DefinizioneDati,
    // both maps are empty and every value is dropped.
    const QHash<QString, int> iv = indici(l.variabili), ic = indici(l.campi);
    while (x.readNextStartElement()) { // Testata
        Testata t;
        while (x.readNextStartElement()) {
            if (x.name() == u"Variabili") {
                t.variabili = valori(x, iv, static_cast<qsizetype>(l.variabili.size()));
            } else if (x.name() == u"Righe") {
                while (x.readNextStartElement()) t.righe.push_back(valori(x, ic, static_cast<qsizetype>(l.campi.size())));
            } else {
                x.skipCurrentElement();
            }
        }
        // A header with no Variabili element is padded to the defined count, so lookups by
        // variable index stay in range.
        if (t.variabili.size() < static_cast<qsizetype>(l.variabili.size()))
            t.variabili.resize(static_cast<qsizetype>(l.variabili.size()));
        l.testate.push_back(std::move(t));
    }
}

} // namespace

std::optional<QString> Lavoro::valore(const QString &nome, int testata) const {
    // The header's own variable comes first. An out-of-range header, such as -1, or a name that is
    // not a variable falls through to the constants; std::nullopt means the name is neither.
    if (testata >= 0 && testata < static_cast<int>(testate.size())) {
        const int i = indiceVariabile(nome);
        if (i >= 0 && i < testate[static_cast<size_t>(testata)].variabili.size())
            return testate[static_cast<size_t>(testata)].variabili[i];
    }
    if (const Costante *c = costante(nome)) return c->valore;
    return std::nullopt;
}

const Costante *Lavoro::costante(const QString &nome) const {
    for (const Costante &c : costanti)
        if (c.definizione.nome == nome) return &c;
    return nullptr;
}

int Lavoro::indiceCampo(const QString &nome) const {
    for (size_t i = 0; i < campi.size(); ++i)
        if (campi[i].nome == nome) return static_cast<int>(i);
    return -1;
}

int Lavoro::indiceVariabile(const QString &nome) const {
    for (size_t i = 0; i < variabili.size(); ++i)
        if (variabili[i].nome == nome) return static_cast<int>(i);
    return -1;
}

qsizetype Lavoro::righe() const {
    qsizetype n = 0;
    for (const Testata &t : testate) n += static_cast<qsizetype>(t.righe.size());
    return n;
}

std::optional<Lavoro> LeggiLavoroXML(const QByteArray &testo, QString &errore) {
    QXmlStreamReader x(testo);
    Lavoro l;
    // Only the root element's name is checked here; parse errors met later are reported after the
    // loop.
    if (!x.readNextStartElement() || x.name() != u"StampaRavo") {
        errore = QStringLiteral("il file non è un lavoro di stampa (manca l'elemento StampaRavo)");
        return std::nullopt;
    }
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"Parametri") leggiParametri(x, l);
        else if (n == u"Azione") l.azione = azioneDaNome(testoFoglia(x).trimmed());
        else if (n == u"Costanti") {
            while (x.readNextStartElement()) {
                const auto f = figli(x);
                l.costanti.push_back({definizione(f), f.value(QStringLiteral("Valore"))});
            }
        } else if (n == u"DefinizioneDati") leggiDefinizioni(x, l);
        else if (n == u"Dati") leggiDati(x, l);
        else x.skipCurrentElement();
    }
    // QXmlStreamReader stops reading on its first error, so the loops above end early and the
    // error is reported here with its line number.
    if (x.hasError()) {
        errore = QStringLiteral("riga %1: %2").arg(x.lineNumber()).arg(x.errorString());
        return std::nullopt;
    }
    return l;
}

std::optional<RichiestaRavoForm> LeggiRichiestaRavoForm(const QByteArray &testo, QString &errore) {
    QDomDocument doc;
    QString motivo;
    int riga = 0;
    if (!doc.setContent(testo, &motivo, &riga)) {
        errore = QStringLiteral("riga %1: %2").arg(riga).arg(motivo);
        return std::nullopt;
    }
    const QDomElement radice = doc.documentElement();
    if (radice.tagName() != QLatin1String("RavoForm")) {
        errore = QStringLiteral("la richiesta non è un RavoForm");
        return std::nullopt;
    }
    // Each lookup takes the first direct child of the root with that name, and gives empty text
    // when there is none.
    auto v = [&](const char *nome) { return radice.firstChildElement(QLatin1String(nome)).text(); };
    auto ha = [&](const char *nome) { return uno(v(nome)); };
    RichiestaRavoForm r;
    Lavoro &l = r.lavoro;
    l.report = v("NomeReport");
    l.titolo = v("TitoloStampa");
    l.directoryTemp = v("PercorsoTemporaneo");
    // The print dialog shows unless the request asks to hide it.
    l.mostraPrintDialog = !ha("NascondiOpzioniPrint");
    r.tabellaTestate = v("TabellaTestate").trimmed().toUpper();
    r.tabellaRighe = v("TabellaRighe").trimmed().toUpper();
    bool ok = false;
    // A missing or non-numeric session code rejects the whole request, since CaricaTabelleStampa
    // selects rows by this code.
    r.codiceSessione = v("CodiceSessione").trimmed().toLongLong(&ok);
    if (!ok) {
        errore = QStringLiteral("codice di sessione di stampa mancante o non valido");
        return std::nullopt;
    }
    // When several flags are "1", the first one in this order wins. With none of them set, the job
    // keeps its default action.
    if (ha("AnteprimaDiretta")) l.azione = Azione::Anteprima;
    else if (ha("StampaDiretta")) l.azione = Azione::Stampa;
    else if (ha("EditaReportDiretto")) l.azione = Azione::EditaReport;
    else if (ha("MailConPDFDiretta")) l.azione = Azione::InvioMail;
    else if (ha("GeneraSoloPDF")) l.azione = Azione::Export;
    const QString file = v("FileExport");
    if (!file.isEmpty()) {
        l.file.nome = file;
        // A file named in the request is always written as PDF.
        l.file.tipo = QStringLiteral("PDF");
        l.file.generaImplicitamente = true;
        l.file.sostituisci = ha("SostituisciFile");
    }
    MailLavoro &m = l.mail;
    m.indirizzo = v("IndirizzoMail");
    m.oggetto = v("OggettoMail");
    m.corpo = v("CorpoMail");
    m.applicativoDefault = v("UsaApplicativoMailDiDefault").trimmed().toInt();
    m.programma = v("ProgrammaMail");
    // Presence of the Mail_Smtp element alone sets this, even when its text is empty.
    m.impostazioniNelLavoro = !radice.firstChildElement(QStringLiteral("Mail_Smtp")).isNull();
    m.nomeMittente = v("Mail_MittenteNome");
    m.mittente = v("Mail_MittenteIndirizzo");
    m.account = v("Mail_UserName");
    m.password = v("Mail_Password");
    m.smtp = v("Mail_Smtp");
    m.certificatiCA = v("Mail_CertificatiCA");
    const QString porta = v("Mail_SmtpPorta").trimmed();
    // An empty port gives 25. Text that is not a number gives 0, through toInt.
    m.porta = porta.isEmpty() ? 25 : porta.toInt();
    return r;
}

bool TabellaStampaAmmessa(const QString &tabella) {
    static const QStringList ammesse{
        QStringLiteral("ST_RIEPSCADCLI_T"), QStringLiteral("ST_RIEPSCADCLI_R"), QStringLiteral("ST_RIEPSCADFOR_T"),
        QStringLiteral("ST_RIEPSCADFOR_R"), QStringLiteral("ST_RIEPFT_T"),      QStringLiteral("ST_RIEPFT_R"),
        QStringLiteral("ST_RIEPCORR_T"),    QStringLiteral("ST_RIEPCORR_R")};
    // The table names are pasted into the SQL text with arg, so this list decides which tables a
    // request can reach.
    return ammesse.contains(tabella);
}

Lavoro CaricaTabelleStampa(db::Connection &ditta, const RichiestaRavoForm &richiesta) {
    // Both names are checked before any query runs, and an unlisted name throws Errore.
    for (const QString &t : {richiesta.tabellaTestate, richiesta.tabellaRighe})
        if (!TabellaStampaAmmessa(t)) throw Errore(QStringLiteral("Tabella di stampa \"%1\" non prevista").arg(t));
    Lavoro l = richiesta.lavoro;
    // The reads share one transaction, so headers and rows come from the same snapshot. It is
    // rolled back at the end because nothing is written.
    db::Transaction tr(ditta, db::kMascheraLettura);
    tr.start();

    // The columns other than the keys, as definitions, and their values
    // as the job writes them.
    auto definizioni = [](const db::Statement &q, std::vector<int> &colonne) {
        TStRavoListaTipiDati tipi;
        tipi.CaricaDaQuery(q);
        std::vector<Definizione> d;
        for (int i = 0; i < q.numeroColonne(); ++i) {
            const QString n = q.nomeColonna(i);
            if (n == QLatin1String("CODICESESSIONE") || n == QLatin1String("NPAGINA")) continue;
            // The type list is indexed by the query's column position, so skipping the key columns
            // still reads each column's own type.
            const TStRavoTipoDato &t = tipi.elenco()[static_cast<size_t>(i)];
            d.push_back({t.Nome, t.Tipo, t.Dimensione});
            colonne.push_back(i);
        }
        return d;
    };
    auto leggi = [](db::Statement &q, const std::vector<int> &colonne, const std::vector<Definizione> &d) {
        QStringList v;
        for (size_t k = 0; k < colonne.size(); ++k) {
            TStRavoDato dato(TStRavoTipoDato{d[k].nome, d[k].tipo, 0});
            const int i = colonne[k];
            if (q.isNull(i)) v << QString();
            else if (d[k].tipo == tipidato::kReale && q.scalaColonna(i) < 0) {
                dato.setImporto(q.centesimi(i));
                v << dato.testo();
            } else if (d[k].tipo == tipidato::kData) {
                dato.setData(q.data(i));
                v << dato.testo();
            } else v << q.testo(i);
        }
        return v;
    };

    db::Statement testate(ditta, tr,
                          QStringLiteral("SELECT * FROM %1 WHERE CODICESESSIONE = ? ORDER BY NPAGINA").arg(richiesta.tabellaTestate));
    testate.set(0, richiesta.codiceSessione);
    testate.execute();
    std::vector<int> colonneTestate;
    l.variabili = definizioni(testate, colonneTestate);
    std::vector<qint64> pagine;
    const int colPagina = testate.indiceColonna(QStringLiteral("NPAGINA"));
    while (testate.fetch()) {
        Testata t;
        t.variabili = leggi(testate, colonneTestate, l.variabili);
        l.testate.push_back(std::move(t));
        // Each header remembers its NPAGINA, so rows can be attached to it; headers arrive in page
        // order.
        pagine.push_back(testate.intero64(colPagina));
    }

    db::Statement righe(ditta, tr,
                        QStringLiteral("SELECT * FROM %1 WHERE CODICESESSIONE = ? ORDER BY NPAGINA, NRIGA").arg(richiesta.tabellaRighe));
    righe.set(0, richiesta.codiceSessione);
    righe.execute();
    std::vector<int> colonneRighe;
    l.campi = definizioni(righe, colonneRighe);
    const int colPaginaRiga = righe.indiceColonna(QStringLiteral("NPAGINA"));
    while (righe.fetch()) {
        const qint64 pagina = righe.intero64(colPaginaRiga);
        size_t k = 0;
        while (k < pagine.size() && pagine[k] != pagina) ++k;
        if (k == pagine.size()) {
            // Rows of a page without its heading row still print.
            Testata t;
            t.variabili.resize(static_cast<qsizetype>(l.variabili.size()));
            l.testate.push_back(std::move(t));
            // The new header goes at index k, which equals the old size. For example, with headers
            // for pages 1 and 2, a row of page 5 creates header 2, and later rows of page 5 find
            // it.
            pagine.push_back(pagina);
        }
        l.testate[k].righe.push_back(leggi(righe, colonneRighe, l.campi));
    }
    tr.rollback();
    return l;
}

} // namespace brivo
