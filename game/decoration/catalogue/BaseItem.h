#pragma once
// One decoration item of the catalogue.
#include <string>

namespace game {

struct BaseItem {
    enum class CurrencyType : int { Default = 0, XP = 1, Coins = 2, Gems = 3 };

    BaseItem() = default;
    BaseItem(std::string id, std::string itemName, CurrencyType currencyType, float price)
        : id(std::move(id)), itemName(std::move(itemName)), currencyType(currencyType), price(price) {}

    std::string id;        // two-digit item number: "01" .. "15"
    std::string itemName;  // category word and unpadded number: "icing1", "toppings9"
    CurrencyType currencyType = CurrencyType::Default;
    float price = 0;

    friend bool operator==(const BaseItem&, const BaseItem&) = default;
};

}  // namespace game
