// The print engine's entry points: the module's XML job file, and the
// summaries' request whose rows are in the print tables of the user's
// company database. Both return 0 when the job was done (or cancelled by
// the user) and 1 when it failed, after telling the user why.

#include "Errore.h"
#include "Formati.h"
#include "LavoroBrivo.h"
#include "MessaggiFinestra.h"
#include "MotoreBrivo.h"
#include "PostaBrivo.h"
#include "TabX.h"

#include <DbError.h>

#include <QApplication>
#include <QFile>
#include <cstdint>
#include <exception>
#include <memory>

namespace {

// Message boxes inside an application with windows, the standard streams
// otherwise (the command line).
std::unique_ptr<Messaggi> messaggiMotore() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return std::make_unique<MessaggiFinestra>(QApplication::activeWindow());
    return std::make_unique<MessaggiConsole>();
}

QString cartellaInstallazione() {
    if (qEnvironmentVariableIsSet("QUIRAL_INSTALLAZIONE")) return qEnvironmentVariable("QUIRAL_INSTALLAZIONE");
    return QCoreApplication::applicationDirPath();
}

template <typename F> std::int32_t protetto(Messaggi &messaggi, F &&lavoro) {
    try {
        return lavoro();
    } catch (const db::DbError &e) {
        messaggi.errore(QStringLiteral("Errore del motore di stampa:\r") + e.messaggio());
    } catch (const Errore &e) {
        messaggi.errore(QStringLiteral("Errore del motore di stampa:\r") + e.testo());
    } catch (const std::exception &e) {
        messaggi.errore(QStringLiteral("Errore del motore di stampa:\r") + QString::fromLocal8Bit(e.what()));
    }
    return brivo::kFallito;
}

} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t ShowBrivo11XMLFormD(const char *percorso) {
    if (!QCoreApplication::instance()) return brivo::kFallito;
    formati::impostaFormatiModulo();
    auto messaggi = messaggiMotore();
    return protetto(*messaggi, [&]() -> std::int32_t {
        const QString file = percorso ? QFile::decodeName(percorso) : QString();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            messaggi->errore(QStringLiteral("Impossibile leggere il lavoro di stampa \"%1\"").arg(file));
            return brivo::kFallito;
        }
        QString errore;
        const auto lavoro = brivo::LeggiLavoroXML(f.readAll(), errore);
        if (!lavoro) {
            messaggi->errore(QStringLiteral("Lavoro di stampa \"%1\" non valido: %2").arg(file, errore));
            return brivo::kFallito;
        }
        return brivo::EseguiLavoro(*lavoro, {messaggi.get(), &brivo::InviaPostaLavoro});
    });
}

extern "C" __attribute__((visibility("default"))) std::int32_t ShowBrivo11UniFormD(std::int32_t utente, std::int32_t,
                                                                                  const char *xml) {
    if (!QCoreApplication::instance()) return brivo::kFallito;
    formati::impostaFormatiModulo();
    auto messaggi = messaggiMotore();
    return protetto(*messaggi, [&]() -> std::int32_t {
        QString errore;
        const auto richiesta = brivo::LeggiRichiestaRavoForm(QByteArray(xml ? xml : ""), errore);
        if (!richiesta) {
            messaggi->errore(QStringLiteral("Richiesta di stampa non valida: %1").arg(errore));
            return brivo::kFallito;
        }
        // The rows are in the print tables of the user's company database.
        TTabXForm sessione(cartellaInstallazione(), *messaggi);
        if (!sessione.IBDatabaseUser.connected()) return brivo::kFallito;
        sessione.SetUserPerNum(utente);
        if (!sessione.ApriArchivio()) return brivo::kFallito;
        brivo::Lavoro lavoro = brivo::CaricaTabelleStampa(sessione.IBDatabase1, *richiesta);
        lavoro.utente = utente;
        lavoro.mail.unaVoltaPerDestinatario = true;
        return brivo::EseguiLavoro(lavoro, {messaggi.get(), &brivo::InviaPostaLavoro});
    });
}
