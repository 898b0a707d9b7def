// The window's own Tcl commands in ::host, thin adapters over Window and View; everything else
// (select, objects, undo, redo, save, ...) is the one set of host_commands.h:
//   host::quit ?CODE?                    end the program with CODE (0)
//   host::message_box TEXT               (a procedure of window_script) show a message
//   host::view_size W H                  the view's size in pixels (its <Configure> binding)
//   host::view_orbit DX DY               turn the eye by a drag of DX, DY pixels
//   host::view_zoom FACTOR               zoom in (above 1) or out
//   host::view_set NAME | AZ EL ?ZOOM?   look from a named view or from angles in degrees
//   host::view_angles                    {azimuth elevation}
//   host::window_paint                   repaint when idle; host::window_paint_count: paints so far
//   host::window_open PATH               replace the scene by a model file
//   host::window_render PATH ?W H?       the view as a PNG picture
//   host::window_status                  the status line's text
//   host::window_view_colours            {hair N selected N other N background N}: pixels of
//                                        the last painted view by what they show
#pragma once

namespace zel::gui {

class Window;

void register_window_commands(Window &window);
void unregister_window_commands(Window &window);

}  // namespace zel::gui
