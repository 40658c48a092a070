// A bulky record that many live entities never change (a ground item's description, weapons,
// armour, a vehicle's gun, the attribute sheet), kept on the heap and shared between copies
// until one of them is edited, so that an entity built from a prototype costs a pointer.
// Reading an empty one sees a default-built record, so readers behave the same whether or not
// it was ever written. Reads never allocate; only `Edit` makes a record of this owner's own.
#pragma once

#include <memory>
#include <utility>

namespace game {

template <typename T>
class LazyRecord {
 public:
  LazyRecord() = default;
  LazyRecord(const T& value) : value_(std::make_shared<T>(value)) {}  // NOLINT: a record stands for its value
  LazyRecord(T&& value) : value_(std::make_shared<T>(std::move(value))) {}  // NOLINT

  LazyRecord& operator=(const T& value) {
    value_ = std::make_shared<T>(value);
    return *this;
  }
  LazyRecord& operator=(T&& value) {
    value_ = std::make_shared<T>(std::move(value));
    return *this;
  }

  const T& operator*() const { return value_ ? *value_ : Empty(); }
  const T* operator->() const { return &**this; }
  operator const T&() const { return **this; }  // NOLINT: read where the record is asked for

  // The record for writing: made on first use, or this owner's own copy of a shared one.
  T& Edit() {
    if (!value_) {
      value_ = std::make_shared<T>();
    } else if (value_.use_count() > 1) {
      value_ = std::make_shared<T>(*value_);
    }
    return *value_;
  }

  // Back to a default record, freeing the storage.
  void Reset() { value_.reset(); }

  // Whether a record was ever written (an empty one reads as the default).
  bool Held() const { return value_ != nullptr; }

  // Equal when the records read the same, shared or not.
  friend bool operator==(const LazyRecord& a, const LazyRecord& b) { return a.value_ == b.value_ || *a == *b; }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::shared_ptr<T> value_;
};

}  // namespace game
