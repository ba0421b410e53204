// "Contab. pag. insoluto" on a real company database: the entry of a
// payment posting for each installment paid after an unpaid return, with
// the additional charges and the descriptions, the marks (a head's with no
// identifier), the refusals, and an entry and its mark as one unit of work
// when a failure stops the run between two entries.

#include "DMContabF.h"
#include "DMQuiralF.h"
#include "PagInsoluto.h"
#include "RateInsoluto.h"
#include "TabX.h"

#include <Transaction.h>
#include <Utilita.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;
const QDate kData(2024, 4, 20);

// The dialog: what it was shown, the payment causale it reads and the date.
struct Dialogo {
    QString causale = QStringLiteral("1");
    bool si = true;
    int volte = 0;
    TRiepilogoPagInsoluto visto;
    ChiediPagInsoluto chiedi() {
        return [this](const TRiepilogoPagInsoluto &r, TDataModuleContabF &contab) -> std::optional<TDatiPagInsoluto> {
            ++volte;
            visto = r;
            if (!si) return std::nullopt;
            TDatiPagInsoluto d;
            d.Data = kData;
            if (auto rifiuto = LeggiCausalePagamento(contab, 0, causale, d.Causale))
                throw std::runtime_error(rifiuto->toStdString());
            return d;
        };
    }
};

class PagInsoluto : public test::SessioneInsoluto {
protected:
    PagInsoluto() : SessioneInsoluto(TipoContabilizzazione::PagamentoInsoluto) {}

    void SetUp() override { test::RatePagateDopoInsoluto(archivio); }

    // The entry's head ("date;doc;docdate;IMPORTO;customer;note") and lines ("conto;side;amount").
    QStringList registrazione(int codice) {
        QStringList r = test::colonna(
            archivio,
            QStringLiteral("SELECT CAUSALE || ';' || DATAREGISTRAZIONE || ';' || COALESCE(NDOCUMENTO, '-') || ';' || "
                           "COALESCE(DATADOCUMENTO, '-') || ';' || IMPORTO || ';' || COALESCE(CODICECLIENTE, '-') || "
                           "';' || COALESCE(CAST(NOTE AS VARCHAR(200)), '-') FROM PNOTA WHERE CODICEINTERNO=?"),
            {codice});
        return r + movimenti(codice);
    }
    static QString riga(const QString &conto, const char *segno, const char *importo) {
        return conto + QLatin1Char(';') + QLatin1String(segno) + QLatin1Char(';') + QLatin1String(importo);
    }
};

TEST_F(PagInsoluto, PostsOneInstallmentAsAPaymentAndMarksIt) {
    apri();
    Dialogo d;
    TContPagInsoluto c(*sessione);
    const auto esito = c.Esegui(1, d.chiedi());
    ASSERT_TRUE(esito.scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s->messaggi.testi().isEmpty()) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(esito.posizione, 1);
    EXPECT_EQ(d.visto.ClienteCodice, QStringLiteral("C1"));
    EXPECT_EQ(d.visto.ClienteRagSoc, QStringLiteral("Cliente C1"));
    EXPECT_EQ(d.visto.DataProposta, QDate(2024, 3, 31));
    EXPECT_EQ(d.visto.Righe, (QStringList{QStringLiteral("Documento n° F1 del 10/01/2024 (linea FT)"),
                                          QStringLiteral("Rata n° 1 in scadenza al 31/03/2024"), QString(77, QLatin1Char('_'))}));
    ASSERT_EQ(c.Registrazioni().size(), 1u);
    const int codice = c.Registrazioni()[0];
    EXPECT_EQ(registrazione(codice),
              (QStringList{QStringLiteral("60;2024-04-20;F1;2024-01-10;500.00;C1;*PAG. INS.* FT N° F1 nota della rata 1"),
                           riga(test::kContoInsoluti, "D", "500.00"), riga(test::kCliente, "A", "500.00")}));
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:1:%1").arg(codice), QStringLiteral("2:0:-1"),
                                     QStringLiteral("3:0:-1"), QStringLiteral("4:0:-1"), QStringLiteral("5:0:-1"),
                                     QStringLiteral("6:0:-1")}));
    // Written through to the installments with the entry.
    EXPECT_EQ(marcheVive(), marche());

    s->messaggi.svuota();
    EXPECT_FALSE(c.Esegui(1, d.chiedi()).scritto);
    EXPECT_EQ(s->messaggi.testi(),
              QStringList{QStringLiteral("La scadenza selezionata ha già il pagamento dell'insoluto contabilizzato")});
    EXPECT_EQ(registrazioni(), 1);
}

// The causale's charges ("D" 2,00) grow the customer's line; without
// RIPDATANUM and RIPDATANUMDESC the entry has no document and no
// description; a credit note is posted with its stored amount.
TEST_F(PagInsoluto, AddsTheChargesLineAndFollowsTheCausaleFlags) {
    archivio.esegui(QStringLiteral("UPDATE CAUPAGC SET SPESEAGGIUNTIVEDA='D', CONTOSPESEAGGIUNTIVE=?, "
                                   "IMPORTOSPESEAGGIUNTIVE=2, RIPDATANUM=0, RIPDATANUMDESC=0"),
                    {test::kContoSpese});
    apri();
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET TIPODOC=1 WHERE CODICEINTERNO=1"));
    db::riavviaTransazione(s->sessione->IBTransaction1);
    Dialogo d;
    TContPagInsoluto c(*sessione);
    ASSERT_TRUE(c.Esegui(1, d.chiedi()).scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(d.visto.NotaCredito);
    EXPECT_TRUE(d.visto.Righe.value(0).endsWith(QStringLiteral("    *** NOTA CREDITO ***")));
    EXPECT_EQ(registrazione(c.Registrazioni().at(0)),
              (QStringList{QStringLiteral("60;2024-04-20;-;-;500.00;C1;-"), riga(test::kContoInsoluti, "D", "500.00"),
                           riga(test::kCliente, "A", "502.00"), riga(test::kContoSpese, "D", "2.00")}));
}

// A member asks to move to its head ("ilpagamento", as the system writes
// it); the head's members are posted one entry each, with the grouped-bill
// description under "StdContabScad" 1, and the head marked with no
// identifier.
TEST_F(PagInsoluto, PostsAGroupAsItsMembers) {
    apri();
    s->sessione->SettaValoreTabX(QStringLiteral("StdContabScad"), QStringLiteral("1"));
    Dialogo d;
    TContPagInsoluto c(*sessione);
    s->messaggi.rispondi(true);
    const auto esito = c.Esegui(6, d.chiedi(), [] {});
    ASSERT_TRUE(esito.scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->messaggi.testi(), QStringList{QStringLiteral("Scadenza raggruppata: impossibile contabilizzare "
                                                              "ilpagamento insoluto della singola scadenza. Mi "
                                                              "posiziono sulla scadenza capogruppo?")});
    EXPECT_EQ(esito.posizione, 3);
    EXPECT_EQ(d.visto.DataProposta, QDate(2024, 2, 29));
    const auto &r = c.Registrazioni();
    ASSERT_EQ(r.size(), 3u);
    const char *importi[] = {"100.00", "200.00", "300.00"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(registrazione(r[i]),
                  (QStringList{QStringLiteral("60;2024-04-20;F%1;2024-01-10;%2;C1;*PAG. INS.* EF.FT. n.F%1 sc.29/02/2024")
                                   .arg(4 + i)
                                   .arg(QLatin1String(importi[i])),
                               riga(test::kContoInsoluti, "D", importi[i]), riga(test::kCliente, "A", importi[i])}));
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:1:-1"),
                                     QStringLiteral("4:1:%1").arg(r[0]), QStringLiteral("5:1:%1").arg(r[1]),
                                     QStringLiteral("6:1:%1").arg(r[2])}));
}

TEST_F(PagInsoluto, RefusesWhatCannotBePostedWithItsWarning) {
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=2 WHERE CODICEINTERNO=2"));
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEPAGAMENTO=2 WHERE CODICEINTERNO=1"));
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEPAGAMENTO=NULL WHERE CODICEINTERNO=3"));
    apri();
    const struct {
        qint64 codice;
        const char *avviso;
    } casi[] = {
        {2, "Per la scadenza selezionata non risulta pagato l'insoluto"},
        {1, "La scadenza selezionata ha il pagamento \"2\" che non è di tipo Riba (MP12)"},
        {3, "La scadenza selezionata non ha un pagamento assegnato"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.avviso);
        s->messaggi.svuota();
        Dialogo d;
        EXPECT_FALSE(TContPagInsoluto(*sessione).Esegui(c.codice, d.chiedi()).scritto);
        ASSERT_EQ(s->messaggi.voci().size(), 1u);
        EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Avviso);
        EXPECT_EQ(s->messaggi.voci()[0].testo, QString::fromUtf8(c.avviso));
        EXPECT_EQ(d.volte, 0);
    }
    EXPECT_EQ(registrazioni(), 0);
}

// The database refuses the second member's entry: the first member keeps
// its entry and mark, the second and third get neither, the head stays
// unmarked; the next run posts the two left and marks the head.
TEST_F(PagInsoluto, AFailureBetweenTwoEntriesLeavesEveryEntryWithItsMarkAndNothingElse) {
    archivio.esegui(QStringLiteral("CREATE EXCEPTION GUASTO_PROVA 'guasto di prova'"));
    archivio.esegui(QStringLiteral("CREATE TRIGGER PNOTA_GUASTO FOR PNOTA BEFORE INSERT AS BEGIN "
                                   "IF (NEW.NDOCUMENTO = 'F5') THEN EXCEPTION GUASTO_PROVA; END"));
    apri();
    TContPagInsoluto c(*sessione);
    Dialogo d;
    EXPECT_TRUE(c.Esegui(3, d.chiedi()).scritto);
    ASSERT_EQ(s->messaggi.voci().size(), 1u);
    EXPECT_EQ(s->messaggi.voci()[0].tipo, Tipo::Errore);
    EXPECT_TRUE(s->messaggi.voci()[0].testo.contains(QStringLiteral("guasto di prova")))
        << s->messaggi.voci()[0].testo.toStdString();
    s->sessione->IBTransaction1.commitRetaining();
    ASSERT_EQ(c.Registrazioni().size(), 1u);
    const int prima = c.Registrazioni()[0];
    EXPECT_EQ(registrazioni(), 1);
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:0:-1"),
                                     QStringLiteral("4:1:%1").arg(prima), QStringLiteral("5:0:-1"),
                                     QStringLiteral("6:0:-1")}));

    archivio.esegui(QStringLiteral("DROP TRIGGER PNOTA_GUASTO"));
    s->messaggi.svuota();
    Dialogo d2;
    ASSERT_TRUE(c.Esegui(3, d2.chiedi()).scritto) << s->messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d2.visto.Righe.count(QString(77, QLatin1Char('_'))), 2);
    const auto &r = c.Registrazioni();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(registrazioni(), 3);
    EXPECT_EQ(marche(), (QStringList{QStringLiteral("1:0:-1"), QStringLiteral("2:0:-1"), QStringLiteral("3:1:-1"),
                                     QStringLiteral("4:1:%1").arg(prima), QStringLiteral("5:1:%1").arg(r[0]),
                                     QStringLiteral("6:1:%1").arg(r[1])}));
}

} // namespace
