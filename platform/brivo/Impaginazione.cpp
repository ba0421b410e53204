/*
 * Lays out a job's rows as pages of positioned elements and paints them on any paged device. The
 * constructor does all the planning once, in millimetres: it picks the printed columns, shrinks
 * them to the page width, then fills the pages either as a report (headings, rows, totals) or as a
 * grid of labels. The painting methods read only that plan, so the same pages serve every device.
 * The planning helpers share the running position y_ and the last page in pagine_, and they always
 * append to that last page.
 */
#include "Impaginazione.h"

#include "Formati.h"
#include "StampaRavo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace brivo {

namespace {

// Heights of the bands, mm.
constexpr double kAltezzaTitolo = 9;
// Each element's height is one of these bands, so the page break in aggiungi compares sums of
// these values.
constexpr double kAltezzaIntestazione = 5;
constexpr double kAltezzaRiga = 4.6;
constexpr double kAltezzaPiede = 7;
constexpr double kSpazioColonne = 1.2;

// Point sizes passed to carattere: one for the title, one for all other text.
constexpr double kPuntiTitolo = 13;
constexpr double kPuntiTesto = 8.5;

// Integers, short integers, reals and decimals count as numbers, and they default to right
// alignment.
bool numerico(int tipo) {
    return tipo == tipidato::kIntero || tipo == tipidato::kInteroCorto || tipo == tipidato::kReale ||
           tipo == tipidato::kDecimale;
}

// The match ignores case, and any name not listed here, including an empty one, gives A4.
QPageSize formato(const QString &nome) {
    if (nome.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0) return QPageSize(QPageSize::A3);
    if (nome.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) return QPageSize(QPageSize::A5);
    if (nome.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

QFont carattere(double punti, bool grassetto = false, bool corsivo = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    // No ligatures: the PDF's text reads back (search, copy) as written.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace

// The usable height leaves out the footer band, which disegnaPagina always draws at
// altezzaPagina_. The page is always left non-empty, so painting has at least one page even when
// the job has no rows.
Impaginazione::Impaginazione(const Lavoro &lavoro, const LayoutReport &layout) : lavoro_(lavoro), layout_(layout) {
    const QPageLayout pl = layoutPagina();
    const QRectF area = pl.paintRect(QPageLayout::Millimeter);
    larghezzaPagina_ = area.width();
    altezzaPagina_ = area.height() - kAltezzaPiede;

    // The printed columns: the layout's visible ones that the job has, or
    // the job's own fields titled by its constants.
    if (layout_.colonneDalLavoro) {
        for (size_t i = 0; i < lavoro_.campi.size(); ++i) {
            const Definizione &d = lavoro_.campi[i];
            ColonnaStampata c;
            c.campo = static_cast<int>(i);
            // A constant named TITOLO_ plus the field name overrides the title, and the field's
            // own name is used when no such constant exists.
            const Costante *titolo = lavoro_.costante(QStringLiteral("TITOLO_") + d.nome);
            c.titolo = titolo ? titolo->valore : d.nome;
            const Costante *larghezza = lavoro_.costante(QStringLiteral("LARGHEZZA_") + d.nome);
            // The grid gives widths in screen pixels: 96 to the inch.
            c.larghezza = larghezza ? larghezza->valore.toDouble() * 25.4 / 96.0 : 25;
            if (c.larghezza <= 0) c.larghezza = 25;
            c.importo = d.tipo == tipidato::kReale || d.tipo == tipidato::kDecimale;
            c.allineamento = numerico(d.tipo) ? Qt::AlignRight : Qt::AlignLeft;
            colonne_.push_back(c);
        }
    } else {
        // Layout columns that are hidden, or that name a field the job lacks, are skipped, so
        // colonne_ can be shorter than the layout's list.
        for (const ColonnaLayout &cl : layout_.colonne) {
            if (!cl.visibile) continue;
            const int i = lavoro_.indiceCampo(cl.campo);
            if (i < 0) continue;
            const Definizione &d = lavoro_.campi[static_cast<size_t>(i)];
            ColonnaStampata c;
            c.campo = i;
            c.titolo = cl.titolo;
            c.larghezza = cl.larghezza;
            c.importo = d.tipo == tipidato::kReale || d.tipo == tipidato::kDecimale;
            // Any alignment word other than the three listed falls back to the field's type:
            // numbers go right, everything else goes left.
            if (cl.allineamento == QLatin1String("destra")) c.allineamento = Qt::AlignRight;
            else if (cl.allineamento == QLatin1String("centro")) c.allineamento = Qt::AlignHCenter;
            else if (cl.allineamento == QLatin1String("sinistra")) c.allineamento = Qt::AlignLeft;
            else c.allineamento = numerico(d.tipo) ? Qt::AlignRight : Qt::AlignLeft;
            colonne_.push_back(c);
        }
    }
    // Columns wider than the page shrink together.
    double totale = 0;
    // Only a total wider than the page is scaled. For example, columns adding up to 300 mm on a
    // 190 mm area are each multiplied by 190/300. Narrower sets keep their widths and leave the
    // rest of the line blank.
    for (const ColonnaStampata &c : colonne_) totale += c.larghezza;
    if (totale > larghezzaPagina_ && totale > 0)
        for (ColonnaStampata &c : colonne_) c.larghezza *= larghezzaPagina_ / totale;

    // -1 means no row-kind or row-text field, either because the layout leaves the name empty or
    // because the job has no field by that name.
    campoTipo_ = layout_.campoTipoRiga.isEmpty() ? -1 : lavoro_.indiceCampo(layout_.campoTipoRiga);
    campoTesto_ = layout_.campoTestoRiga.isEmpty() ? -1 : lavoro_.indiceCampo(layout_.campoTestoRiga);
    if (layout_.etichette || lavoro_.etichette) pianificaEtichette();
    else pianifica();
    // An empty job gets one blank page, so the footer reads "Pagina 1 di 1".
    if (pagine_.empty()) pagine_.emplace_back();
}

QPageLayout Impaginazione::layoutPagina() const {
    // The margin is clamped to 0–50 mm and applied equally on all four sides.
    const double m = qBound(0.0, layout_.margine, 50.0);
    return QPageLayout(formato(layout_.formato), layout_.orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

QString Impaginazione::formatta(const QString &valore, bool importo) {
    // Text that does not parse as an amount is printed as the job wrote it, so a stray label in an
    // amount column stays intact.
    if (!importo || valore.isEmpty()) return valore;
    const auto c = formati::leggiImporto(valore);
    return c ? formati::importo(*c) : valore;
}

// Replaces each {NAME} with the current row's field of that name when a row is given. Otherwise it
// uses the job's value for that header, which is the header's variable or else a constant. A name
// found in neither becomes empty text. Only values of type kReale are formatted as amounts.
QString Impaginazione::sostituisci(const QString &testo, int testata, const QStringList *riga) const {
    // This skips the regular expression when the text has no brace at all.
    if (!testo.contains(QLatin1Char('{'))) return testo;
    static const QRegularExpression segnaposto(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QString r;
    qsizetype da = 0;
    for (auto it = segnaposto.globalMatch(testo); it.hasNext();) {
        const auto m = it.next();
        r += testo.mid(da, m.capturedStart() - da);
        const QString nome = m.captured(1);
        QString v;
        bool importo = false;
        const int campo = riga ? lavoro_.indiceCampo(nome) : -1;
        // The field index is checked against the row's length, so a short row falls through to the
        // header's variables and constants.
        if (campo >= 0 && campo < riga->size()) {
            v = riga->at(campo);
            importo = lavoro_.campi[static_cast<size_t>(campo)].tipo == tipidato::kReale;
        } else if (auto x = lavoro_.valore(nome, testata)) {
            v = *x;
            const int iv = lavoro_.indiceVariabile(nome);
            const Costante *c = lavoro_.costante(nome);
            importo = (iv >= 0 && lavoro_.variabili[static_cast<size_t>(iv)].tipo == tipidato::kReale) ||
                      (iv < 0 && c && c->definizione.tipo == tipidato::kReale);
        }
        r += formatta(v, importo);
        da = m.capturedEnd();
    }
    // The text after the last placeholder, or the whole text when nothing matched.
    r += testo.mid(da);
    return r;
}

bool Impaginazione::condizione(const QString &se) const {
    // An empty condition always holds. Otherwise the constant it names must exist and read "1"
    // once trimmed; any other value, or a missing constant, hides the element.
    if (se.isEmpty()) return true;
    const Costante *c = lavoro_.costante(se);
    return c && c->valore.trimmed() == QLatin1String("1");
}

QStringList Impaginazione::valoriRiga(const QStringList &riga) const {
    QStringList v;
    v.reserve(static_cast<qsizetype>(colonne_.size()));
    // A row shorter than the field's index prints an empty cell, so every result has one value per
    // printed column.
    for (const ColonnaStampata &c : colonne_) v << formatta(c.campo < riga.size() ? riga[c.campo] : QString(), c.importo);
    return v;
}

// Starts a page with y_ at 0, then stacks the title, the heading lines whose condition holds and
// are not empty after substitution, a 1.5 mm gap and, for a plain report, the column titles. The
// title and headings are substituted against the header that caused the break, so each page shows
// that header's values.
void Impaginazione::nuovaPagina(int testata) {
    pagine_.emplace_back();
    y_ = 0;
    const QString titolo = sostituisci(layout_.titolo.isEmpty() ? lavoro_.titolo : layout_.titolo, testata).trimmed();
    if (!titolo.isEmpty()) {
        pagine_.back().elementi.push_back({Elemento::Titolo, y_, kAltezzaTitolo, 0, 0, titolo, {}, true});
        y_ += kAltezzaTitolo;
    }
    for (const RigaCondizionata &r : layout_.intestazione) {
        if (!condizione(r.se)) continue;
        const QString t = sostituisci(r.testo, testata).trimmed();
        if (t.isEmpty()) continue;
        pagine_.back().elementi.push_back({Elemento::Intestazione, y_, kAltezzaIntestazione, 0, 0, t, {}, false});
        y_ += kAltezzaIntestazione;
    }
    // A fixed gap between the heading block and the table.
    y_ += 1.5;
    // With row kinds the job says where the headings go.
    if (campoTipo_ < 0 && !layout_.etichette && !lavoro_.etichette) {
        Elemento e{Elemento::TitoliColonne, y_, kAltezzaRiga + 1, 0, 0, {}, {}, true};
        for (const ColonnaStampata &c : colonne_) e.valori << c.titolo;
        pagine_.back().elementi.push_back(e);
        y_ += e.altezza;
    }
}

void Impaginazione::aggiungi(Elemento e, int testata) {
    // The 0.001 mm tolerance keeps a row that fills the page exactly, up to floating-point
    // rounding of the summed band heights, from being pushed to a new page.
    if (pagine_.empty() || y_ + e.altezza > altezzaPagina_ + 0.001) nuovaPagina(testata);
    e.y = y_;
    y_ += e.altezza;
    pagine_.back().elementi.push_back(std::move(e));
}

// Walks the headers in order and turns each row into an element by its row kind. After each header
// it adds that header's total if there is one, and after all headers it adds the grand total.
// Pages break only in aggiungi, or at each header when the layout asks for it.
void Impaginazione::pianifica() {
    // The totals' values under their columns: the job's own value when the
    // layout names one, else the sum of the rows.
    auto totali = [&](const TotaleLayout &t, int testata, const std::vector<const QStringList *> &righe) {
        QStringList v;
        bool origineUsata = false;
        for (const ColonnaStampata &c : colonne_) {
            const QString nome = lavoro_.campi[static_cast<size_t>(c.campo)].nome;
            if (!layout_.campiTotale.contains(nome)) {
                v << QString();
                continue;
            }
            // The job's own value fills only the first total column. Any further total columns, or
            // the first one when the job has no such value, are summed from the rows.
            if (!t.origine.isEmpty() && !origineUsata) {
                origineUsata = true;
                if (auto x = lavoro_.valore(t.origine, testata)) {
                    v << formatta(*x, true);
                    continue;
                }
            }
            Centesimi somma;
            for (const QStringList *r : righe)
                if (c.campo < r->size())
                    if (auto x = formati::leggiImporto(r->at(c.campo))) somma += *x;
            // A column that is not an amount shows the sum in whole units: the cent count divided
            // by 100 with integer division, so 750 cents prints as 7.
            v << (c.importo ? formati::importo(somma) : QString::number(somma.valore() / 100));
        }
        return v;
    };
    auto rigaTotale = [&](const TotaleLayout &t, int testata, const std::vector<const QStringList *> &righe) {
        Elemento e{Elemento::Totale, 0, kAltezzaRiga + 1.5, 0, 0, sostituisci(t.etichetta, testata), totali(t, testata, righe), true};
        aggiungi(std::move(e), testata);
    };

    std::vector<const QStringList *> tutte;
    for (size_t ti = 0; ti < lavoro_.testate.size(); ++ti) {
        const int testata = static_cast<int>(ti);
        const Testata &t = lavoro_.testate[ti];
        // The first header always opens a page because pagine_ starts empty. Later headers open
        // one only when the layout asks; otherwise they continue on the current page.
        if (layout_.testataNuovaPagina || pagine_.empty()) nuovaPagina(testata);
        std::vector<const QStringList *> proprie;
        for (const QStringList &r : t.righe) {
            proprie.push_back(&r);
            tutte.push_back(&r);
            GenereRiga g = GenereRiga::Dati;
            // A row-kind number that the layout does not map is treated as a data row, and so is a
            // row too short to hold the kind field.
            if (campoTipo_ >= 0 && campoTipo_ < r.size()) g = layout_.generiRiga.value(r[campoTipo_].toInt(), GenereRiga::Dati);
            const QString testo = campoTesto_ >= 0 && campoTesto_ < r.size() ? r[campoTesto_] : QString();
            switch (g) {
            case GenereRiga::Vuota: aggiungi({Elemento::Testo, 0, kAltezzaRiga, 0, 0, {}, {}, false}, testata); break;
            case GenereRiga::Titolo: aggiungi({Elemento::Testo, 0, kAltezzaRiga, 0, 0, testo, {}, true}, testata); break;
            case GenereRiga::Nota: aggiungi({Elemento::Nota, 0, kAltezzaRiga, 0, 0, testo, {}, false}, testata); break;
            case GenereRiga::Linea: aggiungi({Elemento::Linea, 0, kAltezzaRiga, 0, 0, {}, {}, false}, testata); break;
            case GenereRiga::Intestazioni: {
                Elemento e{Elemento::TitoliColonne, 0, kAltezzaRiga + 1, 0, 0, {}, {}, true};
                for (const ColonnaStampata &c : colonne_) e.valori << c.titolo;
                aggiungi(std::move(e), testata);
                break;
            }
            // A row marked as a total prints like a data row, but in bold; it is not recomputed.
            case GenereRiga::Totale:
                aggiungi({Elemento::Riga, 0, kAltezzaRiga, 0, 0, {}, valoriRiga(r), true}, testata);
                break;
            case GenereRiga::Dati:
                aggiungi({Elemento::Riga, 0, kAltezzaRiga, 0, 0, {}, valoriRiga(r), false}, testata);
                break;
            }
        }
        if (layout_.totalePagina.presente && condizione(layout_.totalePagina.se))
            rigaTotale(layout_.totalePagina, testata, proprie);
    }
    // The grand total sums every row of the job and uses the last header for its label and its own
    // value. With no headers that index is -1, so only constants are looked up.
    if (layout_.totaleGenerale.presente && condizione(layout_.totaleGenerale.se))
        rigaTotale(layout_.totaleGenerale, static_cast<int>(lavoro_.testate.size()) - 1, tutte);
}

void Impaginazione::pianificaEtichette() {
    const int nc = layout_.etichettaColonne, nr = layout_.etichettaRighe;
    const double w = larghezzaPagina_ / nc;
    // Label pages have no footer, so the cell height uses the full printable height. For example,
    // 3 × 8 labels give each cell a third of the width and an eighth of the height, and label 7 on
    // a page sits at row 7/3 = 2, column 7%3 = 1.
    const double h = (altezzaPagina_ + kAltezzaPiede) / nr;
    int n = 0;
    for (size_t ti = 0; ti < lavoro_.testate.size(); ++ti) {
        for (const QStringList &r : lavoro_.testate[ti].righe) {
            // A page is opened every nc × nr labels, counting across all headers, so labels from
            // different headers share pages.
            if (n % (nc * nr) == 0) pagine_.emplace_back();
            const int k = n % (nc * nr);
            QStringList linee;
            for (const QString &t : layout_.etichettaTesto) {
                // Each text line is substituted against the row itself, then against its header.
                // Lines that end up empty are dropped, so later lines move up.
                const QString s = sostituisci(t, static_cast<int>(ti), &r).trimmed();
                if (!s.isEmpty()) linee << s;
            }
            Elemento e{Elemento::Etichetta, (k / nc) * h, h, (k % nc) * w, w, {}, linee, false};
            pagine_.back().elementi.push_back(std::move(e));
            ++n;
        }
    }
}

void Impaginazione::disegnaPagina(QPainter &p, int pagina) const {
    const QPaintDevice *d = p.device();
    // Converts millimetres to device units through the device's logical DPI. For example, at 1200
    // DPI one millimetre is about 47.2 units.
    const double sx = d->logicalDpiX() / 25.4, sy = d->logicalDpiY() / 25.4;
    auto rett = [&](double x, double y, double w, double h) { return QRectF(x * sx, y * sy, w * sx, h * sy); };
    const QFont testo = carattere(kPuntiTesto), grassetto = carattere(kPuntiTesto, true),
                titolo = carattere(kPuntiTitolo, true), nota = carattere(kPuntiTesto, false, true);
    p.setPen(Qt::black);

    // Each cell is inset by half the column gap on both sides. Text too wide for its cell is cut
    // with an ellipsis, measured with the font currently set on the painter, so the caller sets
    // the font first.
    auto colonneInRiga = [&](const Elemento &e, double y) {
        double x = 0;
        for (size_t i = 0; i < colonne_.size() && static_cast<qsizetype>(i) < e.valori.size(); ++i) {
            const ColonnaStampata &c = colonne_[i];
            const QRectF r = rett(x + kSpazioColonne / 2, y, c.larghezza - kSpazioColonne, e.altezza);
            const QString s = QFontMetricsF(p.font(), d).elidedText(e.valori[static_cast<qsizetype>(i)], Qt::ElideRight, r.width());
            p.drawText(r, static_cast<int>(c.allineamento | Qt::AlignVCenter), s);
            x += c.larghezza;
        }
    };

    const Pagina &pg = pagine_[static_cast<size_t>(pagina)];
    for (const Elemento &e : pg.elementi) {
        switch (e.tipo) {
        case Elemento::Titolo:
            p.setFont(titolo);
            p.drawText(rett(0, e.y, larghezzaPagina_, e.altezza), Qt::AlignLeft | Qt::AlignVCenter, e.testo);
            break;
        case Elemento::Intestazione:
        case Elemento::Testo:
            p.setFont(e.grassetto ? grassetto : testo);
            p.drawText(rett(0, e.y, larghezzaPagina_, e.altezza), Qt::AlignLeft | Qt::AlignVCenter, e.testo);
            break;
        case Elemento::Nota:
            p.setFont(nota);
            p.drawText(rett(0, e.y, larghezzaPagina_, e.altezza), Qt::AlignLeft | Qt::AlignVCenter, e.testo);
            break;
        case Elemento::TitoliColonne:
            p.setFont(grassetto);
            colonneInRiga(e, e.y);
            // The rule under the column titles sits at the element's bottom edge.
            p.drawLine(QPointF(0, (e.y + e.altezza) * sy), QPointF(larghezzaPagina_ * sx, (e.y + e.altezza) * sy));
            break;
        case Elemento::Riga:
            p.setFont(e.grassetto ? grassetto : testo);
            colonneInRiga(e, e.y);
            break;
        case Elemento::Linea:
            p.drawLine(QPointF(0, (e.y + e.altezza / 2) * sy), QPointF(larghezzaPagina_ * sx, (e.y + e.altezza / 2) * sy));
            break;
        case Elemento::Totale: {
            // The total has a rule 0.5 mm below its top, and its values start 1 mm lower than a
            // normal row's.
            p.drawLine(QPointF(0, (e.y + 0.5) * sy), QPointF(larghezzaPagina_ * sx, (e.y + 0.5) * sy));
            p.setFont(grassetto);
            colonneInRiga(e, e.y + 1);
            // The label where no total stands: from the left edge to the
            // first total column.
            double x = 0;
            for (size_t i = 0; i < colonne_.size() && static_cast<qsizetype>(i) < e.valori.size(); ++i) {
                if (!e.valori[static_cast<qsizetype>(i)].isEmpty()) break;
                x += colonne_[i].larghezza;
            }
            // The label gets at least 40 mm, even when the first total column is narrower or
            // starts at the left edge, so it may overlap the first values.
            p.drawText(rett(kSpazioColonne / 2, e.y + 1, qMax(x, 40.0), e.altezza - 1), Qt::AlignLeft | Qt::AlignVCenter, e.testo);
            break;
        }
        case Elemento::Etichetta: {
            p.setFont(testo);
            // The label's lines are drawn 4 mm in from every side of its cell and are clipped to
            // nothing else.
            p.drawText(rett(e.x + 4, e.y + 4, e.larghezza - 8, e.altezza - 8), Qt::AlignLeft | Qt::AlignTop,
                       e.valori.join(QLatin1Char('\n')));
            break;
        }
        }
    }
    if (!(layout_.etichette || lavoro_.etichette)) {
        p.setFont(testo);
        // The total page count is known because the whole plan exists before painting.
        p.drawText(rett(0, altezzaPagina_, larghezzaPagina_, kAltezzaPiede), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("Pagina %1 di %2").arg(pagina + 1).arg(pagine_.size()));
    }
}

bool Impaginazione::disegna(QPagedPaintDevice &dispositivo) const {
    QPainter p;
    // The device is expected to carry the page layout already; here only the painter's start and
    // end results are reported.
    if (!p.begin(&dispositivo)) return false;
    for (size_t i = 0; i < pagine_.size(); ++i) {
        // Pages after the first each begin with newPage, so the device never ends with a blank
        // trailing page.
        if (i > 0) dispositivo.newPage();
        disegnaPagina(p, static_cast<int>(i));
    }
    return p.end();
}

} // namespace brivo
