#include "safe_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvora {

namespace {

#ifdef SKELVORA_WRITE_FAULTS
WriteFaults g_faults;
#endif

FileIdentity IdentityFrom(const struct stat& st)
{
    FileIdentity id;
    id.Exists = true;
    id.Device = uint64_t(st.st_dev);
    id.Inode = uint64_t(st.st_ino);
    id.Size = int64_t(st.st_size);
    id.ModifiedSeconds = int64_t(st.st_mtim.tv_sec);
    id.ModifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    return id;
}

// What a path names when it is not a plain file, for the message.
const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (!S_ISREG(mode))
        return "it is not a plain file";
    return nullptr;
}

std::string TempNameFor(const std::string& target)
{
    static std::mt19937_64 rng;
    static pid_t seededFor = 0;
    // A forked child seeds its own: otherwise every child would try the
    // same names, and those a killed one left behind would block the rest.
    if (seededFor != ::getpid()) {
        rng.seed(std::random_device{}());
        seededFor = ::getpid();
    }
    auto slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx", (unsigned long long)(rng() & 0xFFFFFFFFFFFFull));
    return dir + "." + base + suffix + ".tmp";
}

// A target that is a symbolic link is written through it, so the link stays.
std::string ResolveLinks(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out(real);
    std::free(real);
    return out;
}

}  // namespace

std::string SystemReason(int err)
{
    return std::strerror(err);
}

FileIdentity FileIdentity::Of(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return IdentityFrom(st);
}

#ifdef SKELVORA_WRITE_FAULTS
void SetWriteFaultsForTesting(const WriteFaults& faults)
{
    g_faults = faults;
}
#endif

namespace {

// A file made beside its target and renamed over it once it is complete and
// flushed; one given up (or never committed) leaves nothing behind.
class Replacement {
public:
    // errorText begins every message: "Cannot create file <path>".
    Replacement(const std::string& path, std::string errorText)
        : target_(ResolveLinks(path)), errorText_(std::move(errorText))
    {
        struct stat st;
        const bool exists = ::stat(target_.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode))
            fail(EISDIR);
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            temp_ = TempNameFor(target_);
            fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            fail(errno);
        if (exists)
            (void)::fchmod(fd_, st.st_mode & 07777);
    }
    ~Replacement()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temp_.empty())
            ::unlink(temp_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    void write(std::string_view bytes)
    {
        size_t limit = bytes.size();
#ifdef SKELVORA_WRITE_FAULTS
        const bool injected = g_faults.failAfterBytes >= 0 && written_ + bytes.size() > size_t(g_faults.failAfterBytes);
        if (injected)
            limit = size_t(g_faults.failAfterBytes) - std::min(written_, size_t(g_faults.failAfterBytes));
#endif
        size_t done = 0;
        while (done < limit) {
            const ssize_t n = ::write(fd_, bytes.data() + done, limit - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            done += size_t(n);
        }
        written_ += done;
#ifdef SKELVORA_WRITE_FAULTS
        if (injected)
            fail(ENOSPC);
#endif
    }

    // The new file's modification time: a copy keeps its original's.
    void setModified(const struct timespec& when)
    {
        const struct timespec times[2] = {{0, UTIME_OMIT}, when};
        (void)::futimens(fd_, times);
    }

    // Flushed, then renamed over the target; the rename made durable too.
    FileIdentity commit()
    {
        if (::fsync(fd_) != 0)
            fail(errno);
        struct stat written;
        if (::fstat(fd_, &written) != 0)
            fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail(errno);
        bool renameFails = false;
#ifdef SKELVORA_WRITE_FAULTS
        renameFails = g_faults.failRename;
#endif
        if (renameFails || ::rename(temp_.c_str(), target_.c_str()) != 0)
            fail(renameFails ? EIO : errno);
        temp_.clear();
        auto slash = target_.find_last_of('/');
        std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            (void)::fsync(dfd);
            ::close(dfd);
        }
        return IdentityFrom(written);
    }

    [[noreturn]] void fail(int err) const
    {
        throw FileError(errorText_ + ": " + SystemReason(err));
    }

private:
    std::string target_;
    std::string errorText_;
    std::string temp_;
    int fd_ = -1;
    size_t written_ = 0;
};

}  // namespace

FileIdentity WriteFileAtomically(const std::string& path, std::string_view content)
{
    Replacement file(path, "Cannot create file " + path);
    file.write(content);
    return file.commit();
}

void CopyFileAtomically(const std::string& from, const std::string& to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        throw FileError("Cannot open file " + from + ": " + SystemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat st;
    if (::fstat(in, &st) != 0)
        throw FileError("Cannot open file " + from + ": " + SystemReason(errno));
    if (const char* kind = KindOf(st.st_mode))
        throw FileError("Cannot open file " + from + ": " + kind);
    Replacement out(to, "Cannot create file " + to);
    std::string buffer(size_t(1) << 16, '\0');
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot open file " + from + ": " + SystemReason(errno));
        }
        if (n == 0)
            break;
        out.write(std::string_view(buffer.data(), size_t(n)));
    }
    out.setModified(st.st_mtim);
    out.commit();
}

std::string TemporaryNameBeside(const std::string& target)
{
    return TempNameFor(target);
}

void LinkOrCopyFile(const std::string& from, const std::string& to)
{
    bool linksRefused = false;
#ifdef SKELVORA_WRITE_FAULTS
    linksRefused = g_faults.noLinks;
#endif
    if (!linksRefused && ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    CopyFileAtomically(from, to);
}

void RemoveStaleTemporaries(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        // The random part is twelve hexadecimal digits, as TempNameFor makes it.
        std::string_view rest = name.substr(prefix.size());
        if (rest.size() < 16 ||
            !std::all_of(rest.begin(), rest.begin() + 12, [](char c) { return std::isxdigit((unsigned char)c); }))
            continue;
        rest.remove_prefix(12);
        if (rest != ".tmp" && rest != ".tmp-journal")
            continue;
        const std::string file = dir + "/" + std::string(name);
        struct stat st;
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60)
            ::unlink(file.c_str());
    }
    ::closedir(d);
}

std::string ReadWholeFile(const std::string& path, FileIdentity* identity)
{
    auto refuse = [&](const std::string& why) -> void { throw FileError("Cannot open file " + path + ": " + why); };
    // Not blocking: a named pipe opens at once and is then refused as what it is.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && KindOf(st.st_mode))
            refuse(KindOf(st.st_mode));
        refuse(SystemReason(err));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        refuse(SystemReason(errno));
    if (const char* kind = KindOf(st.st_mode))
        refuse(kind);
    if (st.st_size > kMaxFileBytes)
        refuse("it is larger than 64 MiB, far more than a file of Skelvora holds");
    if (identity)
        *identity = IdentityFrom(st);

    // One byte more than its size, so that the end is seen without growing
    // the buffer (which would double what a large file takes).
    std::string out;
    out.resize(size_t(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file grew since it was measured: read on, within the limit.
            if (int64_t(out.size()) >= kMaxFileBytes + 1)
                break;
            out.resize(std::min<size_t>(std::max<size_t>(out.size() * 2, 4096), size_t(kMaxFileBytes) + 1));
        }
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            refuse(SystemReason(errno));
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    if (int64_t(done) > kMaxFileBytes)
        refuse("it is larger than 64 MiB, far more than a file of Skelvora holds");
    out.resize(done);
    return out;
}

}  // namespace skelvora
