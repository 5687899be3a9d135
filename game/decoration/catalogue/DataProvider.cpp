/*
 * Builds the five category tables from a word and a count, numbering items from 1, with no state
 * kept between calls.
 */
#include "game/decoration/catalogue/DataProvider.h"

#include <cstdio>

namespace game {

namespace {
ItemTable makeTable(const char* word, int count) {
    ItemTable table;
    for (int k = 1; k <= count; ++k) {
        char id[16];
        std::snprintf(id, sizeof id, "%02d", k);
        // For "icing" and 7 this adds key "7", id "07" and name "icing7". Ids repeat across
        // categories, so only the name tells them apart.
        table.add(std::to_string(k), BaseItem(id, word + std::to_string(k), BaseItem::CurrencyType::Default, 0.0f));
    }
    return table;
}
}  // namespace

ItemTable DataProvider::GetIcingsData() { return makeTable("icing", 15); }
ItemTable DataProvider::GetCoversData() { return makeTable("cover", 8); }
ItemTable DataProvider::GetAdonsData() { return makeTable("adon", 11); }
ItemTable DataProvider::GetPlatesData() { return makeTable("plate", 11); }
ItemTable DataProvider::GetToppingsData() { return makeTable("toppings", 9); }

}  // namespace game
