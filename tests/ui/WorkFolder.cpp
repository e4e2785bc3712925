/*
 * Gives a test its own temporary directory, filled with the installed data, and makes it the
 * process's current directory until the object dies.
 */
#include "WorkFolder.h"

#include <QDir>
#include <QFile>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fig::test {

WorkFolder::WorkFolder() : previous_(QDir::currentPath())
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QDir root(dir_.path());
    root.mkdir(QStringLiteral("bases"));
    root.mkdir(QStringLiteral("Dibujos"));
    // A test that runs as another user names a copy of the data that this user can read.
    QDir data(qEnvironmentVariable("FIGURETAS_DATA_COPY", QStringLiteral(FIGURETAS_DATA_DIR)));
    const QStringList names = data.entryList(QDir::Files);
    if (names.isEmpty())
        throw std::runtime_error("no installed data can be read in " + data.path().toStdString());
    for (const QString& name : names)
        if (!QFile::copy(data.filePath(name), root.filePath(QStringLiteral("bases/") + name)))
            throw std::runtime_error("cannot copy " + data.filePath(name).toStdString() + " into the work folder");
    // Done last: a relative data folder is still resolved against the old directory, and a throw
    // above leaves that directory current.
    QDir::setCurrent(dir_.path());
}

// Leaves the folder before dir_, destroyed after this body, removes it.
WorkFolder::~WorkFolder() { QDir::setCurrent(previous_); }

// A file that cannot be opened gives an empty string, just like an empty file.
std::string WorkFolder::bytesOf(const QString& relative) const
{
    std::ifstream in(path(relative).toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fig::test
