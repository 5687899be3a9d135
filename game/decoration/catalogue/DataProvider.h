#pragma once
// The decoration catalogue, compiled in: each call builds a fresh, fully filled table.
#include "game/decoration/catalogue/ItemTable.h"

namespace game {

struct DataProvider {
    static ItemTable GetIcingsData();    // 15 items, "icing1" ..
    static ItemTable GetCoversData();    // 8 items, "cover1" ..
    static ItemTable GetAdonsData();     // 11 items, "adon1" ..
    static ItemTable GetPlatesData();    // 11 items, "plate1" ..
    static ItemTable GetToppingsData();  // 9 items, "toppings1" ..
};

}  // namespace game
