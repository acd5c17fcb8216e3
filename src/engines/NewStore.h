// Creating an engine's store (bag, index, work block): the store or null when memory is
// refused, whether the refusal shows as an exception or as a store left without its block.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <typename T, typename... Args>
std::unique_ptr<T> NewStore(Args&&... args) {
  try {
    auto store = std::make_unique<T>(std::forward<Args>(args)...);
    if (store->Block == nullptr) return nullptr;
    return store;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
