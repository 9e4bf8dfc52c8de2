#pragma once
// What a collection element shows: a list of user objects and the callback
// that fills a cell from one of them, with the list's type erased. Made from
// an observable list (observed for its change notices; it must outlive the
// binding or the UI must close first) or copied from a plain list.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/PropertyChangedEvent.h"
#include "foundation/zList.h"
#include "ui/json/iUIGridLayout.h"

namespace Zorvik {

struct UICollectionSource {
    std::function<std::int32_t()> count;
    std::function<std::any(std::int32_t)> item;
    std::function<void(iUIGridLayout*, std::int32_t)> fill;
    PropertyChangedEvent* notifier = nullptr;

    template <class T>
    static UICollectionSource Observe(zList<T>& list, std::function<void(iUIGridLayout*, const T&)> callback) {
        UICollectionSource s;
        zList<T>* l = &list;
        s.count = [l] { return l->Count(); };
        s.item = [l](std::int32_t k) { return std::any(l->list()[static_cast<std::size_t>(k)]); };
        s.fill = [l, callback = std::move(callback)](iUIGridLayout* cell, std::int32_t k) {
            if (callback) callback(cell, l->list()[static_cast<std::size_t>(k)]);
        };
        s.notifier = &list.PropertyChanged;
        return s;
    }

    template <class T>
    static UICollectionSource Copy(std::vector<T> items, std::function<void(iUIGridLayout*, const T&)> callback) {
        UICollectionSource s;
        auto l = std::make_shared<const std::vector<T>>(std::move(items));
        s.count = [l] { return static_cast<std::int32_t>(l->size()); };
        s.item = [l](std::int32_t k) { return std::any((*l)[static_cast<std::size_t>(k)]); };
        s.fill = [l, callback = std::move(callback)](iUIGridLayout* cell, std::int32_t k) {
            if (callback) callback(cell, (*l)[static_cast<std::size_t>(k)]);
        };
        return s;
    }
};

}  // namespace Zorvik
