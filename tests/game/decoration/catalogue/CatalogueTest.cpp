/*
 * Checks the five item tables that DataProvider builds: their sizes, how keys, names and ids are
 * formed, and how lookups behave. Rows are keyed by the plain number while the id inside an item
 * is padded to two digits, so both spellings are tried. Tables are returned by value, and find
 * gives null for an absent key.
 */
#include <gtest/gtest.h>

#include "game/decoration/catalogue/DataProvider.h"

using game::DataProvider;
using game::ItemTable;

TEST(Catalogue, TablesHaveTheirCountsWordsAndPaddedIds) {
    struct Row {
        ItemTable (*make)();
        std::size_t count;
        const char* word;
    };
    const Row rows[] = {{DataProvider::GetIcingsData, 15, "icing"},
                        {DataProvider::GetCoversData, 8, "cover"},
                        {DataProvider::GetAdonsData, 11, "adon"},
                        {DataProvider::GetPlatesData, 11, "plate"},
                        {DataProvider::GetToppingsData, 9, "toppings"}};
    for (const Row& row : rows) {
        ItemTable table = row.make();
        ASSERT_EQ(table.size(), row.count) << row.word;
        int expected = 1;
        // Order is numeric although the keys are strings: plain string order would put "10" before
        // "2" and fail at the second row.
        for (auto& [key, item] : table) {  // ascending, from 1, no gaps
            EXPECT_EQ(key, std::to_string(expected));
            EXPECT_EQ(item.itemName, row.word + std::to_string(expected));
            EXPECT_EQ(item.id, (expected < 10 ? "0" : "") + std::to_string(expected));
            EXPECT_EQ(item.currencyType, game::BaseItem::CurrencyType::Default);
            EXPECT_EQ(item.price, 0.0f);
            ++expected;
        }
    }
}

TEST(Catalogue, LookupsUseUnpaddedKeys) {
    ItemTable icings = DataProvider::GetIcingsData();
    EXPECT_EQ(icings.find("1")->id, "01");
    EXPECT_EQ(icings.find("10")->id, "10");
    EXPECT_EQ(icings.find("01"), nullptr);
    EXPECT_NE(icings.find("12"), nullptr);
    EXPECT_EQ(DataProvider::GetCoversData().find("12"), nullptr);
    EXPECT_EQ(DataProvider::GetToppingsData().find("3")->itemName, "toppings3");
    EXPECT_EQ(DataProvider::GetAdonsData().find("3")->itemName, "adon3");
}

TEST(Catalogue, EachCallBuildsAFreshEqualTable) {
    ItemTable a = DataProvider::GetPlatesData();
    ItemTable b = DataProvider::GetPlatesData();
    EXPECT_EQ(a, b);
    // The tables are equal in content, but find returns pointers into two separate tables, so the
    // addresses must differ.
    EXPECT_NE(a.find("1"), b.find("1"));
}
