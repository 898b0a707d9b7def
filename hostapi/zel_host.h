/*
 * zel_host.h - the host interface that the Zel plug-in sees.
 *
 * This is the whole seam between the plug-in (zel.p) and whatever program loads it: the host
 * records the plug-in reads, the host functions it calls, and the four entry points it exports.
 * It is plain C so that no C++ type, exception or RTTI crosses the boundary.
 *
 * The records below are prefixes: a host may keep more members after them, but the members
 * shown stand at exactly these offsets (checked at the end of this file).
 */
#ifndef ZEL_HOST_H
#define ZEL_HOST_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records -------------------------------------------------------------------------- */

typedef struct HostPoint3 {
    float x, y, z;
} HostPoint3;

/* A list cell: the item, then the next cell. The empty list is NULL. */
typedef struct HostList {
    void *data;
    struct HostList *next;
} HostList;

/* A vertex starts with its position, then its normal. */
typedef struct HostVertex {
    HostPoint3 position;
    HostPoint3 normal;
} HostVertex;

/* A surface corner: the vertex it uses, its texture coordinates, then its own normal. */
typedef struct HostCorner {
    HostVertex *vertex;
    float u;
    float v;
    HostPoint3 normal;
} HostCorner;

/*
 * A surface starts with its list of corners (items are HostCorner *), then one 32-bit word whose
 * first 16-bit half is the corner count and whose second half is the line mark (the plug-in sets
 * it to 1 on every line surface it makes), then its face normal.
 */
typedef struct HostSurface {
    HostList *corners;
    uint16_t corner_count;
    uint16_t line_mark;
    HostPoint3 normal;
} HostSurface;

/* A triangle of a triangulation has the layout of a surface with three corners. */
typedef HostSurface HostTriangle;

/* Objects are opaque to the plug-in. */
typedef struct HostObject HostObject;

/* What the host passes to AC3DPluginInit. The plug-in reads only plugin_directory. */
typedef struct HostInitRecord {
    void *host;                   /* the host's own use */
    const char *plugin_directory; /* folder that zel.p was loaded from, NUL-terminated */
} HostInitRecord;

/* A Tcl command handler: argv[0] is the command name, argv[1..argc-1] its arguments. */
typedef void (*HostCommandHandler)(int argc, char *argv[]);

/* Surface type that surface_set_type takes for (open) line surfaces. */
#define HOST_SURFACE_TYPE_POLYGON 0
#define HOST_SURFACE_TYPE_CLOSED_LINE 1
#define HOST_SURFACE_TYPE_LINE 2

#if defined(__GNUC__)
#define HOST_PRINTF(f, a) __attribute__((format(printf, f, a)))
#define HOST_EXPORT __attribute__((visibility("default")))
#define HOST_OPTIONAL __attribute__((weak))
#else
#define HOST_PRINTF(f, a)
#define HOST_EXPORT
#define HOST_OPTIONAL
#endif

/* ---- host functions ------------------------------------------------------------------- */

/* Menus, commands, Tcl and messages */
HOST_EXPORT void ac_add_tools_menu_item(const char *label, const char *tcl_command_text, const char *help);
HOST_EXPORT void ac_add_command_full(const char *name, HostCommandHandler handler, int reserved,
                                     const char *argument_kind, const char *argument_help,
                                     const char *description);
HOST_EXPORT void tcl_command(const char *format, ...) HOST_PRINTF(1, 2);
HOST_EXPORT void windows_message_dialog(const char *format, ...) HOST_PRINTF(1, 2);
HOST_EXPORT void ac_unbackslash_string(char *text);

/* Selection */
HOST_EXPORT int nothing_is_selected(void);
HOST_EXPORT HostList *ac_selection_get_whole_surfaces_all(void);

/* Lists */
HOST_EXPORT int list_count(HostList *list);
HOST_EXPORT void list_free(HostList **list);
HOST_EXPORT void list_append_list(HostList **list, HostList *more);
HOST_EXPORT void list_append_list_unique(HostList **list, HostList *more);

/* Surfaces, triangles and vertices */
HOST_EXPORT int surface_get_shading(HostSurface *surface);
HOST_EXPORT HostList *surface_get_triangulations(HostSurface *surface);
HOST_EXPORT HostObject *object_of_vertex(HostVertex *vertex);
HOST_EXPORT HostList *surfaces_of_object_vertex(HostObject *object, HostVertex *vertex);

/* Building geometry */
HOST_EXPORT HostObject *ac_new_object(void);
HOST_EXPORT HostSurface *new_surface(void);
HOST_EXPORT HostVertex *new_vertex_set(float x, float y, float z);
HOST_EXPORT void object_add_vertex_head(HostObject *object, HostVertex *vertex);
HOST_EXPORT void object_add_surface_head(HostObject *object, HostSurface *surface);
HOST_EXPORT void surface_add_vertex(HostSurface *surface, HostVertex *vertex, float u, float v);
HOST_EXPORT void surface_set_type(HostSurface *surface, int type);
HOST_EXPORT void object_calc_normals_force(HostObject *object);

/* The scene */
HOST_EXPORT HostObject *ac_get_world(void);
HOST_EXPORT void object_add_child(HostObject *parent, HostObject *child);
HOST_EXPORT void add_undoable_world_add_object(const char *undo_name, HostObject *object);
HOST_EXPORT int object_exists(HostObject *object);
HOST_EXPORT void object_delete(HostObject *object);
HOST_EXPORT void object_set_userdata(HostObject *object, const char *text);
HOST_EXPORT void redraw_all(void);
HOST_EXPORT void display_status(void);

/* ---- extensions: calls that a host may lack ------------------------------------------------
 *
 * For speed only: the modeller has none of them. They are declared weak, so that a plug-in
 * loaded by a host without them sees a null address and makes the calls above instead. The
 * contract of each is the scene that those calls would have made, item for item.
 */

/* A corner of a surface made in a block: one of the block's vertices by its index (0 is the
 * block's first), and the corner's texture coordinates. */
typedef struct HostBlockCorner {
    uint32_t vertex;
    float u;
    float v;
} HostBlockCorner;

/*
 * Makes in `object` what these calls, in this order, would make:
 *   for each i below vertex_count: V[i] = new_vertex_set(positions[i].x, .y, .z) and
 *     object_add_vertex_head(object, V[i]);
 *   for each s below surface_count: S = new_surface(); S->line_mark = line_mark;
 *     object_add_surface_head(object, S); for each k below corners_per_surface, with
 *     c = corners[s * corners_per_surface + k]: surface_add_vertex(S, V[c.vertex], c.u, c.v);
 *     then, when surface_type is not HOST_SURFACE_TYPE_POLYGON, surface_set_type(S, surface_type).
 * Calls for vertices and for surfaces may be thought of in any interleaving that keeps each
 * kind's order: they touch different items. Returns 1 when the items are made; 0 when the host
 * made nothing (an unknown object, a corner naming no vertex of the block, no memory), and the
 * caller may then make the calls itself.
 */
HOST_EXPORT HOST_OPTIONAL int object_add_block_head(HostObject *object, const HostPoint3 *positions,
                                                    uint32_t vertex_count,
                                                    const HostBlockCorner *corners,
                                                    uint32_t surface_count,
                                                    uint32_t corners_per_surface, int surface_type,
                                                    int line_mark);

/* ---- entry points that a plug-in exports ------------------------------------------- */

typedef int (*HostPluginInitFn)(HostInitRecord *record);
typedef int (*HostPluginExitFn)(void);
typedef const char *(*HostPluginTextFn)(void);

#define HOST_PLUGIN_INIT_NAME "AC3DPluginInit"
#define HOST_PLUGIN_EXIT_NAME "AC3DPluginExit"
#define HOST_PLUGIN_ABOUT_NAME "AC3DPluginAbout"
#define HOST_PLUGIN_INFO_NAME "AC3DPluginInfo"

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(HostPoint3) == 12, "HostPoint3 is three floats");
static_assert(offsetof(HostList, data) == 0 && offsetof(HostList, next) == sizeof(void *),
              "a list cell is (item, next)");
static_assert(offsetof(HostVertex, position) == 0 && offsetof(HostVertex, normal) == 12,
              "a vertex is position, then normal");
static_assert(offsetof(HostCorner, vertex) == 0 && offsetof(HostCorner, u) == sizeof(void *) &&
                  offsetof(HostCorner, v) == sizeof(void *) + 4 &&
                  offsetof(HostCorner, normal) == sizeof(void *) + 8,
              "a corner is (vertex, u, v, normal)");
static_assert(offsetof(HostSurface, corners) == 0 &&
                  offsetof(HostSurface, corner_count) == sizeof(void *) &&
                  offsetof(HostSurface, line_mark) == sizeof(void *) + 2 &&
                  offsetof(HostSurface, normal) == sizeof(void *) + 4,
              "a surface is corners, a 32-bit word of two 16-bit halves, then the face normal");
static_assert(sizeof(HostBlockCorner) == 12 && offsetof(HostBlockCorner, u) == 4 &&
                  offsetof(HostBlockCorner, v) == 8,
              "a block corner is (vertex index, u, v)");
static_assert(offsetof(HostInitRecord, plugin_directory) == sizeof(void *),
              "the plug-in directory is the init record's second pointer-sized member");
#endif

#endif /* ZEL_HOST_H */
