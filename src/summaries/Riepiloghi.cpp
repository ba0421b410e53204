/*
 * Shared helpers for the summaries: the three slots per summary type (line, heading, PDF folder)
 * read from, checked against and written to TabX parameters, the warning and error messages, month
 * names, and the pieces of a print through the external engine. A print takes a code from
 * NuovoCodiceSessioneStampa, readies the support tables with PreparaTabelleStampa so that only
 * that code's rows are cleared, builds the RavoForm XML with ComponiRichiesta and hands it to
 * ChiamaMotore. PulisciSessioneStampa and PulisciFileEditor then remove the session's rows and the
 * editor's side files.
 */
#include "Riepiloghi.h"

#include "Formati.h"
#include "LibreriaSuite.h"
#include "Messaggi.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace riepiloghi {

namespace {

// Indexed by month minus one in NomeMese, so the order must stay January to December.
const char *const kMesi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                             "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

// Slot number appended to the root, e.g. ("RiepFTLinea", 2) gives "RiepFTLinea2".
QString nomeParametro(const char *radice, int numero) {
    return QString::fromLatin1(radice) + QString::number(numero);
}

// The parameter names of a summary's elenco: line, heading, PDF folder.
struct NomiSlot {
    const char *linea, *intestazione, *cartella;
};
// Only Fatture gets the RiepFT names; every other type falls back to the RiepCorr ones.
NomiSlot nomiSlot(Tipo tipo) {
    if (tipo == Tipo::Fatture) return {"RiepFTLinea", "RiepFTIntestazione", "RiepFTDirPDF"};
    return {"RiepCorrLinea", "RiepCorrIntestazione", "RiepCorrDirPDF"};
}

// Linea and CartellaPdf are trimmed but Intestazione is not, so blanks around the heading survive
// into the slot.
TSlotRiepilogo leggiSlot(TTabXForm &s, Tipo tipo, int numero) {
    const NomiSlot n = nomiSlot(tipo);
    TSlotRiepilogo slot;
    slot.Numero = numero;
    // Stored texts keep the apostrophe as the acute accent.
    slot.Linea = formati::accentiInApici(s.ValoreTabX(nomeParametro(n.linea, numero))).trimmed();
    slot.Intestazione = formati::accentiInApici(s.ValoreTabX(nomeParametro(n.intestazione, numero)));
    slot.CartellaPdf = formati::accentiInApici(s.ValoreTabX(nomeParametro(n.cartella, numero))).trimmed();
    return slot;
}

} // namespace

// Code 1 marks the warning kind; the fixed title is followed by two carriage returns before the
// text.
TMessaggio MessaggioAvviso(const QString &testo) {
    return {1, QStringLiteral("Operazione non consentita\r\r") + testo};
}

// Same layout as MessaggioAvviso but with code 2 and the failure title.
TMessaggio MessaggioErrore(const QString &testo) { return {2, QStringLiteral("Operazione fallita\r\r") + testo}; }

// Any month outside 1..12 returns an empty string rather than indexing past kMesi.
QString NomeMese(int mese) {
    if (mese < 1 || mese > 12) return {};
    return QString::fromLatin1(kMesi[mese - 1]);
}

// Always returns the first of a month: the current month only on its last day, otherwise the
// previous one. Day 15 of a month gives the first of the month before, and in January
// addMonths(-1) moves to December of the previous year.
QDate MesePredefinito(const QDate &oggi) {
    const QDate primo(oggi.year(), oggi.month(), 1);
    if (oggi.day() == oggi.daysInMonth()) return primo;
    return primo.addMonths(-1);
}

// Slot numbers are 1..3, while the arrays are indexed 0..2.
TImpostazioniRiepiloghi CaricaImpostazioniRiepiloghi(TTabXForm &s) {
    TImpostazioniRiepiloghi i;
    i.MailDestinazione = formati::accentiInApici(s.ValoreTabX(QStringLiteral("RiepMailDest"))).trimmed();
    for (int k = 0; k < 3; ++k) {
        i.Corrispettivi[static_cast<size_t>(k)] = leggiSlot(s, Tipo::Corrispettivi, k + 1);
        i.Fatture[static_cast<size_t>(k)] = leggiSlot(s, Tipo::Fatture, k + 1);
    }
    return i;
}

// Returns the first folder that does not exist, checking Corrispettivi before Fatture and slots in
// order; blank folders are skipped, and an empty result means every folder passed.
QString ControllaImpostazioniRiepiloghi(const TImpostazioniRiepiloghi &i) {
    for (const auto *elenco : {&i.Corrispettivi, &i.Fatture})
        for (const TSlotRiepilogo &slot : *elenco) {
            const QString cartella = slot.CartellaPdf.trimmed();
            if (!cartella.isEmpty() && !QFileInfo(cartella).isDir())
                return QStringLiteral("Percorso \"%1\" non trovato").arg(cartella);
        }
    return {};
}

// Writes 19 values: the mail address plus three parameters for each of three slots of both types.
// The heading is cut to kLunghezzaIntestazione characters but not trimmed, matching how leggiSlot
// reads it back.
bool SalvaImpostazioniRiepiloghi(TTabXForm &s, const TImpostazioniRiepiloghi &i, QString *errore) {
    std::vector<std::pair<QString, QString>> valori{{QStringLiteral("RiepMailDest"), i.MailDestinazione.trimmed()}};
    for (Tipo tipo : {Tipo::Corrispettivi, Tipo::Fatture}) {
        const NomiSlot n = nomiSlot(tipo);
        const auto &elenco = tipo == Tipo::Fatture ? i.Fatture : i.Corrispettivi;
        for (int k = 0; k < 3; ++k) {
            const TSlotRiepilogo &slot = elenco[static_cast<size_t>(k)];
            valori.emplace_back(nomeParametro(n.linea, k + 1), slot.Linea.trimmed());
            valori.emplace_back(nomeParametro(n.intestazione, k + 1), slot.Intestazione.left(kLunghezzaIntestazione));
            valori.emplace_back(nomeParametro(n.cartella, k + 1), slot.CartellaPdf.trimmed());
        }
    }
    return s.SettaValoriTabX(valori, false, errore);
}

// The names are ordered by the database on NOME and trimmed only after fetching, inside a
// read-only transaction.
QStringList LineeDelTipo(db::Connection &ditta, const QString &tipoLinea) {
    db::Transaction tr(ditta, db::kMascheraLettura);
    tr.start();
    db::Statement q(ditta, tr, QStringLiteral("SELECT NOME FROM LINEE WHERE TIPO = ? ORDER BY NOME"));
    q.set(0, tipoLinea);
    q.execute();
    QStringList linee;
    while (q.fetch()) linee << q.testo(0).trimmed();
    q.close();
    tr.commit();
    return linee;
}

// Looks at slots 1..3 and stops at the first whose Linea equals the trimmed line. Empty slots
// never match, even for a blank line. A match with a blank heading throws at once instead of
// trying later slots, and no match at all throws the other warning.
TSlotRiepilogo SlotDellaLinea(TTabXForm &s, Tipo tipo, const QString &linea) {
    for (int numero = 1; numero <= 3; ++numero) {
        const TSlotRiepilogo slot = leggiSlot(s, tipo, numero);
        if (slot.Linea.isEmpty() || slot.Linea != linea.trimmed()) continue;
        if (slot.Intestazione.trimmed().isEmpty()) throw EAvviso(QStringLiteral("Nessuna intestazione configurata"));
        return slot;
    }
    throw EAvviso(QStringLiteral("Linea non prevista dalle configurazioni"));
}

// Blank paths fail before the directory check; the untrimmed path is the one tested and shown in
// the message.
void ControllaCartellaPdf(const QString &cartella) {
    if (cartella.trimmed().isEmpty())
        throw EAvviso(QStringLiteral("Manca l'impostazione del percorso per la generazione del file PDF"));
    if (!QFileInfo(cartella).isDir())
        throw EAvviso(QStringLiteral("Il percorso per la generazione del file PDF\r\"%1\"\rnon è stato trovato").arg(cartella));
}

// CriteriParMail equal to "U" makes every following read use the per-user value.
TTrasportoMail LeggiTrasportoMail(TTabXForm &s) {
    const bool perUtente = s.ValoreTabX(QStringLiteral("CriteriParMail")) == QLatin1String("U");
    const auto valore = [&](const char *nome) { return s.ValoreTabX(QString::fromLatin1(nome), perUtente); };
    TTrasportoMail t;
    bool ok = false;
    const int applicativo = valore("AppInvioMail").trimmed().toInt(&ok);
    // A non-numeric value, or any number other than 1 or 2, becomes 0, the application's own SMTP
    // sending.
    t.Applicativo = ok && (applicativo == 1 || applicativo == 2) ? applicativo : 0;
    // Only the fields of the chosen way of sending are filled; the others stay empty.
    if (t.Applicativo == 2) t.Programma = valore("ProgrammaMail").trimmed();
    if (t.Applicativo == 0) {
        t.MittenteNome = valore("DescrAccountSegnala").trimmed();
        t.MittenteIndirizzo = valore("IndirizzoSegnala").trimmed();
        t.UserName = valore("NomeAccountSegnala").trimmed();
        t.Password = valore("PasswordSegnala"); // as stored, blanks included
        t.Smtp = valore("SmtpSegnala").trimmed();
        t.SmtpPorta = valore("PortaSmtpSegnala").trimmed();
        t.CertificatiCA = valore("CertificatiCASegnala").trimmed();
    }
    return t;
}

// Builds the RavoForm request element by element. The temporary folder is written only when it
// exists as a directory. The mode then adds its own switch: mail and PDF-only also name the export
// file, and mail adds the sending fields. An unknown mode adds nothing beyond the common fields.
QByteArray ComponiRichiesta(const TRichiestaStampa &r) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("RavoForm"));
    auto campo = [&](const char *nome, const QString &valore) { w.writeTextElement(QLatin1String(nome), valore); };
    const QString uno = QStringLiteral("1");
    campo("NomeReport", r.Report);
    campo("TitoloStampa", r.Titolo);
    if (!r.CartellaTemporanea.isEmpty() && QFileInfo(r.CartellaTemporanea).isDir())
        campo("PercorsoTemporaneo", r.CartellaTemporanea);
    campo("NascondiOpzioniPrint", uno);
    campo("TabellaTestate", r.TabellaTestate);
    campo("TabellaRighe", r.TabellaRighe);
    campo("CodiceSessione", QString::number(r.CodiceSessione));
    switch (r.Modalita) {
    case kAnteprima: campo("AnteprimaDiretta", uno); break;
    case kStampa: campo("StampaDiretta", uno); break;
    case kEditaReport: campo("EditaReportDiretto", uno); break;
    case kMail: {
        campo("MailConPDFDiretta", uno);
        campo("FileExport", r.FilePdf);
        if (r.SostituisciFile) campo("SostituisciFile", uno);
        campo("OggettoMail", r.OggettoMail);
        campo("CorpoMail", r.CorpoMail);
        campo("IndirizzoMail", r.IndirizzoMail);
        const TTrasportoMail &t = r.Trasporto;
        // UsaApplicativoMailDiDefault carries the same 1, 2 or 0 as Applicativo, and only case 0
        // sends the account and SMTP data.
        if (t.Applicativo == 1) {
            campo("UsaApplicativoMailDiDefault", uno);
        } else if (t.Applicativo == 2) {
            campo("UsaApplicativoMailDiDefault", QStringLiteral("2"));
            campo("ProgrammaMail", t.Programma);
        } else {
            campo("UsaApplicativoMailDiDefault", QStringLiteral("0"));
            campo("Mail_MittenteNome", t.MittenteNome);
            campo("Mail_MittenteIndirizzo", t.MittenteIndirizzo);
            campo("Mail_UserName", t.UserName);
            campo("Mail_Password", t.Password);
            campo("Mail_Smtp", t.Smtp);
            campo("Mail_SmtpPorta", t.SmtpPorta);
            // The CA certificates element is written only when configured, unlike the other SMTP
            // fields, which are written even when empty.
            if (!t.CertificatiCA.isEmpty()) campo("Mail_CertificatiCA", t.CertificatiCA);
        }
        break;
    }
    case kSoloPdf:
        campo("GeneraSoloPDF", uno);
        campo("FileExport", r.FilePdf);
        if (r.SostituisciFile) campo("SostituisciFile", uno);
        break;
    default: break;
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

namespace {
using FunzioneMotore = std::int32_t (*)(std::int32_t, std::int32_t, const char *);
}

// Only checks that the library loads and exports the function, turning either failure into the
// warning kind EAvviso.
void ControllaMotore() {
    LibreriaSuite motore(kLibreriaMotore);
    if (!motore.carica()) throw EAvviso(QStringLiteral("Non trovata %1").arg(kLibreriaMotore));
    if (!motore.simbolo(kFunzioneMotore))
        throw EAvviso(QStringLiteral("Non trovata funzione %1 in %2").arg(QLatin1String(kFunzioneMotore), kLibreriaMotore));
}

// Repeats ControllaMotore's checks but throws Errore. It passes the user, 0 and the XML bytes, and
// reports success only when the function returns 0.
bool ChiamaMotore(int utente, const QByteArray &xml) {
    LibreriaSuite motore(kLibreriaMotore);
    if (!motore.carica()) throw Errore(QStringLiteral("Non trovata %1").arg(kLibreriaMotore));
    auto *chiamata = motore.funzione<FunzioneMotore>(kFunzioneMotore);
    if (!chiamata)
        throw Errore(QStringLiteral("Non trovata funzione %1 in %2").arg(QLatin1String(kFunzioneMotore), kLibreriaMotore));
    return chiamata(utente, 0, xml.constData()) == 0;
}

// A separator is added only to a non-empty BinDir without one, so an empty BinDir gives the
// relative path "Report/<nome>".
QString FileReport(TTabXForm &s, const QString &nome) {
    QString cartella = s.GetV(QStringLiteral("BinDir"));
    if (!cartella.isEmpty() && !cartella.endsWith(QLatin1Char('/')) && !cartella.endsWith(QLatin1Char('\\')))
        cartella += QLatin1Char('/');
    const QString report = cartella + QStringLiteral("Report/") + nome;
    if (!QFileInfo::exists(report)) throw EAvviso(QStringLiteral("Report \"%1\" non trovato").arg(report));
    return report;
}

// Handles each table in one of three ways. If it exists but lacks a required column, it is dropped
// and recreated in two separate transactions, losing every session's rows. If it is missing, it is
// created. If it is complete, only the rows of this session code are deleted. Any database error
// becomes an EAvviso naming the table and stops the loop, leaving later tables untouched.
void PreparaTabelleStampa(db::Connection &ditta, const std::vector<TTabellaStampa> &tabelle, qint64 codiceSessione) {
    for (const TTabellaStampa &t : tabelle) {
        bool esiste = false;
        bool completa = true;
        try {
            esiste = db::esisteTabella(ditta, t.Nome);
            if (esiste) {
                const QStringList colonne = db::colonneTabella(ditta, t.Nome);
                // Column names are compared exactly, so the names in ColonneRichieste must match
                // the case returned by colonneTabella.
                for (const QString &c : t.ColonneRichieste)
                    if (!colonne.contains(c)) completa = false;
            }
        } catch (const db::DbError &e) {
            throw EAvviso(QStringLiteral("Errore durante la creazione della tabella di appoggio per la stampa \"%1\"\r")
                              .arg(t.Nome) + e.messaggio());
        }
        if (esiste && !completa) {
            try {
                db::Transaction tr(ditta);
                tr.start();
                db::Statement(ditta, tr, QStringLiteral("DROP TABLE %1").arg(t.Nome)).execute();
                tr.commit();
                db::Transaction tc(ditta);
                tc.start();
                db::Statement(ditta, tc, t.Creazione).execute();
                tc.commit();
            } catch (const db::DbError &e) {
                throw EAvviso(QStringLiteral("Errore durante l'aggiornamento tracciati della tabella di appoggio per la "
                                             "stampa \"%1\"\r").arg(t.Nome) + e.messaggio());
            }
            continue;
        }
        if (!esiste) {
            try {
                db::Transaction tr(ditta);
                tr.start();
                db::Statement(ditta, tr, t.Creazione).execute();
                tr.commit();
            } catch (const db::DbError &e) {
                throw EAvviso(QStringLiteral("Errore durante la creazione della tabella di appoggio per la stampa \"%1\"\r")
                                  .arg(t.Nome) + e.messaggio());
            }
            continue;
        }
        try {
            db::Transaction tr(ditta);
            tr.start();
            db::Statement q(ditta, tr, QStringLiteral("DELETE FROM %1 WHERE CODICESESSIONE = ?").arg(t.Nome));
            q.set(0, codiceSessione);
            q.execute();
            tr.commit();
        } catch (const db::DbError &e) {
            throw EAvviso(QStringLiteral("Errore durante l'azzeramento della tabella di appoggio per la stampa \"%1\"\r")
                              .arg(t.Nome) + e.messaggio());
        }
    }
}

// Every call advances the BRIVOCOUNTER generator by one, so each print gets its own code.
qint64 NuovoCodiceSessioneStampa(db::Connection &ditta) {
    return db::valoreGeneratoreConPasso(ditta, QStringLiteral("BRIVOCOUNTER"), 1);
}

// All deletes share one transaction, so a database error on any table leaves none of them
// committed, and the error is not reported.
void PulisciSessioneStampa(db::Connection &ditta, const QStringList &tabelle, qint64 codiceSessione) {
    try {
        db::Transaction tr(ditta);
        tr.start();
        for (const QString &tabella : tabelle) {
            // The names come from the summaries' fixed lists.
            db::Statement q(ditta, tr, QStringLiteral("DELETE FROM %1 WHERE CODICESESSIONE = ?").arg(tabella));
            q.set(0, codiceSessione);
            q.execute();
        }
        tr.commit();
    } catch (const db::DbError &) {
        // Left for the next print of the table, which clears its own rows.
    }
}

// Removes the editor's files that share the report's folder and base name; completeBaseName drops
// only the last suffix, so "a.b.lst" yields the base "a.b".
void PulisciFileEditor(const QString &report) {
    const QFileInfo f(report);
    const QString base = f.dir().filePath(f.completeBaseName());
    for (const char *estensione : {".lsp", ".lsv", ".~lst"}) QFile::remove(base + QLatin1String(estensione));
}

// Only one final line break is dropped, then each remaining break becomes one blank: "a\r\nb\r\n"
// gives "a b". Runs of blanks are not collapsed here.
QString TestoSuUnaRiga(const QString &testo) {
    QString t = testo;
    if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
    else if (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// When both trimmed numbers parse, they are compared numerically ("9" before "10"). Otherwise the
// untrimmed strings are compared as text, so mixed inputs like "10" and "A1" order by characters.
bool NumeroDocumentoMinore(const QString &a, const QString &b) {
    bool na = false, nb = false;
    const qulonglong va = a.trimmed().toULongLong(&na), vb = b.trimmed().toULongLong(&nb);
    if (na && nb) return va < vb;
    return a < b;
}

} // namespace riepiloghi
