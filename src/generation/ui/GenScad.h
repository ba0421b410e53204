#pragma once

#include "FinestraQuiral.h"
#include "GenScadDati.h"

#include <QAbstractTableModel>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TEditData;

// The preview of the analysis: one row per invoice without installments,
// painted yellow with warnings and red with anomalies.
class TModelloAnteprimaGenScad : public QAbstractTableModel {
public:
    enum Campo {
        Linea, DataDocumento, NDocumento, CodicePersona, CodicePersonaAlternativo, CodicePagamento,
        DescrizionePagamento, TipoDocumento, DecorrenzaPagamento, TotaleDaPagare, TotaleIva, CodiceBanca, Banca,
        CodiceBancaABI, CodiceSportelloCAB, CIN, CodiceIBAN, CodiceNsBanca, NContoCorrente, PrevisteSpeseBancarie,
        SpeseBancarie, Avvisi, Errori, Status, ID
    };

    explicit TModelloAnteprimaGenScad(TipoGenScad tipo, QObject *padre = nullptr);

    // Shows the rows of an analysis; the alternate customer column only
    // while the analysis had it.
    void Mostra(const std::vector<RigaGenScad> &righe, bool conCodiceAlternativo);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

    // The field shown in a column, and the column of a field (-1 when not shown).
    Campo CampoDiColonna(int colonna) const { return campi_.at(static_cast<size_t>(colonna)); }
    int ColonnaDi(Campo campo) const;
    const RigaGenScad &Riga(int riga) const { return righe_.at(static_cast<size_t>(riga)); }

private:
    TipoGenScad tipo_;
    std::vector<Campo> campi_;
    std::vector<RigaGenScad> righe_;
};

// "Generazione scadenze fatture" (kind 0) and "... fatture di carico"
// (kind 1): analysis of the invoices without installments and generation
// of their installments.
class TGenScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    TGenScadForm(TDataModuleQuiralF &dm, TipoGenScad tipo, QWidget *padre = nullptr);

    TipoGenScad Tipo() const { return dati_.Tipo(); }
    const TGenScadDati &Dati() const { return dati_; }

    TEditData *EditDataIniziale;
    TEditData *EditDataFinale;
    QLineEdit *EditNumeroIniziale;
    QLineEdit *EditNumeroFinale;
    QComboBox *ComboLinea;
    QCheckBox *CheckAssegnaSpeseBancarie;
    QLabel *LabelTotaleDocumenti;
    QPushButton *ButtonAnalizza;
    QPushButton *ButtonGenera;
    QPushButton *ButtonChiudi;
    QTableView *GridAnteprima;
    TModelloAnteprimaGenScad *ModelloAnteprima;
    QPlainTextEdit *MemoEsito;

public slots:
    void ButtonAnalizzaClick();
    void ButtonGeneraClick();
    void ButtonChiudiClick();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    FiltroGenScad filtro() const;
    void mostraAnalisi();
    void comandiAttivi(bool attivi);
    void inizioLavoro();
    void fineLavoro();

    TGenScadDati dati_;
    bool inCorso_ = false;
};

// The two windows the exports open.
class TGenScadFTForm : public TGenScadForm {
public:
    explicit TGenScadFTForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr)
        : TGenScadForm(dm, TipoGenScad::Fatture, padre) {}
};

class TGenScadFTCarForm : public TGenScadForm {
public:
    explicit TGenScadFTCarForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr)
        : TGenScadForm(dm, TipoGenScad::FattureCarico, padre) {}
};
