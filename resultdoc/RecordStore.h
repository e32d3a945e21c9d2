// RecordStore: the element records of a row tree's rows (TElementRecord),
// each read from its element the first time a reader asks for it and kept
// from then on. Above ElementRecord.h only.
//
// Reading every record when the rows are made would read every attribute of a
// million top-level elements at load, a third more load time for rows that
// are mostly never shown; the slots of records not read yet are never written,
// so their memory is not touched either (a large block comes fresh from the
// kernel and grows in place).
#pragma once

#include "ElementRecord.h"

#include <cstddef>
#include <vector>

class TRecordStore {
public:
    TRecordStore() = default;
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    // Drops every record and frees their memory.
    void Clear();
    // Room for count records without moving them.
    void Reserve(size_t count);
    // One more row, whose record is not read yet.
    void Append();
    size_t Size() const { return Read_.size(); }
    // The record of row n is read again on its next use (its element changed).
    void Forget(size_t n) { Read_[n] = false; }
    // The record of row n, read from its element on first use. The reference
    // stays valid until a row is appended.
    const TElementRecord& Get(size_t n, pugi::xml_node element, bool encapsulated) const;

private:
    void Grow(size_t capacity);

    TElementRecord* Records_ = nullptr;
    size_t Capacity_ = 0;
    mutable std::vector<bool> Read_;
};
