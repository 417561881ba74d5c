#pragma once
#include "tcd.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace skelvora {

constexpr int kMaxRowCount = 2000;  // title row + 1999 records
constexpr int kCapacity = kMaxRowCount - 1;
constexpr int kTableSlots = 2000;

// The record slots, slot 0 the HeaderRecord, slot k shown in grid row k.
// One slot more than the 2000 of the table holds the SpareRecord that the
// reader leaves behind a full catalogue; nothing reads it.
class RecordTable {
public:
    static constexpr int kSlotCount = kTableSlots + 1;

    // nullptr when the slot is empty
    const TCD* at(int slot) const { return slot < 0 || slot >= kSlotCount ? nullptr : slots_[size_t(slot)].get(); }
    TCD* at(int slot) { return slot < 0 || slot >= kSlotCount ? nullptr : slots_[size_t(slot)].get(); }
    TCD& ensure(int slot);  // creates an empty record if needed
    TCD& reset(int slot);   // a fresh, empty record
    // Fresh, empty records in the first count slots (a reader's start).
    void resetFirst(int count)
    {
        for (int k = 0; k < count && k < kSlotCount; ++k)
            slots_[size_t(k)].reset(new TCD);
    }
    void put(int slot, std::unique_ptr<TCD> record);
    std::unique_ptr<TCD> take(int slot);
    void swap(int a, int b) { slots_.at(a).swap(slots_.at(b)); }
    void DiscardAll();

private:
    std::array<std::unique_ptr<TCD>, kSlotCount> slots_;
};

struct CatalogueHeader {
    int32_t RowCount = 2;
    int32_t CreatedTime = 0;
    int32_t LastID = 0;
    int32_t GridColor = 0x00FFFFFF;            // white
    int32_t FontColor = int32_t(0xFF000008u);  // the system window-text colour
};

}  // namespace skelvora
