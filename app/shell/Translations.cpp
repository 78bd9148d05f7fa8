#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarnwick {

QString Translations::install(QCoreApplication& application) {
    // Installed first, so searched last: the English plural forms under every other catalogue.
    auto* english = new QTranslator(&application);
    if (english->load(QStringLiteral(":/i18n/tarnwick_en.qm")))
        QCoreApplication::installTranslator(english);

    auto* own = new QTranslator(&application);
    if (!own->load(QLocale::system(), QStringLiteral("tarnwick"), QStringLiteral("_"),
                   QStringLiteral(":/i18n")) ||
        own->language().startsWith(QLatin1String("en"))) {
        delete own;
        return {};
    }
    // Qt's texts in the language Tarnwick speaks, not a further one of the user's list.
    const QLocale chosen(own->language());
    auto* qt = new QTranslator(&application);
    if (qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(own);
    return own->language();
}

} // namespace tarnwick
