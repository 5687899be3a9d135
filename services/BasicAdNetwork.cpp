/*
 * Links an adapter to the mediation core for its analytics steps, and compares adapters by class.
 */
#include "services/BasicAdNetwork.h"

#include <typeinfo>

#include "engine/core/SceneObject.h"
#include "services/KivUtilities.h"

namespace services {

KivUtilities* BasicAdNetwork::kiv() const {
    if (auto* own = object().getComponent<KivUtilities>()) return own;
    return KivUtilities::Instance();
}

void BasicAdNetwork::logEvent(const std::string& source, const std::string& kind, const std::string& step) const {
    if (auto* k = kiv()) k->LogEvent(source, kind, step);
}

// typeid gives the dynamic class here, since the type has virtual functions.
bool sameAdNetwork(const BasicAdNetwork& a, const BasicAdNetwork& b) { return typeid(a) == typeid(b); }

}  // namespace services
