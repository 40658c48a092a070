// A list that copies of its owner share until one of them changes it. Weapon definitions are
// copied from a cache to every actor that carries one, and their fire modes are bulky; reading
// never copies, the first change through a shared list makes this owner's own copy.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace game {

template <typename T>
class SharedList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = typename std::vector<T>::iterator;

  SharedList() = default;
  SharedList(std::initializer_list<T> items) { *this = items; }
  SharedList& operator=(std::initializer_list<T> items) {
    if (items.size() == 0) {
      items_.reset();
    } else {
      items_ = std::make_shared<std::vector<T>>(items);
    }
    return *this;
  }

  size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }

  const T& operator[](size_t i) const { return (*items_)[i]; }
  T& operator[](size_t i) { return Own()[i]; }
  const T& front() const { return items_->front(); }
  const T& back() const { return items_->back(); }
  T& front() { return Own().front(); }
  T& back() { return Own().back(); }

  const_iterator begin() const { return Read().begin(); }
  const_iterator end() const { return Read().end(); }
  iterator begin() { return Own().begin(); }
  iterator end() { return Own().end(); }

  void push_back(const T& value) { Own().push_back(value); }
  void push_back(T&& value) { Own().push_back(std::move(value)); }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    return Own().emplace_back(std::forward<Args>(args)...);
  }
  void clear() { items_.reset(); }
  void resize(size_t n) {
    if (n != size()) Own().resize(n);
  }

  // The plain vector, for callers that want one.
  const std::vector<T>& Items() const { return Read(); }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    return a.items_ == b.items_ || a.Items() == b.Items();
  }

 private:
  const std::vector<T>& Read() const {
    static const std::vector<T> kEmpty;
    return items_ ? *items_ : kEmpty;
  }
  std::vector<T>& Own() {
    if (!items_) {
      items_ = std::make_shared<std::vector<T>>();
    } else if (items_.use_count() > 1) {
      items_ = std::make_shared<std::vector<T>>(*items_);
    }
    return *items_;
  }
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace game
