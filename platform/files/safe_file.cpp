#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

FileIdentity WriteFileAtomically(const std::string& path, std::string_view content)
{
    const std::string target = ResolveLinks(path);
    auto fail = [&](int err) -> void { throw FileError("Cannot create file " + path + ": " + SystemReason(err)); };

    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        fail(EISDIR);

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TempNameFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        fail(errno);
    if (exists)
        (void)::fchmod(fd, st.st_mode & 07777);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(err);
    };

    size_t limit = content.size();
#ifdef SKELVORA_WRITE_FAULTS
    const bool injected = g_faults.failAfterBytes >= 0 && size_t(g_faults.failAfterBytes) < content.size();
    if (injected)
        limit = size_t(g_faults.failAfterBytes);
#endif
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, content.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(errno);
        }
        done += size_t(n);
    }
#ifdef SKELVORA_WRITE_FAULTS
    if (injected)
        abandon(ENOSPC);
#endif
    if (::fsync(fd) != 0)
        abandon(errno);
    struct stat written;
    if (::fstat(fd, &written) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail(err);
    }
    bool renameFails = false;
#ifdef SKELVORA_WRITE_FAULTS
    renameFails = g_faults.failRename;
#endif
    if (renameFails || ::rename(temp.c_str(), target.c_str()) != 0) {
        int err = renameFails ? EIO : errno;
        ::unlink(temp.c_str());
        fail(err);
    }
    // Make the rename itself durable.
    auto slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return IdentityFrom(written);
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

    std::string out;
    out.resize(size_t(st.st_size));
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
