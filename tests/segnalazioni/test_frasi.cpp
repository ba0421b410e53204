// The reminder templates' operations on a real company database: new, save
// with its checks, cancel, edit and delete under the template lock, as two
// users of one company see them.

#include "FrasiSegnalazScadDati.h"

#include "Archivio.h"
#include "DMQuiralF.h"
#include "StampaQt.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// The same refusal is expected both when another user holds the template and when its row has been
// deleted.
const QString kInUso = QStringLiteral("Attenzione: la frase segnalazioni scadenze selezionata è in uso da parte di "
                                      "un altro utente o è già stata eliminata");
// Expected when Modifica or Elimina gets std::nullopt in place of an ID.
const QString kNessuna = QStringLiteral("Nessuna frase segnalazioni scadenze selezionata");

// Each test gets a new company database, and the helpers read and write FRASISEGNALAZSCAD directly
// through archivio rather than through the class under test.
class FrasiSegnalazScadDati : public ::testing::Test {
protected:
    // A stored template, as another program left it.
    qint64 frase(const QString &titolo) {
        // The ID is drawn from the same generator that Nuovo uses, so later IDs from Nuovo come
        // out higher than this one.
        const qint64 id = archivio.valore(QStringLiteral("SELECT GEN_ID(IDFRASISEGNALAZSCADCOUNTER,1) FROM RDB$DATABASE")).toLongLong();
        archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES (?,?,'Descrizione','Testo')"),
                        {id, titolo});
        return id;
    }
    QString riga(qint64 id) {
        // The three columns are joined with '|'. A NULL column makes the whole join NULL, which
        // comes back as <NULL>, as the new-template test expects for a row holding only its ID.
        return archivio.testo(QStringLiteral("SELECT TITOLO||'|'||DESCRIZIONE||'|'||TESTO FROM FRASISEGNALAZSCAD WHERE ID=?"), {id});
    }
    // Counts every template row, so the cancel and delete tests can see whether a row was removed.
    qint64 conta() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM FRASISEGNALAZSCAD")).toLongLong(); }

    ArchivioDitta archivio;
};

TEST_F(FrasiSegnalazScadDati, NewTemplateIsSavedWithApostrophesAsAcuteAccents) {
    Sessione s(archivio.cartella());
    TFrasiSegnalazScadDati dati(*s.dm);
    // Nuovo inserts a row holding only its new ID and returns that ID; an empty optional means no
    // row was made.
    const auto id = dati.Nuovo();
    ASSERT_TRUE(id);
    EXPECT_EQ(riga(*id), QStringLiteral("<NULL>")) << "the new row holds its ID alone";

    // The title's surrounding spaces are trimmed, and every apostrophe in the description and the
    // text is stored as an acute accent (´). The newline in the text is kept.
    const FraseSegnalazScad scritta{*id, QStringLiteral(" Sollecito "), QStringLiteral("Sollecito dell'ufficio"),
                                    QStringLiteral("L'importo di <IMPORTORATA>\nè scaduto il <DATASCADENZA>")};
    ASSERT_TRUE(dati.Memorizza(*id, scritta)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(riga(*id), QStringLiteral("Sollecito|Sollecito dell´ufficio|L´importo di <IMPORTORATA>\nè scaduto il <DATASCADENZA>"));
    // Leggi returns the stored form, with the accent, and does not turn it back into an
    // apostrophe.
    const auto letta = dati.Leggi(*id);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->DESCRIZIONE, QStringLiteral("Sollecito dell´ufficio")) << "shown as stored";
    EXPECT_TRUE(s.messaggi.voci().empty());
}

TEST_F(FrasiSegnalazScadDati, SaveRefusesAnIncompleteEditorInOrderAndKeepsTheTemplateHeld) {
    const qint64 id = frase(QStringLiteral("ORIGINALE"));
    // Two sessions on one company: b is opened with 2 as its second argument and acts as the other
    // user.
    Sessione a(archivio.cartella()), b(archivio.cartella(), 2);
    TFrasiSegnalazScadDati dati(*a.dm), altro(*b.dm);
    // Modifica takes the template's lock for a's user, and a refused save must not release it.
    ASSERT_TRUE(dati.Modifica(id));
    // Each case gives the editor's values, the field CampoErrato must point at and the single
    // message expected. Title is checked before description, and description before text. Blank or
    // whitespace-only values count as empty. An 11-character title exceeds the 10 allowed. In
    // "Pagamento → subito" the arrow follows the 10 characters of "Pagamento ", so it is reported
    // at position 11, with its code point U+2192, as outside Windows-1252.
    const struct {
        FraseSegnalazScad frase;
        CampoFrase campo;
        QString messaggio;
    } casi[] = {
        {{id, QString(), QString(), QString()}, CampoFrase::Titolo, QStringLiteral("Si prega di specificare un titolo")},
        {{id, QStringLiteral("   "), QStringLiteral("D"), QStringLiteral("T")}, CampoFrase::Titolo,
         QStringLiteral("Si prega di specificare un titolo")},
        {{id, QStringLiteral("T"), QString(), QString()}, CampoFrase::Descrizione, QStringLiteral("Si prega di specificare una descrizione")},
        {{id, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral(" \n ")}, CampoFrase::Testo,
         QStringLiteral("Si prega di specificare un testo")},
        {{id, QStringLiteral("UNDICI_CAR_"), QStringLiteral("D"), QStringLiteral("T")}, CampoFrase::Titolo,
         QStringLiteral("Attenzione: il titolo può contenere al massimo 10 caratteri")},
        {{id, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("Pagamento \u2192 subito")}, CampoFrase::Testo,
         QStringLiteral("Attenzione: il testo contiene caratteri che l'archivio non può memorizzare.\r"
                        "Carattere non ammesso dalla codifica Windows-1252: \"\u2192\" (U+2192) in posizione 11")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio.toStdString());
        // Clearing first makes each case check only its own message.
        a.messaggi.svuota();
        EXPECT_FALSE(dati.Memorizza(id, c.frase));
        EXPECT_EQ(a.messaggi.testi(), QStringList{c.messaggio});
        EXPECT_EQ(dati.CampoErrato, c.campo);
        // A refused save leaves the stored row as the fixture wrote it.
        EXPECT_EQ(riga(id), QStringLiteral("ORIGINALE|Descrizione|Testo"));
        // Still held: the other user cannot take it meanwhile.
        b.messaggi.svuota();
        EXPECT_FALSE(altro.Modifica(id));
        EXPECT_EQ(b.messaggi.testi(), QStringList{kInUso});
    }
    // A valid save writes the row and releases the lock, which lets the other user take the
    // template at once.
    ASSERT_TRUE(dati.Memorizza(id, {id, QStringLiteral("NUOVO"), QStringLiteral("D"), QStringLiteral("T")}));
    EXPECT_TRUE(altro.Modifica(id)) << "released once saved";
}

TEST_F(FrasiSegnalazScadDati, CancellingANewTemplateRemovesItsRowAndItsIdIsNotReused) {
    Sessione s(archivio.cartella());
    TFrasiSegnalazScadDati dati(*s.dm);
    const auto primo = dati.Nuovo();
    ASSERT_TRUE(primo);
    // Cancelling an insertion deletes the row Nuovo made, so the table is empty again.
    dati.Annulla(*primo, StatoFrasi::Inserimento);
    EXPECT_EQ(conta(), 0);
    const auto secondo = dati.Nuovo();
    ASSERT_TRUE(secondo);
    // The generator is not put back on cancel, so the next Nuovo gets a larger ID rather than the
    // same one.
    EXPECT_GT(*secondo, *primo);

    // Cancelling an edit leaves the row as it was and frees it.
    const qint64 id = frase(QStringLiteral("RESTA"));
    ASSERT_TRUE(dati.Modifica(id));
    // Cancelling an edit does not write the row, and it frees the lock for other users.
    dati.Annulla(id, StatoFrasi::Editazione);
    EXPECT_EQ(riga(id), QStringLiteral("RESTA|Descrizione|Testo"));
    Sessione altro(archivio.cartella(), 2);
    EXPECT_TRUE(TFrasiSegnalazScadDati(*altro.dm).Modifica(id));
}

TEST_F(FrasiSegnalazScadDati, ATemplateInUseOrGoneIsRefusedToEditAndDelete) {
    const qint64 id = frase(QStringLiteral("CONTESA"));
    Sessione a(archivio.cartella()), b(archivio.cartella(), 2);
    TFrasiSegnalazScadDati dati(*a.dm), altro(*b.dm);
    // b answers yes to any question, so its refused Elimina comes from the lock and not from a No.
    b.messaggi.rispondi(true);

    ASSERT_TRUE(dati.Modifica(id));
    EXPECT_FALSE(altro.Modifica(id));
    // The delete is refused on the lock and reported with the same message, and the row stays.
    EXPECT_FALSE(altro.Elimina(id));
    EXPECT_EQ(b.messaggi.testi(), (QStringList{kInUso, kInUso}));
    EXPECT_EQ(conta(), 1);

    // One being inserted is held too: the other user cannot empty it under
    // the editor.
    const auto nuovo = dati.Nuovo();
    ASSERT_TRUE(nuovo);
    b.messaggi.svuota();
    EXPECT_FALSE(altro.Elimina(*nuovo));
    EXPECT_EQ(b.messaggi.testi(), QStringList{kInUso});

    // Deleted by someone else while shown: gone for everyone.
    dati.Annulla(id, StatoFrasi::Editazione);
    const qint64 sparita = frase(QStringLiteral("SPARITA"));
    // The row is removed directly, without any lock, as another program would remove it.
    archivio.esegui(QStringLiteral("DELETE FROM FRASISEGNALAZSCAD WHERE ID=?"), {sparita});
    a.messaggi.svuota();
    // A missing row gets the same in-use message for both edit and delete, not a separate one.
    EXPECT_FALSE(dati.Modifica(sparita));
    EXPECT_FALSE(dati.Elimina(sparita));
    EXPECT_EQ(a.messaggi.testi(), (QStringList{kInUso, kInUso}));

    // Nothing selected.
    a.messaggi.svuota();
    // Without an ID both operations stop with the no-selection message before reaching the
    // database.
    EXPECT_FALSE(dati.Modifica(std::nullopt));
    EXPECT_FALSE(dati.Elimina(std::nullopt));
    EXPECT_EQ(a.messaggi.testi(), (QStringList{kNessuna, kNessuna}));
}

TEST_F(FrasiSegnalazScadDati, DeleteAsksAndOnlyYesRemovesTheTemplate) {
    const qint64 id = frase(QStringLiteral("ELIMINA"));
    Sessione s(archivio.cartella());
    TFrasiSegnalazScadDati dati(*s.dm);
    int aggiornamenti = 0;
    // Elimina calls the Aggiornamento hook before asking. Here the hook counts the calls and
    // restarts the data object's transaction.
    dati.Aggiornamento = [&] {
        ++aggiornamenti;
        dati.RiavviaTransazione();
    };
    // With the answer No, Elimina returns false and the row is kept.
    s.messaggi.rispondi(false);
    EXPECT_FALSE(dati.Elimina(id));
    EXPECT_EQ(conta(), 1);
    s.messaggi.rispondi(true);
    EXPECT_TRUE(dati.Elimina(id));
    EXPECT_EQ(conta(), 0);
    // The same confirmation is asked on both attempts, whatever the answer was the first time.
    EXPECT_EQ(s.messaggi.testi(), (QStringList{QStringLiteral("Confermare l'eliminazione della frase segnalazioni scadenze?"),
                                               QStringLiteral("Confermare l'eliminazione della frase segnalazioni scadenze?")}));
    EXPECT_EQ(aggiornamenti, 2) << "the list is refreshed before each question";
}

} // namespace
