#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace fig::test {

// A fresh working folder with the installed data in bases/ and an empty Dibujos/; the
// process works inside it for the whole test. The data come from the checkout, or from the
// folder FIGURETAS_DATA_COPY names.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    std::string bytesOf(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace fig::test
