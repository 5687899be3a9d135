/*
 * Owns the tree of scene objects and takes their components through waking, enabling, starting,
 * updating, disabling and destruction. refreshComponent decides whether a component is live; live
 * ones sit in live_, and those not yet started also in pendingStart_, and the frame passes work
 * from these lists. destroy() only queues, and flushDestroyed() does the deleting. While loading_
 * is above zero nothing wakes, and new objects gather in loadedObjects_ until the outermost load
 * ends. Callbacks may change the tree, so many loops go by index or through Ref handles.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    // Everything goes, as when the application ends: onDisable and onDestroy run.
    while (!roots_.empty()) deleteObject(*roots_.back());
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *object;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    // Objects built during a load are remembered in creation order, which is the order load()
    // wakes them in.
    if (loading_ > 0) loadedObjects_.emplace_back(ref);
    return ref;
}

std::vector<std::unique_ptr<SceneObject>>& Scene::siblingsOf(SceneObject& object) {
    return object.parent_ ? object.parent_->children_ : roots_;
}

// ---- lifecycle --------------------------------------------------------------------------------

void Scene::componentAttached(Component& component) {
    if (loading_ > 0) return;  // woken when the load ends
    refreshComponent(component, component.object().activeInHierarchy());
}

void Scene::refreshActivity(SceneObject& object) {
    if (loading_ > 0) return;
    bool active = object.activeInHierarchy();
    // Callbacks may add components or children; index loops see them, handles guard removals.
    Ref<SceneObject> guard(object);
    for (std::size_t i = 0; i < object.components_.size() && guard; ++i)
        refreshComponent(*object.components_[i], active && object.activeInHierarchy());
    for (std::size_t i = 0; i < object.children_.size() && guard; ++i) refreshActivity(*object.children_[i]);
}

// Brings one component in line with its object's activity and its own enabled flag. It can be
// called repeatedly: waking happens once, and onEnable or onDisable runs only when the live state
// changes. Components awaiting destruction are left alone, so they cannot be revived.
void Scene::refreshComponent(Component& c, bool objectActive) {
    if (loading_ > 0 || c.destroyPending_) return;
    Ref<Component> guard(c);
    if (objectActive && !c.awoken_) wake(c);
    if (!guard) return;
    // awake() may have switched the object on or off, so the flag passed in is out of date by now.
    objectActive = c.object().activeInHierarchy();
    bool shouldLive = objectActive && c.enabled_;
    if (shouldLive && !c.live_) goLive(c);
    else if (!shouldLive && c.live_) goDormant(c);
    // Routines stop when the object becomes inactive, but keep running when only the component is
    // disabled.
    if (!objectActive && guard) engine_.routines().stopOwnedBy(c);
}

void Scene::wake(Component& c) {
    // Set before the callback, so that a refresh triggered from inside awake() does not wake the
    // component twice.
    c.awoken_ = true;
    c.awake();
}

void Scene::goLive(Component& c) {
    c.live_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    // A component that is disabled and enabled again before its start is queued twice; runStarts()
    // skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.emplace_back(c);
    c.onEnable();
}

void Scene::goDormant(Component& c) {
    c.live_ = false;
    // The slot is emptied rather than erased, so an update loop in progress keeps its indices. The
    // next runUpdates() closes the gap: with A, B, C live and B disabled, the list is A, null, C,
    // then A, C, and C's liveIndex_ drops from 2 to 1.
    if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) live_[c.liveIndex_] = nullptr;
    c.onDisable();
}

void Scene::runStarts() {
    // The list is taken over first, so components that go live inside a start() are queued for the
    // next call.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_ || c->destroyPending_) continue;
        if (!c->live_) continue;  // queued again when it is next enabled
        c->started_ = true;
        c->start();
    }
}

void Scene::runUpdates() {
    // Compact the slots left by components that stopped living; order is kept.
    std::size_t out = 0;
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (live_[i]) {
            live_[i]->liveIndex_ = out;
            live_[out++] = live_[i];
        }
    live_.resize(out);
    // Components that go live during this pass wait for their start on the next frame.
    std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = live_[i];
        // A component queued for destruction stays in live_ until the flush but gets no more
        // updates.
        if (c && c->started_ && !c->destroyPending_) c->update();
    }
}

void Scene::runLateUpdates() {
    // Slots are not compacted here, so entries emptied since runUpdates() are skipped as null.
    std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = live_[i];
        if (c && c->started_ && !c->destroyPending_) c->lateUpdate();
    }
}

void Scene::sendApplicationPause(bool paused) {
    // Handles are copied first because a callback may change live_ or delete a receiver. One that
    // is merely disabled midway still gets its call.
    std::vector<Ref<Component>> receivers;
    for (auto* c : live_)
        if (c) receivers.emplace_back(*c);
    for (auto& r : receivers)
        if (auto* c = r.get()) c->onApplicationPause(paused);
}

// ---- destroy ----------------------------------------------------------------------------------

void Scene::destroy(SceneObject& object) {
    // The flag keeps an object from being queued twice. Its children are marked only when
    // deleteObject() collects the subtree.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingObjects_.emplace_back(object);
}

void Scene::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingComponents_.emplace_back(component);
}

void Scene::flushDestroyed() {
    // onDestroy may ask for more destruction; keep going until nothing is left.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& r : components)
            if (auto* c = r.get()) deleteComponent(*c);
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        // When a parent and its child are both queued, deleting the parent first releases the
        // child's liveness, so the child's handle reads empty and is skipped.
        for (auto& r : objects)
            if (auto* o = r.get()) deleteObject(*o);
    }
}

void Scene::stopOwnedWork(Component& c) {
    engine_.routines().stopOwnedBy(c);
    engine_.delayedCalls().dropOwnedBy(c);
}

// The component is still reachable through handles during onDisable and onDestroy, and onDestroy
// runs only if awake() did. Owned routines and delayed calls are stopped after the callbacks,
// which catches any that the callbacks started. The final erase frees the component, so c must not
// be used after it.
void Scene::deleteComponent(Component& c) {
    Ref<Component> guard(c);
    c.destroyPending_ = true;
    if (c.live_) goDormant(c);
    if (guard && c.awoken_) c.onDestroy();
    if (!guard) return;
    stopOwnedWork(c);
    c.releaseLiveness();
    auto& list = c.object().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Scene::deleteObject(SceneObject& object) {
    // Collect the subtree first: callbacks below must not change what goes.
    std::vector<SceneObject*> subtree{&object};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (auto& child : subtree[i]->children_) subtree.push_back(child.get());
    // deleting_ hides the whole subtree from look-ups, including those made by the callbacks
    // below.
    for (auto* o : subtree) o->destroyPending_ = o->deleting_ = true;

    std::vector<Ref<Component>> components;
    for (auto* o : subtree)
        for (auto& c : o->components_) components.emplace_back(*c);
    // The phases run across the whole subtree: first all the onDisable calls, then the onDestroy
    // calls, and only then is liveness released. An onDestroy can therefore still reach other
    // components of the subtree through handles.
    for (auto& r : components)
        if (auto* c = r.get(); c && c->live_) {
            c->destroyPending_ = true;
            goDormant(*c);
        }
    for (auto& r : components)
        if (auto* c = r.get(); c && c->awoken_) c->onDestroy();
    for (auto& r : components)
        if (auto* c = r.get()) {
            stopOwnedWork(*c);
            c->releaseLiveness();
        }
    for (auto* o : subtree) o->releaseLiveness();

    auto& list = siblingsOf(object);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it != list.end()) list.erase(it);  // frees the subtree
}

// ---- scenes -----------------------------------------------------------------------------------

void Scene::surviveLoads(SceneObject& object) {
    // The mark goes on the root because reload() checks only roots, and a root is kept or deleted
    // with everything below it.
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->surviveLoads_ = true;
}

// Adds what the builder creates to the present tree; removing old objects is left to reload().
// Loads may nest, and only the outermost one wakes the new objects, so an awake() finds everything
// the builders made already in place.
void Scene::load(const std::function<void(Scene&)>& builder) {
    builder_ = builder;
    ++loading_;
    builder(*this);
    --loading_;
    if (loading_ > 0) return;
    auto created = std::move(loadedObjects_);
    loadedObjects_.clear();
    for (auto& r : created) {
        SceneObject* o = r.get();
        if (!o) continue;
        bool active = o->activeInHierarchy();
        // An awake() or onEnable() may switch the object off or delete it, so both are checked
        // again for each component.
        for (std::size_t i = 0; i < o->components_.size() && r.get(); ++i)
            refreshComponent(*o->components_[i], active && o->activeInHierarchy());
    }
}

void Scene::reload() {
    flushDestroyed();
    // Roots are gathered as handles first, since deleting one changes roots_ and its callbacks may
    // delete others.
    std::vector<Ref<SceneObject>> doomed;
    for (auto& root : roots_)
        if (!root->surviveLoads_) doomed.emplace_back(*root);
    for (auto& r : doomed)
        if (auto* o = r.get()) deleteObject(*o);
    if (builder_) load(builder_);
}

// ---- instantiate ------------------------------------------------------------------------------

std::unique_ptr<SceneObject> Scene::cloneTree(const SceneObject& original, CopyMap& map) {
    auto copy = std::unique_ptr<SceneObject>(new SceneObject(*this, original.name));
    copy->tag = original.tag;
    copy->transform = original.transform;
    copy->activeSelf_ = original.activeSelf_;
    map.add(&original, copy.get());
    for (auto& c : original.components_) {
        if (c->destroyPending_) continue;
        auto cloned = c->clone();
        if (!cloned) {
            engine_.log().error("Cannot copy component " + c->typeName() + " of '" + original.name + "'.");
            continue;
        }
        cloned->object_ = copy.get();
        map.add(c.get(), cloned.get());
        copy->components_.push_back(std::move(cloned));
    }
    for (auto& child : original.children_) {
        if (child->destroyPending_) continue;
        auto childCopy = cloneTree(*child, map);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, SceneObject* parent, bool keepWorldPosition) {
    Vec3 position = original.worldPosition(), scale = original.worldScale();
    float rotation = original.worldRotation();

    detail::RefCollector collector;
    auto* outer = detail::RefCollector::active();
    // Handles built from here on register with this collector. The previous one is put back
    // afterwards, so copies can nest.
    detail::RefCollector::active() = &collector;
    CopyMap map;
    auto copy = cloneTree(original, map);
    detail::RefCollector::active() = outer;
    // Remapping waits for the full copy because a handle may point at something cloned later. If a
    // component on A refers to child B, its copy first points at B and is now moved to B's copy.
    // Targets outside the subtree are not in the map, so handles to them stay as they are.
    collector.remapAll(map);

    SceneObject& ref = *copy;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(copy));
    if (keepWorldPosition) {
        // Place the copy where the original is on screen.
        ref.transform.localPosition = parent ? parent->worldToLocal(position) : position;
        Vec3 ps = parent ? parent->worldScale() : Vec3::one();
        ref.transform.localRotation = rotation - (parent ? parent->worldRotation() : 0.0f);
        // World scale is divided by the parent's: a world scale of 2 under a parent of 4 gives 0.5
        // locally. An axis where the parent's scale is zero gets 0, which avoids the division.
        ref.transform.localScale = {ps.x ? scale.x / ps.x : 0, ps.y ? scale.y / ps.y : 0, ps.z ? scale.z / ps.z : 0};
    }
    if (loading_ > 0) {
        // cloneTree() does not go through createObject(), so during a load the copies must be
        // registered here or they would not be woken at its end.
        std::vector<SceneObject*> subtree{&ref};
        for (std::size_t i = 0; i < subtree.size(); ++i) {
            loadedObjects_.emplace_back(*subtree[i]);
            for (auto& c : subtree[i]->children_) subtree.push_back(c.get());
        }
    } else {
        refreshActivity(ref);
    }
    return ref;
}

// ---- look-ups ---------------------------------------------------------------------------------

void Scene::forEachObject(const std::function<bool(SceneObject&)>& visit) const {
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->deleting_) continue;
        if (!visit(*o)) return;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
}

SceneObject* Scene::find(std::string_view name) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (o.name == name && o.activeInHierarchy()) found = &o;
        return found == nullptr;
    });
    return found;
}

SceneObject* Scene::findPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // For "A/B/C" the root must be named A, and "B/C" is passed to its own find(). Roots may share
    // a name, so a failed match moves on to the next one.
    for (auto& root : roots_) {
        if (root->name != first || !root->activeSelf_ || root->deleting_) continue;
        if (slash == std::string_view::npos) return root.get();
        SceneObject* found = root->find(path.substr(slash + 1));
        if (found && found->activeInHierarchy()) return found;
    }
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    // The list follows the walk order of forEachObject(), so the front is the first active match
    // in the tree.
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.tag == tag && o.activeInHierarchy()) out.push_back(&o);
        return true;
    });
    return out;
}

}  // namespace engine
