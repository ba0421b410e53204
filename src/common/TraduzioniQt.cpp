#include "TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// The text Qt's standard Yes button is made from.
bool giaTradotta() {
    return QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes");
}
} // namespace

bool InstallaTraduzioneQt() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return false;
    if (giaTradotta()) return true;
    // Owned by the application, which outlives every window.
    auto *traduzione = new QTranslator(app);
    if (!traduzione->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traduzione)) {
        delete traduzione;
        return false;
    }
    return giaTradotta();
}
