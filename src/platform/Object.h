#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Thrown when game code goes through a reference whose target is missing or destroyed.
// The engine catches it around every callback and logs it as an error, so one bad reference
// ends the current step, never the process.
class NullReference : public std::runtime_error {
public:
    explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

// Base of everything a reference can point at (scene objects and components). The life token
// lets a Ref notice that its target has been destroyed.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> lifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

// A weak reference to a scene object or component, as scene data holds them: it reads as empty
// once the target is destroyed. Going through an empty reference throws NullReference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }
    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_), field_(other.field_) {}
    // Assignment keeps this reference's own field name, so errors name the field that was used.
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        token_ = other.token_;
        return *this;
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }

    T* require() const {
        T* p = get();
        if (!p) {
            std::string what = "Object reference not set to an instance of an object";
            if (field_) {
                what += " (field ";
                what += field_;
                what += ")";
            }
            throw NullReference(what);
        }
        return p;
    }

    void setFieldName(const char* name) { field_ = name; }
    const char* fieldName() const { return field_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    void reset(T* target) {
        ptr_ = target;
        if (target)
            token_ = static_cast<const Object*>(target)->lifeToken();
        else
            token_.reset();
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
    const char* field_ = nullptr;
};

// Throws NullReference naming `what` when `p` is null; for raw pointers game code must not miss.
template <class T>
T* require(T* p, const char* what) {
    if (!p) throw NullReference(std::string("Object reference not set to an instance of an object (") + what + ")");
    return p;
}

}  // namespace engine
