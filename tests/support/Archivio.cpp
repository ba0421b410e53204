/*
 * Fills a temporary installation for the tests and reads values back from it. The constructor
 * makes the tmp folder, writes users 1 and 2 with their parameters, detaches the users database
 * and then writes the company master data. Invoices and installments are added through the test's
 * own company connection. Invoice IDs come from a counter in the object, starting at 1 and shared
 * by FATTURE and FATTURECAR. Each read helper opens its own transaction for the query it runs.
 */
#include "Archivio.h"

#include "Sql.h"

#include <Statement.h>
#include <Transaction.h>

#include <QDir>
#include <tuple>

namespace test {

namespace {

// The company name is stored both as DITTA of each user and as INTESTAZIONE of each user's
// parameters.
const QString kDitta = QStringLiteral("ROSSI SRL");

// Inserts one row from column names and values, in the given transaction.
void inserisci(db::Connection &c, db::Transaction &tr, const QString &tabella,
               const std::vector<std::pair<QString, QVariant>> &valori) {
    // One "?" is bound per pair, by position: {{CODICE,22},{ALIQUOTA,"22"}} gives "INSERT INTO
    // CODIVA (CODICE,ALIQUOTA) VALUES (?,?)", with 22 bound at 0 and "22" at 1.
    QStringList colonne, segni;
    for (const auto &[colonna, valore] : valori) {
        colonne << colonna;
        segni << QStringLiteral("?");
    }
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, colonne.join(QLatin1Char(',')), segni.join(QLatin1Char(','))),
              false);
    for (size_t i = 0; i < valori.size(); ++i) q.set(static_cast<int>(i), valori[i].second);
    q.execute();
}

// Runs a statement without parameters inside the caller's transaction; committing is left to the
// caller.
void esegui(db::Connection &c, db::Transaction &tr, const QString &sql) {
    db::Statement q(c, tr);
    q.prepare(sql, false);
    q.execute();
}

// Empty text becomes a null QVariant, so the column is stored as NULL rather than as an empty
// string.
QVariant nulloSeVuoto(const QString &testo) { return testo.isEmpty() ? QVariant() : QVariant(testo); }

// Each user gets three parameters: the company database path as "Archivio", the folder with a
// trailing "/" as "Directory bin", and folder + "/tmp/" as temporary directory, which is the
// folder the constructor creates.
void datiUtenti(db::Connection &utenti, const QString &cartella, const QString &ditta) {
    db::Transaction tr(utenti);
    tr.start();
    for (const auto &[codice, nome] : {std::pair{1, "Amministratore"}, std::pair{2, "Contabilità"}})
        inserisci(utenti, tr, QStringLiteral("UTENTI"),
                  {{QStringLiteral("CODICE"), codice}, {QStringLiteral("NOMEUTENTE"), QString::fromUtf8(nome)}, {QStringLiteral("DITTA"), kDitta}});
    for (int utente : {1, 2}) {
        // The counter restarts for each user, so both users' parameters are numbered 1, 2, 3;
        // UTENTE is stored as the text "1" or "2".
        int progressivo = 0;
        for (const auto &[nome, valore] :
             std::vector<std::pair<QString, QString>>{{QStringLiteral("Archivio"), ditta},
                                                      {QStringLiteral("Directory bin"), cartella + QLatin1Char('/')},
                                                      {QStringLiteral("Directory tabelle temporanee"), cartella + QStringLiteral("/tmp/")}})
            inserisci(utenti, tr, QStringLiteral("TABMERIVO"),
                      {{QStringLiteral("UTENTE"), QString::number(utente)},
                       {QStringLiteral("INTESTAZIONE"), kDitta},
                       {QStringLiteral("PARAMETRO"), nome},
                       {QStringLiteral("VALORE"), valore},
                       {QStringLiteral("PROGRESSIVO"), ++progressivo}});
    }
    // All users and parameters are committed together, in a single commit.
    tr.commit();
}

void datiDitta(db::Connection &c) {
    db::Transaction tr(c);
    tr.start();
    // Each entry holds the code, its ALIQUOTA as text and its short description; code 81 carries
    // aliquota "0".
    const std::vector<std::tuple<int, QString, QString>> codiciIva{
        {22, QStringLiteral("22"), QStringLiteral("Iva 22%")},
        {10, QStringLiteral("10"), QStringLiteral("Iva 10%")},
        {4, QStringLiteral("4"), QStringLiteral("Iva 4%")},
        {81, QStringLiteral("0"), QStringLiteral("Esente art. 10, c. 1")},
        {50, QStringLiteral("1"), QStringLiteral("Iva 1%")},
        {51, QStringLiteral("2"), QStringLiteral("Iva 2%")},
        {52, QStringLiteral("3"), QStringLiteral("Iva 3%")},
        {53, QStringLiteral("5"), QStringLiteral("Iva 5%")},
        {54, QStringLiteral("6"), QStringLiteral("Iva 6%")},
        {55, QStringLiteral("7"), QStringLiteral("Iva 7%")}};
    for (const auto &[codice, aliquota, descrizione] : codiciIva)
        inserisci(c, tr, QStringLiteral("CODIVA"),
                  {{QStringLiteral("CODICE"), codice}, {QStringLiteral("ALIQUOTA"), aliquota},
                   {QStringLiteral("DESCRIZIONERIDOTTA"), descrizione}});

    // Only type 1 has REGOLE set; type 2 leaves that column unset.
    esegui(c, tr, QStringLiteral("INSERT INTO TIPIPAG (CODICE, DESCRIZIONE, REGOLE) VALUES (1, 'RiBa', 'TipoPagamentoRiba=SI')"));
    esegui(c, tr, QStringLiteral("INSERT INTO TIPIPAG (CODICE, DESCRIZIONE) VALUES (2, 'Rimessa diretta')"));

    // The fields map, in order, to the PAGAMENT columns below. Term 1, for example, is type 1,
    // start kind 1, three installments 30 days from the start and one month apart, with 2.50
    // charges; a null spese pointer stores NULL.
    struct Pagamento {
        int codice;
        const char *descrizione;
        int tipo, decorrenza, giorno, rate, diff, intervallo, richiedeConto, soloIva;
        const char *spese;
    };
    const Pagamento pagamenti[] = {
        {1, "RiBa 30-60-90 fm", 1, 1, 0, 3, 30, 1, 0, 0, "2.50"},
        {2, "Rimessa diretta", 2, 0, 0, 1, 0, 0, 0, 0, nullptr},
        {3, "Bonifico 30 gg", 2, 0, 0, 1, 30, 0, 1, 0, nullptr},
        {4, "Giorno 31", 2, 2, 31, 1, 0, 0, 0, 0, nullptr},
        {5, "Solo IVA", 2, 0, 0, 1, 0, 0, 0, 1, nullptr},
        {6, "Decorrenza sconosciuta", 2, 7, 0, 1, 0, 0, 0, 0, nullptr},
    };
    for (const Pagamento &p : pagamenti)
        inserisci(c, tr, QStringLiteral("PAGAMENT"),
                  {{QStringLiteral("CODICE"), p.codice},
                   {QStringLiteral("DESCRIZIONE"), QString::fromUtf8(p.descrizione)},
                   {QStringLiteral("TIPOPAGAMENTO"), p.tipo},
                   {QStringLiteral("DECORRENZA"), p.decorrenza},
                   {QStringLiteral("GIORNODECORRENZA"), p.giorno},
                   {QStringLiteral("NUMERORATE"), p.rate},
                   {QStringLiteral("DIFFGGRATA1DADECORR"), p.diff},
                   {QStringLiteral("INTERVALLOMESITRARATE"), p.intervallo},
                   {QStringLiteral("RICHIEDENCONTOCORRENTE"), p.richiedeConto},
                   {QStringLiteral("PRIMARATASOLOIVA"), p.soloIva},
                   {QStringLiteral("SPESEBANCARIE"), p.spese ? QVariant(QString::fromLatin1(p.spese)) : QVariant()}});

    // Each line has a TIPO; TIPIDOC then pairs it with an invoice type marked "S" and a
    // credit-note type marked "N" in FATTURANOTACREDITO.
    for (const auto &[nome, tipo] : {std::pair{"FT", "FT"}, std::pair{"FTS", "FT"}, std::pair{"FCAR", "FCAR"}})
        inserisci(c, tr, QStringLiteral("LINEE"), {{QStringLiteral("NOME"), QLatin1String(nome)}, {QStringLiteral("TIPO"), QLatin1String(tipo)}});
    for (const auto &[linea, tipo, nota] :
         {std::tuple{"FT", "FT", "S"}, std::tuple{"FT", "NC", "N"}, std::tuple{"FTS", "FT", "S"},
          std::tuple{"FTS", "NC", "N"}, std::tuple{"FCAR", "FTA", "S"}, std::tuple{"FCAR", "NCA", "N"}})
        inserisci(c, tr, QStringLiteral("TIPIDOC"),
                  {{QStringLiteral("LINEA"), QLatin1String(linea)},
                   {QStringLiteral("TIPODOCUMENTO"), QLatin1String(tipo)},
                   {QStringLiteral("FATTURANOTACREDITO"), QLatin1String(nota)}});

    // Charges and bank are QVariants so that C3 stores NULL for both; an empty info10 also becomes
    // NULL, while C1's INFO10 is "C2".
    struct Persona {
        const char *codice;
        QVariant speseIncasso, nsBanca;
        const char *info10;
    };
    for (const Persona &p : {Persona{"C1", 3, 5, "C2"}, Persona{"C2", 2, 6, ""}, Persona{"C3", QVariant(), QVariant(), ""}})
        inserisci(c, tr, QStringLiteral("CLIENTI"),
                  {{QStringLiteral("CODICE"), QLatin1String(p.codice)},
                   {QStringLiteral("RAGSOC"), QStringLiteral("Cliente ") + QLatin1String(p.codice)},
                   {QStringLiteral("CIN"), QStringLiteral("X")},
                   {QStringLiteral("CODICEIBAN"), QStringLiteral("IT60X0542811101000000123456")},
                   {QStringLiteral("SPESEINCASSO"), p.speseIncasso},
                   {QStringLiteral("NSBANCA"), p.nsBanca},
                   {QStringLiteral("INFO10"), nulloSeVuoto(QLatin1String(p.info10))}});
    // Both suppliers share NSBANCA 9 and leave SPESEINCASSO unset.
    for (const char *codice : {"F1", "F2"})
        inserisci(c, tr, QStringLiteral("FORNITO"),
                  {{QStringLiteral("CODICE"), QLatin1String(codice)},
                   {QStringLiteral("RAGSOC"), QStringLiteral("Fornitore ") + QLatin1String(codice)},
                   {QStringLiteral("CIN"), QStringLiteral("Y")},
                   {QStringLiteral("CODICEIBAN"), QStringLiteral("IT02L1234512345123456789012")},
                   {QStringLiteral("NSBANCA"), 9}});
    tr.commit();
}

} // namespace

// utenti() creates the users database on its first call; the company database is created only when
// ditta() is first called in datiDitta.
ArchivioDitta::ArchivioDitta() {
    QDir().mkpath(percorso(QStringLiteral("tmp")));
    datiUtenti(utenti(), cartella(), percorsoDitta());
    // The sessions of the tests open the users database themselves.
    utenti().detach();
    datiDitta(ditta());
}

// Wraps the invoice in a one-element list; front() is its only ID.
int ArchivioDitta::fattura(const Fattura &f) { return fatture({f}).front(); }

// All inserts share one transaction and the IDs come back in input order; an empty list commits
// nothing and returns an empty vector.
std::vector<int> ArchivioDitta::fatture(const std::vector<Fattura> &elenco) {
    std::vector<int> id;
    db::Transaction tr(ditta());
    tr.start();
    for (const Fattura &f : elenco) {
        id.push_back(inserisciFattura(tr, f));
    }
    tr.commit();
    return id;
}

int ArchivioDitta::inserisciFattura(db::Transaction &tr, const Fattura &f) {
    // The ID is taken from the object, not from the database: the first invoice of an
    // ArchivioDitta gets 1 and the next 2, whichever of the two tables they go to.
    const int id = prossimoId_++;
    // carico selects FATTURECAR and CODICEFORNITORE in place of FATTURE and CODICECLIENTE.
    inserisci(ditta(), tr, f.carico ? QStringLiteral("FATTURECAR") : QStringLiteral("FATTURE"),
              {{QStringLiteral("ID"), id},
               {QStringLiteral("LINEA"), nulloSeVuoto(f.linea)},
               {QStringLiteral("TIPODOCUMENTO"), f.tipo},
               {QStringLiteral("DATADOCUMENTO"), f.data},
               {QStringLiteral("NDOCUMENTO"), f.numero},
               {f.carico ? QStringLiteral("CODICEFORNITORE") : QStringLiteral("CODICECLIENTE"), f.persona},
               {QStringLiteral("PAGAMENTO"), f.pagamento},
               {QStringLiteral("DECORRENZAPAGAMENTO"), f.decorrenza},
               {QStringLiteral("CODICEBANCA"), f.codiceBanca},
               {QStringLiteral("BANCA"), nulloSeVuoto(f.banca)},
               {QStringLiteral("CODICEBANCAABI"), nulloSeVuoto(f.abi)},
               {QStringLiteral("CODICESPORTELLOCAB"), nulloSeVuoto(f.cab)},
               {QStringLiteral("NCONTOCORRENTE"), nulloSeVuoto(f.conto)},
               {QStringLiteral("PERCSCONTO"), nulloSeVuoto(f.percSconto)},
               {QStringLiteral("SCONTO2"), nulloSeVuoto(f.sconto2)},
               {QStringLiteral("SPESEBANCARIE"), nulloSeVuoto(f.speseBancarie)},
               {QStringLiteral("RITACC"), nulloSeVuoto(f.ritAcc)},
               {QStringLiteral("TOTALEDOCUMENTO"), f.totaleDocumento},
               {QStringLiteral("TOTALEIVA"), f.totaleIva},
               {QStringLiteral("TOTNETTODAPAGARE"), f.totNetto}});
    // Lines are numbered from 1 for each invoice and point to it by ID through CODICEFATTURACAR or
    // CODICEFATTURA.
    int riga = 0;
    for (const auto &[codice, importo] : f.righe)
        inserisci(ditta(), tr, f.carico ? QStringLiteral("RIGHECAR") : QStringLiteral("RIGHE"),
                  {{f.carico ? QStringLiteral("CODICEFATTURACAR") : QStringLiteral("CODICEFATTURA"), id},
                   {QStringLiteral("NRIGA"), ++riga},
                   {QStringLiteral("CODIVA"), codice},
                   {QStringLiteral("IMPORTO"), importo}});
    return id;
}

// CODICEINTERNO is taken from the generator, which GEN_ID advances by 1 on each insert. The row is
// always installment 1 with amount 10, and the four "?" receive data, numero, linea and persona in
// that order.
void ArchivioDitta::scadenza(bool fornitori, const QDate &data, const QString &numero, const QString &linea,
                                   const QString &persona) {
    const QString tabella = fornitori ? QStringLiteral("SCADFOR") : QStringLiteral("SCADCLI");
    const QString generatore = fornitori ? QStringLiteral("CODICEINTERNOSCADFORCOUNTER") : QStringLiteral("CODICEINTERNOSCADCLICOUNTER");
    esegui(QStringLiteral("INSERT INTO %1 (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, "
                          "CODICEPERSONA, IMPORTORATA) VALUES (GEN_ID(%2,1), ?, ?, ?, 1, ?, 10)")
               .arg(tabella, generatore),
           {data, numero, linea, persona});
}

int ArchivioDitta::esegui(const QString &sql, const QVariantList &parametri) {
    // The qualified name is needed because, inside a member, the member esegui hides the
    // namespace-scope functions of the same name.
    return test::esegui(ditta(), sql, parametri);
}

QVariant ArchivioDitta::valore(const QString &sql, const QVariantList &parametri) {
    return valoreSingolo(ditta(), sql, parametri);
}

// The first column of the first row is returned. With no row the result is "<nessuna riga>", and
// NULL gives "<NULL>". A negative scale marks a decimal column: scale -2 prints 859 as "859.00",
// while scale -3 or -4 prints four decimals.
QString ArchivioDitta::testo(const QString &sql, const QVariantList &parametri) {
    db::Transaction tr(ditta());
    db::Statement q(ditta(), tr);
    q.prepare(sql, false);
    for (int i = 0; i < parametri.size(); ++i) q.set(i, parametri[i]);
    q.execute();
    if (!q.fetch()) return QStringLiteral("<nessuna riga>");
    if (q.isNull(0)) return QStringLiteral("<NULL>");
    if (q.scalaColonna(0) < 0) return QString::number(q.reale(0), 'f', -q.scalaColonna(0) > 2 ? 4 : 2);
    return q.testo(0);
}

// Each column becomes "NAME=value" in column order, with NULL shown as "<NULL>". An ID that is not
// found gives an empty list.
QStringList ArchivioDitta::riga(const QString &tabella, int id) {
    db::Transaction tr(ditta());
    db::Statement q(ditta(), tr);
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(tabella), false);
    q.set(0, id).execute();
    QStringList valori;
    if (!q.fetch()) return valori;
    for (int i = 0; i < q.numeroColonne(); ++i)
        valori << q.nomeColonna(i) + QLatin1Char('=') + (q.isNull(i) ? QStringLiteral("<NULL>") : q.testo(i));
    return valori;
}

} // namespace test
