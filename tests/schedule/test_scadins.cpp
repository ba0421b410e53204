// The database work of the insertion dialog, on a real company database:
// the line list, the attached document per kind, the proposed installment
// number and the checks of "Ok".

#include "Archivio.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "ScadInsDati.h"
#include "StampaQt.h"
#include "TipiScadenza.h"

#include <gtest/gtest.h>

// Lets gtest print a CampoScadIns by its name in failure messages instead of as raw bytes.
inline void PrintTo(CampoScadIns c, std::ostream *os) {
    // Indexed by the enumerator's integer value, so the names must stay in the enumerators' order;
    // only these four values have a name.
    const char *nomi[] = {"Nessuno", "DataDocumento", "NumeroDocumento", "NumeroRata"};
    *os << nomi[static_cast<int>(c)];
}

namespace {

using test::ArchivioDitta;
using test::Sessione;
using Voce = MessaggiRegistrati::Voce;
using Tipo = MessaggiRegistrati::Tipo;

// The date of the stored installments; the cases shift it with addDays to show that the date is
// part of every match.
const QDate kData(2024, 1, 15);

// Each test gets its own company database and a session opened on its folder; the helpers write
// rows straight into the kind's tables, bypassing the code under test.
class DatiScadIns : public ::testing::Test {
protected:
    // An installment stored in the kind's table.
    void rata(int tipo, const QDate &data, const QString &numero, const QString &linea, int numeroRata,
              const QVariant &persona = QStringLiteral("C1")) {
        // The table and its generator come from the kind's description, so one helper fills
        // whichever kind's table; the amount is always 10 and the internal code is drawn from the
        // generator.
        const auto &d = scadenze::Descrizione(tipo);
        // Table and generator names are formatted into the SQL, the values go as bound parameters,
        // so persona may be a null QVariant for an installment without a person.
        archivio.esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, "
                                       "NUMERORATA, CODICEPERSONA, IMPORTORATA) VALUES (GEN_ID(%2,1), ?, ?, ?, ?, ?, 10)")
                            .arg(d.tabella, d.generatore),
                        {data, numero, linea, numeroRata, persona});
    }
    // A document of the kind's document table.
    void documento(int tipo, int id, const QVariant &linea, const QDate &data, const QString &numero,
                   const QString &persona) {
        // The person column depends on the kind: CODICECLIENTE for the customer kinds,
        // CODICEFORNITORE for the others.
        const auto &d = scadenze::Descrizione(tipo);
        // linea may be a null QVariant, for a document that has no line.
        archivio.esegui(QStringLiteral("INSERT INTO %1 (ID, LINEA, DATADOCUMENTO, NDOCUMENTO, %2) VALUES (?, ?, ?, ?, ?)")
                            .arg(d.tabellaDocumenti, d.clienti ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE")),
                        {id, linea, data, numero, persona});
    }

    ArchivioDitta archivio;
    // Declared after archivio because members are built in declaration order and the session needs
    // the archive's folder.
    Sessione s{archivio.cartella()};
};

// Linee is read again at each call rather than kept from construction: a line inserted after the
// object was built appears at the next call, sorted among the others, while NO LINEA stays first.
TEST_F(DatiScadIns, LinesStartWithNoLineaThenFollowTheirNamesAndShowLaterCommits) {
    TScadInsDati dati(*s.dm, 0);
    EXPECT_EQ(dati.Linee(), (QStringList{"NO LINEA", "FCAR", "FT", "FTS"}));
    // Written through the archive's own connection, outside the session, so the second call must
    // see a row committed elsewhere.
    archivio.esegui(QStringLiteral("INSERT INTO LINEE (NOME, TIPO) VALUES ('ABC', 'FT')"));
    EXPECT_EQ(dati.Linee(), (QStringList{"NO LINEA", "ABC", "FCAR", "FT", "FTS"})) << "committed by another user";

    // Kinds 1 and 3 are the supplier kinds, 0 and 2 the customer ones; any kind outside 0..3 makes
    // the constructor throw Errore.
    EXPECT_FALSE(TScadInsDati(*s.dm, 0).Fornitori());
    EXPECT_TRUE(TScadInsDati(*s.dm, 1).Fornitori());
    EXPECT_FALSE(TScadInsDati(*s.dm, 2).Fornitori());
    EXPECT_TRUE(TScadInsDati(*s.dm, 3).Fornitori());
    EXPECT_THROW(TScadInsDati(*s.dm, 4), Errore);
}

TEST_F(DatiScadIns, DocumentIsReadByIdFromTheKindsOwnTable) {
    // The same ID in all four tables, with different contents: each kind
    // must read its own.
    documento(0, 7, QStringLiteral("FT"), QDate(2024, 1, 15), QStringLiteral("F-7"), QStringLiteral("C1"));
    // The acute accent in the number checks that non-ASCII text is read back unchanged.
    documento(1, 7, QStringLiteral("FCAR"), QDate(2024, 2, 10), QString::fromUtf8("A´7"), QStringLiteral("F1"));
    documento(2, 7, QStringLiteral("FTS"), QDate(2024, 3, 1), QStringLiteral("OC7"), QStringLiteral("C2"));
    // A null line: the document reads back with an empty Linea, while LineaScadenze turns it into
    // NO LINEA, the line its installments carry.
    documento(3, 7, QVariant(), QDate(2024, 4, 1), QStringLiteral("OF7"), QStringLiteral("F2"));
    // The expected supplier is empty for kinds 0 and 2 even though a person was stored, because
    // only the supplier kinds fill CodiceFornitore.
    const struct {
        int tipo;
        QString linea;
        QDate data;
        QString numero, fornitore, lineaScadenze;
    } casi[] = {
        {0, "FT", {2024, 1, 15}, "F-7", "", "FT"},
        {1, "FCAR", {2024, 2, 10}, QString::fromUtf8("A´7"), "F1", "FCAR"},
        {2, "FTS", {2024, 3, 1}, "OC7", "", "FTS"},
        {3, "", {2024, 4, 1}, "OF7", "F2", "NO LINEA"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        TScadInsDati dati(*s.dm, c.tipo);
        const auto d = dati.LeggiDocumento(7);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Id, 7);
        EXPECT_EQ(d->Linea, c.linea);
        EXPECT_EQ(d->DataDocumento, c.data);
        EXPECT_EQ(d->NumeroDocumento, c.numero);
        EXPECT_EQ(d->CodiceFornitore, c.fornitore);
        EXPECT_EQ(TScadInsDati::LineaScadenze(*d), c.lineaScadenze);
        // Both a missing ID and one beyond any 32-bit value give an empty result, not an error;
        // the check after the loop confirms that no message was logged either.
        EXPECT_FALSE(dati.LeggiDocumento(8)) << "no such row";
        EXPECT_FALSE(dati.LeggiDocumento(qint64(1) << 40)) << "beyond any ID";
    }
    EXPECT_TRUE(s.messaggi.voci().empty());
}

// ProssimaRata is the highest installment number among rows of the kind's table with the same
// date, number and line (and, for supplier kinds, supplier), plus one, or 1 when no row matches;
// for document 10 in FT the rows 1 and 2 give 3.
TEST_F(DatiScadIns, ProposedNumberFollowsTheHighestOfExactlyThatDocumentAndLine) {
    rata(0, kData, "10", "FT", 1);
    rata(0, kData, "10", "FT", 2);
    rata(0, kData, "10", "NO LINEA", 5);
    rata(0, kData, "10", "FTS", 7);
    rata(0, kData.addDays(1), "10", "FT", 9);
    rata(0, kData, "11", "FT", 8);
    rata(0, kData, "12", "FT", 1);
    // Rows 1 and 4 give 5, not 2: a gap is never filled.
    rata(0, kData, "12", "FT", 4); // numbers entered by hand may leave gaps
    rata(0, kData, QString::fromUtf8("D´1"), "FT", 2);
    rata(2, kData, "10", "FT", 6);
    rata(1, kData, "10", "FCAR", 1, "F1");
    rata(1, kData, "10", "FCAR", 2, "F1");
    rata(1, kData, "10", "FCAR", 4, "F2");
    // A null person: the case with an empty supplier matches only this row and so proposes 7.
    rata(1, kData, "10", "FCAR", 6, QVariant());

    // Each row varies one reference against the stored rows above; a value too long for its
    // column, an unknown number or a date-less document all give 1 without any error.
    const struct {
        int tipo;
        QDate data;
        QString numero, linea, fornitore;
        int attesa;
    } casi[] = {
        {0, kData, "10", "FT", "", 3},
        {0, kData, "10", "NO LINEA", "", 6},
        {0, kData, "10", "FTS", "", 8},
        {0, kData.addDays(1), "10", "FT", "", 10},
        {0, kData, "12", "FT", "", 5},
        {0, kData, "99", "FT", "", 1},
        {0, kData, "D'1", "FT", "", 3}, // the apostrophe is stored as the acute accent
        {0, QDate(), "10", "FT", "", 1}, // a document without a date
        {0, kData, QString(300, QLatin1Char('9')), "FT", "", 1},
        {0, kData, "10", "LINEATROPPOLUNGA", "", 1},
        {2, kData, "10", "FT", "", 7},
        {3, kData, "10", "FCAR", "F1", 1},
        {1, kData, "10", "FCAR", "F1", 3},
        {1, kData, "10", "FCAR", "F2", 5},
        {1, kData, "10", "FCAR", "F3", 1},
        {1, kData, "10", "FCAR", "", 7}, // no supplier: the rows without one
        {1, kData, "10", "FCAR", "FORNITORETROPPOLUNGO", 1},
    };
    // The number is cut to 20 characters in the trace so that the 300-character case stays
    // readable.
    for (const auto &c : casi) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.numero.left(20).toStdString() << " "
                                        << c.linea.toStdString() << " " << c.fornitore.toStdString());
        TScadInsDati dati(*s.dm, c.tipo);
        EXPECT_EQ(dati.ProssimaRata(c.data, c.numero, c.linea, c.fornitore), c.attesa);
    }
}

// ControllaOk checks the date, then the document number, then the installment number, then whether
// that installment already exists, and returns the first field that fails with exactly one
// warning; Nessuno with no message means the insertion may go on.
TEST_F(DatiScadIns, OkRefusesInOrderWithItsMessageAndField) {
    rata(0, kData, "10", "FT", 1);
    const QString data = QStringLiteral("E' necessario impostare una data documento");
    const QString dataValida = QStringLiteral("E' necessario impostare una data documento valida");
    const QString numero = QStringLiteral("E' necessario impostare un numero documento");
    const QString numeroRata = QStringLiteral("E' necessario impostare un numero rata");
    const QString rataValida = QStringLiteral("E' necessario impostare una numero rata valido");
    const QString esiste = QString::fromUtf8("Attenzione: esiste già una scadenza con questi riferimenti");
    using C = CampoScadIns;
    // The first rows leave later fields empty too, proving that only the earliest failing field is
    // reported; blanks count as missing, and wrong separators, impossible dates, decimals, words,
    // zero, negatives and overflow are all invalid.
    const struct {
        QString data, numero, rata;
        C campo;
        QString messaggio;
    } casi[] = {
        {"", "", "", C::DataDocumento, data},
        {"   ", "10", "1", C::DataDocumento, data},
        {"31/02/2024", "", "", C::DataDocumento, dataValida},
        {"15-01-2024", "10", "1", C::DataDocumento, dataValida},
        {"15/01/2024", "", "", C::NumeroDocumento, numero},
        {"15/01/2024", "  ", "1", C::NumeroDocumento, numero},
        {"15/01/2024", "10", "", C::NumeroRata, numeroRata},
        {"15/01/2024", "10", "1,5", C::NumeroRata, rataValida},
        {"15/01/2024", "10", "uno", C::NumeroRata, rataValida},
        {"15/01/2024", "10", "0", C::NumeroRata, rataValida},
        {"15/01/2024", "10", "-2", C::NumeroRata, rataValida},
        {"15/01/2024", "10", "40000", C::NumeroRata, rataValida}, // more than an installment number holds
        {"15/01/2024", "10", "1", C::NumeroRata, esiste},
        {"15/1/24", "10", " 1 ", C::NumeroRata, esiste},
        {"15/01/2024", "10", "2", C::Nessuno, ""},
        {"16/01/2024", "10", "1", C::Nessuno, ""},
    };
    // One instance serves every case; the log is emptied before each so that a single warning can
    // be required.
    TScadInsDati dati(*s.dm, 0);
    for (const auto &c : casi) {
        SCOPED_TRACE(testing::Message() << '"' << c.data.toStdString() << "\" \"" << c.numero.toStdString() << "\" \""
                                        << c.rata.toStdString() << '"');
        s.messaggi.svuota();
        // The references are given as date, number, line, installment number and supplier, with
        // the line fixed at FT and no supplier.
        EXPECT_EQ(dati.ControllaOk({c.data, c.numero, QStringLiteral("FT"), c.rata, QString()}), c.campo);
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(s.messaggi.voci().empty()) << s.messaggi.testi().join('\n').toStdString();
        } else {
            ASSERT_EQ(s.messaggi.voci().size(), 1u);
            EXPECT_EQ(s.messaggi.voci()[0].tipo, Tipo::Avviso);
            EXPECT_EQ(s.messaggi.voci()[0].testo, c.messaggio);
        }
    }
}

// The existence check matches date, number, line and installment number in the kind's own table,
// and for the supplier kinds also the supplier, where an empty code matches only rows without one.
TEST_F(DatiScadIns, ExistingInstallmentIsMatchedOnEveryReferenceOfItsKind) {
    rata(0, kData, "10", "FT", 1);
    rata(0, kData, QString::fromUtf8("D´1"), "FT", 1);
    rata(1, kData, "10", "FCAR", 1, "F1");
    rata(1, kData, "11", "FCAR", 1, QVariant());
    rata(3, kData, "10", "FCAR", 2, "F2");
    // "15/1/24"-style input is not needed here; each row changes one reference of a stored
    // installment, and only the exact match, or the apostrophe stored as the acute accent, is
    // found.
    const struct {
        int tipo;
        QString data, numero, linea, rata, fornitore;
        bool esiste;
    } casi[] = {
        {0, "15/01/2024", "10", "FT", "1", "", true},
        {0, "15/01/2024", "10", "FT", "1", "F9", true}, // the customer kinds have no supplier
        {0, "15/01/2024", "10", "NO LINEA", "1", "", false},
        {0, "15/01/2024", "10", "FTS", "1", "", false},
        {0, "15/01/2024", "10", "FT", "2", "", false},
        {0, "14/01/2024", "10", "FT", "1", "", false},
        {0, "15/01/2024", "100", "FT", "1", "", false},
        {0, "15/01/2024", "D'1", "FT", "1", "", true},
        {0, "15/01/2024", QString(30, QLatin1Char('1')), "FT", "1", "", false},
        {0, "15/01/2024", "10", "LINEATROPPOLUNGA", "1", "", false},
        {0, "15/01/2024", QString::fromUtf8("数10"), "FT", "1", "", false}, // not in the database's character set
        {2, "15/01/2024", "10", "FT", "1", "", false},
        {1, "15/01/2024", "10", "FCAR", "1", "F1", true},
        {1, "15/01/2024", "10", "FCAR", "1", "F2", false},
        {1, "15/01/2024", "10", "FCAR", "1", "", false},
        {1, "15/01/2024", "11", "FCAR", "1", "", true},
        {1, "15/01/2024", "11", "FCAR", "1", "F1", false},
        {1, "15/01/2024", "10", "FCAR", "1", "FORNITORETROPPOLUNGO", false},
        {3, "15/01/2024", "10", "FCAR", "2", "F2", true},
        {3, "15/01/2024", "10", "FCAR", "1", "F1", false},
    };
    const QString esiste = QString::fromUtf8("Attenzione: esiste già una scadenza con questi riferimenti");
    for (const auto &c : casi) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.numero.toStdString() << " " << c.linea.toStdString()
                                        << " " << c.rata.toStdString() << " " << c.fornitore.toStdString());
        s.messaggi.svuota();
        // A fresh instance per case, since the kind changes from row to row.
        TScadInsDati dati(*s.dm, c.tipo);
        EXPECT_EQ(dati.ControllaOk({c.data, c.numero, c.linea, c.rata, c.fornitore}),
                  c.esiste ? CampoScadIns::NumeroRata : CampoScadIns::Nessuno);
        // Comparing the whole text list also proves that the non-matching cases, including
        // overlong and unencodable values, log nothing at all.
        EXPECT_EQ(s.messaggi.testi(), c.esiste ? QStringList{esiste} : QStringList{});
    }
}

// Neither the proposed number nor the existence check keeps results from an earlier call: each
// queries the database again.
TEST_F(DatiScadIns, InstallmentCommittedByAnotherUserMeanwhileIsSeen) {
    TScadInsDati dati(*s.dm, 1);
    const RiferimentiScadIns r{"15/01/2024", "10", "FCAR", "1", "F1"};
    EXPECT_EQ(dati.ControllaOk(r), CampoScadIns::Nessuno);
    EXPECT_EQ(dati.ProssimaRata(kData, "10", "FCAR", "F1"), 1);
    // Committed through the archive's connection while dati is alive, so both calls after it must
    // see the new row: the proposal moves from 1 to 2 and the same references are now refused.
    rata(1, kData, "10", "FCAR", 1, "F1");
    EXPECT_EQ(dati.ProssimaRata(kData, "10", "FCAR", "F1"), 2);
    EXPECT_EQ(dati.ControllaOk(r), CampoScadIns::NumeroRata);
}

} // namespace
