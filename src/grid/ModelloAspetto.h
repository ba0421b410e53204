#pragma once

#include <QHash>
#include <QIdentityProxyModel>

// The grid's presentation over its query: column titles, column colours
// and title colours, by field (source column). Rows and fetching pass
// straight through to the query.
class ModelloAspetto : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Back to the design look: field names as titles, no colours.
    void azzera();
    void setTitolo(int campo, const QString &titolo);
    QString titolo(int campo) const;
    // Platform colour values; 0 removes the colour.
    void setColore(int campo, int colore);
    int colore(int campo) const { return colori_.value(campo, 0); }
    void setColoreTitolo(int campo, int colore);
    int coloreTitolo(int campo) const { return coloriTitoli_.value(campo, 0); }
    void azzeraColoriTitoli();

    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

private:
    QHash<int, QString> titoli_;
    QHash<int, int> colori_;
    QHash<int, int> coloriTitoli_;
};
