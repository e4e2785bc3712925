#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace fig::toolkit {

// The windows speak Spanish whatever language the computer is set to, so Qt's own words
// (the boxes' OK button, a text box's menu) are loaded in Spanish as well when the system
// has Qt's translations installed; without them Qt's English words stay. The translator
// must outlive the event loop. Returns whether the Spanish words were installed.
inline bool installQtSpanish(QTranslator& translator)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace fig::toolkit
