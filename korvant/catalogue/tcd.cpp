#include "tcd.h"

#include <new>

namespace skelvora {

// Under AddressSanitizer every record comes from the heap, so that a record
// used after it went is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define SKELVORA_RECORD_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKELVORA_RECORD_POOL 0
#endif
#endif
#ifndef SKELVORA_RECORD_POOL
#define SKELVORA_RECORD_POOL 1
#endif

namespace {

union Place {
    Place* next;
    alignas(TCD) unsigned char bytes[sizeof(TCD)];
};

// Places of records no longer in use, per thread; blocks stay for the run.
thread_local Place* freePlaces = nullptr;

constexpr int kBlockRecords = 512;

}  // namespace

void* TCD::operator new(std::size_t size)
{
    if (!SKELVORA_RECORD_POOL || size != sizeof(TCD))
        return ::operator new(size);
    if (!freePlaces) {
        auto* block = static_cast<Place*>(::operator new(sizeof(Place) * kBlockRecords));
        for (int i = 0; i < kBlockRecords; ++i)
            block[i].next = i + 1 < kBlockRecords ? &block[i + 1] : nullptr;
        freePlaces = block;
    }
    Place* place = freePlaces;
    freePlaces = place->next;
    return place;
}

void TCD::operator delete(void* record, std::size_t size) noexcept
{
    if (!record)
        return;
    if (!SKELVORA_RECORD_POOL || size != sizeof(TCD)) {
        ::operator delete(record);
        return;
    }
    auto* place = static_cast<Place*>(record);
    place->next = freePlaces;
    freePlaces = place;
}

void TCD::ClearLoan()
{
    Occupier.clear();
    RentTime = 0;
}

void TCD::ClearAll()
{
    ID = 0;
    PrimaryName.clear();
    SecondaryName.clear();
    Occupier.clear();
    RentTime = 0;
    MediaType = 0;
    RentCount = 0;
    LastOccupier.clear();
}

bool IsEmptyText(std::string_view text)
{
    return text.empty() || text == " ";
}

const char* MediaTypeName(int mediaType)
{
    static const char* const names[kMediaTypeCount] = {
        "DivX CD", "VideoCD", "DVD", "VHS casette", "Audio CD", "Data CD", "MG casette", "LP desk", "MP3 album",
    };
    if (mediaType < 0 || mediaType >= kMediaTypeCount)
        return "";
    return names[mediaType];
}

}  // namespace skelvora
