#pragma once
// The file primitives both programs stand on: reading a file whole, with a
// limit and only when it is a plain file, and replacing a file safely.
// Standard C++ and POSIX only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skelvora {

// "Cannot open file %s" / "Cannot create file %s" and their relatives, with
// the system's reason where there is one.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What tells one version of a file from another: the file itself (device and
// inode) and its size and modification time to the nanosecond.
struct FileIdentity {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedSeconds = 0;
    int64_t ModifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;

    // The file at path now; Exists is false when there is none.
    static FileIdentity Of(const std::string& path);
};

// No file of ours comes near this: a full catalogue with long names is a few
// hundred kilobytes. Anything larger is refused before it is read.
constexpr int64_t kMaxFileBytes = int64_t(64) << 20;

// Reads a whole file. Refuses, with FileError naming the file and what it is,
// anything that is not a plain file (a named pipe, a device, a socket, a
// folder) and a file larger than kMaxFileBytes; never blocks on a pipe.
// "Cannot open file <path>: <reason>" when it cannot be read.
std::string ReadWholeFile(const std::string& path, FileIdentity* identity = nullptr);

// Replaces the file at path by content: written to a temporary file in the
// same folder, flushed, then renamed over the target, so a failed or
// interrupted save leaves the previous file as it was. Throws FileError
// "Cannot create file <path>: <reason>" on any failure. Returns the identity
// of the file written.
FileIdentity WriteFileAtomically(const std::string& path, std::string_view content);

// Copies a plain file of any size the same way, keeping its modification
// time: the copy is complete at to, or not there at all. "Cannot open file"
// names a source that cannot be read, "Cannot create file" the copy.
void CopyFileAtomically(const std::string& from, const std::string& to);

// A fresh name for a temporary file beside target: ".<name>.<random>.tmp".
std::string TemporaryNameBeside(const std::string& target);

// Takes out the temporary files a save of path that was killed midway left
// beside it (".films.fmd.<random>.tmp", and SQLite's "-journal" of one),
// once they are older than any save still running could make them.
void RemoveStaleTemporaries(const std::string& path);

// A second name for the file at from (a symbolic link followed) where the file
// system allows one, else a copy as CopyFileAtomically makes it.
void LinkOrCopyFile(const std::string& from, const std::string& to);

// The system's text for an errno value.
std::string SystemReason(int err);

#ifdef SKELVORA_WRITE_FAULTS
// Test builds only: makes a save fail at a chosen point.
struct WriteFaults {
    // Fail the write once this many bytes of a temporary file are written
    // (with "No space left on device").
    long failAfterBytes = -1;
    bool failRename = false;
    // Hard links refused, as on a FAT stick: a copy is made instead.
    bool noLinks = false;
};
void SetWriteFaultsForTesting(const WriteFaults& faults);
#endif

}  // namespace skelvora
