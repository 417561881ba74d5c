#include "record_table.h"

namespace skelvora {

TCD& RecordTable::ensure(int slot)
{
    auto& p = slots_.at(slot);
    if (!p)
        p = std::make_unique<TCD>();
    return *p;
}

TCD& RecordTable::reset(int slot)
{
    auto& p = slots_.at(slot);
    p = std::make_unique<TCD>();
    return *p;
}

void RecordTable::put(int slot, std::unique_ptr<TCD> record)
{
    slots_.at(slot) = std::move(record);
}

std::unique_ptr<TCD> RecordTable::take(int slot)
{
    return std::move(slots_.at(slot));
}

void RecordTable::DiscardAll()
{
    for (auto& p : slots_)
        p.reset();
}

}  // namespace skelvora
