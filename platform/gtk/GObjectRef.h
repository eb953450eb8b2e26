// Owning reference to a GObject: one g_object_unref when it goes away.
// GTK widgets inside a container are owned by the container; this type is for
// the objects nothing else holds (models, pixbufs, the main window).
#pragma once

#include <glib-object.h>

#include <utility>

namespace platform::gtk {

template <typename T>
class GObjectRef {
public:
  GObjectRef() = default;
  // Takes over a reference the caller already owns (a "transfer full" result).
  explicit GObjectRef(T* owned) : m_object(owned) {}
  GObjectRef(const GObjectRef& other) : m_object(other.m_object) {
    if (m_object) g_object_ref(m_object);
  }
  GObjectRef(GObjectRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~GObjectRef() {
    if (m_object) g_object_unref(m_object);
  }

  // Adds a reference to an object someone else owns ("transfer none").
  static GObjectRef Share(T* borrowed) {
    if (borrowed) g_object_ref(borrowed);
    return GObjectRef(borrowed);
  }

  T* get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

private:
  T* m_object = nullptr;
};

}  // namespace platform::gtk
