#include "services/BasicAdNetwork.h"

#include <typeinfo>

namespace services {

bool sameAdNetwork(const BasicAdNetwork& a, const BasicAdNetwork& b) { return typeid(a) == typeid(b); }

}  // namespace services
