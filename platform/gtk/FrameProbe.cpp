#include "FrameProbe.h"

#include "Natives.h"

namespace platform::gtk {
namespace {

struct Pending {
  std::function<void()> drawn;
  gulong handler = 0;
  GtkWidget* widget = nullptr;
  bool fired = false;
};

// The handler's data dies with the handler unless the draw handed it on.
void ForgetPending(gpointer data, GClosure*) {
  auto* pending = static_cast<Pending*>(data);
  if (!pending->fired) delete pending;
}

gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->fired = true;
  g_signal_handler_disconnect(pending->widget, pending->handler);
  // The frame reaches the X server when this paint cycle ends; report from
  // the next turn of the loop, not from inside the paint.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        std::unique_ptr<Pending> done(static_cast<Pending*>(data));
        done->drawn();
        return G_SOURCE_REMOVE;
      },
      pending, nullptr);
  return FALSE;
}

}  // namespace

bool AfterNextFrame(HWND window, std::function<void()> drawn) {
  while (window && !window->IsTopLevel()) window = window->parent;
  if (!window || !window->native) return false;
  GtkWidget* widget = GTK_WIDGET(TopOf(*window)->shell->Window());
  auto* pending = new Pending{std::move(drawn), 0, widget, false};
  pending->handler =
      g_signal_connect_data(widget, "draw", G_CALLBACK(OnDrawn), pending, ForgetPending, G_CONNECT_AFTER);
  gtk_widget_queue_draw(widget);
  return true;
}

}  // namespace platform::gtk
