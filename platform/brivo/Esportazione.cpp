/*
 * Writes a laid-out print job to a file in one of the export formats: a PDF drawn from the pages,
 * or CSV and XLSX built from the job's rows, taking the columns in the pages' printed order.
 * EsportaFile picks the writer from the type string. Each writer first checks that the target
 * folder exists. It then writes through ScritturaAtomica or scriviFileAtomico, with sostituisci
 * passed on. It reports failure by returning false with the reason in errore, including the text
 * of any Errore thrown while writing.
 */
#include "Esportazione.h"

#include "Errore.h"
#include "Formati.h"
#include "ScritturaAtomica.h"
#include "StampaRavo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace brivo {

namespace {

// The rows that hold data: with row kinds, the data and total rows.
template <typename F> void perOgniRiga(const Lavoro &lavoro, F &&f) {
    // Headers are taken in job order, then each header's rows in order, so CSV lines and XLSX rows
    // follow this order.
    for (const Testata &t : lavoro.testate)
        for (const QStringList &r : t.righe) f(r);
}

// Only fields holding the separator, a quote or a line break are quoted, with inner quotes
// doubled: a"b;c becomes "a""b;c".
QString campoCsv(const QString &v) {
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\n')) &&
        !v.contains(QLatin1Char('\r')))
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool cartellaPresente(const QString &percorso, QString &errore) {
    // Only the folder holding the file is checked, and it must already exist: nothing here creates
    // it.
    const QString cartella = QFileInfo(percorso).absolutePath();
    if (QFileInfo(cartella).isDir()) return true;
    errore = QStringLiteral("La cartella \"%1\" non esiste").arg(cartella);
    return false;
}

} // namespace

bool ScriviPdf(const Impaginazione &pagine, const QString &percorso, const QString &titolo, bool sostituisci,
               QString &errore) {
    if (!cartellaPresente(percorso, errore)) return false;
    try {
        ScritturaAtomica file(percorso, sostituisci);
        bool ok = false;
        {
            // The writer lives in its own scope, so it is destroyed before the file's size is
            // checked below.
            QPdfWriter pdf(&file.File());
            pdf.setTitle(titolo);
            pdf.setCreator(QStringLiteral("Quiral"));
            // The resolution sets the device units disegna draws in, 300 per inch.
            pdf.setResolution(300);
            pdf.setPageLayout(pagine.layoutPagina());
            ok = pagine.disegna(pdf);
        }
        // A failed drawing and an empty file both fail the export, and Conferma is skipped in
        // either case.
        if (!ok || file.File().size() == 0) {
            errore = QStringLiteral("Impossibile scrivere il file PDF \"%1\"").arg(percorso);
            return false;
        }
        file.Conferma();
    } catch (const Errore &e) {
        errore = e.testo();
        return false;
    }
    return true;
}

bool ScriviCsv(const Lavoro &lavoro, const Impaginazione &pagine, const QString &percorso, bool sostituisci,
               QString &errore) {
    if (!cartellaPresente(percorso, errore)) return false;
    // The text starts with the UTF-8 byte order mark, uses semicolons between fields and ends each
    // line with CR LF. It is built whole in memory before a single write.
    QByteArray testo("\xEF\xBB\xBF");
    QStringList titoli;
    for (const ColonnaStampata &c : pagine.colonne()) titoli << campoCsv(c.titolo);
    testo += titoli.join(QLatin1Char(';')).toUtf8() + "\r\n";
    perOgniRiga(lavoro, [&](const QStringList &r) {
        QStringList campi;
        // A column whose field index is past the end of the row gives an empty field, so every
        // line has as many fields as there are titles.
        for (const ColonnaStampata &c : pagine.colonne()) campi << campoCsv(c.campo < r.size() ? r[c.campo] : QString());
        testo += campi.join(QLatin1Char(';')).toUtf8() + "\r\n";
    });
    try {
        scriviFileAtomico(percorso, testo, sostituisci);
    } catch (const Errore &e) {
        errore = e.testo();
        return false;
    }
    return true;
}

bool ScriviXlsx(const Lavoro &lavoro, const Impaginazione &pagine, const QString &percorso, bool sostituisci,
                QString &errore) {
    if (!cartellaPresente(percorso, errore)) return false;
    // The writer wants a file name: the workbook is made in a private
    // folder, then written in place as every other file.
    QTemporaryDir privata;
    if (!privata.isValid()) {
        errore = QStringLiteral("Impossibile scrivere il file \"%1\"").arg(percorso);
        return false;
    }
    // The library needs a file name, so the workbook is built in a temporary folder that is
    // removed when privata goes out of scope.
    const QString parziale = privata.filePath(QStringLiteral("cartella.xlsx"));
    const QByteArray nome = QFile::encodeName(parziale);
    lxw_workbook *libro = workbook_new(nome.constData());
    if (!libro) {
        errore = QStringLiteral("Impossibile scrivere il file \"%1\"").arg(percorso);
        return false;
    }
    lxw_worksheet *foglio = workbook_add_worksheet(libro, "Stampa");
    lxw_format *grassetto = workbook_add_format(libro);
    format_set_bold(grassetto);
    lxw_format *importo = workbook_add_format(libro);
    format_set_num_format(importo, "#,##0.00");
    lxw_format *data = workbook_add_format(libro);
    format_set_num_format(data, "dd/mm/yyyy");

    const auto &colonne = pagine.colonne();
    for (size_t i = 0; i < colonne.size(); ++i) {
        const auto c = static_cast<lxw_col_t>(i);
        worksheet_write_string(foglio, 0, c, colonne[i].titolo.toUtf8().constData(), grassetto);
        // The width is larghezza / 2.2, never below 6: 44 gives 20, while 10 would give 4.5 and
        // becomes 6.
        worksheet_set_column(foglio, c, c, qMax(6.0, colonne[i].larghezza / 2.2), nullptr);
    }
    // Row 0 holds the bold titles, so the data starts at row 1.
    lxw_row_t riga = 1;
    perOgniRiga(lavoro, [&](const QStringList &r) {
        for (size_t i = 0; i < colonne.size(); ++i) {
            const auto c = static_cast<lxw_col_t>(i);
            const QString v = colonne[i].campo < r.size() ? r[colonne[i].campo] : QString();
            // An empty value leaves the cell blank rather than writing an empty string.
            if (v.isEmpty()) continue;
            // The field's type picks the cell kind. A value that does not parse as that type falls
            // through and is written as text.
            const int tipo = lavoro.campi[static_cast<size_t>(colonne[i].campo)].tipo;
            if (tipo == tipidato::kData) {
                if (const auto d = formati::leggiData(v)) {
                    lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
                    worksheet_write_datetime(foglio, riga, c, &dt, data);
                    continue;
                }
            } else if (tipo == tipidato::kReale || tipo == tipidato::kDecimale) {
                if (const auto n = formati::leggiImporto(v)) {
                    // valore() is taken as hundredths: 123456 is written as 1234.56 with the
                    // two-decimal format.
                    worksheet_write_number(foglio, riga, c, static_cast<double>(n->valore()) / 100.0, importo);
                    continue;
                }
            } else if (tipo == tipidato::kIntero || tipo == tipidato::kInteroCorto) {
                bool ok = false;
                const qint64 n = v.toLongLong(&ok);
                if (ok) {
                    worksheet_write_number(foglio, riga, c, static_cast<double>(n), nullptr);
                    continue;
                }
            }
            worksheet_write_string(foglio, riga, c, v.toUtf8().constData(), nullptr);
        }
        ++riga;
    });
    QFile fatto(parziale);
    // The workbook's file is only complete after workbook_close, so it is opened and read back
    // only then to be copied into place.
    if (workbook_close(libro) != LXW_NO_ERROR || !fatto.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile scrivere il file \"%1\"").arg(percorso);
        return false;
    }
    try {
        scriviFileAtomico(percorso, fatto.readAll(), sostituisci);
    } catch (const Errore &e) {
        errore = e.testo();
        return false;
    }
    return true;
}

bool EsportaFile(const Lavoro &lavoro, const Impaginazione &pagine, const QString &tipo, const QString &percorso,
                 bool sostituisci, QString &errore) {
    // A blank path is rejected before the type is looked at.
    if (percorso.trimmed().isEmpty()) {
        errore = QStringLiteral("Nome del file di esportazione non indicato");
        return false;
    }
    // Types are compared exactly, in capitals. XLS and XLSX both give an XLSX workbook, RTF is
    // refused, and any other type, an empty one included, is exported as PDF.
    if (tipo == QLatin1String("CSV")) return ScriviCsv(lavoro, pagine, percorso, sostituisci, errore);
    if (tipo == QLatin1String("XLS") || tipo == QLatin1String("XLSX")) return ScriviXlsx(lavoro, pagine, percorso, sostituisci, errore);
    if (tipo == QLatin1String("RTF")) {
        errore = QStringLiteral("Esportazione in formato RTF non disponibile: scegliere PDF, CSV o XLS");
        return false;
    }
    return ScriviPdf(pagine, percorso, lavoro.titolo, sostituisci, errore);
}

} // namespace brivo
