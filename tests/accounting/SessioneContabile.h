#pragma once

// What the tests of the accounting module share: the session of a window
// with the accounting data module of one posting run, a small chart of
// accounts, and entries built from a few words.

#include "Archivio.h"
#include "DMContabF.h"
#include "Errore.h"
#include "Messaggi.h"
#include "TabX.h"

#include <Statement.h>
#include <Transaction.h>

#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace test {

// The session of a window of one user, and the accounting module on it.
struct SessioneContabile {
    explicit SessioneContabile(const QString &cartella, int utente = 1) {
        sessione = std::make_unique<TTabXForm>(cartella, messaggi);
        sessione->SetUserPerNum(utente);
        dm = std::make_unique<TDataModuleContabF>(*sessione, messaggi);
        if (!dm->Connesso()) throw std::runtime_error(messaggi.testi().join(QLatin1Char('\n')).toStdString());
    }
    ~SessioneContabile() {
        dm.reset();
        sessione.reset();
    }
    db::Connection &ditta() { return sessione->IBDatabase1; }
    db::Transaction &principale() { return sessione->IBTransaction1; }

    MessaggiRegistrati messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleContabF> dm;
};

// Two windows of users 1 and 2 on the installation, each working on a
// thread of its own. A user's work calls 'insieme' where both must start
// the same step at the same moment: it waits there for the other one (or
// for the other one's failure). The text of what each user's work raised,
// empty when it raised nothing.
using LavoroUtente = std::function<void(SessioneContabile &, const std::function<void()> &insieme)>;
inline std::array<QString, 2> DueUtenti(const QString &cartella, const LavoroUtente &lavoro) {
    std::atomic<int> pronti{0};
    std::atomic<bool> fallito{false};
    std::array<QString, 2> errori;
    const std::function<void()> insieme = [&] {
        ++pronti;
        while (pronti < 2 && !fallito) QThread::yieldCurrentThread();
    };
    auto utente = [&](size_t indice) {
        try {
            SessioneContabile s(cartella, static_cast<int>(indice) + 1);
            lavoro(s, insieme);
        } catch (const Errore &e) {
            errori[indice] = e.testo();
            fallito = true;
        } catch (const std::exception &e) {
            errori[indice] = QString::fromUtf8(e.what());
            fallito = true;
        }
    };
    std::thread primo(utente, 0), secondo(utente, 1);
    primo.join();
    secondo.join();
    return errori;
}

// Codes of the chart written by PianoDeiConti.
inline const QString kCliente = QStringLiteral("04001000015");
inline const QString kBanca = QStringLiteral("05001000001");
inline const QString kVendite = QStringLiteral("30001000001");
inline const QString kIvaVendite = QStringLiteral("10002000001");
inline const QString kSpese = QStringLiteral("20003000001");

// Mastri 04, 05, 10, 20, 30 with a conto and sottoconti each; mastro 99 has
// a level the chart does not know (4). Customer C1 has account kCliente and
// counterpart kVendite.
inline void PianoDeiConti(ArchivioDitta &a) {
    const std::tuple<const char *, const char *, int> conti[] = {
        {"04", "CREDITI", 1},           {"04001", "Crediti verso clienti", 2}, {"04001000015", "Cliente C1", 3},
        {"05", "DISPONIBILITÀ", 1},     {"05001", "Banche", 2},                {"05001000001", "Banca d'Italia c/c", 3},
        {"10", "DEBITI", 1},            {"10002", "Debiti tributari", 2},      {"10002000001", "IVA ns. debito", 3},
        {"20", "COSTI", 1},             {"20003", "Oneri finanziari", 2},      {"20003000001", "Spese bancarie", 3},
        {"30", "RICAVI", 1},            {"30001", "Vendite", 2},               {"30001000001", "Merci c/vendite", 3},
        {"99", "Livello sconosciuto", 4},
    };
    for (const auto &[codice, descrizione, tipo] : conti)
        a.esegui(QStringLiteral("INSERT INTO PCONTI (CODICE, DESCRIZIONE, TIPO) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(codice), QString::fromUtf8(descrizione), tipo});
    a.esegui(QStringLiteral("UPDATE CLIENTI SET CONTO=?, CONTROPARTITAABITUALE=? WHERE CODICE='C1'"), {kCliente, kVendite});
}

// A plain line.
inline TPNotaMov Riga(const QString &conto, const char *segno, qint64 centesimi, const QString &descrizione = {}) {
    TPNotaMov m;
    m.CONTO = conto;
    m.DAREAVERE = QLatin1String(segno);
    m.IMPORTOTOTALE = Centesimi(centesimi);
    m.DESCRIZIONESUPPLEMENTARE = descrizione;
    return m;
}

// An entry of the date with the lines given, numbered by the writer.
inline TRegistrazione Registrazione(const QDate &data, TMovimenti righe, const QString &descrizione = {}) {
    TRegistrazione r;
    r.PNota.DATAREGISTRAZIONE = data;
    r.PNota.ESERCIZIO = QStringLiteral("C");
    r.PNota.Descrizione = descrizione;
    r.Movimenti = std::move(righe);
    return r;
}

// A balanced collection: the customer pays into the bank.
inline TRegistrazione Incasso(const QDate &data, qint64 centesimi) {
    return Registrazione(data, {Riga(kBanca, "D", centesimi), Riga(kCliente, "A", centesimi)});
}

} // namespace test
