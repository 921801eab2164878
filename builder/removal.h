// The words a run is to leave out whatever file holds them (--remove), and which of them a file offered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ranking.h"

namespace wordkiln {

class Removal {
 public:
  // The words, in any order and with repeats; then they are looked up.
  void add(const Key& key) { keys_.push_back(key); }
  void seal() {
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    found_.assign(keys_.size(), false);
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  // True when the word is one to leave out; it is then one an input held.
  bool removes(const Key& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (at == keys_.end() || !(*at == key)) return false;
    found_[static_cast<std::size_t>(at - keys_.begin())] = true;
    ++removed_;
    return true;
  }
  unsigned long long removed() const { return removed_; }
  // The words to leave out that no input held, in key order.
  std::vector<Key> not_found() const {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < keys_.size(); ++i)
      if (!found_[i]) keys.push_back(keys_[i]);
    return keys;
  }

 private:
  std::vector<Key> keys_;
  std::vector<bool> found_;
  unsigned long long removed_ = 0;
};

}  // namespace wordkiln
