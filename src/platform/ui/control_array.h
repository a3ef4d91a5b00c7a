// Stands in for VB control arrays: one name, elements by index; design-time elements, run-time Load(i) of a hidden
// copy of element 0 (same picture, size, container, fonts, colours), Unload(i), LBound/UBound. Touching a missing
// element is the run-time error 340.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/ui/control.h"

namespace plat {

template <typename T> class ControlArray : public ControlArrayBase {
public:
    // `container` is where design elements go (run-time elements go where element 0 is).
    ControlArray(ControlContainer& container, std::string name)
        : ControlArrayBase(container, std::move(name)), container_(container) {}

    // Creates a design-time element (part of the window design; never unloaded).
    T& Design(int index) { return Design(index, container_); }
    T& Design(int index, ControlContainer& container) {
        if (elements_.count(index)) Raise(kErrObjectAlreadyLoaded, "Object already loaded: " + Label(index));
        auto el = std::make_unique<T>(container, name_, index);
        el->SetArray(this, index);
        T& ref = *el;
        elements_[index] = Entry{std::move(el), true};
        return ref;
    }

    // Run-time Load: a hidden copy of element 0, in front of its layer.
    T& Load(int index) {
        if (elements_.count(index)) Raise(kErrObjectAlreadyLoaded, "Object already loaded: " + Label(index));
        T& first = (*this)[0];
        auto el = std::make_unique<T>(first.Container(), name_, index);
        el->SetArray(this, index);
        el->CopyFrom(first);
        el->SetVisible(false);
        T& ref = *el;
        elements_[index] = Entry{std::move(el), false};
        return ref;
    }
    // Run-time Unload of an element made by Load; design elements cannot be unloaded (error 362).
    void Unload(int index) {
        auto it = Find(index);
        if (it->second.design) Raise(kErrCantUnloadDesignControl, "Can't unload controls created at design time");
        elements_.erase(it);
    }
    // Unloads every run-time element (the form does this when it unloads).
    void UnloadRunTime() override {
        for (auto it = elements_.begin(); it != elements_.end();)
            it = it->second.design ? std::next(it) : elements_.erase(it);
    }

    T& operator[](int index) { return *Find(index)->second.control; }
    const T& operator[](int index) const { return *Find(index)->second.control; }
    T& operator()(int index) { return (*this)[index]; }
    const T& operator()(int index) const { return (*this)[index]; }

    bool Exists(int index) const { return elements_.count(index) != 0; }
    int Count() const { return static_cast<int>(elements_.size()); }
    // Bounds of the existing elements; raise when there is none.
    int LBound() const {
        if (elements_.empty()) Raise(ErrNo::ControlArrayElementMissing, "Control array element doesn't exist");
        return elements_.begin()->first;
    }
    int UBound() const {
        if (elements_.empty()) Raise(ErrNo::ControlArrayElementMissing, "Control array element doesn't exist");
        return elements_.rbegin()->first;
    }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const auto& [i, e] : elements_)
            out.push_back(i);
        return out;
    }
    // Iterates the existing elements in index order: `for (T& el : arr.Elements())`.
    std::vector<T*> Elements() const {
        std::vector<T*> out;
        for (const auto& [i, e] : elements_)
            out.push_back(e.control.get());
        return out;
    }

private:
    struct Entry {
        std::unique_ptr<T> control;
        bool design = false;
    };
    using Map = std::map<int, Entry>;
    std::string Label(int index) const { return name_ + "(" + std::to_string(index) + ")"; }
    typename Map::iterator Find(int index) {
        auto it = elements_.find(index);
        if (it == elements_.end())
            Raise(ErrNo::ControlArrayElementMissing, "Control array element '" + Label(index) + "' doesn't exist");
        return it;
    }
    typename Map::const_iterator Find(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end())
            Raise(ErrNo::ControlArrayElementMissing, "Control array element '" + Label(index) + "' doesn't exist");
        return it;
    }

    ControlContainer& container_;
    Map elements_;
};

} // namespace plat
