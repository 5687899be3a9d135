#pragma once
// A category table: item key ("1", "2", ...) to BaseItem, in the order the items were added.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/decoration/catalogue/BaseItem.h"

namespace game {

class ItemTable {
public:
    void add(std::string key, BaseItem item) { entries_.emplace_back(std::move(key), std::move(item)); }
    // The entry under `key`, or nullptr; keys are unpadded ("01" finds nothing).
    const BaseItem* find(std::string_view key) const {
        for (auto& [k, item] : entries_)
            if (k == key) return &item;
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const ItemTable&, const ItemTable&) = default;

private:
    std::vector<std::pair<std::string, BaseItem>> entries_;
};

}  // namespace game
