#pragma once

#include <QString>
#include <QVector>

// The files one run was asked to write. Each is written under a temporary name in its own folder and
// moved into place by commit() once the whole run has succeeded: a run that fails leaves none of
// them, and a file that already had one of their names stays as it was. The temporary files of a run
// that did not commit are removed with this object.
class OutputFiles
{
public:
    OutputFiles() = default;
    ~OutputFiles();
    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // The temporary name to write `target` under, made empty in the target's folder; throws R13Error
    // when that folder takes no file. A target that is a device or a pipe is its own name: it is
    // written at once.
    QString pending(const QString &target);
    // Moves every pending file to its name, in the order they were asked for; throws R13Error when
    // one cannot be moved (those not yet moved are removed).
    void commit();

private:
    struct File
    {
        QString target;
        QString temporary;
    };
    QVector<File> m_files;
};
