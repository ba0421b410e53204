/*
 * Shows a TRavoQuery through a ModelloAspetto and rebuilds the query's statement whenever it
 * opens. As the query's observer, primaDiAprire starts from the base statement and adds the
 * current search condition and an ORDER BY. The ORDER BY comes from the stored sort marks, or else
 * from the listed table's primary key. The result goes into ultimaComposta_, so a statement the
 * window sets itself can be told apart. After opening, dopoApertura lays out columns from the
 * window's design and then from the layout stored by ArchivioAspetto; before closing, the layout
 * is stored back. Search, cancel, the Query window, customisation, column halving and print are
 * actions on F5–F9 and the context menu. riapri raises operazione_ so its own close does not
 * store, and while dialogoRicerca_ is set neither composing nor storing happens.
 */
#include "RavoGrid.h"

#include "Catalogo.h"
#include "Colori.h"
#include "Errore.h"
#include "MessaggiFinestra.h"
#include "ModelloAspetto.h"
#include "PRavoGrid.h"
#include "QueryRavoGrid.h"
#include "RRavoGrid.h"
#include "StampaGriglia.h"

#include <Connection.h>
#include <DbError.h>
#include <Utilita.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

const QString kCampoNonIndicizzato = QStringLiteral(
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella di grandi dimensioni");

// Each action belongs to the grid; its shortcut works only while focus is in the grid or one of
// its children.
QAction *azione(TRavoGrid *griglia, const QString &testo, const QKeySequence &tasto = {}) {
    auto *a = new QAction(testo, griglia);
    if (!tasto.isEmpty()) {
        a->setShortcut(tasto);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    griglia->addAction(a);
    return a;
}

} // namespace

IntestazioneRavoGrid::IntestazioneRavoGrid(QWidget *padre) : QHeaderView(Qt::Horizontal, padre) {}

// Only a left double click on a real section emits. Ctrl held adds the column to the sort instead
// of replacing it, via OrdinaPerColonna.
void IntestazioneRavoGrid::mouseDoubleClickEvent(QMouseEvent *evento) {
    const int campo = logicalIndexAt(evento->position().toPoint());
    if (campo >= 0 && evento->button() == Qt::LeftButton) {
        emit doppioClicTitolo(campo, evento->modifiers());
        evento->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(evento);
}

TRavoGrid::TRavoGrid(QWidget *padre) : QTableView(padre), modello_(new ModelloAspetto(this)) {
    intestazione_ = new IntestazioneRavoGrid(this);
    intestazione_->setSectionsMovable(true);
    intestazione_->setHighlightSections(false);
    setHorizontalHeader(intestazione_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view never sorts: row order comes only from the ORDER BY composed into the statement.
    setSortingEnabled(false);
    setWordWrap(false);
    setModel(modello_);

    AzioneRicerca = azione(this, QStringLiteral("Ricerca su campo Corrente"), QKeySequence(Qt::Key_F5));
    AzioneAnnullaRicerca = azione(this, QStringLiteral("Annulla ricerca"), QKeySequence(Qt::Key_F6));
    AzioneRicercaChiave = azione(this, QStringLiteral("Ricerca su chiave "), QKeySequence(Qt::Key_F7));
    AzioneRicercaChiave->setVisible(false);
    AzioneRicercaChiave->setEnabled(false);
    AzioneQuery = azione(this, QStringLiteral("Query"), QKeySequence(Qt::Key_F8));
    AzioneDimezza = azione(this, QStringLiteral("Dimezza larghezza colonna"), QKeySequence(Qt::Key_F9));
    AzionePersonalizza = azione(this, QStringLiteral("Personalizza Griglia"));
    AzioneStampa = azione(this, QStringLiteral("Stampa"));
    connect(AzioneRicerca, &QAction::triggered, this, &TRavoGrid::RicercaSuCampoCorrente);
    connect(AzioneAnnullaRicerca, &QAction::triggered, this, &TRavoGrid::AnnullaRicerca);
    connect(AzioneQuery, &QAction::triggered, this, &TRavoGrid::Query);
    connect(AzioneDimezza, &QAction::triggered, this, &TRavoGrid::DimezzaLarghezzaColonna);
    connect(AzionePersonalizza, &QAction::triggered, this, &TRavoGrid::PersonalizzaGriglia);
    connect(AzioneStampa, &QAction::triggered, this, &TRavoGrid::Stampa);
    aggiornaAzioni();

    connect(intestazione_, &IntestazioneRavoGrid::doppioClicTitolo, this,
            [this](int campo, Qt::KeyboardModifiers m) { OrdinaPerColonna(campo, m.testFlag(Qt::ControlModifier)); });
    // Hiding a section reports a size of 0. Keeping only positive sizes leaves the last real width
    // for colonne() to store for hidden columns.
    connect(intestazione_, &QHeaderView::sectionResized, this, [this](int campo, int, int nuova) {
        if (nuova > 0) larghezze_.insert(campo, nuova);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { emit doppioClicRiga(i.row()); });
}

// Skipped during riapri or while the search dialog is open, the same cases in which
// primaDiChiudere does not store.
TRavoGrid::~TRavoGrid() {
    if (query_) {
        // The layout of a grid going away with its query still open is
        // stored as if the query closed.
        if (operazione_ == 0 && !dialogoRicerca_) memorizzaInUscita();
        query_->setOsservatore(nullptr);
    }
}

// Stores only if the query is open and its connection still up. Errors are swallowed because no
// window is left to show them.
void TRavoGrid::memorizzaInUscita() {
    if (!query_ || !query_->Active() || !archivio_ || !query_->connessione().connected()) return;
    try {
        archivio_->memorizza(chiave(), colonne(), ordinamento_);
    } catch (const db::DbError &) {
        // Nobody is left to read it.
    }
}

// An external message sink wins; otherwise a MessaggiFinestra is created once, on first use.
Messaggi &TRavoGrid::messaggi() {
    if (messaggi_) return *messaggi_;
    if (!messaggiPropri_) messaggiPropri_ = std::make_unique<MessaggiFinestra>(this);
    return *messaggiPropri_;
}

void TRavoGrid::erroreDb(const QString &testo) { messaggi().errore(testo); }

// Detaches the old query's observer and signals before switching. A null query also drops the
// layout archive, so layout storing turns off.
void TRavoGrid::SetSorgenteDati(TRavoQuery *query) {
    if (query_) {
        query_->setOsservatore(nullptr);
        disconnect(query_, nullptr, this, nullptr);
    }
    query_ = query;
    modello_->setSourceModel(query);
    if (!query) {
        archivio_.reset();
        aggiornaAzioni();
        return;
    }
    query->setOsservatore(this);
    connect(query, &TRavoQuery::erroreLettura, this, [this](const QString &testo) { erroreDb(testo); });
    connect(query, &TRavoQuery::AfterClose, this, &TRavoGrid::aggiornaAzioni);
    // The archive works on the new query's connection. A failure in the checks or settings is
    // reported, and the grid continues with the values it had.
    archivio_ = std::make_unique<griglia::ArchivioAspetto>(query->connessione(), Tabelle);
    try {
        archivio_->verificaTabelle();
        impostazioni_ = archivio_->impostazioni(Utente, CodiceProgetto);
        disabilitaMemPos_ = archivio_->parametroUtente(QStringLiteral("DisabilitaMemPosGriglie"), Utente) == QLatin1String("1");
    } catch (const db::DbError &e) {
        erroreDb(e.messaggio());
    }
    // A stored colour of 0 leaves the palette's own highlight.
    if (impostazioni_.coloreRecordSelezionato != 0) {
        QPalette p = palette();
        p.setColor(QPalette::Highlight, griglia::daValoreColore(impostazioni_.coloreRecordSelezionato));
        setPalette(p);
    }
    // A query that is already open has passed its open hook, so the layout is applied here.
    if (query->Active()) dopoApertura(*query);
    aggiornaAzioni();
}

void TRavoGrid::SetIstruzioneIniziale(const db::Istruzione &iniziale) {
    iniziale_ = iniziale;
    condizione_.reset();
}

// ---------------------------------------------------------------- expressions

QString TRavoGrid::espressioneDaOrigine(const QString &origine, const QString &sqlBase) const {
    // Turns "R.C" into the qualifier that qualificatoreTabella finds for R in the base text (or R
    // itself when none is found), a dot, and C, each part through Identificatore. A missing dot or
    // a leading dot gives an empty string.
    const int punto = origine.indexOf(QLatin1Char('.'));
    if (punto <= 0) return {};
    const QString relazione = origine.left(punto);
    const QString colonna = origine.mid(punto + 1);
    QString qualificatore = db::qualificatoreTabella(sqlBase, relazione);
    if (qualificatore.isEmpty()) qualificatore = relazione;
    return griglia::Identificatore(qualificatore) + QLatin1Char('.') + griglia::Identificatore(colonna);
}

namespace {
// Pairs the two lists by index, ignoring any extra entries of the longer one. Names are trimmed
// and compared without case, and the first match wins.
QString espressionePersonalizzata(const QStringList &campi, const QStringList &espressioni, const QString &campo) {
    for (int i = 0; i < campi.size() && i < espressioni.size(); ++i)
        if (campi[i].trimmed().compare(campo, Qt::CaseInsensitive) == 0) return espressioni[i];
    return {};
}
} // namespace

// Priority: a custom expression, then the field's origin qualified against the base statement,
// then the bare field name.
QString TRavoGrid::EspressioneCampo(int campo) const {
    if (!query_ || campo < 0 || campo >= query_->NumeroCampi()) return {};
    const griglia::CampoDescritto &c = query_->Campo(campo);
    const QString personale = espressionePersonalizzata(CampiPersonalizzati, CampiPersonalizzatiDecodifica, c.nome);
    if (!personale.isEmpty()) return personale;
    if (!c.origine().isEmpty()) return espressioneDaOrigine(c.origine(), iniziale_.testo());
    return griglia::Identificatore(c.nome);
}

// Describes each distinct statement text once. If describing fails, an empty list is cached for
// that text, so it is not tried again until the text changes.
const std::vector<griglia::CampoDescritto> &TRavoGrid::campiDi(const db::Istruzione &istruzione) {
    const QString testo = istruzione.testo();
    if (testo != testoDescritto_) {
        campiDescritti_.clear();
        testoDescritto_ = testo;
        try {
            campiDescritti_ = griglia::DescriviIstruzione(query_->connessione(), query_->transazione(), testo);
        } catch (const db::DbError &) {
            // The open that follows reports the statement's error.
        }
    }
    return campiDescritti_;
}

// Always reloads the stored sort marks into ordinamento_, even with OrderBy off, so the titles can
// still be coloured. Only with OrderBy does it build a one-element list holding the ORDER BY
// clause; otherwise, or when no expression results, it returns an empty list.
QStringList TRavoGrid::ordineGriglia(const db::Istruzione &base) {
    std::vector<griglia::RigaAspetto> righe;
    try {
        if (archivio_) righe = archivio_->leggi(chiave());
    } catch (const db::DbError &) {
    }
    std::vector<std::pair<QString, griglia::Marca>> marche;
    for (const auto &r : righe) marche.push_back({r.nomeCampo, r.ordinamento});
    ordinamento_ = griglia::Ordinamento::daMarche(marche);
    if (!OrderBy) return {};

    const QString sqlBase = base.testo();
    const auto &campi = campiDi(base);
    std::vector<std::pair<QString, griglia::Direzione>> espressioni;
    std::vector<std::pair<QString, griglia::Marca>> usate;
    for (const griglia::ColonnaOrdinata &o : ordinamento_.colonne()) {
        QString espressione = espressionePersonalizzata(CampiPersonalizzati, CampiPersonalizzatiDecodifica, o.campo);
        if (espressione.isEmpty()) {
            // The stored origin counts only when the statement has a field
            // with it: nothing stored reaches the statement's text unchecked.
            QString origine;
            for (const auto &r : righe)
                if (r.nomeCampo.compare(o.campo, Qt::CaseInsensitive) == 0) origine = r.origine.toUpper();
            for (const auto &c : campi) {
                if (!origine.isEmpty() && c.origine().toUpper() == origine) {
                    espressione = espressioneDaOrigine(c.origine(), sqlBase);
                    break;
                }
            }
        }
        if (espressione.isEmpty()) continue;
        espressioni.push_back({espressione, o.direzione});
        usate.push_back({o.campo, ordinamento_.marca(o.campo)});
    }
    // The titles show the order the rows really have: a stored column that
    // could not be used leaves the sort.
    if (usate.size() != ordinamento_.colonne().size()) ordinamento_ = griglia::Ordinamento::daMarche(usate);
    if (espressioni.empty() && !NomeTabella.trimmed().isEmpty()) {
        try {
            // The primary key is looked up again only when NomeTabella changes; a lookup error
            // leaves it empty.
            if (tabellaChiave_ != NomeTabella) {
                tabellaChiave_ = NomeTabella;
                const QString tabella = db::nomeTabella(query_->connessione(), NomeTabella);
                chiavePrimaria_ = tabella.isEmpty() ? QStringList() : db::chiavePrimaria(query_->connessione(), tabella);
            }
        } catch (const db::DbError &) {
            chiavePrimaria_.clear();
        }
        // The key is used only if the table gets a qualifier in the base text, so every column is
        // written qualified.
        const QString qualificatore = db::qualificatoreTabella(sqlBase, NomeTabella.trimmed());
        if (!qualificatore.isEmpty())
            for (const QString &c : chiavePrimaria_)
                espressioni.push_back({griglia::Identificatore(qualificatore) + QLatin1Char('.') + griglia::Identificatore(c),
                                       griglia::Direzione::Crescente});
    }
    const QString clausola = griglia::ClausolaOrderBy(espressioni);
    return clausola.isEmpty() ? QStringList() : QStringList{clausola};
}

// ---------------------------------------------------------------- query life

void TRavoGrid::primaDiAprire(TRavoQuery &query) {
    // While the search dialog is open the search composes the whole statement.
    if (dialogoRicerca_) return;
    // Recomposing from iniziale_ each time keeps conditions and ORDER BY from piling up on each
    // reopen. Any statement other than the last composed one counts as new.
    if (!(query.SQL == ultimaComposta_)) {
        // The window has given a statement of its own: it is the new base.
        iniziale_ = query.SQL;
        condizione_.reset();
    }
    db::Istruzione composta = iniziale_;
    if (condizione_) composta.aggiungiCondizione(condizione_->testo, condizione_->parametri);
    composta.aggiungi(ordineGriglia(iniziale_));
    query.SQL = composta;
    ultimaComposta_ = composta;
}

// The design comes first, then the stored layout on top of it. With position saving disabled, a
// positive situazione_ is negated, so the store below runs once for it.
void TRavoGrid::dopoApertura(TRavoQuery &) {
    aspettoProgetto();
    ApplicaAspetto();
    if (disabilitaMemPos_ && situazione_ > 0) {
        situazione_ = -situazione_;
        MemorizzaAspetto();
    }
    aggiornaAzioni();
}

// A query being destroyed stores through memorizzaInUscita, which checks the connection and
// ignores errors.
void TRavoGrid::primaDiChiudere(TRavoQuery &query) {
    if (operazione_ != 0 || dialogoRicerca_) return;
    if (query.inDistruzione()) memorizzaInUscita();
    else MemorizzaAspetto();
}

// Failure is reported and returns false. The counter goes back down either way, so later closes
// store again.
bool TRavoGrid::riapri(const db::Istruzione &istruzione) {
    if (!query_) return false;
    ++operazione_;
    bool aperta = true;
    try {
        query_->Close();
        query_->SQL = istruzione;
        query_->Open();
    } catch (const db::DbError &e) {
        aperta = false;
        erroreDb(e.messaggio());
    }
    --operazione_;
    return aperta;
}

// ---------------------------------------------------------------- layout

namespace {
// Expected characters per kind: date 10, date-time 19, number 14 with a negative scale and 10
// otherwise, text its length kept within 3–40, anything else 30.
int caratteriDelGenere(const griglia::CampoDescritto &c) {
    switch (c.genere()) {
    case griglia::GenereCampo::Data: return 10;
    case griglia::GenereCampo::DataOra: return 19;
    case griglia::GenereCampo::Numero: return c.scala < 0 ? 14 : 10;
    case griglia::GenereCampo::Testo: return qBound(3, c.lunghezza, 40);
    default: return 30;
    }
}

// Wide enough for the data and for the heading.
int larghezzaProgetto(const QFontMetrics &fm, int caratteri, const QString &titolo) {
    // For example, if '0' is 7 px wide, 10 characters give 82 px; a 50 px title needs 66, so 82 is
    // used, always kept within 40–320.
    const int dati = fm.horizontalAdvance(QLatin1Char('0')) * caratteri + 12;
    return qBound(40, qMax(dati, fm.horizontalAdvance(titolo) + 16), 320);
}
} // namespace

// Resets every column to the query's order, shown, at its kind's width, before the design reorders
// them.
void TRavoGrid::aspettoProgetto() {
    modello_->azzera();
    larghezze_.clear();
    if (!query_) return;
    QHeaderView *h = horizontalHeader();
    for (int i = 0; i < query_->NumeroCampi(); ++i) h->setSectionHidden(i, false);
    for (int i = 0; i < query_->NumeroCampi(); ++i) {
        const int attuale = h->visualIndex(i);
        if (attuale != i) h->moveSection(attuale, i);
    }
    for (int i = 0; i < query_->NumeroCampi(); ++i) {
        const int l = larghezzaProgetto(fontMetrics(), caratteriDelGenere(query_->Campo(i)), query_->Campo(i).nome);
        h->resizeSection(i, l);
        larghezze_.insert(i, l);
    }
    // The window's design: its columns first, in its order, with its
    // headings and widths; a column the query does not have is skipped.
    int posizione = 0;
    for (const griglia::ColonnaProgetto &c : AspettoProgetto) {
        const int i = query_->IndiceCampo(c.campo);
        // A column already placed by an earlier design entry (visual index below posizione) is not
        // moved again.
        if (i < 0 || h->visualIndex(i) < posizione) continue;
        h->moveSection(h->visualIndex(i), posizione++);
        const QString titolo = c.titolo.isEmpty() ? query_->Campo(i).nome : c.titolo;
        if (!c.titolo.isEmpty()) modello_->setTitolo(i, c.titolo);
        const int l = larghezzaProgetto(fontMetrics(), c.caratteri > 0 ? c.caratteri : caratteriDelGenere(query_->Campo(i)),
                                        titolo);
        h->resizeSection(i, l);
        larghezze_.insert(i, l);
        h->setSectionHidden(i, !c.visibile);
    }
}

// Lists the columns in on-screen order. A hidden column keeps its last shown width from
// larghezze_, or 0 if it never had one.
std::vector<griglia::ColonnaGriglia> TRavoGrid::colonne() const {
    std::vector<griglia::ColonnaGriglia> out;
    if (!query_ || !query_->Active()) return out;
    const QHeaderView *h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int i = h->logicalIndex(v);
        if (i < 0 || i >= query_->NumeroCampi()) continue;
        griglia::ColonnaGriglia c;
        c.campo = query_->Campo(i).nome;
        c.origine = query_->Campo(i).origine();
        c.titolo = modello_->titolo(i);
        c.visibile = !h->isSectionHidden(i);
        c.larghezza = c.visibile ? h->sectionSize(i) : larghezze_.value(i, 0);
        c.colore = modello_->colore(i);
        out.push_back(c);
    }
    return out;
}

bool TRavoGrid::MemorizzaAspetto() {
    if (!query_ || !query_->Active() || !archivio_ || query_->NumeroCampi() == 0) return false;
    try {
        return archivio_->memorizza(chiave(), colonne(), ordinamento_);
    } catch (const db::DbError &e) {
        erroreDb(e.messaggio());
        return false;
    }
}

// Every move comes first, so each stored position is reached before attributes are set. A position
// past the end is clamped: 12 with 8 columns goes to 7.
void TRavoGrid::ApplicaAspetto() {
    if (!query_ || !query_->Active() || !archivio_) return;
    std::vector<griglia::RigaAspetto> righe;
    try {
        righe = archivio_->leggi(chiave());
    } catch (const db::DbError &) {
        return;
    }
    QHeaderView *h = horizontalHeader();
    // Positions first, in the stored order; a stored column that the
    // query no longer has is skipped.
    for (const auto &r : righe) {
        const int i = query_->IndiceCampo(r.nomeCampo);
        if (i < 0) continue;
        const int verso = qBound(0, r.posizione, h->count() - 1);
        const int da = h->visualIndex(i);
        if (da != verso) h->moveSection(da, verso);
    }
    for (const auto &r : righe) {
        const int i = query_->IndiceCampo(r.nomeCampo);
        if (i < 0) continue;
        // The section is shown before resizing so the stored width applies, then hidden again if
        // the row says so. A missing colour becomes 0.
        h->setSectionHidden(i, false);
        if (r.larghezza > 0) {
            h->resizeSection(i, r.larghezza);
            larghezze_.insert(i, r.larghezza);
        }
        if (!r.nomeColonna.isEmpty()) modello_->setTitolo(i, r.nomeColonna);
        modello_->setColore(i, r.colore.value_or(0));
        h->setSectionHidden(i, !r.visibile);
    }
    coloraTitoli();
}

// Indexed titles get the configured colour or yellow. Sort colours are set afterwards and override
// them: the first sort column gets the configured colour or red, the second a fixed colour, and
// the rest another.
void TRavoGrid::coloraTitoli() {
    modello_->azzeraColoriTitoli();
    if (!query_) return;
    const int indicizzati = impostazioni_.coloreCampiIndicizzati ? impostazioni_.coloreCampiIndicizzati : griglia::kGiallo;
    const QStringList campi = CampiIndicizzati.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &c : campi) {
        const int i = query_->IndiceCampo(c.trimmed());
        if (i >= 0) modello_->setColoreTitolo(i, indicizzati);
    }
    const auto &ordinate = ordinamento_.colonne();
    for (size_t k = 0; k < ordinate.size(); ++k) {
        const int i = query_->IndiceCampo(ordinate[k].campo);
        if (i < 0) continue;
        int colore = griglia::kColoreAltriOrdinamenti;
        if (k == 0) colore = impostazioni_.coloreCampoOrdinato ? impostazioni_.coloreCampoOrdinato : griglia::kRosso;
        else if (k == 1) colore = griglia::kColoreSecondoOrdinamento;
        modello_->setColoreTitolo(i, colore);
    }
}

// ---------------------------------------------------------------- commands

bool TRavoGrid::consentito(const QString &campo) const {
    // Every column is allowed on a small table or with "always search" set; otherwise only those
    // in CampiIndicizzati, compared trimmed and without case.
    if (TabellaPiccola || impostazioni_.ricercaSempre) return true;
    const QStringList indicizzati = CampiIndicizzati.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &c : indicizzati)
        if (c.trimmed().compare(campo, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int TRavoGrid::rigaCorrente() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// Rows beyond those read so far are ignored. The current column is kept, or the first visual one
// is used.
void TRavoGrid::setRigaCorrente(int riga) {
    if (!query_ || riga < 0 || riga >= query_->RigheLette()) return;
    const int colonna = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    setCurrentIndex(modello_->index(riga, qMax(0, colonna)));
    scrollTo(currentIndex());
}

// With no current cell, this is the first visible column in on-screen order; -1 when all are
// hidden.
int TRavoGrid::campoCorrente() const {
    if (currentIndex().isValid()) return currentIndex().column();
    const QHeaderView *h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
    return -1;
}

// The new marks are stored before reopening because the order is read back from the archive while
// composing. Reopening the last composed statement keeps the current search.
void TRavoGrid::OrdinaPerColonna(int campo, bool ctrl) {
    if (!query_ || !query_->Active() || campo < 0 || campo >= query_->NumeroCampi()) return;
    const QString nome = query_->Campo(campo).nome;
    if (!consentito(nome)) {
        messaggi().avviso(kCampoNonIndicizzato);
        return;
    }
    ordinamento_.doppioClic(nome, ctrl);
    // The layout is stored with the new order: the order composed before
    // the query opens comes from there.
    MemorizzaAspetto();
    riapri(ultimaComposta_);
}

// The start and end signals pair up even when the column is refused.
void TRavoGrid::RicercaSuCampoCorrente() {
    if (!query_ || !query_->Active() || !RicercaAbilitata || dialogoRicerca_) return;
    const int campo = campoCorrente();
    if (campo < 0) return;
    ricercaInCorso_ = true;
    emit OnInizioRicerca();
    if (!consentito(query_->Campo(campo).nome)) {
        messaggi().avviso(kCampoNonIndicizzato);
        ricercaInCorso_ = false;
        emit OnFineRicerca();
        return;
    }
    MemorizzaAspetto();
    TRRavoGridForm dialogo(*this, campo);
    // The pointer is valid only while exec runs; fineDialogo clears it before the dialog on the
    // stack is destroyed.
    dialogoRicerca_ = &dialogo;
    const bool confermato = dialogo.exec() == QDialog::Accepted;
    fineDialogo(dialogo, confermato);
}

// The stored dialog state and ultimaRicerca_ are kept whether confirmed or not, so the next dialog
// opens as this one closed.
void TRavoGrid::fineDialogo(TRRavoGridForm &dialogo, bool confermato) {
    dialogoRicerca_ = nullptr;
    if (!confermato) {
        // Escape: back to the initial statement.
        condizione_.reset();
        riapri(iniziale_);
    }
    try {
        if (archivio_) archivio_->salvaStatoRicerca(chiave(), dialogo.stato());
    } catch (const db::DbError &e) {
        erroreDb(e.messaggio());
    }
    ultimaRicerca_ = dialogo.parametri();
    ricercaInCorso_ = false;
    emit OnFineRicerca();
    ApplicaAspetto();
}

// Attesa does nothing while the input is still incomplete. Any other state that is not Pronta
// reopens the base with no condition. The search's own order wins over the grid's.
void TRavoGrid::eseguiRicerca(const QString &espressione, griglia::GenereCampo genere, const griglia::ParametriRicerca &p) {
    if (!query_) return;
    const griglia::EsitoRicerca esito = griglia::ComponiRicerca(espressione, genere, p);
    if (esito.stato == griglia::EsitoRicerca::Attesa) return;
    db::Istruzione composta = iniziale_;
    if (esito.stato == griglia::EsitoRicerca::Pronta)
        composta.aggiungiCondizione(esito.condizione.testo, esito.condizione.parametri);
    const QString ordine = griglia::OrdineRicerca(espressione, genere, p);
    if (!ordine.isEmpty()) composta.aggiungi(ordine);
    else composta.aggiungi(ordineGriglia(iniziale_));
    const bool aperta = riapri(composta);
    // Set after reopening; the search dialog is open here, so primaDiAprire did not compare
    // against it.
    ultimaComposta_ = composta;
    // A search the database refused is not kept for the next open.
    if (aperta && esito.stato == griglia::EsitoRicerca::Pronta) condizione_ = esito.condizione;
    else condizione_.reset();
}

// Only fields with an origin take part. An empty condition reopens the base unfiltered.
void TRavoGrid::eseguiRicercaGenerica(const QString &testo) {
    if (!query_) return;
    ricercaInCorso_ = true;
    emit OnInizioRicerca();
    MemorizzaAspetto();
    const QString sqlBase = iniziale_.testo();
    QStringList espressioni;
    for (const auto &c : campiDi(iniziale_))
        if (!c.origine().isEmpty()) espressioni << espressioneDaOrigine(c.origine(), sqlBase);
    const griglia::Condizione condizione = griglia::ComponiRicercaGenerica(espressioni, testo);
    db::Istruzione composta = iniziale_;
    if (!condizione.vuota()) composta.aggiungiCondizione(condizione.testo, condizione.parametri);
    composta.aggiungi(ordineGriglia(iniziale_));
    const bool aperta = riapri(composta);
    ultimaComposta_ = composta;
    if (aperta && !condizione.vuota()) condizione_ = condizione;
    else condizione_.reset();
}

void TRavoGrid::AnnullaRicerca() {
    // Needs a base statement and no open search dialog; the layout is stored before the base is
    // reopened.
    if (!query_ || iniziale_.vuota() || dialogoRicerca_) return;
    ricercaInCorso_ = true;
    emit OnInizioRicerca();
    MemorizzaAspetto();
    condizione_.reset();
    riapri(iniziale_);
    ricercaInCorso_ = false;
    emit OnFineRicerca();
}

void TRavoGrid::Query() {
    if (!query_ || !query_->Active()) return;
    // The window is parented to the grid, so it goes with the grid, and it deletes itself when
    // closed.
    auto *finestra = new TQueryRavoGridForm(*query_, NomeTabella, this);
    finestra->show();
}

void TRavoGrid::DimezzaLarghezzaColonna() {
    const int campo = campoCorrente();
    if (!query_ || !query_->Active() || campo < 0) return;
    // Integer halving: 121 px becomes 60.
    horizontalHeader()->resizeSection(campo, horizontalHeader()->sectionSize(campo) / 2);
}

void TRavoGrid::PersonalizzaGriglia() {
    if (!query_ || !query_->Active() || !archivio_) return;
    MemorizzaAspetto();
    {
        // The dialog, with its font capped at 10 pt, is destroyed at the block's end, before the
        // stored layout is read back.
        TPRavoGridForm finestra(*this);
        QFont f = font();
        if (f.pointSizeF() > 10) f.setPointSizeF(10);
        finestra.setFont(f);
        finestra.exec();
    }
    // The stored layout comes back; an order changed there (another user's
    // layout taken over) needs the query reopened to show it.
    std::vector<griglia::RigaAspetto> righe;
    try {
        righe = archivio_->leggi(chiave());
    } catch (const db::DbError &) {
    }
    std::vector<std::pair<QString, griglia::Marca>> marche;
    for (const auto &r : righe) marche.push_back({r.nomeCampo, r.ordinamento});
    // A different stored order needs a reopen, which reapplies the layout; otherwise applying the
    // layout is enough.
    if (query_ && query_->Active() && !(griglia::Ordinamento::daMarche(marche) == ordinamento_))
        riapri(ultimaComposta_);
    else
        ApplicaAspetto();
}

// If deleting the stored layout fails, nothing else changes. Otherwise the search is dropped, the
// base reopened, and the fresh design layout stored.
void TRavoGrid::aspettoBase() {
    if (!archivio_) return;
    try {
        archivio_->cancella(chiave());
    } catch (const db::DbError &e) {
        erroreDb(e.messaggio());
        return;
    }
    condizione_.reset();
    ultimaRicerca_.reset();
    riapri(iniziale_);
    MemorizzaAspetto();
}

// True on success; on a database error it shows the message and returns false.
bool TRavoGrid::acquisisciAspetto(int daUtente) {
    if (!archivio_) return false;
    try {
        archivio_->acquisisci(chiave(), daUtente);
        return true;
    } catch (const db::DbError &e) {
        messaggi().errore(QStringLiteral("Fallito azzeramento aspetto griglia:\r") + e.messaggio());
        return false;
    }
}

void TRavoGrid::Stampa() {
    if (!query_ || !query_->Active()) return;
    // The print uses colonne(), so the layout on screen is stored first.
    MemorizzaAspetto();
    const StampaGriglia stampa{DirectoryInstallazione, window() ? window()->windowTitle() : QString(), NomeDitta};
    try {
        TStRavoStampa lavoro = LavoroStampaGriglia(*query_, colonne(), stampa);
        if (!LibreriaMotore.isEmpty()) lavoro.setLibreriaMotore(LibreriaMotore);
        // A failure of the engine has been told by the engine itself.
        lavoro.Esegui();
    } catch (const Errore &e) {
        messaggi().errore(QStringLiteral("Errore durante la stampa:\r") + e.testo());
    }
}

// ---------------------------------------------------------------- menu

void TRavoGrid::aggiornaAzioni() {
    const bool aperta = query_ && query_->Active();
    AzioneRicerca->setEnabled(aperta && RicercaAbilitata);
    // Cancelling needs only a query and a base statement, not an open query.
    AzioneAnnullaRicerca->setEnabled(query_ && !iniziale_.vuota());
    AzioneQuery->setEnabled(aperta &&
                            (db::nominaTabellaDopoFrom(query_->testoSql()) || !NomeTabella.trimmed().isEmpty()));
    AzioneDimezza->setEnabled(aperta);
    AzionePersonalizza->setEnabled(aperta && archivio_);
    // The printout names its rows by the listed table.
    AzioneStampa->setEnabled(aperta && !NomeTabella.trimmed().isEmpty());
}

QMenu *TRavoGrid::costruisciMenu(QWidget *padre) {
    auto *menu = new QMenu(padre);
    // The window's own actions come first, followed by a separator.
    if (menuFinestra_ && !menuFinestra_->actions().isEmpty()) {
        menu->addActions(menuFinestra_->actions());
        menu->addSeparator();
    }
    aggiornaAzioni();
    // The key search action is always added but stays hidden and disabled.
    menu->addActions({AzioneRicerca, AzioneAnnullaRicerca, AzioneRicercaChiave, AzioneQuery, AzioneDimezza,
                      AzionePersonalizza, AzioneStampa});
    return menu;
}

void TRavoGrid::contextMenuEvent(QContextMenuEvent *evento) {
    QMenu *menu = costruisciMenu(this);
    menu->exec(evento->globalPos());
    // The menu is built anew for each event, so it is deleted as soon as exec returns.
    delete menu;
}
