/*
 * Keeps each record's cover in memory and mirrors it to a folder beside the catalogue. Saved
 * covers are listed by ID from readFrom_ and read lazily into read_. Changes wait in pending_,
 * where null means taken away, and Set records them as edits while listening. Commit writes them
 * into the catalogue's folder, removes files of no live record, then points readFrom_ at that
 * folder and lists it again. CommitChanges applies the same rules to say beforehand whether Commit
 * would touch the folder.
 */
#include "cover_store.h"
#include "safe_file.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace skelvora {

namespace fs = std::filesystem;

namespace {

const char* const kSuffixes[] = {"jpg", "png"};

// "7.jpg" is the cover of the record with ID 7; anything else is not ours.
bool ParseCoverName(const std::string& name, int32_t& id, std::string& suffix)
{
    const size_t dot = name.find('.');
    // At most ten digits before the dot keeps strtoll within long long. The dot found is the first
    // one, so "7.jpg.bak" fails the suffix test below.
    if (dot == 0 || dot == std::string::npos || dot > 10)
        return false;
    for (size_t i = 0; i < dot; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    suffix = name.substr(dot + 1);
    if (suffix != kSuffixes[0] && suffix != kSuffixes[1])
        return false;
    // strtoll stops at the dot: "0012.png" gives 12, the same ID as "12.png".
    const long long value = std::strtoll(name.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return false;
    id = int32_t(value);
    return true;
}

}  // namespace

std::string CoverStore::FolderFor(const std::string& cataloguePath)
{
    return cataloguePath + ".covers";
}

void CoverStore::Open(const std::string& cataloguePath)
{
    Close();
    readFrom_ = FolderFor(cataloguePath);
    list();
}

void CoverStore::Close()
{
    readFrom_.clear();
    saved_.clear();
    pending_.clear();
    read_.clear();
    edits_.clear();
}

void CoverStore::ReadFrom(const std::string& backupCataloguePath)
{
    readFrom_ = FolderFor(backupCataloguePath);
    pending_.clear();
    read_.clear();
    list();
}

void CoverStore::list()
{
    saved_.clear();
    std::error_code ec;
    // A folder that is missing or cannot be read leaves saved_ empty or partly filled, and no
    // error is raised.
    for (fs::directory_iterator it(readFrom_, ec), end; !ec && it != end; it.increment(ec)) {
        int32_t id;
        std::string suffix;
        if (it->is_regular_file(ec) && ParseCoverName(it->path().filename().string(), id, suffix))
            saved_.insert(id);
    }
}

std::string CoverStore::fileOf(const std::string& folder, int32_t id) const
{
    std::error_code ec;
    // jpg is tried before png, so when both files exist the jpg one is read.
    for (const char* suffix : kSuffixes) {
        const std::string path = folder + "/" + std::to_string(id) + "." + suffix;
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return {};
}

CoverPtr CoverStore::CoverOf(int32_t id) const
{
    if (auto p = pending_.find(id); p != pending_.end())
        return p->second;
    if (!saved_.count(id))
        return nullptr;
    if (auto r = read_.find(id); r != read_.end())
        return r->second;
    CoverPtr cover;
    const std::string path = fileOf(readFrom_, id);
    try {
        if (!path.empty())
            cover = std::make_shared<const Cover>(Cover{ReadWholeFile(path), path.substr(path.rfind('.') + 1)});
    } catch (const FileError&) {
        // A cover that cannot be read is shown as none; the file stays.
    }
    // A miss is cached too, as null, so an absent or unreadable file is not tried again until
    // ReadFrom, PutBack, Commit or Close clears read_.
    read_[id] = cover;
    return cover;
}

bool CoverStore::Has(int32_t id) const
{
    if (auto p = pending_.find(id); p != pending_.end())
        return p->second != nullptr;
    return saved_.count(id) > 0;
}

void CoverStore::Set(int32_t id, CoverPtr cover)
{
    CoverPtr before = CoverOf(id);
    // Equal pointers, or equal bytes and suffix, change nothing, so no empty edit reaches undo.
    if (before == cover || (before && cover && *before == *cover))
        return;
    if (listening_)
        edits_.push_back({id, before, cover});
    put(id, std::move(cover));
}

void CoverStore::put(int32_t id, CoverPtr cover)
{
    pending_[id] = std::move(cover);
}

void CoverStore::PutBack(const Snapshot& s)
{
    readFrom_ = s.readFrom;
    saved_ = s.saved;
    pending_ = s.pending;
    read_.clear();
}

bool CoverStore::CommitChanges(const std::string& cataloguePath, const std::vector<int32_t>& ids) const
{
    // Another folder means every cover has to be written there, so this always counts as a change.
    if (fs::path(FolderFor(cataloguePath)).lexically_normal() != fs::path(readFrom_).lexically_normal())
        return true;
    const std::set<int32_t> live(ids.begin(), ids.end());
    for (const auto& [id, cover] : pending_)
        if (live.count(id))
            return true;
    // A saved file of a record that is gone counts, since Commit removes it. A pending cover of a
    // gone record does not.
    for (int32_t id : saved_)
        if (!live.count(id))
            return true;
    return false;
}

void CoverStore::Commit(const std::string& cataloguePath, const std::vector<int32_t>& ids)
{
    const std::string folder = FolderFor(cataloguePath);
    const bool sameFolder = fs::path(folder).lexically_normal() == fs::path(readFrom_).lexically_normal();
    const std::set<int32_t> live(ids.begin(), ids.end());
    // Covers of records that are gone stay in memory, out of the folder.
    for (int32_t id : saved_)
        if (!live.count(id) && !pending_.count(id))
            pending_[id] = CoverOf(id);
    std::error_code ec;
    auto removeFiles = [&](int32_t id, const std::string& keep) {
        for (const char* suffix : kSuffixes) {
            const std::string path = folder + "/" + std::to_string(id) + "." + suffix;
            if (path != keep && fs::remove(path, ec) == false && ec)
                throw FileError("Cannot remove the cover " + path + ": " + ec.message());
        }
    };
    std::map<int32_t, CoverPtr> written;
    for (int32_t id : live) {
        const auto p = pending_.find(id);
        // In its own folder a cover that did not change is where it was.
        if (sameFolder && p == pending_.end())
            continue;
        // Outside its own folder an unchanged cover is copied from where it is read now, so a
        // restore or a save elsewhere carries all of them over.
        const CoverPtr cover = p != pending_.end() ? p->second : CoverOf(id);
        if (cover) {
            fs::create_directories(folder, ec);
            if (ec)
                throw FileError("Cannot make the folder " + folder + ": " + ec.message());
            const std::string path = folder + "/" + std::to_string(id) + "." + cover->Suffix;
            WriteFileAtomically(path, cover->Bytes);
            // The new file is written before the others are removed, so switching "7.png" to
            // "7.jpg" leaves only the jpg.
            removeFiles(id, path);
        } else {
            removeFiles(id, {});
        }
        written[id] = cover;
    }
    // Whatever else is in the folder belongs to no record of this catalogue.
    std::set<int32_t> strays;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        int32_t id;
        std::string suffix;
        if (ParseCoverName(it->path().filename().string(), id, suffix) && !live.count(id))
            strays.insert(id);
    }
    for (int32_t id : strays)
        removeFiles(id, {});
    // An empty folder goes (remove takes only an empty one).
    fs::remove(folder, ec);
    // Only written IDs leave pending_. Covers of gone records put there above stay, as do any not
    // reached when a write threw.
    for (const auto& [id, cover] : written)
        pending_.erase(id);
    // The folder now holds what was committed, so it becomes the source and the cache is dropped.
    readFrom_ = folder;
    read_.clear();
    list();
}

}  // namespace skelvora
