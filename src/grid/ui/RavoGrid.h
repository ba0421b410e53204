#pragma once

#include "AspettoGriglia.h"
#include "Ordinamento.h"
#include "RavoQuery.h"
#include "Ricerca.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <memory>
#include <optional>

class Messaggi;
class ModelloAspetto;
class QMenu;
class TRRavoGridForm;
class TPRavoGridForm;

// The title row of the grid: a double click on a title reports the column
// with the keyboard modifiers of that very click.
class IntestazioneRavoGrid : public QHeaderView {
    Q_OBJECT
public:
    explicit IntestazioneRavoGrid(QWidget *padre = nullptr);
signals:
    void doppioClicTitolo(int campo, Qt::KeyboardModifiers modificatori);

protected:
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
};

// The list grid of every list window: a read-only grid over a TRavoQuery
// that remembers, per project, situation and user, the layout of its
// columns and the order of its rows (STOASP1), and offers its own commands:
// search on the current column (F5), cancel the search (F6), the query
// window (F8), halve the column (F9), customisation, print.
//
// The window sets the properties, then the source. From then on the grid
// composes the order before the query opens, applies the stored layout
// after it opens and stores the layout before it closes (outside its own
// commands), writing only when something changed.
class TRavoGrid : public QTableView, private OsservatoreQuery {
    Q_OBJECT
public:
    explicit TRavoGrid(QWidget *padre = nullptr);
    ~TRavoGrid() override;

    // ---- Settings handed over by the window ----
    int CodiceProgetto = 0;
    int Utente = 0;
    // The grid's situation number; the value read back is its absolute value.
    void setSituazione(int situazione) { situazione_ = situazione; }
    int Situazione() const { return situazione_ < 0 ? -situazione_ : situazione_; }
    // The number the layout is stored under (negative once the user's
    // "DisabilitaMemPosGriglie" is "1").
    int SituazioneEffettiva() const { return situazione_; }
    QString NomeTabella;
    bool TabellaPiccola = false;
    bool OrderBy = true;
    QString CampiIndicizzati; // separated by ";"
    QStringList CampiPersonalizzati;
    QStringList CampiPersonalizzatiDecodifica;
    QString DirectoryInstallazione;
    QString NomeDitta;
    bool RicercaAbilitata = true;
    // The print engine's library, when not the suite's own (the tests').
    QString LibreriaMotore;
    griglia::TabelleGriglia Tabelle; // STOASP1, STOPOS1, SETGRID unless given
    // The design layout: headings, widths and order of the columns a user
    // without a stored layout sees. Empty: the query's fields, in order,
    // titled by name.
    std::vector<griglia::ColonnaProgetto> AspettoProgetto;

    // Messages go to the window's interface; the grid shows message boxes
    // of its own until one is given.
    void setMessaggi(Messaggi *messaggi) { messaggi_ = messaggi; }
    Messaggi &messaggi();

    // The dataset shown. The grid reads the user's grid settings here.
    void SetSorgenteDati(TRavoQuery *query);
    TRavoQuery *SorgenteDati() const { return query_; }
    // The kind of source: always 0, a query.
    int TipoTabella() const { return 0; }

    // The statement searches start from. The grid takes the query's
    // statement as the initial one whenever the window changes it before
    // an open; windows may also hand it over explicitly.
    void SetIstruzioneIniziale(const db::Istruzione &iniziale);
    const db::Istruzione &IstruzioneIniziale() const { return iniziale_; }
    // Between OnInizioRicerca and OnFineRicerca.
    bool RicercaInCorso() const { return ricercaInCorso_; }
    // The query shows the rows of a search.
    bool RicercaAttiva() const { return condizione_.has_value(); }

    // ---- Commands ----
    void RicercaSuCampoCorrente();
    void AnnullaRicerca();
    void Query();
    void DimezzaLarghezzaColonna();
    void PersonalizzaGriglia();
    void Stampa();
    // As a double click on a column title, with or without Ctrl.
    void OrdinaPerColonna(int campo, bool ctrl);

    // Stores the layout unless it is unchanged; true when it wrote.
    bool MemorizzaAspetto();
    void ApplicaAspetto();

    // ---- State ----
    const griglia::Ordinamento &ordinamento() const { return ordinamento_; }
    std::vector<griglia::ColonnaGriglia> colonne() const; // in display order
    const griglia::ImpostazioniGriglia &impostazioni() const { return impostazioni_; }
    griglia::ChiaveGriglia chiave() const { return {CodiceProgetto, situazione_, Utente}; }
    griglia::ArchivioAspetto *archivio() const { return archivio_.get(); }
    ModelloAspetto *modelloAspetto() const { return modello_; }
    // The expression searches and sorts use for a field: its custom
    // expression, else its origin (qualified as the statement names its
    // table), else its name.
    QString EspressioneCampo(int campo) const;
    int rigaCorrente() const;
    void setRigaCorrente(int riga);
    int campoCorrente() const;
    // The search dialog while it is open (for the window and the tests).
    TRRavoGridForm *dialogoRicerca() const { return dialogoRicerca_; }

    // The window's own pop-up menu: the grid's commands follow it after a
    // separator.
    void setMenuFinestra(QMenu *menu) { menuFinestra_ = menu; }
    // The pop-up menu as it would open now.
    QMenu *costruisciMenu(QWidget *padre);

    QAction *AzioneRicerca;
    QAction *AzioneAnnullaRicerca;
    QAction *AzioneRicercaChiave;
    QAction *AzioneQuery;
    QAction *AzioneDimezza;
    QAction *AzionePersonalizza;
    QAction *AzioneStampa;

signals:
    void OnInizioRicerca();
    void OnFineRicerca();
    // A double click on a data row, passed on to the window.
    void doppioClicRiga(int riga);

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    friend class TRRavoGridForm;
    friend class TPRavoGridForm;

    void primaDiAprire(TRavoQuery &query) override;
    void dopoApertura(TRavoQuery &query) override;
    void primaDiChiudere(TRavoQuery &query) override;

    // Used by the search dialog while it is open.
    void eseguiRicerca(const QString &espressione, griglia::GenereCampo genere, const griglia::ParametriRicerca &parametri);
    void eseguiRicercaGenerica(const QString &testo);
    // Used by the customisation window.
    void aspettoBase();
    bool acquisisciAspetto(int daUtente);

    bool consentito(const QString &campo) const;
    QString espressioneDaOrigine(const QString &origine, const QString &sqlBase) const;
    QStringList ordineGriglia(const db::Istruzione &base);
    const std::vector<griglia::CampoDescritto> &campiDi(const db::Istruzione &istruzione);
    bool riapri(const db::Istruzione &istruzione);
    void aspettoProgetto();
    void coloraTitoli();
    void aggiornaAzioni();
    void erroreDb(const QString &testo);
    // Stores the layout on the way out: only on a live connection, and a
    // failure is not shown.
    void memorizzaInUscita();
    void fineDialogo(TRRavoGridForm &dialogo, bool confermato);

    QPointer<TRavoQuery> query_;
    ModelloAspetto *modello_;
    IntestazioneRavoGrid *intestazione_;
    std::unique_ptr<griglia::ArchivioAspetto> archivio_;
    Messaggi *messaggi_ = nullptr;
    std::unique_ptr<Messaggi> messaggiPropri_;
    QMenu *menuFinestra_ = nullptr;
    TRRavoGridForm *dialogoRicerca_ = nullptr;

    int situazione_ = 0;
    bool disabilitaMemPos_ = false;
    griglia::ImpostazioniGriglia impostazioni_;
    griglia::Ordinamento ordinamento_;

    db::Istruzione iniziale_;
    db::Istruzione ultimaComposta_;
    std::optional<griglia::Condizione> condizione_;
    std::optional<griglia::ParametriRicerca> ultimaRicerca_;

    QHash<int, int> larghezze_; // by field: the width a hidden column keeps
    int operazione_ = 0;        // > 0 while a command of the grid reopens the query
    bool ricercaInCorso_ = false;

    QString testoDescritto_;
    std::vector<griglia::CampoDescritto> campiDescritti_;
    QString tabellaChiave_;
    QStringList chiavePrimaria_;
};
