/*
 * Builds a preview print job for a list grid. The report layout and temp folder sit under the
 * install folder, and the title and company go in as text constants. Each visible column whose
 * field the query still has becomes a print field with TITOLO_ and LARGHEZZA_ constants named
 * after the field. Every row of the query is then copied in, converting each value by the field
 * definition's type.
 */
#include "StampaGriglia.h"

#include "RavoQuery.h"

#include <QDir>
#include <cmath>

TStRavoStampa LavoroStampaGriglia(TRavoQuery &query, const std::vector<griglia::ColonnaGriglia> &colonne,
                                  const StampaGriglia &stampa) {
    TStRavoStampa s;
    s.Parametri.Report = stampa.cartellaInstallazione + QStringLiteral("Report/Griglia.LST");
    s.Parametri.DirectoryTemp = stampa.cartellaInstallazione + QStringLiteral("tmp/");
    s.Parametri.TitoloStampa = stampa.titolo;
    s.Parametri.MostraProgressBar = true;
    s.Azione = kAzioneAnteprima;
    s.Costanti.AggiungiTesto(QStringLiteral("TITOLO"), 0, stampa.titolo);
    s.Costanti.AggiungiTesto(QStringLiteral("DITTA"), 0, stampa.ditta);

    std::vector<int> campi;
    for (const griglia::ColonnaGriglia &c : colonne) {
        const int i = query.IndiceCampo(c.campo);
        // Hidden columns and columns the query has no field for are skipped. So print field k is
        // query field campi[k]: visible A, hidden B and visible C give campi = {index of A, index
        // of C}.
        if (!c.visibile || i < 0) continue;
        const griglia::CampoDescritto &d = query.Campo(i);
        s.Campi.Aggiungi(d.nome, TipoDatoSql(d.tipo, d.scala, d.sottotipo), d.lunghezza);
        s.Costanti.AggiungiTesto(QStringLiteral("TITOLO_") + d.nome, 0, c.titolo);
        s.Costanti.AggiungiIntero(QStringLiteral("LARGHEZZA_") + d.nome, c.larghezza);
        campi.push_back(i);
    }
    while (query.canFetchMore({})) query.fetchMore({});
    s.AggiungiTestata();
    // The fetch loop above has already loaded every batch, so RigheLette counts all rows, not just
    // those the grid had fetched.
    for (int r = 0; r < query.RigheLette(); ++r) {
        TStRavoRiga &riga = s.AggiungiRiga();
        for (size_t k = 0; k < campi.size(); ++k) {
            const QVariant v = query.Valore(r, campi[k]);
            TStRavoDato &d = riga.Valori[k];
            // A null value leaves the datum as AggiungiRiga created it.
            if (v.isNull()) continue;
            const griglia::CampoDescritto &c = query.Campo(campi[k]);
            switch (d.definizione().Tipo) {
            case tipidato::kIntero: d.setIntero(v.toLongLong()); break;
            case tipidato::kReale:
                // The grid keeps amounts as the nearest double: back to cents.
                if (c.scala == -2) d.setImporto(Centesimi(std::llround(v.toDouble() * 100.0)));
                else d.setReale(v.toDouble());
                break;
            case tipidato::kData: d.setData(v.toDate()); break;
            case tipidato::kOra: d.setOra(v.toTime()); break;
            case tipidato::kDataOra: d.setDataOra(v.toDateTime()); break;
            default: d.setTesto(v.toString()); break;
            }
        }
    }
    return s;
}
