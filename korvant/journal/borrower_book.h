#pragma once
// How to reach a borrower: e-mail address, telephone and a note, kept per
// occupier name in a small SQLite file beside the occupier list and shared,
// as that list is, by every catalogue.
#include <optional>
#include <string>

namespace skelvora {

struct Borrower {
    std::string Email;  // UTF-8, as are the others
    std::string Phone;
    std::string Note;
    bool operator==(const Borrower&) const = default;
    bool empty() const { return Email.empty() && Phone.empty() && Note.empty(); }
};

class BorrowerBook {
public:
    explicit BorrowerBook(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // A name as an occupier is stored (code-page bytes); "Eva" and "Eva "
    // (read back from a catalogue file) are the same borrower. A file that
    // cannot be read throws JournalError naming it; none yet is no borrower.
    std::optional<Borrower> Find(const std::string& occupier) const;
    // Written at once; details that are all empty take the borrower out.
    // The file is made with the first borrower; a damaged one is never written.
    void Store(const std::string& occupier, const Borrower& details);

    static std::string KeyOf(const std::string& occupier);
    static bool LooksLikeEmail(const std::string& text);

private:
    std::string path_;
};

}  // namespace skelvora
