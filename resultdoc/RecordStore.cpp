/*
 * Keeps one raw slot per row in a realloc block, while Read_ tells which slots hold a record; Get
 * fills a slot on demand and trusts that flag afterwards.
 */
#include "RecordStore.h"

#include <cstdlib>
#include <new>
#include <type_traits>

// The records move with realloc and are never destroyed one by one.
static_assert(std::is_trivially_copyable_v<TElementRecord>);
static_assert(std::is_trivially_destructible_v<TElementRecord>);

TRecordStore::~TRecordStore() {
    std::free(Records_);
}

void TRecordStore::Clear() {
    std::free(Records_);
    Records_ = nullptr;
    Capacity_ = 0;
    Read_.clear();
    Read_.shrink_to_fit();
}

void TRecordStore::Grow(size_t capacity) {
    // The result goes to a local first: a failed realloc leaves the old block allocated, and
    // Records_ must still own it.
    void* grown = std::realloc(Records_, capacity * sizeof(TElementRecord));
    if (!grown) throw std::bad_alloc();
    Records_ = static_cast<TElementRecord*>(grown);
    Capacity_ = capacity;
}

void TRecordStore::Reserve(size_t count) {
    if (count > Capacity_) Grow(count);
    Read_.reserve(count);
}

void TRecordStore::Append() {
    // Capacity runs 16, 24, 36 and so on.
    if (Read_.size() == Capacity_) Grow(Capacity_ < 16 ? 16 : Capacity_ + Capacity_ / 2);
    Read_.push_back(false);
}

// encapsulated counts only when the record is read; later calls ignore it until Forget.
const TElementRecord& TRecordStore::Get(size_t n, pugi::xml_node element, bool encapsulated) const {
    TElementRecord* const record = Records_ + n;
    if (!Read_[n]) {
        ::new (static_cast<void*>(record)) TElementRecord(TElementRecord::Read(element));
        record->SetEncapsulated(encapsulated);
        Read_[n] = true;
    }
    return *record;
}
