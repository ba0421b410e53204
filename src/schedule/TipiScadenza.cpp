#include "TipiScadenza.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <array>

namespace scadenze {

namespace {
const std::array<DescrizioneTipo, 4> &descrizioni() {
    static const std::array<DescrizioneTipo, 4> d{{
        {TipoScadenza::Clienti, QStringLiteral("SCADCLI"), QStringLiteral("FATTURE"),
         QStringLiteral("CODICEINTERNOSCADCLICOUNTER"), QStringLiteral("clienti"), true, true, true, true, 1, 2},
        {TipoScadenza::Fornitori, QStringLiteral("SCADFOR"), QStringLiteral("FATTURECAR"),
         QStringLiteral("CODICEINTERNOSCADFORCOUNTER"), QStringLiteral("fornitori"), false, false, false, true, 3, 4},
        {TipoScadenza::ClientiOrdini, QStringLiteral("SCADCLIO"), QStringLiteral("ORDC"),
         QStringLiteral("CODICEINTERNOSCADCLIOCOUNTER"), QStringLiteral("clienti da ordini"), true, true, false, false, 5,
         6},
        {TipoScadenza::FornitoriOrdini, QStringLiteral("SCADFORO"), QStringLiteral("ORDF"),
         QStringLiteral("CODICEINTERNOSCADFOROCOUNTER"), QStringLiteral("fornitori da ordini"), false, false, false,
         false, 7, 8},
    }};
    return d;
}
} // namespace

const DescrizioneTipo &Descrizione(int tipo) {
    if (tipo < 0 || tipo > 3) throw Errore(QStringLiteral("Tipo di scadenze non valido: %1").arg(tipo));
    return descrizioni()[static_cast<size_t>(tipo)];
}

bool CheckLockScadenza(TDataModuleQuiralF &dm, int tipo, const QString &codiceInterno, bool blocca) {
    switch (Descrizione(tipo).tipo) {
    case TipoScadenza::Clienti:
        return dm.CheckLockScadCli(codiceInterno, blocca);
    case TipoScadenza::Fornitori:
        return dm.CheckLockScadFor(codiceInterno, blocca);
    case TipoScadenza::ClientiOrdini:
        return dm.CheckLockScadCliO(codiceInterno, blocca);
    case TipoScadenza::FornitoriOrdini:
        return dm.CheckLockScadForO(codiceInterno, blocca);
    }
    return false;
}

std::optional<Persona> DecodificaPersona(TDataModuleQuiralF &dm, bool clienti, const QString &codice) {
    if (clienti) {
        TCliente c;
        if (!dm.DecodificaCliente(codice, c)) return std::nullopt;
        return Persona{c.RagSoc, c.Indirizzo, c.Citta};
    }
    TFornitore f;
    if (!dm.DecodificaFornitore(codice, f)) return std::nullopt;
    return Persona{f.RagSoc, f.Indirizzo, f.Citta};
}

std::vector<TipoPagamento> TipiPagamento(TDataModuleQuiralF &dm) {
    std::vector<TipoPagamento> tipi;
    db::Connection &c = dm.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT CODICE, DESCRIZIONE FROM TIPIPAG ORDER BY DESCRIZIONE"));
    q.execute();
    while (q.fetch()) tipi.push_back({q.intero(0), q.testo(1)});
    q.close();
    tr.commit();
    return tipi;
}

} // namespace scadenze
