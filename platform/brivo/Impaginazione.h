#pragma once

// The pages of a job laid out by its report layout, and their painting on
// any paged device (PDF writer, printer, preview). The plan is made in
// millimetres, once, independent of the device.

#include "Layout.h"
#include "LavoroBrivo.h"

#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPageLayout;

namespace brivo {

// One column as printed: the field's position in the job, its title, its
// width in millimetres (scaled to the page) and its alignment.
struct ColonnaStampata {
    int campo = -1;
    QString titolo;
    double larghezza = 0;
    Qt::Alignment allineamento = Qt::AlignLeft;
    bool importo = false; // numbers printed as amounts "1.234,50"
};

struct Elemento {
    enum Tipo { Titolo, Intestazione, TitoliColonne, Riga, Totale, Linea, Testo, Nota, Etichetta };
    Tipo tipo = Riga;
    double y = 0; // from the top of the printable area, mm
    double altezza = 0;
    double x = 0, larghezza = 0; // labels only
    QString testo;
    QStringList valori; // formatted, one per printed column
    bool grassetto = false;
};

struct Pagina {
    std::vector<Elemento> elementi;
};

class Impaginazione {
public:
    Impaginazione(const Lavoro &lavoro, const LayoutReport &layout);

    const std::vector<Pagina> &pagine() const { return pagine_; }
    const std::vector<ColonnaStampata> &colonne() const { return colonne_; }
    QPageLayout layoutPagina() const;

    // Paints every page on the device (which has the page layout already),
    // 'pagina' from 0, or all when -1. False when the device cannot be
    // painted on.
    bool disegna(QPagedPaintDevice &dispositivo) const;
    void disegnaPagina(QPainter &p, int pagina) const;

    // A value as printed: amounts with thousands points and two decimals,
    // the rest as the job wrote it.
    static QString formatta(const QString &valore, bool importo);

private:
    void pianifica();
    void nuovaPagina(int testata);
    void aggiungi(Elemento e, int testata);
    QString sostituisci(const QString &testo, int testata, const QStringList *riga = nullptr) const;
    bool condizione(const QString &se) const;
    QStringList valoriRiga(const QStringList &riga) const;
    void pianificaEtichette();

    const Lavoro &lavoro_;
    const LayoutReport &layout_;
    std::vector<ColonnaStampata> colonne_;
    std::vector<Pagina> pagine_;
    double larghezzaPagina_ = 0, altezzaPagina_ = 0; // printable area, mm
    double y_ = 0;
    int campoTipo_ = -1, campoTesto_ = -1;
};

} // namespace brivo
