#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class TDataModuleQuiralF;

// "Inserimento nuova scadenza": the references of a new installment (the
// document it belongs to, by attaching an existing one or typed by hand,
// the installment number and, for the supplier kinds, the supplier),
// collected before the schedule window creates its row. Modal; the kind is
// 0..3 as for the schedule window.
class TScadInsForm : public QDialog {
    Q_OBJECT
public:
    TScadInsForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre = nullptr);
    ~TScadInsForm() override;

    // What the schedule window reads after OK.
    QString IdDocumento() const;     // empty when no document is attached
    QDate DataDocumento() const;
    QString NumeroDocumento() const;
    QString LineaDocumento() const;  // the selected line text ("NO LINEA" included)
    int NumeroRata() const;
    QString CodiceFornitore() const; // supplier kinds; empty for the customer kinds

private:
    TDataModuleQuiralF &dm_;
    int tipo_;
};
