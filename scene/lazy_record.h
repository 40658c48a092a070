// A bulky record that most live entities never use (a ground item's description, a vehicle's
// gun, natural weapons), kept on the heap only once something writes it so that every other
// entity stays small. Reading an empty one sees a default-built record, so readers behave the
// same whether or not it was ever written. Copies share one record until one of them is
// written (the scene hands the same natural weapons to every actor of a kind that way).
#pragma once

#include <memory>
#include <utility>

namespace game {

template <typename T>
class LazyRecord {
 public:
  LazyRecord& operator=(const T& value) {
    value_ = std::make_shared<T>(value);
    return *this;
  }
  LazyRecord& operator=(T&& value) {
    value_ = std::make_shared<T>(std::move(value));
    return *this;
  }

  // Reading never allocates; an empty record reads as a default one.
  const T& operator*() const { return value_ ? *value_ : Empty(); }
  const T* operator->() const { return &**this; }
  // Writing makes the record on first use, or this entity's own copy of a shared one.
  T& operator*() {
    if (!value_) {
      value_ = std::make_shared<T>();
    } else if (value_.use_count() > 1) {
      value_ = std::make_shared<T>(*value_);
    }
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
  std::shared_ptr<T> value_;
};

}  // namespace game
