#include "frame/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fin081 {

namespace {

QString why(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Calls again what a signal interrupted.
template <class Call> auto retrying(Call call) {
    decltype(call()) result;
    do
        result = call();
    while (result == -1 && errno == EINTR);
    return result;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray realPath(const QByteArray& path) {
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return {};
    QByteArray result(real);
    std::free(real);
    return result;
}

// What a symbolic link points at, from the folder it is in; empty when unreadable.
QByteArray linkTarget(const QByteArray& link) {
    std::array<char, PATH_MAX> buffer;
    const ssize_t size = ::readlink(link.constData(), buffer.data(), buffer.size());
    if (size < 0 || static_cast<size_t>(size) >= buffer.size())
        return {};
    const QByteArray target(buffer.data(), size);
    return target.startsWith('/') ? target : folderOf(link) + '/' + target;
}

// The descriptor that a path of this process's own descriptors names (/proc/self/fd/N,
// /dev/fd/N, /dev/stdout): -1 for any other path. Such a path leads to whatever the descriptor
// is open on, a file that the shell may have opened for appending, a pipe or a socket (which
// no open() reaches): the descriptor itself is written.
int ownDescriptor(const QByteArray& path) {
    const QByteArray folder = realPath(folderOf(path));
    const QByteArray own = "/proc/" + QByteArray::number(::getpid()) + '/';
    if (folder != own + "fd" && !(folder.startsWith(own + "task/") && folder.endsWith("/fd")))
        return -1;
    const QByteArray name = nameOf(path);
    if (name.isEmpty() || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return name.toInt();
}

mode_t modeOf(QFileDevice::Permissions p) {
    const std::array<std::pair<QFileDevice::Permission, mode_t>, 9> bits{{
        {QFileDevice::ReadOwner, S_IRUSR},
        {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    }};
    mode_t mode = 0;
    for (const auto& [permission, bit] : bits)
        if (p.testFlag(permission))
            mode |= bit;
    return mode;
}

// The new file takes the old one's owner (when this process may give it) and mode.
void keepOwnerAndMode(int file, const struct stat& old) {
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(file, old.st_uid, old.st_gid) != 0) {
        // Only root gives a file away: anyone else's new file is theirs.
    }
    ::fchmod(file, old.st_mode & 07777);
}

// Copies the whole of an unnamed file; 0 or the errno of the failure.
int copyContents(int from, int to) {
    std::array<char, 65536> buffer;
    for (off_t at = 0;;) {
        const ssize_t got = retrying([&] { return ::pread(from, buffer.data(), buffer.size(), at); });
        if (got <= 0)
            return got == 0 ? 0 : errno;
        at += got;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n =
                retrying([&] { return ::write(to, buffer.data() + put, static_cast<size_t>(got - put)); });
            if (n < 0)
                return errno;
            put += n;
        }
    }
}

int connectTo(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(s);
        errno = error;
        return -1;
    }
    return s;
}

// While files take their places, a signal that would end the process waits until they have:
// between a file's link under a temporary name and its rename, an ending process would leave
// that name behind. The handler can only tell through a variable of its own; no other state.
volatile std::sig_atomic_t deferredSignal = 0;
extern "C" void noteSignal(int signal) {
    deferredSignal = signal;
}

class DeferredSignals {
public:
    DeferredSignals() {
        deferredSignal = 0;
        struct sigaction note {};
        note.sa_handler = noteSignal;
        sigemptyset(&note.sa_mask);
        note.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &old_[i]);
            replaced_[i] = old_[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &note, nullptr) == 0;
        }
    }
    ~DeferredSignals() {
        for (size_t i = 0; i < kSignals.size(); ++i)
            if (replaced_[i])
                ::sigaction(kSignals[i], &old_[i], nullptr);
        if (const int signal = deferredSignal) {
            deferredSignal = 0;
            std::raise(signal);
        }
    }
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> old_{};
    std::array<bool, 3> replaced_{};
};

} // namespace

struct SaveFile::Private {
    enum class Kind {
        Replace,    // a missing or regular file
        Through,    // a character device, FIFO or socket
        Descriptor, // one of this process's descriptors
    };
    QString fileName;
    Kind kind = Kind::Replace;
    QByteArray target; // where the links lead (Replace, Through)
    int descriptor = -1;
    struct stat old {};    // what is there: the file replaced, the node or descriptor written
    bool existed = false;  // Replace: a file is there
    mode_t newMode = 0666; // Replace: a new file's mode
    bool beside = false;   // Replace: the unnamed file is in the target's folder
    QByteArray identity;   // tells two SaveFiles of one file
    int content = -1;      // the unnamed file
    QFile device;          // over content
    QByteArray temporary;  // the contents' name beside the target while they take its place
    bool committed = false;

    ~Private() {
        device.close();
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        if (content >= 0)
            ::close(content);
    }
};

SaveFile::SaveFile()
    : d(std::make_unique<Private>()) {}

SaveFile::SaveFile(const QString& path, QFileDevice::Permissions newFile)
    : SaveFile() {
    using Kind = Private::Kind;
    d->fileName = path;
    d->newMode = modeOf(newFile);
    if (path.isEmpty())
        throw failure(QStringLiteral("no file name"));
    QByteArray at = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int links = 0; d->descriptor < 0 && d->target.isEmpty(); ++links) {
        if (links > 40)
            throw failure(why(ELOOP));
        if ((d->descriptor = ownDescriptor(at)) >= 0)
            break;
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0) {
            if (errno != ENOENT)
                throw failure(why(errno));
            d->target = at;
        } else if (S_ISLNK(st.st_mode)) {
            at = linkTarget(at);
            if (at.isEmpty())
                throw failure(why(errno));
        } else if (S_ISDIR(st.st_mode)) {
            throw failure(why(EISDIR));
        } else if (S_ISBLK(st.st_mode)) {
            throw failure(QStringLiteral("it is a block device"));
        } else {
            d->target = at;
            d->old = st;
            d->existed = true;
            d->kind = S_ISREG(st.st_mode) ? Kind::Replace : Kind::Through;
        }
    }
    if (d->descriptor >= 0) {
        d->kind = Kind::Descriptor;
    } else if (d->existed && ::faccessat(AT_FDCWD, d->target.constData(), W_OK, AT_EACCESS) != 0) {
        throw failure(why(errno));
    }
    if (d->kind != Kind::Replace) {
        prepareThrough();
        return;
    }
    // Unnamed in the target's folder, so that it takes the file's place by a link and a rename;
    // where the file system has no unnamed files, it is copied beside the target at the end.
    const QByteArray folder = folderOf(d->target);
    d->content = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, d->existed ? 0600 : d->newMode);
    d->beside = d->content >= 0;
    if (!d->beside) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw failure(why(errno));
        if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
            throw failure(why(errno));
        stageInTemporaryFolder();
    } else if (d->existed) {
        keepOwnerAndMode(d->content, d->old);
    }
    d->identity = d->existed
                      ? "inode:" + QByteArray::number(d->old.st_dev) + ':' + QByteArray::number(d->old.st_ino)
                      : "path:" + realPath(folder) + '/' + nameOf(d->target);
    openDevice();
}

std::unique_ptr<SaveFile> SaveFile::standardOutput() {
    std::unique_ptr<SaveFile> file(new SaveFile());
    file->d->fileName = QStringLiteral("standard output");
    file->d->kind = Private::Kind::Descriptor;
    file->d->descriptor = STDOUT_FILENO;
    file->prepareThrough();
    return file;
}

SaveFile::~SaveFile() = default;

// A node or descriptor written through: the contents wait in an unnamed file until commit.
void SaveFile::prepareThrough() {
    if (d->kind == Private::Kind::Descriptor) {
        const int flags = ::fcntl(d->descriptor, F_GETFL);
        if (flags < 0 || ::fstat(d->descriptor, &d->old) != 0)
            throw failure(why(errno));
        if ((flags & O_ACCMODE) == O_RDONLY)
            throw failure(QStringLiteral("descriptor %1 is open for reading only").arg(d->descriptor));
    }
    d->identity = "inode:" + QByteArray::number(d->old.st_dev) + ':' + QByteArray::number(d->old.st_ino);
    stageInTemporaryFolder();
    openDevice();
}

void SaveFile::stageInTemporaryFolder() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    d->content = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (d->content < 0) {
        QByteArray name = folder + "/fin081-XXXXXX";
        d->content = ::mkostemp(name.data(), O_CLOEXEC);
        if (d->content >= 0)
            ::unlink(name.constData());
    }
    if (d->content < 0)
        throw failure(QStringLiteral("no room for its contents in %1: %2").arg(QDir::tempPath(), why(errno)));
}

void SaveFile::openDevice() {
    if (!d->device.open(d->content, QIODevice::WriteOnly))
        throw failure(d->device.errorString());
}

const QString& SaveFile::fileName() const {
    return d->fileName;
}

QFile& SaveFile::device() {
    return d->device;
}

QString SaveFile::contentPath() const {
    return QStringLiteral("/proc/self/fd/%1").arg(d->content);
}

bool SaveFile::isSameFile(const SaveFile& other) const {
    return d->identity == other.d->identity;
}

Error SaveFile::failure(const QString& why) const {
    return Error(QStringLiteral("Cannot write %1: %2").arg(d->fileName, why));
}

void SaveFile::finishContents() {
    if (!d->device.flush() || d->device.error() != QFileDevice::NoError)
        throw failure(d->device.errorString());
    // The disk has taken it all before the old file goes.
    if (d->kind == Private::Kind::Replace && ::fdatasync(d->content) != 0)
        throw failure(why(errno));
}

void SaveFile::writeThrough() {
    int out = d->descriptor;
    if (d->kind == Private::Kind::Descriptor)
        std::fflush(nullptr); // what the program printed comes first
    else if (S_ISSOCK(d->old.st_mode))
        out = connectTo(d->target);
    else // a FIFO waits here for its reader
        out = retrying([this] { return ::open(d->target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (out < 0)
        throw failure(why(errno));
    int error = copyContents(d->content, out);
    if (out != d->descriptor && ::close(out) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        throw failure(why(error));
}

void SaveFile::nameBeside() {
    const QByteArray folder = folderOf(d->target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            folder + "/.fin081-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        if (d->beside) {
            const QByteArray source = "/proc/self/fd/" + QByteArray::number(d->content);
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                d->temporary = name;
                return;
            }
        } else {
            const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                   d->existed ? 0600 : d->newMode);
            if (out >= 0) {
                d->temporary = name;
                if (d->existed)
                    keepOwnerAndMode(out, d->old);
                int error = copyContents(d->content, out);
                if (error == 0 && ::fdatasync(out) != 0)
                    error = errno;
                if (::close(out) != 0 && error == 0)
                    error = errno;
                if (error != 0)
                    throw failure(why(error));
                return;
            }
        }
        if (errno != EEXIST)
            throw failure(why(errno));
    }
    throw failure(why(EEXIST));
}

void SaveFile::place() {
    if (::rename(d->temporary.constData(), d->target.constData()) != 0)
        throw failure(why(errno));
    d->temporary.clear();
}

void SaveFile::withdraw() {
    if (!d->temporary.isEmpty())
        ::unlink(d->temporary.constData());
    d->temporary.clear();
}

void SaveFile::commit() {
    commitAll({this});
}

void SaveFile::commitAll(const std::vector<SaveFile*>& files) {
    using Kind = Private::Kind;
    std::vector<SaveFile*> replaced;
    for (SaveFile* file : files) {
        if (file->d->committed)
            continue;
        file->finishContents();
        if (file->d->kind == Kind::Replace)
            replaced.push_back(file);
    }
    for (SaveFile* file : files)
        if (!file->d->committed && file->d->kind != Kind::Replace)
            file->writeThrough();
    {
        const DeferredSignals deferred;
        try {
            for (SaveFile* file : replaced)
                file->nameBeside();
            for (SaveFile* file : replaced)
                file->place();
        } catch (...) {
            for (SaveFile* file : replaced)
                file->withdraw();
            throw;
        }
    }
    for (SaveFile* file : files)
        file->d->committed = true;
}

SaveFile& SaveFiles::add(std::unique_ptr<SaveFile> file) {
    for (const auto& other : files_)
        if (other->isSameFile(*file))
            throw Error(QStringLiteral("Two outputs name the same file: %1 and %2")
                            .arg(other->fileName(), file->fileName()));
    files_.push_back(std::move(file));
    return *files_.back();
}

void SaveFiles::commit() {
    std::vector<SaveFile*> files;
    for (const auto& file : files_)
        files.push_back(file.get());
    SaveFile::commitAll(files);
}

void writePng(const QImage& image, SaveFile& file) {
    QImageWriter writer(&file.device(), "png");
    if (!writer.write(image))
        throw file.failure(file.device().error() != QFileDevice::NoError ? file.device().errorString()
                                                                         : writer.errorString());
}

} // namespace fin081
