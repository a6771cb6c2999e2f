#pragma once
// One registered object per class. The first object of T that is created registers itself; a second
// copy destroys its own whole node and leaves the first registered. `Instance()` never creates or
// searches: it is the registered object or nullptr.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

template <class T>
class Singleton : public plat::Component {
public:
    static T* Instance() { return static_cast<T*>(uniqueInstance); }
    static bool Exists() { return exists; }

    void awake() override {
        if (!uniqueInstance || uniqueInstance->node() == nullptr || uniqueInstance->node()->destroyed()) {
            uniqueInstance = this;
            exists = true;
        } else if (uniqueInstance != this) {
            node()->destroy();
        }
    }
    void onDestroy() override {
        if (uniqueInstance == this) {
            uniqueInstance = nullptr;
            exists = false;
        }
    }
    ~Singleton() override {
        if (uniqueInstance == this) {
            uniqueInstance = nullptr;
            exists = false;
        }
    }

protected:
    Singleton() = default;
    Singleton(const Singleton&) : plat::Component() {}  // a copy is a new object: not registered

private:
    static inline Singleton* uniqueInstance = nullptr;
    static inline bool exists = false;
};

}  // namespace Quen
