// The packages' key tables: open addressing over one block of key text.
#include "plugin/csl/csl_state.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace xwemp {

namespace {

// Seeded per process from the clock and where the stack lies, so a package
// file cannot be written to pile its keys into one run of buckets.
uint64_t processSeed() {
    static const uint64_t seed = [] {
        int local = 0;
        return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (uint64_t(reinterpret_cast<uintptr_t>(&local)) << 16);
    }();
    return seed;
}

// A short multiply-and-mix hash over eight bytes at a time (keys are a few
// dozen characters, and hashing is most of what adding a key costs), with a
// full avalanche at the end since buckets take the low bits.
size_t hashOf(std::string_view key) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = processSeed() ^ (key.size() * kMultiplier);
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < key.size()) std::memcpy(&tail, key.data() + i, key.size() - i);
    h ^= tail;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return size_t(h);
}

} // namespace

CslKeyTable::CslKeyTable(std::initializer_list<std::pair<std::string_view, int>> entries) {
    Builder builder;
    for (const auto& entry : entries)
        builder.add({entry.first}, entry.second);
    builder.build(*this);
}

long CslKeyTable::findSlot(std::string_view key, size_t hash) const {
    if (buckets_.empty()) return -1;
    const size_t mask = buckets_.size() - 1;
    for (size_t b = hash & mask;; b = (b + 1) & mask) {
        const size_t held = buckets_[b];
        if (held == 0) return -1;
        const Slot& slot = slots_[held - 1];
        if (slot.hash == hash && slot.length == key.size() &&
            std::memcmp(keys_.data() + slot.offset, key.data(), key.size()) == 0)
            return long(held - 1);
    }
}

int CslKeyTable::find(std::string_view key) const {
    const long slot = findSlot(key, hashOf(key));
    return slot < 0 ? -1 : slots_[size_t(slot)].model;
}

CslKeyTable::Iterator CslKeyTable::begin() const {
    if (order_.size() != slots_.size()) {
        order_.resize(slots_.size());
        std::iota(order_.begin(), order_.end(), size_t(0));
        std::sort(order_.begin(), order_.end(),
                  [this](size_t a, size_t b) { return entry(a).first < entry(b).first; });
    }
    return {this, 0};
}

bool CslKeyTable::operator==(const CslKeyTable& other) const {
    if (size() != other.size()) return false;
    for (const Slot& slot : slots_) {
        const std::string_view key(keys_.data() + slot.offset, slot.length);
        const long there = other.findSlot(key, slot.hash);
        if (there < 0 || other.slots_[size_t(there)].model != slot.model) return false;
    }
    return true;
}

void CslKeyTable::Builder::grow() {
    table_.buckets_.assign(std::max<size_t>(64, table_.buckets_.size() * 2), 0);
    placeSlots(table_);
}

void CslKeyTable::Builder::placeSlots(CslKeyTable& table) {
    auto& buckets = table.buckets_;
    const size_t mask = buckets.size() - 1;
    for (size_t i = 0; i < table.slots_.size(); ++i) {
        size_t b = table.slots_[i].hash & mask;
        while (buckets[b] != 0)
            b = (b + 1) & mask;
        buckets[b] = i + 1;
    }
}

void CslKeyTable::Builder::add(std::initializer_list<std::string_view> parts, int model) {
    // The block is kept at its full size; used_ says how much holds keys.
    std::vector<char>& keys = table_.keys_;
    const size_t start = used_;
    size_t length = parts.size() == 0 ? 0 : parts.size() - 1;
    for (std::string_view part : parts)
        length += part.size();
    if (keys.size() < start + length) keys.resize(std::max(start + length, 2 * keys.size()));
    char* out = keys.data() + start;
    for (std::string_view part : parts) {
        if (out != keys.data() + start) *out++ = ' ';
        if (!part.empty()) std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    const std::string_view key(keys.data() + start, length);
    const size_t hash = hashOf(key);
    if (table_.findSlot(key, hash) >= 0) return; // already there: the first model stays
    used_ += length;
    if ((table_.slots_.size() + 1) * 2 > table_.buckets_.size()) grow();
    const size_t mask = table_.buckets_.size() - 1;
    size_t b = hash & mask;
    while (table_.buckets_[b] != 0)
        b = (b + 1) & mask;
    table_.slots_.push_back({start, key.size(), hash, model});
    table_.buckets_[b] = table_.slots_.size();
}

void CslKeyTable::Builder::build(CslKeyTable& table, bool orderNow) {
    // Copied at their size: the builder keeps its storage for the next package.
    table.keys_.assign(table_.keys_.begin(), table_.keys_.begin() + long(used_));
    table.slots_.assign(table_.slots_.begin(), table_.slots_.end());
    table.order_.clear();
    if (orderNow) table.begin();
    table.buckets_.clear();
    if (!table.slots_.empty()) {
        size_t buckets = 8;
        while (buckets < table.slots_.size() * 2)
            buckets *= 2;
        table.buckets_.assign(buckets, 0);
        placeSlots(table);
    }
    used_ = 0;
    table_.slots_.clear();
    // A huge package's bucket array is not cleared again for every later one.
    if (table_.buckets_.size() > 4096)
        table_.buckets_ = {};
    else
        std::fill(table_.buckets_.begin(), table_.buckets_.end(), 0);
}

} // namespace xwemp
