/*
 * Lists quiral's batch commands and builds the general usage from that same list. Each entry ties
 * a command name to the function that runs it, a one-line description, and whether it needs a
 * graphical application. ComandiQuiral fills the table on its first call and returns the same
 * vector from then on. UsoQuiral walks the table in its order, so a command added to the table
 * also appears in the usage, in the same place.
 */
#include "Comandi.h"

const std::vector<ComandoQuiral> &ComandiQuiral() {
    // A function-local static, built once on first use. The order of the entries is the order of
    // the usage. Only four entries set grafica: stampa-interrogazione, riepilogo-scadenze,
    // riepilogo-fatture and riepilogo-corrispettivi; the rest keep false.
    static const std::vector<ComandoQuiral> comandi{
        {QStringLiteral("crea-archivio"), &ComandoCreaArchivio,
         QStringLiteral("crea un'installazione (con --demo, una ditta dimostrativa)")},
        {QStringLiteral("calcola-scadenze"), &ComandoCalcolaScadenze,
         QStringLiteral("mostra le rate che un pagamento dà a un documento")},
        {QStringLiteral("verifica-iban"), &ComandoVerificaIban, QStringLiteral("controlla uno o più codici IBAN")},
        {QStringLiteral("genera-scadenze"), &ComandoGeneraScadenze,
         QStringLiteral("analizza le fatture senza scadenze e, con --si, le genera")},
        {QStringLiteral("interrogazioni"), &ComandoInterrogazioni,
         QStringLiteral("elenca le interrogazioni salvate (con --storico, gli storici)")},
        {QStringLiteral("interroga"), &ComandoInterroga,
         QStringLiteral("stampa le scadenze che un'interrogazione restituisce, nel suo ordine")},
        {QStringLiteral("storicizza"), &ComandoStoricizza,
         QStringLiteral("storicizza un'interrogazione e stampa l'ID della storicizzazione")},
        {QStringLiteral("raggruppa"), &ComandoRaggruppa,
         QStringLiteral("mostra i raggruppamenti possibili di un'interrogazione e, con --si, li esegue")},
        {QStringLiteral("proponi-ns-banca"), &ComandoProponiNsBanca,
         QStringLiteral("assegna la ns. banca dalle anagrafiche (con --si) alle scadenze di un'interrogazione")},
        {QStringLiteral("esporta-riba"), &ComandoEsportaRiba,
         QStringLiteral("scrive il file RiBa delle scadenze di un'interrogazione clienti")},
        {QStringLiteral("stampa-interrogazione"), &ComandoStampaInterrogazione,
         QStringLiteral("stampa un'interrogazione (o una storicizzazione) in un file PDF"), true},
        {QStringLiteral("contabilizza-pagamenti"), &ComandoContabilizzaPagamenti,
         QStringLiteral("mostra le scadenze pagate di un'interrogazione da contabilizzare e, con --si, le contabilizza")},
        {QStringLiteral("riepilogo-scadenze"), &ComandoRiepilogoScadenze,
         QStringLiteral("verifica le scadenze di un mese e ne fa il riepilogo (con --pdf, lo stampa)"), true},
        {QStringLiteral("riepilogo-fatture"), &ComandoRiepilogoFatture,
         QStringLiteral("riepilogo mensile delle fatture di una linea in PDF o per mail"), true},
        {QStringLiteral("riepilogo-corrispettivi"), &ComandoRiepilogoCorrispettivi,
         QStringLiteral("riepilogo mensile dei corrispettivi di una linea in PDF o per mail"), true},
        {QStringLiteral("saldo-conto"), &ComandoSaldoConto,
         QStringLiteral("stampa i totali dare e avere e il saldo di un conto")},
        {QStringLiteral("segnalazioni"), &ComandoSegnalazioni,
         QStringLiteral("prepara le segnalazioni mail delle scadenze di un'interrogazione clienti")},
        {QStringLiteral("invia-segnalazioni"), &ComandoInviaSegnalazioni,
         QStringLiteral("invia per posta le segnalazioni non ancora inviate di una lista")},
    };
    return comandi;
}

QString UsoQuiral() {
    QString uso = QStringLiteral(
        "Uso: quiral [--installazione DIR] [--utente N] [--finestra NOME]\n"
        "     quiral COMANDO [opzioni del comando] [--installazione DIR] [--utente N]\n"
        "\n"
        "Senza comando apre la finestra con le funzioni dello scadenzario; --finestra ne apre subito una\n"
        "(nome dell'esportazione o titolo, per esempio --finestra ShowScadCliFormX).\n"
        "\n"
        "Comandi:\n");
    // The field width -23 left-aligns each name in 23 characters, so every description starts in
    // the same column. For example, "interroga" (9 characters) gets 14 spaces of padding.
    // "riepilogo-corrispettivi", the longest at 23, fills the field exactly and is followed only
    // by the format's single space.
    for (const ComandoQuiral &c : ComandiQuiral()) uso += QStringLiteral("  %1 %2\n").arg(c.nome, -23).arg(c.descrizione);
    // The exit statuses listed here are the ones every ComandoXxx returns, as Comandi.h states for
    // the commands.
    uso += QStringLiteral(
        "\n"
        "Opzioni comuni, prima o dopo il nome del comando:\n"
        "  --installazione DIR  cartella dell'installazione (predefinita: $QUIRAL_INSTALLAZIONE,\n"
        "                       altrimenti ~/.local/share/quiral/demo)\n"
        "  --utente N           numero dell'utente (predefinito: 1)\n"
        "  --help               mostra l'uso (\"quiral COMANDO --help\": l'uso del comando)\n"
        "\n"
        "Esito: 0 eseguito, 1 rifiutato o non riuscito (il motivo sullo standard error), 2 uso errato.");
    return uso;
}
