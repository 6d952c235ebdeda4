#pragma once

#include "db/Error.h"

#include <QFile>
#include <QString>
#include <memory>
#include <vector>

class QImage;

namespace fin081 {

// An output file that never harms what is already at its path. What is written goes to an
// unnamed file, which nothing can leave behind however the process ends, and reaches the
// path on commit():
// - a missing or regular file is replaced in one step, keeping the old file's mode and owner;
//   a symbolic link is followed to the file it names;
// - a character device, a FIFO, a socket and a descriptor of this process (/dev/stdout,
//   /dev/fd/N) are written through, so that a pipe, a terminal and /dev/null work and
//   /dev/full is an error;
// - a folder, a block device and a place that cannot take the file are errors as soon as the
//   SaveFile is made, before anything is written.
// Errors are Error("Cannot write FILE: why").
class SaveFile {
public:
    static constexpr QFileDevice::Permissions kAnyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                        QFileDevice::ReadOther | QFileDevice::WriteOther;

    // newFile: the permissions of a file made anew, less the process's umask.
    explicit SaveFile(const QString& path, QFileDevice::Permissions newFile = kAnyone);
    // This process's standard output, written through on commit.
    static std::unique_ptr<SaveFile> standardOutput();
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // The path as given, for messages.
    const QString& fileName() const;
    // Where the contents go.
    QFile& device();
    // The contents' file by a name, for a library that opens its output itself (written from
    // its start, instead of device()).
    QString contentPath() const;
    // Both name the same file (through links, or a descriptor and its path).
    bool isSameFile(const SaveFile& other) const;
    // "Cannot write FILE: why".
    Error failure(const QString& why) const;

    // Puts this file in place. Throws Error.
    void commit();
    // Puts every file in place, or none when one of them cannot be (a file written through
    // cannot be taken back: those go first). Throws Error.
    static void commitAll(const std::vector<SaveFile*>& files);

private:
    SaveFile();
    void prepareThrough();
    void stageInTemporaryFolder();
    void openDevice();
    void finishContents();
    void writeThrough();
    void nameBeside();
    void place();
    void withdraw();

    struct Private;
    std::unique_ptr<Private> d;
};

// The files of one run, put in place together. A file given twice is refused.
class SaveFiles {
public:
    SaveFile& add(std::unique_ptr<SaveFile> file); // throws Error
    void commit();                                 // SaveFile::commitAll

private:
    std::vector<std::unique_ptr<SaveFile>> files_;
};

// Writes image as PNG into file; throws file's Error.
void writePng(const QImage& image, SaveFile& file);

} // namespace fin081
