#pragma once
// Weak handles to scene objects and components.
//
// A `Ref<T>` reads as empty once its target has been destroyed (at the end of the frame in
// which destroy was asked for). It never dangles: the target owns a liveness token that the
// handle watches. Handles are how anything outside the scene tree keeps hold of an object.
//
// While a subtree is being copied (see Scene::instantiate), every handle that the copy
// constructs is recorded, so that afterwards those pointing inside the copied subtree can be
// re-pointed at the copies. Nothing else needs to know about this.
#include <concepts>
#include <memory>
#include <unordered_map>

namespace engine {

// Base of everything a Ref can point at.
class Object {
public:
    Object() = default;
    // A copy is a new object with a liveness of its own.
    Object(const Object&) : alive_(std::make_shared<char>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    const std::shared_ptr<char>& liveness() const { return alive_; }

protected:
    // Handles to this object read empty from now on.
    void releaseLiveness() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Map from originals to their copies during one instantiate.
class CopyMap {
public:
    void add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

namespace detail {
// Collects the handles constructed while a copy is being made (see file comment).
class RefCollector {
public:
    using Remap = void (*)(void* ref, const CopyMap&);
    static RefCollector*& active() {
        static thread_local RefCollector* collector = nullptr;
        return collector;
    }
    void add(void* ref, Remap remap) { refs_[ref] = remap; }
    void remove(void* ref) { refs_.erase(ref); }
    void remapAll(const CopyMap& map) {
        for (auto& [ref, remap] : refs_) remap(ref, map);
    }

private:
    std::unordered_map<void*, Remap> refs_;
};
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() { track(); }
    Ref(std::nullptr_t) { track(); }
    Ref(T* target) {
        reset(target);
        track();
    }
    Ref(T& target) {
        reset(&target);
        track();
    }
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : ptr_(other.rawPointer()), token_(other.token()) {
        track();
    }

    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) { track(); }
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(std::move(other.token_)) {
        untrack(&other);
        track();
    }
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        token_ = other.token_;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        ptr_ = other.ptr_;
        token_ = std::move(other.token_);
        return *this;
    }
    ~Ref() { untrack(this); }

    // The target, or nullptr once it is destroyed (or when the handle was never set).
    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? std::weak_ptr<char>(static_cast<const Object*>(target)->liveness()) : std::weak_ptr<char>();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // For conversions between handle types; prefer get().
    T* rawPointer() const { return ptr_; }
    const std::weak_ptr<char>& token() const { return token_; }

private:
    void track() {
        if (auto* c = detail::RefCollector::active()) c->add(this, &Ref::remapThunk);
    }
    static void untrack(Ref* self) {
        if (auto* c = detail::RefCollector::active()) c->remove(self);
    }
    static void remapThunk(void* self, const CopyMap& map) {
        auto* ref = static_cast<Ref*>(self);
        if (!ref->get()) return;
        if (Object* copy = map.find(static_cast<const Object*>(ref->ptr_))) {
            if (T* typed = dynamic_cast<T*>(copy)) ref->reset(typed);
        }
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
