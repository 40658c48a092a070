// A bulky record that most live entities never use (a ground item's description, a vehicle's
// gun, natural weapons), kept on the heap only once something writes it so that every other
// entity stays small. Reading an empty one sees a default-built record, so readers behave the
// same whether or not it was ever written.
#pragma once

#include <memory>
#include <utility>

namespace game {

template <typename T>
class LazyRecord {
 public:
  LazyRecord() = default;
  LazyRecord(LazyRecord&&) noexcept = default;
  LazyRecord& operator=(LazyRecord&&) noexcept = default;
  LazyRecord(const LazyRecord& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  LazyRecord& operator=(const LazyRecord& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  LazyRecord& operator=(const T& value) {
    **this = value;
    return *this;
  }
  LazyRecord& operator=(T&& value) {
    **this = std::move(value);
    return *this;
  }

  // Reading never allocates; an empty record reads as a default one.
  const T& operator*() const { return value_ ? *value_ : Empty(); }
  const T* operator->() const { return &**this; }
  // Writing makes the record on first use.
  T& operator*() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  T* operator->() { return &**this; }

  // Back to a default record, freeing the storage.
  void Reset() { value_.reset(); }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::unique_ptr<T> value_;
};

}  // namespace game
