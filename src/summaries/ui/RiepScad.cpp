/*
 * Builds the monthly due-date summary window for customers (parte 0) or suppliers (parte 1). The
 * window has filters for month, year, query mode and months to check, a grid over the current
 * user's rows of the part's summary table, a read-only memo panel and three buttons. Verifica and
 * Stampa both go through esegui: it reads the filters into a TRiepScadFiltro, closes the grid's
 * query, runs a TController on the session and shows its memo. It then reopens the grid through
 * apriGriglia, which restarts the window's own read transaction trGriglia_, and reports the
 * controller's outcome.
 */
#include "RiepScad.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "Messaggi.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Transaction.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Sets the Qt object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T> T *nominato(T *w, const char *nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
// Placement and grid situations of the two parties.
constexpr int kSituazioni[2][2] = {{45, 46}, {47, 48}};
} // namespace

// Only parte 1 selects suppliers; any other value becomes 0, customers. parte_ is the row of
// kSituazioni: column 0 is the window's situation given to the base class, column 1 is the grid's.
// For example, parte 1 gives Situazione(47) and Situazione(48), while parte 5 is treated as 0 and
// gives 45 and 46.
TRiepScadForm::TRiepScadForm(QWidget *proprietario, int parte, TDataModuleQuiralF &dm)
    : TFinestraQuiral(dm.TabX(), dm.messaggi(),
                      parte == 1 ? QStringLiteral("Riepilogo scadenze fornitori mensile")
                                 : QStringLiteral("Riepilogo scadenze clienti mensile"),
                      dm.Situazione(kSituazioni[parte == 1 ? 1 : 0][0]), proprietario),
      parte_(parte == 1 ? 1 : 0), dm_(dm) {
    setObjectName(QStringLiteral("TRiepScadForm"));
    resize(900, 620);
    TTabXForm &s = dm.TabX();
    // The date is read once, so the default month and year come from the same day.
    const QDate oggi = QDate::currentDate();

    auto *filtri = new QGridLayout();
    filtri->addWidget(new QLabel(QStringLiteral("Mese:"), this), 0, 0);
    ComboMese = nominato(new QComboBox(this), "ComboMese");
    // Index 0 to 11 holds months 1 to 12, so Filtro turns the index back into a month by adding 1.
    for (int m = 1; m <= 12; ++m) ComboMese->addItem(NomeMese(m).toUpper());
    // Preselects the current month: in March, index 2.
    ComboMese->setCurrentIndex(oggi.month() - 1);
    filtri->addWidget(ComboMese, 0, 1);
    filtri->addWidget(new QLabel(QStringLiteral("Anno:"), this), 0, 2);
    SpinAnno = nominato(new QSpinBox(this), "SpinAnno");
    SpinAnno->setRange(1900, 3000);
    SpinAnno->setValue(oggi.year());
    filtri->addWidget(SpinAnno, 0, 3);

    auto *gruppoModo = new QGroupBox(QStringLiteral("Tipo interrogazione:"), this);
    auto *layoutModo = new QVBoxLayout(gruppoModo);
    RadioModo0 = nominato(new QRadioButton(parte_ == 1
                                               ? QStringLiteral("Estrai scadenze relative ai documenti ricevuti nel mese specificato")
                                               : QStringLiteral("Estrai scadenze relative ai documenti emessi nel mese specificato"),
                                           gruppoModo),
                          "RadioModo0");
    RadioModo1 = nominato(new QRadioButton(QStringLiteral("Estrai scadenze che scadono da pagare nel mese specificato"), gruppoModo),
                          "RadioModo1");
    // The group only keeps the two buttons exclusive; Filtro reads RadioModo1 directly, not the
    // group's ids.
    RadioTipoInterrogazione = new QButtonGroup(this);
    RadioTipoInterrogazione->setObjectName(QStringLiteral("RadioTipoInterrogazione"));
    RadioTipoInterrogazione->addButton(RadioModo0, 0);
    RadioTipoInterrogazione->addButton(RadioModo1, 1);
    RadioModo0->setChecked(true);
    layoutModo->addWidget(RadioModo0);
    layoutModo->addWidget(RadioModo1);
    filtri->addWidget(gruppoModo, 1, 0, 1, 5);

    auto *verifica = new QHBoxLayout();
    verifica->addWidget(new QLabel(QStringLiteral("Verifica che i documenti degli ultimi"), this));
    SpinMesiVerifica = nominato(new QSpinBox(this), "SpinMesiVerifica");
    SpinMesiVerifica->setRange(0, 999);
    SpinMesiVerifica->setValue(6);
    verifica->addWidget(SpinMesiVerifica);
    verifica->addWidget(new QLabel(QStringLiteral("mesi"), this));
    verifica->addWidget(new QLabel(QStringLiteral("abbiano delle scadenze collegate"), this));
    verifica->addStretch();
    filtri->addLayout(verifica, 2, 0, 1, 5);
    // The group box and the check row span columns 0 to 4, and column 4 takes the spare width, so
    // the month and year fields stay at the left.
    filtri->setColumnStretch(4, 1);

    const DescrizioneRiepScad &d = DescrizioneParte(parte_);
    // The grid gets a transaction of its own on the company database, separate from the session's
    // main one. It is created before QueryDati, which is bound to it.
    trGriglia_ = std::make_unique<db::Transaction>(s.IBDatabase1, db::kMascheraLettura);
    QueryDati = new TRavoQuery(s.IBDatabase1, *trGriglia_, this);
    QueryDati->setObjectName(QStringLiteral("QueryDati"));
    GridDati = nominato(new TRavoGrid(this), "GridDati");
    GridDati->CodiceProgetto = dm.CodiceProgetto;
    GridDati->Utente = s.NumUtente;
    GridDati->setSituazione(dm.Situazione(kSituazioni[parte_][1]));
    // This must be the same table that apriGriglia selects from.
    GridDati->NomeTabella = d.tabellaRiepilogo;
    GridDati->TabellaPiccola = true;
    GridDati->DirectoryInstallazione = s.GetV(QStringLiteral("BinDir"));
    GridDati->NomeDitta = s.GetDitta();
    GridDati->setMessaggi(&messaggi());
    // The query must be the grid's source before apriGriglia opens it.
    GridDati->SetSorgenteDati(QueryDati);

    PanelRiepilogo = nominato(new QWidget(this), "PanelRiepilogo");
    auto *layoutRiepilogo = new QVBoxLayout(PanelRiepilogo);
    layoutRiepilogo->setContentsMargins(0, 0, 0, 0);
    layoutRiepilogo->addWidget(new QLabel(QStringLiteral("Riepilogo:"), PanelRiepilogo));
    MemoRiepilogo = nominato(new QPlainTextEdit(PanelRiepilogo), "MemoRiepilogo");
    MemoRiepilogo->setReadOnly(true);
    layoutRiepilogo->addWidget(MemoRiepilogo);
    // Hidden until the first run; esegui shows it.
    PanelRiepilogo->setVisible(false);

    auto *bottoni = new QHBoxLayout();
    CheckEditReport = nominato(new QCheckBox(QStringLiteral("Edit report"), this), "CheckEditReport");
    ButtonVerifica = nominato(new QPushButton(QStringLiteral("&Verifica"), this), "ButtonVerifica");
    ButtonStampa = nominato(new QPushButton(QStringLiteral("&Stampa"), this), "ButtonStampa");
    ButtonChiudi = nominato(new QPushButton(QStringLiteral("&Chiudi"), this), "ButtonChiudi");
    bottoni->addWidget(CheckEditReport);
    bottoni->addStretch();
    bottoni->addWidget(ButtonVerifica);
    bottoni->addWidget(ButtonStampa);
    bottoni->addWidget(ButtonChiudi);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtri);
    // The grid takes three parts of the spare height and the memo panel one.
    layout->addWidget(GridDati, 3);
    layout->addWidget(PanelRiepilogo, 1);
    layout->addLayout(bottoni);

    connect(ButtonVerifica, &QPushButton::clicked, this, &TRiepScadForm::ButtonVerificaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TRiepScadForm::ButtonStampaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TRiepScadForm::ButtonChiudiClick);

    // The grid is filled during construction, so the window opens already showing the user's
    // existing summary rows.
    apriGriglia();
    completaCostruzione();
}

// Members are destroyed before the base QWidget deletes its children. The grid and its query are
// therefore deleted here explicitly, grid first because it reads from the query, then the query,
// so that neither outlives the transaction reset last.
TRiepScadForm::~TRiepScadForm() {
    // The grid's cursor lives in the window's own transaction.
    delete GridDati;
    delete QueryDati;
    trGriglia_.reset();
}

TRiepScadFiltro TRiepScadForm::Filtro() const {
    TRiepScadFiltro f;
    f.Parte = parte_;
    f.Anno = SpinAnno->value();
    // Combo index 2 gives Mese 3.
    f.Mese = ComboMese->currentIndex() + 1;
    // Modo is 1 only when the second mode is checked, and 0 otherwise.
    f.Modo = RadioModo1->isChecked() ? 1 : 0;
    f.MesiVerifica = SpinMesiVerifica->value();
    return f;
}

// Closes the query, drops any running read transaction and starts a new one, then selects the
// current user's rows of the part's summary table. Each call therefore reads the table afresh. A
// DbError is shown as an error message and goes no further, which leaves the grid closed.
void TRiepScadForm::apriGriglia() {
    const DescrizioneRiepScad &d = DescrizioneParte(parte_);
    try {
        QueryDati->Close();
        // After construction the transaction has not started yet, so a rollback is attempted only
        // when one is active.
        if (trGriglia_->active()) trGriglia_->rollback();
        trGriglia_->start();
        // The table name comes from the part's description and is put into the text; the user
        // number is a bound parameter.
        const db::Istruzione elenco(QStringLiteral("SELECT * FROM %1 WHERE UTENTE=?").arg(d.tabellaRiepilogo),
                                    {db::Valore(sessione().NumUtente)});
        QueryDati->SQL = elenco;
        // The grid gets the same statement the query runs.
        GridDati->SetIstruzioneIniziale(elenco);
        QueryDati->Open();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
}

// Both buttons run the same procedure; only the print flag differs.
void TRiepScadForm::ButtonVerificaClick() { esegui(false); }
void TRiepScadForm::ButtonStampaClick() { esegui(true); }
void TRiepScadForm::ButtonChiudiClick() { close(); }

// Takes the filter before the window is disabled. Inside the block a progress notice is shown, the
// memo panel appears, and the window is disabled with its query closed while the controller runs.
// The notice and the controller are destroyed at the end of the block, before the window is
// enabled again. The grid is then reopened whatever the outcome, and only afterwards is a
// non-empty outcome reported.
void TRiepScadForm::esegui(bool stampa) {
    const TRiepScadFiltro filtro = Filtro();
    TMessaggio esito;
    {
        TComunicazioneForm avviso(this, false, QStringLiteral("Elaborazione"), sessione().Installazione());
        avviso.Mostra();
        PanelRiepilogo->setVisible(true);
        // Disabling the whole window keeps the buttons from starting a second run while this one
        // is in progress.
        setEnabled(false);
        // The grid holds no open cursor while the controller works on the summary tables.
        QueryDati->Close();
        TController controller(sessione());
        if (stampa) {
            TOpzioniStampaRiepScad opzioni;
            // With Edit report checked the report opens for editing; otherwise it opens as a
            // preview.
            opzioni.azione = CheckEditReport->isChecked() ? TOpzioniStampaRiepScad::EditaReport
                                                          : TOpzioniStampaRiepScad::Anteprima;
            opzioni.motore = Motore;
            esito = controller.Stampa(filtro, opzioni);
        } else {
            esito = controller.Verifica(filtro);
        }
        // The memo is replaced on every run with the controller's lines, one per row.
        MemoRiepilogo->setPlainText(controller.Memo().join(QLatin1Char('\n')));
    }
    setEnabled(true);
    raise();
    activateWindow();
    // Reopened in a new transaction, so the grid shows the rows as they stand after the run.
    apriGriglia();
    // An empty outcome shows no message.
    if (esito.vuoto()) return;
    switch (esito.Tipo) {
    case TMessaggio::Informazione:
        // An information outcome is shown only after Verifica; after Stampa it stays silent.
        // Warnings go to avviso, and every other type is shown as an error.
        if (!stampa) messaggi().informazione(esito.Testo);
        break;
    case TMessaggio::Avviso: messaggi().avviso(esito.Testo); break;
    default: messaggi().errore(esito.Testo); break;
    }
}
