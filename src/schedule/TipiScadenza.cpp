/*
 * The four kind descriptions are built once and served by kind number, and kind-dependent work is
 * routed to the data module. Descrizione checks the range and indexes a function-local static
 * array. Its column flags are read from the TabelleRate catalogue, not written by hand.
 * CheckLockScadenza and DecodificaPersona pick the data module's method by kind or side.
 * TipiPagamento reads TIPIPAG in a transaction of its own.
 */
#include "TipiScadenza.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <array>

namespace scadenze {

namespace {
// The columns a kind's table has come from the tables' description.
DescrizioneTipo tipo(TipoScadenza t, const char *documenti, const char *generatore, const char *parola, bool clienti,
                     int situazioneFinestra, int situazioneGriglia) {
    // The enum value is the kind number, so DelTipo finds the table; a TipoScadenza always casts
    // to 0..3.
    const rate::Tabella tabella = rate::DelTipo(static_cast<int>(t));
    // The flags follow the catalogue masks. Kind 0 (ScadCli) gets all three true, kind 1 only
    // riemissione, kind 2 only codiceAlternativo, and kind 3 none.
    return {t,
            tabella,
            rate::Nome(tabella),
            QLatin1String(documenti),
            QLatin1String(generatore),
            QString::fromUtf8(parola),
            clienti,
            rate::Ha(tabella, u"CODICEPERSONAALTERNATIVO"),
            rate::Ha(tabella, u"ID_GIRO_EFFETTO_A_BANCA"),
            rate::Ha(tabella, u"RIEMISSIONE"),
            situazioneFinestra,
            situazioneGriglia};
}

const std::array<DescrizioneTipo, 4> &descrizioni() {
    // The array is built on first use. The row order must follow the TipoScadenza values, because
    // Descrizione indexes it by number.
    static const std::array<DescrizioneTipo, 4> d{{
        tipo(TipoScadenza::Clienti, "FATTURE", "CODICEINTERNOSCADCLICOUNTER", "clienti", true, 1, 2),
        tipo(TipoScadenza::Fornitori, "FATTURECAR", "CODICEINTERNOSCADFORCOUNTER", "fornitori", false, 3, 4),
        tipo(TipoScadenza::ClientiOrdini, "ORDC", "CODICEINTERNOSCADCLIOCOUNTER", "clienti da ordini", true, 5, 6),
        tipo(TipoScadenza::FornitoriOrdini, "ORDF", "CODICEINTERNOSCADFOROCOUNTER", "fornitori da ordini", false, 7,
             8),
    }};
    return d;
}
} // namespace

const DescrizioneTipo &Descrizione(int tipo) {
    // The range is checked before indexing, since a bad number would otherwise read outside the
    // array.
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
    // Not reached: Descrizione throws outside 0..3, and every description holds one of the four
    // enumerators.
    return false;
}

std::optional<Persona> DecodificaPersona(TDataModuleQuiralF &dm, bool clienti, const QString &codice) {
    if (clienti) {
        TCliente c;
        if (!dm.DecodificaCliente(codice, c)) return std::nullopt;
        // Only the name, address and city are taken from the decoded record.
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
