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
    QDir data(QStringLiteral(FIGURETAS_DATA_DIR));
    for (const QString& name : data.entryList(QDir::Files))
        QFile::copy(data.filePath(name), root.filePath(QStringLiteral("bases/") + name));
    QDir::setCurrent(dir_.path());
}

WorkFolder::~WorkFolder() { QDir::setCurrent(previous_); }

std::string WorkFolder::bytesOf(const QString& relative) const
{
    std::ifstream in(path(relative).toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace fig::test
