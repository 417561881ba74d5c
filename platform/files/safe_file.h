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

// The system's text for an errno value.
std::string SystemReason(int err);

#ifdef SKELVORA_WRITE_FAULTS
// Test builds only: makes a save fail at a chosen point.
struct WriteFaults {
    // Fail the write once this many bytes of the temporary file are written.
    long failAfterBytes = -1;
    bool failRename = false;
};
void SetWriteFaultsForTesting(const WriteFaults& faults);
#endif

}  // namespace skelvora
