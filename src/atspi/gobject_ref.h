// Owners of what libatspi and GLib hand over: an object reference, an error, a string.
#pragma once

#include <glib-object.h>

#include <string>
#include <utility>

namespace trel::atspi {

// One reference to a GObject (an accessible, an interface, a state set), released when the owner
// goes. Every object libatspi returns comes with a reference of its own.
template <class T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller was given.
  explicit GRef(T* taken) : p_(taken) {}
  // Adds a reference of its own to an object someone else owns.
  static GRef Share(T* shared) {
    if (shared) g_object_ref(shared);
    return GRef(shared);
  }
  GRef(const GRef& other) : p_(other.p_) {
    if (p_) g_object_ref(p_);
  }
  GRef& operator=(const GRef& other) {
    GRef copy(other);
    std::swap(p_, copy.p_);
    return *this;
  }
  GRef(GRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~GRef() {
    if (p_) g_object_unref(p_);
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The error a call may leave, freed when the owner goes. Pass `out()` to the call.
class GErrorOwner {
 public:
  GErrorOwner() = default;
  GErrorOwner(const GErrorOwner&) = delete;
  GErrorOwner& operator=(const GErrorOwner&) = delete;
  ~GErrorOwner() {
    if (error_) g_error_free(error_);
  }
  GError** out() { return &error_; }
  const GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

// The text of a string the caller was given, which is then freed; empty for none.
inline std::string TakeString(gchar* text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

}  // namespace trel::atspi
