// A scope guard that runs a release action on every path out of a scope,
// exceptions included: the drivers' stand-in for a __finally block.
#pragma once

#include <utility>

// Runs `release` when it goes out of scope, unless Dismiss was called.
template <typename Release>
struct ScopeGuard {
  Release release;
  bool active = true;
  explicit ScopeGuard(Release action) : release(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() {
    if (active) release();
  }
  void Dismiss() { active = false; }
};
