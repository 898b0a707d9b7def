// The window's own Tcl commands in ::host, thin adapters over Window and View; everything else
// (select, objects, undo, redo, save, ...) is the one set of host_commands.h.
//
// The window and its files (window_commands.cpp):
//   host::quit ?CODE?                  end the program with CODE (0) at once, asking nothing
//   host::window_open PATH             replace the scene by a model file
//   host::window_save_file PATH        write the scene as its file (Save, Save As): the title
//                                      follows and the scene counts as saved
//   host::window_export PATH           write a copy of the scene (Export OBJ)
//   host::window_render PATH ?W H?     the view as a PNG picture in the scene's own colours
//   host::window_modified              1 when the scene has changes that are not in its file
//   host::window_status                the status bar's counts
//   host::window_select_entries        {label reference ...}: the Select menu's objects
//   host::window_busy_delay ?SECONDS?  the delay before slow work shows as busy (0.5)
//   host::window_paint                 repaint when idle; host::window_paint_count: paints so far
//   host::window_view_colours ?M?      {preview N selected N other N background N}: pixels
//                                      of the last painted view by their look (the preview's
//                                      of material M, or of any material; the selection's)
//   host::message_box TEXT, host::ask_save TEXT (procedures of the window's scripts)
// The outliner (outliner_commands.cpp):
//   host::window_outline               {dict ...}: every object depth first, with reference
//                                      (#K), depth, name, kind, surfaces, vertices, selected
//                                      and hidden
//   host::window_show_object OBJ ON    show or hide an object (hiding drops its selection)
// The view (view_commands.cpp):
//   host::view_size W H                the view's size in pixels (its <Configure> binding)
//   host::view_orbit DX DY             turn the eye by a drag of DX, DY pixels
//   host::view_pan DX DY               move the scene with a drag of DX, DY pixels
//   host::view_zoom FACTOR ?X Y?       zoom in (above 1) or out, towards the pixel (X, Y)
//   host::view_guides ?ON?             whether the ground grid and the axes show
//   host::view_grid_step               the spacing of the grid's fine lines as last drawn
//   host::view_axes                    {{X Y DEPTH} ...}: where the world's x, y and z axes
//                                      point on the view (the orientation widget)
//   host::view_set NAME | AZ EL ?ZOOM? look at the whole scene from a named view (filling the
//                                      view), or from angles as zel render does, then zoomed
//   host::view_fit scene|selection     fit the view to the scene or to the selected surfaces
//   host::view_angles                  {azimuth elevation}
//   host::view_zoom_factor             the zoom since the last fit
//   host::view_project X Y Z           {x y}: where a point lands in the view, in pixels
//   host::view_pick X Y ?replace|toggle?   select the surface under pixel (X, Y); returns
//                                      {OBJECT INDEX} of it (#K and its place in the object)
//                                      or {} when there is none there
//   host::view_select_rectangle X0 Y0 X1 Y1 ?replace|add?   select the surfaces in a
//                                      rectangle (picking.h); returns how many it took
#pragma once

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::gui {

class Window;

void register_window_commands(Window &window);
void unregister_window_commands(Window &window);

// The view's part of them (view_commands.cpp) and the outliner's (outliner_commands.cpp).
void register_view_commands(Window &window);
void unregister_view_commands(Window &window);
void register_outliner_commands(Window &window);
void unregister_outliner_commands(Window &window);

}  // namespace zel::gui
