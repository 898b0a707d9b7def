// The host functions of the plug-in interface (zel_host.h), acting on the current host.
//
// Each function is where a call from the plug-in meets the host: with no host installed, or
// with a null handle, it does nothing and returns 0 or null. Object handles are checked against
// the scene's registry before they are used, so a stale handle is harmless.
#include "zel_host.h"

#include "api/host_context.h"
#include "scene/scene.h"
#include "threads/thread_count.h"
#include "tcl/command_bridge.h"
#include "topology/normals.h"
#include "topology/triangulate.h"

#include <tcl.h>

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

using zel::host::current_host;
using zel::host::HostContext;
using zel::host::Object;
using zel::host::Scene;
using zel::host::Surface;
using zel::host::Vertex;

namespace {

// Null stands both for no host and for a host without a scene, so one test of the result covers
// the two cases. A non-null result also means that current_host() is not null, which several
// callers below rely on.
Scene *scene() {
    HostContext *host = current_host();
    return host != nullptr ? host->scene : nullptr;
}

// The object behind a handle, or null when the scene does not know it.
Object *known_object(Scene *s, HostObject *handle) {
    if (s == nullptr || handle == nullptr) return nullptr;
    Object *o = Object::from(handle);
    return s->is_known(o) ? o : nullptr;
}

Object *known_object(HostObject *handle) { return known_object(scene(), handle); }

// printf-style formatting into a text of any length.
std::string format_text(const char *format, va_list args) {
    // The text is formatted twice: the first pass, with no buffer, only measures, and the second
    // writes. A va_list is used up by one pass, so the measuring pass works on a copy. For "%d
    // strands" with 12 the length is 10, and the second pass is told 11 so that the closing zero
    // fits where the string keeps its own.
    if (format == nullptr) return {};
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return format;  // an unusable format: show it as it is
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Tells whoever watches the scene that an object in it is about to change.
void edited(Object &o) {
    // The host is not tested for null here: callers come with an object from known_object, which
    // needs a host with a scene. Objects that are not live in the scene change without a report.
    HostContext *host = current_host();
    if (host->on_object_edit && host->scene->is_live(&o)) host->on_object_edit(o);
}

}  // namespace

extern "C" {

// ---- menus, commands, Tcl and messages -----------------------------------------------------

void ac_add_tools_menu_item(const char *label, const char *tcl_command_text, const char *help) {
    HostContext *host = current_host();
    if (host == nullptr) return;
    // A std::string cannot be built from a null pointer, so missing texts become empty ones.
    host->tools_menu.push_back({label ? label : "", tcl_command_text ? tcl_command_text : "", help ? help : ""});
}

void ac_add_command_full(const char *name, HostCommandHandler handler, int /*reserved*/,
                         const char * /*argument_kind*/, const char *argument_help,
                         const char *description) {
    HostContext *host = current_host();
    if (host == nullptr || name == nullptr || handler == nullptr) return;
    host->commands.push_back({name, argument_help ? argument_help : "", description ? description : "", handler});
    zel::host::create_bridge_command(host->interp, name, handler);
}

void tcl_command(const char *format, ...) {
    HostContext *host = current_host();
    if (host == nullptr) return;
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    // The text is recorded before it is evaluated, so it is kept even when there is no interpreter
    // or the evaluation fails.
    host->sent.push_back(text);
    if (host->interp == nullptr) return;
    // The caller is not told of a failure. The error text is copied at once, because the next
    // evaluation replaces the interpreter's result.
    if (Tcl_EvalEx(host->interp, text.c_str(), int(text.size()), TCL_EVAL_GLOBAL) != TCL_OK)
        host->tcl_errors.push_back(Tcl_GetStringResult(host->interp));
}

void windows_message_dialog(const char *format, ...) {
    HostContext *host = current_host();
    if (host == nullptr) return;
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    // Recorded whichever way the message is then shown, so the list also tells afterwards whether
    // a run complained.
    host->messages.push_back(text);
    if (host->show_message)
        host->show_message(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// On POSIX systems '/' is already the separator and '\' is an ordinary file-name character, so
// the text is left as it is; rewriting it would name another file. Windows paths turn into '/'.
void ac_unbackslash_string(char *text) {
#ifdef _WIN32
    // One character replaces one character, so the text is changed in place and keeps its length.
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text == '\\') *text = '/';
#else
    (void)text;
#endif
}

// ---- selection -----------------------------------------------------------------------------

int nothing_is_selected(void) {
    // Having no scene counts as having no selection, so the answer is then 1, not 0.
    Scene *s = scene();
    return s == nullptr || s->nothing_selected() ? 1 : 0;
}

HostList *ac_selection_get_whole_surfaces_all(void) {
    Scene *s = scene();
    if (s == nullptr) return nullptr;
    const std::vector<Surface *> selected = s->selected_surfaces();
    // The caller reads the triangles of every surface listed next: they are made now, on the
    // run's threads, and each surface_get_triangulations hands out its cells.
    zel::host::triangulate_ahead(*s, selected, zel::run_thread_count());
    HostList *head = nullptr, *tail = nullptr;
    for (Surface *surface : selected) {
        HostList *cell = s->new_cell(&surface->rec);
        (tail != nullptr ? tail->next : head) = cell;
        tail = cell;
    }
    return head;
}

// ---- lists ---------------------------------------------------------------------------------

int list_count(HostList *list) {
    int count = 0;
    for (; list != nullptr; list = list->next) ++count;
    return count;
}

void list_free(HostList **list) {
    Scene *s = scene();
    if (s == nullptr || list == nullptr) return;
    // The cells go back to the current scene, so a list must be freed while the scene that made it
    // is still installed. The caller's pointer is then cleared, so it does not keep naming freed
    // cells.
    s->free_list(*list);
    *list = nullptr;
}

void list_append_list(HostList **list, HostList *more) {
    if (list == nullptr || more == nullptr) return;
    // Following the address of each link lets an empty list take the same path as a filled one.
    // The cells of `more` are linked in, not copied, so afterwards they belong to this list and
    // must not be freed separately.
    HostList **end = list;
    for (; *end != nullptr; end = &(*end)->next)
        if (*end == more) return;  // already part of the list: linking it again makes a loop
    *end = more;
}

void list_append_list_unique(HostList **list, HostList *more) {
    Scene *s = scene();
    if (s == nullptr || list == nullptr) return;
    HostList **end = list;
    while (*end != nullptr) end = &(*end)->next;
    // Every cell of `more` is used up: it either moves to the end of the list or is freed, so the
    // caller must not use `more` afterwards. Cells moved earlier are searched too, which also
    // drops repeats within `more`: a, b joined with b, c, c gives a, b, c and frees two cells.
    while (more != nullptr) {
        HostList *cell = more;
        // The next cell is read first, because this one is about to be freed or have its link
        // cleared.
        more = more->next;
        bool present = false;
        // Two cells are equal when they point at the same item; the contents are not compared.
        for (HostList *c = *list; c != nullptr && !present; c = c->next) present = c->data == cell->data;
        if (present) {
            s->free_cell(cell);
        } else {
            cell->next = nullptr;
            *end = cell;
            end = &cell->next;
        }
    }
}

// ---- surfaces, triangles and vertices ----------------------------------------------------

int surface_get_shading(HostSurface *surface) {
    return surface != nullptr && zel::host::surface_of(surface)->smooth() ? 1 : 0;
}

HostList *surface_get_triangulations(HostSurface *surface) {
    Scene *s = scene();
    if (s == nullptr || surface == nullptr) return nullptr;
    zel::host::progress_tick(*current_host(), "placing strands");
    const zel::host::TriangleCache &cache = zel::host::triangulate(*s, *zel::host::surface_of(surface));
    HostList *head = nullptr, *tail = nullptr;
    for (size_t i = 0; i < cache.count; ++i) {
        HostList *cell = s->new_cell(&cache.triangles[i].rec);
        (tail != nullptr ? tail->next : head) = cell;
        tail = cell;
    }
    return head;
}

HostObject *object_of_vertex(HostVertex *vertex) {
    Scene *s = scene();
    if (s == nullptr || vertex == nullptr) return nullptr;
    Object *owner = s->owner_of(*zel::host::vertex_of(vertex));
    return owner != nullptr ? owner->handle() : nullptr;
}

HostList *surfaces_of_object_vertex(HostObject *object, HostVertex *vertex) {
    Scene *s = scene();
    Object *o = known_object(object);
    if (s == nullptr || o == nullptr || vertex == nullptr) return nullptr;
    Vertex *v = zel::host::vertex_of(vertex);
    if (!zel::host::owned_by(*v, *o)) return nullptr;
    HostList *head = nullptr, *tail = nullptr;
    for (Surface *surface : s->users_of(*v)) {
        if (!zel::host::owned_by(*surface, *o)) continue;
        HostList *cell = s->new_cell(&surface->rec);
        (tail != nullptr ? tail->next : head) = cell;
        tail = cell;
    }
    return head;
}

// ---- building geometry -------------------------------------------------------------------

HostObject *ac_new_object(void) {
    // The new object is not placed under the world here; that takes a later object_add_child or
    // add_undoable_world_add_object.
    Scene *s = scene();
    return s != nullptr ? s->new_object()->handle() : nullptr;
}

HostSurface *new_surface(void) {
    HostContext *host = current_host();
    if (host == nullptr || host->scene == nullptr) return nullptr;
    zel::host::progress_tick(*host, "building the hair object");
    Scene *s = host->scene;
    // With at least one material in the scene, the fallback index 0 below names a real one.
    if (s->materials.empty()) s->materials.emplace_back();  // what the writers give material 0
    Surface *surface = s->new_surface();
    // A current material past the end falls back to the first: with 3 materials, 2 is kept and 5
    // becomes 0.
    surface->material = s->current_material < s->materials.size() ? s->current_material : 0;
    return &surface->rec;
}

HostVertex *new_vertex_set(float x, float y, float z) {
    Scene *s = scene();
    return s != nullptr ? &s->new_vertex(x, y, z)->rec : nullptr;
}

// Called once per vertex and surface of a hair object: the host is looked up once.
void object_add_vertex_head(HostObject *object, HostVertex *vertex) {
    Scene *s = scene();
    // This lookup returns null for a missing scene as well, so testing the object is enough before
    // s is used.
    Object *o = known_object(s, object);
    if (o == nullptr || vertex == nullptr) return;
    s->add_vertex_head(o, zel::host::vertex_of(vertex));
}

void object_add_surface_head(HostObject *object, HostSurface *surface) {
    Scene *s = scene();
    Object *o = known_object(s, object);
    if (o == nullptr || surface == nullptr) return;
    s->add_surface_head(o, zel::host::surface_of(surface));
}

void surface_add_vertex(HostSurface *surface, HostVertex *vertex, float u, float v) {
    Scene *s = scene();
    // Only null is caught here. Surfaces and vertices are not looked up in a registry as objects
    // are, so the caller must pass ones that still exist.
    if (s == nullptr || surface == nullptr || vertex == nullptr) return;
    s->surface_add_corner(zel::host::surface_of(surface), zel::host::vertex_of(vertex), u, v);
}

void surface_set_type(HostSurface *surface, int type) {
    Scene *s = scene();
    if (s == nullptr || surface == nullptr) return;
    s->set_surface_type(zel::host::surface_of(surface), uint32_t(type));
}

// The block extension: the calls it stands for, made at once (Scene::add_block_head). The
// block is checked whole first, so that a refusal makes nothing.
int object_add_block_head(HostObject *object, const HostPoint3 *positions, uint32_t vertex_count,
                          const HostBlockCorner *corners, uint32_t surface_count,
                          uint32_t corners_per_surface, int surface_type, int line_mark) {
    HostContext *host = current_host();
    Scene *s = scene();
    Object *o = known_object(s, object);
    if (o == nullptr) return 0;
    if (vertex_count > 0 && positions == nullptr) return 0;
    const uint64_t corner_count = uint64_t(surface_count) * corners_per_surface;
    if (corner_count > 0 && corners == nullptr) return 0;
    if (!zel::host::block_corners_valid(corners, corner_count, vertex_count, zel::run_thread_count())) return 0;
    if (surface_count > 0) {
        if (host->on_progress) host->on_progress("building the hair object");
        if (s->materials.empty()) s->materials.emplace_back();  // as new_surface does
    }
    zel::host::ItemBlock block;
    block.positions = positions;
    block.vertices = vertex_count;
    block.corners = corners;
    block.surfaces = surface_count;
    block.corners_per_surface = corners_per_surface;
    block.flags = uint32_t(surface_type) & zel::host::surface_type_mask;
    block.line_mark = uint16_t(line_mark);
    block.material = s->current_material < s->materials.size() ? s->current_material : 0;
    try {
        s->add_block_head(o, block, zel::run_thread_count());
    } catch (const std::bad_alloc &) {
        return 0;
    }
    return 1;
}

void object_calc_normals_force(HostObject *object) {
    Object *o = known_object(object);
    if (o == nullptr) return;
    // Reported directly instead of through progress_tick, whose countdown would swallow most
    // single calls.
    if (HostContext *host = current_host(); host->on_progress) host->on_progress("computing normals");
    zel::host::compute_normals(*o);
}

// ---- the scene -----------------------------------------------------------------------------

HostObject *ac_get_world(void) {
    Scene *s = scene();
    return s != nullptr ? s->world()->handle() : nullptr;
}

void object_add_child(HostObject *parent, HostObject *child) {
    Object *p = known_object(parent);
    Object *c = known_object(child);
    if (p == nullptr || c == nullptr) return;
    // Must come before attach: the watcher is told only about objects already live, so a new
    // object's first placement goes unreported while a real move is reported.
    edited(*c);  // a move from one parent to another
    scene()->attach(p, c);
}

void add_undoable_world_add_object(const char *undo_name, HostObject *object) {
    Object *o = known_object(object);
    if (o == nullptr) return;
    scene()->add_undoable_object(undo_name != nullptr ? undo_name : "", o);
}

int object_exists(HostObject *object) {
    Scene *s = scene();
    if (s == nullptr || object == nullptr) return 0;
    // Asks for live, not merely known: an object the scene still keeps a record of but no longer
    // counts as live gives 0.
    return s->is_live(Object::from(object)) ? 1 : 0;
}

void object_delete(HostObject *object) {
    Object *o = known_object(object);
    if (o != nullptr) scene()->destroy_object(o);
}

void object_set_userdata(HostObject *object, const char *text) {
    Object *o = known_object(object);
    if (o == nullptr) return;
    edited(*o);
    // Null removes the data field altogether, which differs from an empty text, which is stored as
    // a present but empty field.
    if (text != nullptr)
        o->data = std::string(text);
    else
        o->data.reset();
}

void redraw_all(void) {
    HostContext *host = current_host();
    if (host == nullptr) return;
    // Counted even when no callback is set, so requests can be observed without a window. No scene
    // is needed.
    ++host->redraw_count;
    if (host->on_redraw) host->on_redraw();
}

void display_status(void) {
    HostContext *host = current_host();
    if (host == nullptr) return;
    ++host->status_count;
    if (host->on_status) host->on_status();
}

}  // extern "C"
