/*
 * "Edita banche" dialog over a TEdBancDati bound to the session. The constructor builds the two
 * grids, reads the quick banks once into rapide_, and fills everything through AggiornaAnteprima.
 * righe_ mirrors GridScadenze row by row, and codiceCorrente, mostraCorrente and tasto rely on
 * that match. Function-key releases on the grid go through eventFilter to tasto. Each assignment
 * passes through AssegnaBanca, which writes via dati_ and reloads both lists. Ok commits through
 * dati_.Ok, and reject undoes through dati_.Annulla.
 */
#include "EdBanc.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only list that selects one whole row at a time. Widths apply only to the first
// larghezze.size() columns: the installment list passes 9 widths for 12 columns, and its last
// three columns are hidden anyway.
QTableWidget *nuovaLista(QWidget *padre, const QString &nome, const QStringList &titoli, const QList<int> &larghezze) {
    auto *t = new QTableWidget(padre);
    t->setObjectName(nome);
    t->setColumnCount(static_cast<int>(titoli.size()));
    t->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < larghezze.size(); ++i) t->setColumnWidth(i, larghezze[i]);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    return t;
}

// Numbers pass destra so they line up on the right.
QTableWidgetItem *cella(const QString &testo, bool destra = false) {
    auto *c = new QTableWidgetItem(testo);
    if (destra) c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

// No value gives an empty cell.
QString testo(const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); }

} // namespace

TEdBancForm::TEdBancForm(TSessioneEditaScad &sessione, QWidget *padre)
    : QDialog(padre), sessione_(sessione), dati_(sessione) {
    const TTabXForm &s = sessione.DataModule().TabX();
    setWindowTitle(QStringLiteral("Edita banche - Utente: ") + s.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   s.GetDitta());
    // This is the default F5 prompt. Because it is a public member, another function can be
    // assigned after construction. Cancel gives nothing, and OK gives the text as typed, even if
    // empty.
    ChiediCodice = [this](const QString &attuale) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Modifica ns. banca"),
                                                QStringLiteral("Inserisci il codice"), QLineEdit::Normal, attuale, &ok);
        if (!ok) return std::nullopt;
        return t;
    };

    // The twelve titles follow the order of the Colonna enum, which the setItem calls index by.
    // The third title depends on the side.
    GridScadenze = nuovaLista(this, QStringLiteral("GridScadenze"),
                              {QStringLiteral("Data Doc."), QStringLiteral("Numero Doc."),
                               sessione.Clienti() ? QStringLiteral("Cod. Cli.") : QStringLiteral("Cod. For."),
                               QStringLiteral("Ragione Sociale"), QStringLiteral("Rata"), QStringLiteral("Vs. Banca"),
                               QStringLiteral("Ns. Banca"), QStringLiteral("Pagamento"), QStringLiteral("Importo"),
                               QStringLiteral("DESCRIZIONEBANCA"), QStringLiteral("TIPOPAG"), QStringLiteral("CODICEINTERNO")},
                              {80, 80, 80, 200, 35, 65, 65, 200, 120});
    // These columns only carry the bank description, the payment type and CODICEINTERNO.
    for (int c : {DescBanca, TipoPag, Codice}) GridScadenze->setColumnHidden(c, true);
    // Lets eventFilter see the grid's key releases.
    GridScadenze->installEventFilter(this);
    GridTotali = nuovaLista(this, QStringLiteral("GridTotali"),
                            {QStringLiteral("Ns. Banca"), QStringLiteral("Descrizione"), QStringLiteral("Tot. Importo")},
                            {65, 300, 150});
    CheckNascondiEmesse = new QCheckBox(QStringLiteral("Nascondi scadenze già emesse"), this);
    LabelRagSoc = new QLabel(this);
    LabelPagamento = new QLabel(this);
    LabelTipoPagamento = new QLabel(this);
    ButtonAiuto = new QPushButton(QStringLiteral("?"), this);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // With autoDefault off, pressing Enter in the grid does not press Ok or the other buttons.
    for (QPushButton *b : {ButtonAiuto, ButtonOk, ButtonCancel}) b->setAutoDefault(false);

    // If the read fails, the error is shown and rapide_ stays empty, so no quick-key label is
    // visible and F1, F2, F3, F6 and F7 do nothing.
    try {
        rapide_ = dati_.BancheRapide();
    } catch (const db::DbError &e) {
        sessione.DataModule().messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") +
                                                e.messaggio());
    }
    auto *tasti = new QGridLayout;
    // Label i shows kTasti[i] with the i-th quick bank and is hidden beyond rapide_.size(). With 3
    // quick banks, labels 0 to 2 show and the F6 and F7 labels are hidden.
    for (size_t i = 0; i < LabelTasti.size(); ++i) {
        LabelTasti[i] = new QLabel(this);
        const bool c = i < rapide_.size();
        LabelTasti[i]->setText(c ? QLatin1String(TEdBancDati::kTasti[i]) + QStringLiteral(": ") + rapide_[i].descrizione
                                 : QString());
        LabelTasti[i]->setVisible(c);
        tasti->addWidget(LabelTasti[i], static_cast<int>(i), 0);
    }
    tasti->addWidget(new QLabel(QStringLiteral("F4 su Vs.Ban.: Mostra dett. banca\r\nF4 su Ns.Ban.: Ricerca banche\r\n"
                                               "F5 su Ns.Ban.: Ins. manuale"),
                                this),
                     5, 0);
    tasti->addWidget(ButtonAiuto, 6, 0, Qt::AlignLeft);

    connect(ButtonAiuto, &QPushButton::clicked, this, [this] {
        sessione_.DataModule().messaggi().informazione(
            QStringLiteral("Funzionamento utilità F1, F2, F3, F6, F7 per inserimento rapido Ns. banca\r\n\r\nLa procedura "
                           "associa in automatico a F1, F2, F3, F6, F7 le prime cinque banche in ordine di ID che "
                           "risultano con i flag settati:\r\n- Ns banca\r\n- Emissione Riba"));
    });
    connect(ButtonOk, &QPushButton::clicked, this, &TEdBancForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TEdBancForm::reject);
    connect(CheckNascondiEmesse, &QCheckBox::toggled, this, &TEdBancForm::AggiornaAnteprima);
    // Moving the cursor refreshes the three header labels.
    connect(GridScadenze, &QTableWidget::currentCellChanged, this, &TEdBancForm::mostraCorrente);

    auto *testata = new QHBoxLayout;
    for (QLabel *l : {LabelRagSoc, LabelPagamento, LabelTipoPagamento}) testata->addWidget(l);
    auto *sotto = new QHBoxLayout;
    auto *totali = new QVBoxLayout;
    totali->addWidget(new QLabel(QStringLiteral("Totali per banca:"), this));
    totali->addWidget(GridTotali);
    sotto->addLayout(totali, 1);
    sotto->addLayout(tasti);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(CheckNascondiEmesse);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Elenco scadenze:"), this));
    layout->addLayout(testata);
    layout->addWidget(GridScadenze, 2);
    layout->addLayout(sotto, 1);
    layout->addLayout(pulsanti);
    resize(1000, 640);
    // This fills the lists for the first time, after every connection is made.
    AggiornaAnteprima();
}

// Returns nothing when there is no current row or the row lies beyond righe_, for example after a
// failed read emptied it.
std::optional<qint64> TEdBancForm::codiceCorrente() const {
    const int r = GridScadenze->currentRow();
    if (r < 0 || static_cast<size_t>(r) >= righe_.size()) return std::nullopt;
    return righe_[static_cast<size_t>(r)].codice;
}

void TEdBancForm::AggiornaAnteprima() {
    // The current code is taken before the reload, because righe_ is replaced below.
    const auto corrente = codiceCorrente();
    const bool nascondi = CheckNascondiEmesse->isChecked();
    std::vector<TotaleNsBanca> totali;
    try {
        righe_ = dati_.Scadenze(nascondi);
        totali = dati_.Totali(nascondi);
    } catch (const db::DbError &e) {
        sessione_.DataModule().messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") +
                                                 e.messaggio());
        // On failure the installment list is emptied. totali is never filled, so both grids end up
        // empty.
        righe_.clear();
    }
    // Signals are blocked so that currentCellChanged cannot call mostraCorrente while righe_ and
    // the grid disagree during the refill. mostraCorrente is called explicitly at the end instead.
    const QSignalBlocker blocco(GridScadenze);
    // Going to zero rows first drops every old item before the new count is set.
    GridScadenze->setRowCount(0);
    GridScadenze->setRowCount(static_cast<int>(righe_.size()));
    int posizione = 0;
    for (int i = 0; i < static_cast<int>(righe_.size()); ++i) {
        const RigaEdBanc &r = righe_[static_cast<size_t>(i)];
        // The cursor returns to the same CODICEINTERNO. If the installment was at row 3 and is
        // still there, posizione is 3. If the checkbox now hides it, posizione stays 0.
        if (corrente && r.codice == *corrente) posizione = i;
        GridScadenze->setItem(i, DataDoc, cella(formati::data(r.dataDocumento)));
        GridScadenze->setItem(i, NumeroDoc, cella(r.numeroDocumento));
        GridScadenze->setItem(i, Persona, cella(r.codicePersona));
        GridScadenze->setItem(i, RagSoc, cella(r.ragioneSociale));
        GridScadenze->setItem(i, Rata, cella(r.numeroRata ? QString::number(*r.numeroRata) : QString(), true));
        GridScadenze->setItem(i, VsBanca, cella(testo(r.vsBanca), true));
        GridScadenze->setItem(i, NsBanca, cella(testo(r.nsBanca), true));
        GridScadenze->setItem(i, Pagamento, cella(r.pagamento));
        GridScadenze->setItem(i, Importo, cella(r.importo ? formati::importo(*r.importo) : QString(), true));
        GridScadenze->setItem(i, DescBanca, cella(r.descrizioneBanca));
        GridScadenze->setItem(i, TipoPag, cella(r.tipoPagamento));
        GridScadenze->setItem(i, Codice, cella(QString::number(r.codice)));
    }
    // The column is kept. With no current column, column 0 is used.
    const int colonna = GridScadenze->currentColumn() < 0 ? 0 : GridScadenze->currentColumn();
    // An empty list is left with no current cell.
    if (!righe_.empty()) GridScadenze->setCurrentCell(posizione, colonna);
    GridTotali->setRowCount(0);
    GridTotali->setRowCount(static_cast<int>(totali.size()));
    for (int i = 0; i < static_cast<int>(totali.size()); ++i) {
        const TotaleNsBanca &t = totali[static_cast<size_t>(i)];
        GridTotali->setItem(i, 0, cella(QString::number(t.banca), true));
        GridTotali->setItem(i, 1, cella(t.descrizione));
        GridTotali->setItem(i, 2, cella(formati::importo(t.totale), true));
    }
    // The labels are refreshed by hand, since the signals were blocked during the refill.
    mostraCorrente();
}

void TEdBancForm::mostraCorrente() {
    const int r = GridScadenze->currentRow();
    // With no valid current row, all three labels are cleared.
    const bool c = r >= 0 && static_cast<size_t>(r) < righe_.size();
    LabelRagSoc->setText(c ? righe_[static_cast<size_t>(r)].ragioneSociale : QString());
    LabelPagamento->setText(c ? righe_[static_cast<size_t>(r)].pagamento : QString());
    LabelTipoPagamento->setText(c ? righe_[static_cast<size_t>(r)].tipoPagamento : QString());
}

// Nothing is caught here. On the key paths, eventFilter reports a db::DbError.
void TEdBancForm::AssegnaBanca(qint64 codiceInterno, std::optional<qint64> banca) {
    dati_.AssegnaBanca(codiceInterno, banca);
    AggiornaAnteprima();
}

bool TEdBancForm::eventFilter(QObject *oggetto, QEvent *evento) {
    // Only key releases on the installment grid are handled. Every other event goes to the base
    // class.
    if (oggetto == GridScadenze && evento->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if (k == Qt::Key_F1 || k == Qt::Key_F2 || k == Qt::Key_F3 || k == Qt::Key_F4 || k == Qt::Key_F5 ||
            k == Qt::Key_F6 || k == Qt::Key_F7) {
            // The keys read and write the session's rows: a connection lost
            // at the key is told here.
            try {
                tasto(k);
            } catch (const db::DbError &e) {
                sessione_.DataModule().messaggi().errore(
                    QStringLiteral("Errore interno durante l'assegnazione della banca:\r\n") + e.messaggio());
            }
            // F1 to F7 are consumed even when tasto does nothing.
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// With no current installment, every key does nothing.
void TEdBancForm::tasto(int k) {
    const auto codice = codiceCorrente();
    if (!codice) return;
    // riga refers into righe_, which AssegnaBanca refills. So every branch reads riga before it
    // assigns.
    const RigaEdBanc &riga = righe_[static_cast<size_t>(GridScadenze->currentRow())];
    // F1, F2 and F3 map to quick banks 0 to 2, and F6 and F7 to 3 and 4. For example, F6 with four
    // quick banks assigns the fourth bank. F4 and F5 give -1.
    const int indice = k == Qt::Key_F1 ? 0 : k == Qt::Key_F2 ? 1 : k == Qt::Key_F3 ? 2 : k == Qt::Key_F6 ? 3
                     : k == Qt::Key_F7 ? 4 : -1;
    if (indice >= 0) {
        // A quick key beyond the banks read does nothing.
        if (static_cast<size_t>(indice) < rapide_.size()) AssegnaBanca(*codice, rapide_[static_cast<size_t>(indice)].codice);
        return;
    }
    if (k == Qt::Key_F4) {
        const int colonna = GridScadenze->currentColumn();
        // F4 on any other column does nothing.
        if (colonna == VsBanca) {
            sessione_.DataModule().messaggi().informazione(riga.descrizioneBanca);
        } else if (colonna == NsBanca) {
            // The search starts from the current bank of ours. A result that does not parse as an
            // integer, after trimming, assigns nothing.
            const QString scelta = sessione_.DataModule().RicercaBanca(testo(riga.nsBanca));
            bool ok = false;
            const qint64 banca = scelta.trimmed().toLongLong(&ok);
            if (ok) AssegnaBanca(*codice, banca);
        }
        return;
    }
    // F5: a typed code, asked again until valid or cancelled.
    QString attuale = testo(riga.nsBanca);
    // With no ChiediCodice set, F5 does nothing.
    while (ChiediCodice) {
        const auto risposta = ChiediCodice(attuale);
        if (!risposta) return;
        // The code is accepted only when LeggiCodice finds it. The bank it returns is assigned.
        if (const auto letto = dati_.LeggiCodice(*risposta)) {
            AssegnaBanca(*codice, letto->banca);
            return;
        }
        // After a refusal, the next prompt proposes the refused text rather than the stored code.
        // For example, after "12x" is refused, the next prompt shows "12x".
        attuale = *risposta;
    }
}

void TEdBancForm::ButtonOkClick() {
    // When dati_.Ok() returns false, the dialog stays open.
    if (dati_.Ok()) accept();
}

void TEdBancForm::reject() {
    // Cancel and Escape both come here. The assignments are undone before the dialog closes.
    dati_.Annulla();
    QDialog::reject();
}
